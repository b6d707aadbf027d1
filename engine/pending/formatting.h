// Number formatting and text templates: message templates with "^A".."^Z"
// placeholders. The stand-in does what the commands' labels need (texts,
// string-group items and type names; no object labels yet).
#pragma once

#include <cstdint>

// One argument of a template; the argument of letter L is entry L - 'A'.
struct TemplateArg {
  int32_t kind;         // kTemplateArg*
  const void* pointer;  // kinds 0 and 1: the text; 4 and 5: the object
  int32_t value;        // kind 2: string group; kind 3: class code
  int32_t extra;        // kind 2: item; kind 3: plural (0 or 1); 4, 5: label level
};

enum : int32_t {
  kTemplateArgText = 0,
  kTemplateArgText1 = 1,
  kTemplateArgGroupItem = 2,
  kTemplateArgTypeName = 3,
  kTemplateArgTypeAndLabel = 4,
  kTemplateArgLabel = 5,
};

// Copies the template into destination (capacity counts the NUL) with each
// placeholder replaced: a missing argument shows "<?>", a replacement that
// does not fit with the rest of the template is left out.
void Fmt_ExpandTemplate(const char* templateText, char* destination, const TemplateArg* args,
                        int32_t count, int32_t capacity);
