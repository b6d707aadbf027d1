// The creation record of an action button: what object creation passes to
// the button kind's init (interact/buttons.h), and the memory image a stored
// button record is read into. It lives below the interaction layer so that
// the document readers can make buttons.
#pragma once

#include <cstdint>

// The first fields of the button.
struct ButtonKindData {
  int32_t actionKind;
  int32_t buttonId;  // 0 until a page link names the button
  int16_t option;
  int16_t second;
  char* url;  // link to a URL: heap text owned by the record, or null
  int32_t x;  // top-left corner in sketch pixels
  int32_t y;
};
