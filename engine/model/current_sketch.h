// The engine's notion of the current and the active sketch. The engine works
// on one current sketch at a time; switching it also switches the
// object-list pool, so every list handle of the sketch resolves while it is
// current. The active sketch is the front page of the front document.
#pragma once

#include <cstdint>

#include "engine/model/sketch_record.h"
#include "platform/colors.h"

struct DocContainer;
struct SketchObject;

extern Sketch* g_CurrentSketch;
extern DocContainer* g_CurrentContainer;  // the current sketch's owner
extern Sketch* g_ActiveSketch;            // front page of the front document
extern DocContainer* g_ActiveContainer;
extern int32_t g_CurrentIsActive;  // current sketch is the active one and not null

// Current sketch.
void Doc_SetCurrentSketch(Sketch* sketch, Sketch** previous);
void Doc_ActivateSketch();
// Marks a UI update group dirty when the current sketch is the active one.
void Doc_InvalidateGroup(int32_t group);

// The class an object has for the current sketch: the class of its given
// when the sketch's custom tool names it as one, else its own.
int32_t Sketch_GetGivenClass(SketchObject* object);

// Brackets an engine call: makes a sketch current and restores the one that
// was current before when it goes out of scope.
struct DocSketchScope {
  Sketch* previous;
  explicit DocSketchScope(Sketch* sketch) : previous(nullptr) {
    Doc_SetCurrentSketch(sketch, &previous);
  }
  ~DocSketchScope() { Doc_SetCurrentSketch(previous, nullptr); }
  DocSketchScope(const DocSketchScope&) = delete;
  DocSketchScope& operator=(const DocSketchScope&) = delete;
};

// ------------------------------------------- platform services on the page

// Win_BlendColorOver (platform/colors.h) over the current page's background,
// white without a current page.
void Win_BlendColor(ColorRef* color, int32_t weight, int32_t extreme);
// Repaints the current document's views with traces erased; marks update
// group 13 dirty when the current page is the active one.
void Win_CmdRedrawViews();
