// Measurement captions and value texts: the caption every value object
// (measurement, calculation) shows - its name, " = ", the formatted value
// and its unit, or the word for undefined - built as one markup tree from
// the caption templates, with the live nodes kept in the object's value-node
// table so that a recompute changes only the number; the four caption
// modes; the caption box; and the value texts through which other texts and
// tables show a value object (its value, its caption, its name, its label).
//
// Rules:
// - A caption is built again only when its name node is missing (a new
//   object, a cleared table), when the sketch's units changed while a unit
//   shows, or when the caption mode changed; between rebuilds only the
//   number and the alternatives' selectors change.
// - The rebuild guard (the text part's deferred word) is set while a caption
//   is built; a rebuild that fails keeps the old tree.
// - Caption mode 2 (the object's own caption) comes only with an object's
//   creation data; the shorthands set modes 0, 1 and 3.
// - A given of the custom tool being built shows its label as its name and
//   records no live node.
//
// Value-node table of a measurement (TextPart::valueNodes), 6 words:
//
// | word | holds                                                          |
// |------|----------------------------------------------------------------|
// | 0    | the name part: only whether it was built is ever asked          |
// | 1    | the unit part (an alternatives node: 1 shows the unit, 0 none)   |
// | 2    | the equals-and-value part (an alternatives node, its tree shown) |
// | 3..5 | the ValueSlot of the number (text/fmt.h)                        |
//
// The equals-and-value part and the unit part keep their trees as
// alternatives, which the normaliser leaves as they are built, so that the
// live nodes inside them stay where the table says.
#pragma once

#include <cstddef>
#include <cstdint>

struct MarkupNode;
struct MarkupReadOptions;
struct SketchObject;
struct TextStyle;
struct ValueTextTable;

// Words of the value-node table.
enum : uint32_t {
  kValueWordName = 0,
  kValueWordUnit = 1,
  kValueWordEquals = 2,
  kValueWordNumber = 3,
  kValueWordCount = 6,
};

// The built-in caption templates.
enum : int32_t {
  kCaptionTemplateWhole = 0,  // the name part, then the equals-and-value part
  kCaptionTemplateEquals = 1,
  kCaptionTemplateValue = 2,  // equals and value, no unit
  kCaptionTemplateValueUnit = 3,
  kCaptionTemplateUnit = 4,
  kCaptionTemplateName = 5,
  kCaptionTemplateCount = 6,
};
extern const char* const MeasureCaptionTemplates[kCaptionTemplateCount];

// The value forms other texts ask for.
enum : int32_t {
  kValueFormValue = 0,    // the number and its unit
  kValueFormCaption = 1,  // the object's caption itself
  kValueFormName = 2,     // the generated name
  kValueFormLabel = 3,
  kValueFormCount = 4,
};

// ------------------------------------------------------------ the caption

// After a recompute or a change of units: the caption built again when it
// must be, then the value written into its slot (divided by pi in the pi
// form of radians) or the undefined word, the unit shown or hidden, the box
// laid out.
void Measure_UpdateValueText(SketchObject* object);
// Builds the caption again from the whole-caption template; the old tree
// stays when that fails.
void Measure_RebuildCaption(SketchObject* object);
// The placeholder resolver of value captions ("=", "C", "N", "U", "V", "u",
// "M" and a parent digit; others go to the general caption resolver). The
// read options' user value is the object.
int32_t Measure_ResolveCaptionPart(MarkupNode** out, const char* payload, size_t length,
                                   MarkupNode* parent, const MarkupReadOptions* options);
// Layout class 2: the caption laid out in its style, the box sized inside
// the value-text margins.
void Measure_LayoutCaptionBox(SketchObject* object);
// The number of caption rebuilds so far (for tests and benchmarks).
int64_t Measure_TestRebuildCount();

// ------------------------------------------------------------ the modes

// Sets the caption mode (kCaptionMode*, measure.h) with the own caption of
// mode 2 (taken; null for none), and builds the caption again.
void Measure_SetCaptionMode(SketchObject* object, int32_t mode, MarkupNode* custom);
void Measure_UseGeneratedName(SketchObject* object);
void Measure_ShowValueOnly(SketchObject* object);
void Measure_UseLabelAsName(SketchObject* object);

// ------------------------------------------------------------ the name

// The name part on its own (the generated name; in mode 1 the label as a
// text run), appended to the parent when given; null on failure. The
// caption's own name node stays recorded.
MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent);
// The name-part template parsed with the caption resolver.
MarkupNode* Measure_ParseNameMarkup(SketchObject* object, MarkupNode* parent);

// ------------------------------------------------------------ value texts

// Kind slot 25 of measurements (and of calculations): the four value forms.
const ValueTextTable* Measure_ValueTextProvider(SketchObject* object);
int32_t Measure_ValueFormCount(SketchObject* object);
// Whether the form follows the value (fetched again when the object
// changes), and the form's second flag; forms above 3 answer as form 1.
void Measure_ValueFormFlags(SketchObject* object, int32_t form, int32_t* followsValue,
                            int32_t* second);
MarkupNode* Measure_ValueFormMarkup(SketchObject* object, int32_t form, int32_t* cloneOption1,
                                    int32_t* cloneOption2, int32_t* ownStyle, TextStyle* style,
                                    int32_t* newTree);
