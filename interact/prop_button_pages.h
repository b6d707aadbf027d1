// The action-button pages of the Properties sheet, engine side: for each
// action (hide or show, animate, move, scroll, link, presentation) the page
// record's fields, their defaults, and the exchange that loads them from the
// button, applies them to it on OK or discards them on Cancel.
//
// Rules: the exchanges follow the sheet's protocol (op 0 load, 1 apply, 2
// discard); what a record owns (the Animation page's working settings list,
// the Link page's URL text) is released by apply and discard. A link's page
// and target button are kept by number: the page 1-based in the document,
// the target as its ordinal among the target page's counted buttons
// (action buttons in construction order, link buttons left out).
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct Sketch;
struct SketchObject;

// Hide/show page fields.
enum : int32_t {
  kPropHideShowAction = 0,  // 0 always show, 1 always hide, 2 toggle
  kPropHideShowSelect = 1,
  kPropHideShowFade = 2,
  kPropHideShowFieldCount = 3,
};

// Move page fields.
enum : int32_t {
  kPropMoveSpeed = 0,    // 0..3, 3 at once
  kPropMoveToFirst = 1,  // 0 follow the destination, 1 towards its first place
  kPropMoveFieldCount = 2,
};

// Scroll page fields.
enum : int32_t {
  kPropScrollCentre = 0,  // 0 the window's top left, 1 its centre
  kPropScrollFieldCount = 1,
};

// Link page fields.
enum : int32_t {
  kPropLinkToUrl = 0,   // 0 a page, 1 a URL
  kPropLinkPage = 1,    // 1-based page number, 0 none
  kPropLinkTarget = 2,  // ordinal of the target button, 0 none
  kPropLinkUrl = 3,     // heap string
  kPropLinkFieldCount = 4,
};

// Presentation page fields.
enum : int32_t {
  kPropPresentSequence = 0,
  kPropPresentDeselect = 1,
  kPropPresentStopMotions = 2,
  kPropPresentEraseTraces = 3,
  kPropPresentEnd = 4,  // 0 with the last action, 1 with the first, 2 after a time
  kPropPresentEndSeconds = 5,
  kPropPresentPauseSeconds = 6,
  kPropPresentFieldCount = 7,
};
// The longest time a presentation waits, in seconds.
constexpr double kPropPresentMaxSeconds = 300.0;

// The address a new link's URL field starts from (1253 text).
extern const char kPropLinkDefaultUrl[];

// Exchanges and defaults of the six pages (op: 0 load, 1 apply, 2 discard).
void PropSheet_ExchangeAnimationPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_ExchangeHideShowButtonPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_ExchangeMoveButtonPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_ExchangeScrollButtonPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_ExchangeLinkButtonPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_ExchangePresentButtonPage(int32_t op, SketchObject* button, BoundField* fields);
void PropSheet_AnimationPageDefaults(BoundField* fields);
void PropSheet_HideShowButtonPageDefaults(BoundField* fields);
void PropSheet_MoveButtonPageDefaults(BoundField* fields);
void PropSheet_ScrollButtonPageDefaults(BoundField* fields);
void PropSheet_LinkButtonPageDefaults(BoundField* fields);
void PropSheet_PresentButtonPageDefaults(BoundField* fields);

// The counted buttons of a page (see above): how many, and the one of the
// ordinal (1-based; null when beyond the count).
int32_t PropSheet_LinkTargetCount(Sketch* page);
SketchObject* PropSheet_LinkTargetAt(Sketch* page, int32_t ordinal);
