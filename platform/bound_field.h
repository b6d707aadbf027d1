// Bound fields: the values a dialog or property page edits, as the engine
// describes them, one record per value. The dialog layer moves each field
// into its control and back (dialogs/bound_exchange.h) and applies its
// shown and enabled flags, so the engine hides and disables controls by
// editing the fields. The record is in memory only.
//
//   member  type     meaning
//   type    int32_t  BoundFieldType
//   flags   int32_t  bit 0 enabled, bit 1 shown; no other bits
//   value   8 bytes  an int32_t, a pointer or a double, by type
//   p1      int32_t  last button index of a radio group, the maximum of an
//                    integer, the capacity of a text buffer
//   p2      int32_t  the minimum of an integer
#pragma once

#include <cstdint>

enum BoundFieldType : int32_t {
  kFieldRadioGroup = 0,  // index of the checked button of id .. id + p1
  kFieldCheckBox = 1,    // 0 or 1
  kFieldListIndex = 2,   // zero-based selection of a list or combo box
  kFieldPageKept = 3,    // the page keeps the value; no exchange
  kFieldText = 4,        // a character buffer of p1 bytes
  kFieldInteger = 5,     // within [p2, p1]
  kFieldReal = 6,
  kFieldColor = 7,        // drawn by the page; no exchange
  kFieldHeapBlock = 8,    // a heap block the field owns; no exchange
  kFieldObject = 9,       // an object reference; no exchange
  kFieldListIndex2 = 10,  // as kFieldListIndex
  kFieldPageKept2 = 11,
  kFieldPageKept3 = 12,
  kFieldHeapString = 13,  // a zero-terminated string of the engine's allocator, null empty
  kFieldOwnList = 14,     // a list the dialog itself reads
  kBoundFieldTypeCount = 15,
};

enum : int32_t {
  kFieldEnabled = 1,
  kFieldShown = 2,
};

struct BoundField {
  int32_t type;
  int32_t flags;
  union {
    int32_t i;
    void* p;
    double d;
  } value;
  int32_t p1;
  int32_t p2;
};
