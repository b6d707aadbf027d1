// The menu bar: the program's menu descriptions and their builder.
#pragma once

#include <cstdint>

const uint8_t* Menu_ProgramDescription(uint32_t* length);
const uint8_t* Menu_BuiltInDescription(uint32_t* length);
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length);
