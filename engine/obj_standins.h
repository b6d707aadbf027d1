// Calls of the object life cycle into modules that are not written yet:
// motions, action buttons, labels and calculator expressions, and
// the default line weight of new objects. Each stand-in does the least
// that keeps the life cycle sound; the module that owns a call replaces it
// here.
#pragma once

#include <cstdint>

struct SketchObject;
struct LabelBlock;

// Motions: stops the motions that involve the object.
void Motion_StopMotionsOf(SketchObject* object, int32_t stopOthers, int32_t stopType5);

// Action buttons.
void Button_DetachOnDelete(SketchObject* object);
void Button_SyncTogglesOfObject(SketchObject* object);

// Labels.
void Label_InitOnCreate(SketchObject* object, const char* text);
void Label_Free(SketchObject* object);    // hides the label, frees its text
void Label_FreeBlock(LabelBlock* block);  // frees a label block's heap text
void Label_UpdatePosition(SketchObject* object);

// Calculator: nonzero when the expression a creation context holds equals
// the object's.
int32_t Calc_ExpressionEquals(void* context, SketchObject* object);

// The default line weight of new stroked objects (set by the line-weight
// command; 1 thin at start).
int32_t Prefs_DefaultLineWeight();
void Prefs_SetDefaultLineWeight(int32_t weight);
