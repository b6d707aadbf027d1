// Measurements (kind 7): their kind slots, and the unit query of value
// objects that the calculator's unit pass reads; the value part that
// calculations (kind 11) share with them.
#pragma once

#include <cstdint>

#include "engine/base/text_style.h"

struct SketchObject;
struct RecordTransfer;
struct RecSide;
struct ValueTextTable;

void Measure_Compute(SketchObject* object, SketchObject** parents);
void Measure_DestroyKindData(SketchObject* object);
int32_t Measure_InitKindData(SketchObject* object, void* context);
int32_t Measure_TransferKindData(RecordTransfer* transfer);
const ValueTextTable* Measure_ValueTextProvider(SketchObject* object);

// The unit dimension of a value object. A calculation answers its
// program's triple (Calc_GetUnits) and a function form none, as the module
// will; a measurement answers invalid until the measure table, which holds
// its exponents, exists.
void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid);

// The generated name of a measurement (its caption mode 0) as markup,
// appended to the parent when given; null when it cannot be made. The
// measurement captions are not written yet: an empty slot.
struct MarkupNode;
MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent);

// ---------------------------------------------- the value part of kind 11

// The caption a text-like object is created with: its tree (owned), its
// style and the top-left of its box.
struct CaptionRecord {
  MarkupNode* tree;
  TextStyle style;
  int32_t x;
  int32_t y;
};

// The value part of the kind data handed to the creation of a value object
// (kinds 7 and 11); the trees pass to the object.
struct PendingValue {
  CaptionRecord caption;
  int32_t precision;    // -1 general format, else decimals
  int32_t captionMode;  // 0 generated name, 1 value only, 2 custom caption, 3 own label
  MarkupNode* customCaption;
};

// Fills a pending value for a new value object of the measure row; 1, or 0
// when out of memory.
int32_t Measure_DefaultPendingValue(PendingValue* pending, int32_t measureRow);
// Where the value part ends inside the bytes of a stored record (an image
// or file side): *end, with 0 or a record status.
int32_t Measure_ValueRecordEnd(const RecSide* recordSide, uint32_t* end);
// Until the measurements exist, a calculation's value part is stored as
// nothing: its record holds the expression alone, a record that starts with
// a caption is left unread, and a calculation's caption is its own. The
// stand-in's calls, with these answers, keep calculations storable while
// measurements stay out of documents as before.
