// Object kinds: how an object of a kind is stored, drawn, hit, copied,
// transformed and laid out. One static row of 29 slots per kind; a function
// slot left null means the caller skips the operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/ctype.h"

struct SketchObject;
struct RecordTransfer;
struct ViewContext;
struct XformParams;
struct TextStyle;
struct ValueTextTable;
struct MarkupWriteOptions;
struct MarkupNode;

// A point mapping: maps `count` points (pairs of doubles) for a positive
// count, one length for 0 and one angle for -1.
using PointMappingFn = void (*)(const double* source, double* destination, int32_t count,
                                const XformParams* params);

using KindDrawFn = void (*)(ViewContext* context, SketchObject* object);
using KindObjectFn = void (*)(SketchObject* object);
using KindPredicateFn = int32_t (*)(SketchObject* object);
using KindHitPointFn = int32_t (*)(ShortPoint point, SketchObject* object);
using KindHitRectFn = int32_t (*)(const ShortRect* rect, SketchObject* object);
using KindInitFn = int32_t (*)(SketchObject* object, void* context);
using KindCopyFn = void (*)(SketchObject* object, SketchObject* other);
using KindMapFn = void (*)(SketchObject* source, SketchObject* image, const XformParams* params,
                           PointMappingFn mapping);
using KindValueTextFn = const ValueTextTable* (*)(SketchObject* object);
using KindConvertTextsFn = void (*)(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);

// The operations on a kind's caption text.
struct TextObjectOps {
  TextStyle* (*captionStyle)(SketchObject* object);
  // Length of the caption's markup text, written into `buffer` when not null.
  int32_t (*serialiseCaption)(SketchObject* object, char* buffer,
                              const MarkupWriteOptions* options);
  void (*setCaptionStyle)(SketchObject* object, const TextStyle* style);
  int32_t (*usesLabels)(SketchObject* object, int32_t mode);
  void (*refreshValues)(SketchObject* object);
};

// The four operations through which texts show another object's values
// (slot 25). Value index 0 asks for the plain value, 1 for the value in the
// object's own style; kinds may answer more.
struct ValueTextTable {
  // 1 when the object is hidden once its values are merged into a text.
  int32_t (*canMergeAway)(SketchObject* object);
  int32_t (*valueCount)(SketchObject* object);
  // Whether the value's markup is rebuilt on each recompute of the object,
  // and whether when the text's references are reset.
  void (*valueFlags)(SketchObject* object, int32_t index, int32_t* onRecompute, int32_t* onReset);
  // The value's markup: whether the reader drops fonts and sizes from it,
  // makes its paragraphs one row, styles it with *style, and owns the tree
  // (else it copies it).
  MarkupNode* (*valueMarkup)(SketchObject* object, int32_t index, int32_t* dropFonts,
                             int32_t* oneRow, int32_t* styled, TextStyle* style, int32_t* owned);
};

constexpr int32_t kLocusOpsNone = 6;
constexpr int32_t kLayerDerived = 13;
constexpr int32_t kPlacementNone = 3;

// Text layout classes (slot 22).
enum : int32_t {
  kLayoutLabel = 0,
  kLayoutTextBox = 1,
  kLayoutValueCaption = 2,
  kLayoutButton = 3,
  kLayoutTable = 4,
  kLayoutNoText = 7,
  kLayoutClassCount = 8,
};
// What lays an object's text out, by its kind's layout class (slot 22):
// the label's extent, a text box's measure, a value caption's box, a
// button's and a table's layouts; null where there is nothing to lay out.
// Obj_RelayoutText (text/captions.h) runs it.
extern const KindObjectFn TextLayoutTable[kLayoutClassCount];

// One row per kind; a row names only what differs from these defaults (a
// function slot left null means the caller skips the operation).
struct ObjectKind {
  int32_t fileCode = 0;                        // 0
  uint32_t size = 0;                           // 1 bytes of the whole object
  int32_t locusOpsRow = kLocusOpsNone;         // 2
  KindDrawFn draw = nullptr;                   // 3
  KindDrawFn drawSelected = nullptr;           // 4
  KindDrawFn drawForPrint = nullptr;           // 5
  KindObjectFn afterPrint = nullptr;           // 6
  KindHitPointFn hitPoint = nullptr;           // 7 called after the bounds test
  KindHitRectFn hitRect = nullptr;             // 8
  KindInitFn init = nullptr;                   // 9 init(null, context) releases the context
  KindObjectFn destroy = nullptr;              // 10
  RecordConverterFn fixedRecord = nullptr;     // 11
  KindCopyFn copy = nullptr;                   // 12
  KindMapFn map = nullptr;                     // 13
  int32_t imageKind = kKindTextBox;            // 14
  RecordConverterFn variableRecord = nullptr;  // 15 record 2300 + file kind code
  KindPredicateFn hasLabel = nullptr;          // 16
  int32_t layer = 0;                           // 17 0 not drawn, kLayerDerived
  int32_t traceable = 0;                       // 18
  int32_t stroked = 0;                         // 19
  int32_t textBox = 0;                         // 20
  int32_t secondExtent = 0;                    // 21
  int32_t layoutClass = kLayoutLabel;          // 22
  KindPredicateFn intersectable = nullptr;     // 23 null never, Obj_MethodTrue always
  int32_t placementClass = kPlacementNone;     // 24
  KindValueTextFn valueTexts = nullptr;        // 25
  const TextObjectOps* textOps = nullptr;      // 26
  int32_t colourClass = 0;                     // 27
  KindConvertTextsFn convertTexts = nullptr;   // 28
};
extern const ObjectKind ObjectKindTable[kKindCount];

