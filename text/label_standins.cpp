/*
 * Gives out an object's stored label and joins it to the object's type name. The joining function
 * reads the label through Label_GetText, which takes the heap text when the stored length is above
 * 0 and the inline bytes otherwise. Nothing here assigns a label, so the level passed in has no
 * effect.
 */
#include "text/label_standins.h"

#include <cstring>

#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "text/desc.h"

const char* Label_GetText(SketchObject* object, int32_t, int32_t* length) {
  const LabelBlock& label = object->label;
  if (label.length > 0) {
    *length = label.length;
    return label.text.heapText;
  }
  // Inline bytes may fill the array without a NUL, and then the whole array counts.
  const void* end = std::memchr(label.text.inlineText, 0, sizeof label.text.inlineText);
  *length = end ? static_cast<int32_t>(static_cast<const char*>(end) - label.text.inlineText)
                : static_cast<int32_t>(sizeof label.text.inlineText);
  return label.text.inlineText;
}

int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate) {
  char name[256];
  Desc_GetTypeName(Sketch_GetGivenClass(object), 0, caseForm, name, sizeof name);
  int32_t labelLength = 0;
  const char* label = Label_GetText(object, level, &labelLength);
  const int32_t nameLength = static_cast<int32_t>(std::strlen(name));
  const int32_t full = nameLength + 1 + labelLength;
  if (buffer && capacity > 0) {
    const int32_t room = terminate ? capacity - 1 : capacity;
    int32_t written = 0;
    auto put = [&](const char* bytes, int32_t count) {
      // Cuts at the room left; a count of zero or less copies nothing.
      const int32_t n = count < room - written ? count : room - written;
      if (n > 0) std::memcpy(buffer + written, bytes, static_cast<size_t>(n));
      if (n > 0) written += n;
    };
    put(name, nameLength);
    put(" ", 1);
    put(label, labelLength);
    if (terminate) buffer[written] = 0;
  }
  return full + (terminate ? 1 : 0);
}
