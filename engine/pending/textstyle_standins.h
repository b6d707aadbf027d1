// The text-style operations the command states use; the markup module that
// owns text styles is not written yet.
#pragma once

#include <cstdint>

struct TextStyle;

// Keeps in target the fields that style shares with it; the others become 0 (inherited).
void TextStyle_Intersect(TextStyle* target, const TextStyle* style);
