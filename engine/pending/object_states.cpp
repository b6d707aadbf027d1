/*
 * Rebuilding the value texts does nothing here; the object passed in stays untouched.
 */
#include "engine/pending/object_states.h"

void Undo_RefreshValueTexts(SketchObject*) {}
