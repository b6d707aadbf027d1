// Type names and object descriptions: the index of the type-name case forms.
#pragma once

#include <cstdint>

// Index of the type-name case forms (Desc_InitTypeNameForms): 1, or 0 out of
// memory; freed at exit.
int32_t EngineStub_DescInitTypeNameForms();
void EngineStub_DescFreeTypeNameForms();
