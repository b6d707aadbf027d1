// The Undo and Redo menu texts, made from the change group they would replay.
#pragma once

#include <cstdint>

// The Undo (commandLabel 51) or Redo menu text: the 256-byte buffer's label
// template completed from the newest done or next redo group of the current
// sketch: ^A its action name, ^B the hidden-objects suffix, ^C its type name.
// Without a group the placeholders expand to nothing. The blanks that stood
// beside an empty placeholder go with it: the text never holds two blanks
// in a row nor ends in one.
void Undo_GetMenuText(char* buffer, int32_t commandLabel);