inline bool Obj_KindValid(int32_t kind) {
  return kind >= 0 && kind < 18;
}

// Kind of a stored file kind code: 0..17, else kKindUnknown.
int32_t Obj_KindFromFileCode(uint32_t code);

// Kind of an object of `type` whose first parent (null when none) is
// `firstParent`; -1 when the type's kind depends on a parent that is not
// there.
int32_t CType_KindOf(int32_t type, const SketchObject* firstParent);

// Nonzero when other objects can be intersected with the object.
int32_t Obj_IsIntersectable(SketchObject* object);

// Drawing layer of the object; derived layers come from the locus's kind
// data or the iteration image's source.
int32_t Obj_GetLayer(SketchObject* object);
// The layer of a locus or iteration image from its source's layer: 11
// becomes 10 when drawn as points, else 6; 6 becomes 3; others stay.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints);

// Shared slot implementations, one overload per slot signature.
int32_t Obj_MethodTrue(SketchObject* object);
int32_t Obj_MethodTrue(ShortPoint point, SketchObject* object);
int32_t Obj_MethodTrue(const ShortRect* rect, SketchObject* object);
int32_t Obj_MethodFalse(SketchObject* object);
int32_t Obj_MethodThree(SketchObject* object);
int32_t Obj_MethodFalse(ShortPoint point, SketchObject* object);
void Obj_MethodNothing(ViewContext* context, SketchObject* object);
void Obj_MethodNothing(SketchObject* object, SketchObject** parents);
int32_t Obj_MethodNothing(SketchObject* object, char* buffer, const MarkupWriteOptions* options);
// The value flags of values rebuilt only when a text's references are reset
// (0 and 1): text objects and functions.
void Obj_ValueFlagsOnReset(SketchObject* object, int32_t index, int32_t* onRecompute,
                           int32_t* onReset);

// The value a measurement or calculation holds: 1 and *value when it
// exists with a defined, finite value, else 0.
int32_t Obj_ValueOf(const SketchObject* object, double* value);

// Slot 13 of text-like kinds: moves the image's box so that its centre
// lands where the mapping takes the centre of the source's box.
void Obj_MapTextBoxPosition(SketchObject* source, SketchObject* image, const XformParams* params,
                            PointMappingFn mapping);

// Point sizes the text-size command steps through.
extern const int16_t TextSizeSteps[12];
// The point size one step up (step > 0) or down (step < 0); unchanged at 0.
int32_t Obj_StepTextSize(int32_t size, int32_t step);

// A placement row of automatic placement (by slot 24).
struct TextPlacement {
  int32_t startX;
  int32_t startY;
  int32_t gap;
  int32_t width;
  int32_t height;
};
extern const TextPlacement Obj_TextPlacementTable[2];

// Looks for room for a box of the row's size at *position inside the
// visible rectangle, against the shown placed objects from `newest`
// backwards through the sketch list. 1 with *position moved to the spot,
// 0 when the visible area is full.
int32_t Obj_FindFreeSpot(ShortPoint* position, const TextPlacement* row, const ShortRect* visible,
                         SketchObject* newest);

// Automatic placement of a new object of a kind inside the visible
// rectangle of a sketch whose newest object is `newest`.
void Obj_AutoPlaceIn(ShortPoint* position, int32_t kind, const ShortRect* visible,
                     SketchObject* newest);
// The same in the current sketch, against its newest object, after its
// visible rectangle has been brought up to date; without a view (no host
// document, or one not ready) the row's start position.
void Obj_AutoPlacePosition(ShortPoint* position, int32_t kind);

// Raised around every sampling of a locus, plot or iteration and every
// temporary placement of a driver; while nonzero value texts may wait.
extern uint16_t Obj_SampleDepth;

// 1 when a child of the object that reads values (type flag
// kCTypeReadsValues) is shown, or hidden but has such a reader itself.
int32_t Obj_HasShownTextReader(SketchObject* object);

// 1 when refreshing the object's value text may be put off now, with
// *stale telling whether the text must be marked out of date; 0 when the
// text must be refreshed now.
int32_t Obj_DeferValueText(SketchObject* object, int32_t* stale);
