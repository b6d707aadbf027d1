// Type names and object descriptions: the index of the type-name case
// forms and the type names of object classes in their case forms.
#pragma once

#include <cstdint>

// Index of the type-name case forms (Desc_InitTypeNameForms): 1, or 0 out of
// memory; freed at exit.
int32_t EngineStub_DescInitTypeNameForms();
void EngineStub_DescFreeTypeNameForms();

// The type name of a class (1..74) in a case form (0..10), singular or
// plural, cut to capacity - 1 bytes; empty for other classes.
void Desc_GetTypeName(int32_t objectClass, int32_t plural, int32_t form, char* buffer,
                      int32_t capacity);
