// What the commands need of the text services that are not written yet:
// message templates with "^A".."^Z" placeholders and the type names of
// object classes in their case forms. The stand-ins do what the commands'
// labels need (texts, string-group items and type names; no object labels
// yet); the text module replaces them with its own.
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

// The type name of a class (1..74) in a case form (0..10), singular or
// plural, cut to capacity - 1 bytes; empty for other classes.
void Desc_GetTypeName(int32_t objectClass, int32_t plural, int32_t form, char* buffer,
                      int32_t capacity);
