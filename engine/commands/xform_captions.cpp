// Captions of marked items for the transform dialogs: the labels of the
// marked objects, alone or in a small template (an angle sign before three
// labels, a fraction of two distances).
#include <cstring>
#include <initializer_list>

#include "engine/base/codes.h"
#include "engine/commands/relabel.h"
#include "engine/commands/table_commands.h"
#include "engine/commands/xform_command.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "measure/values/value_caption.h"
#include "platform/strings.h"
#include "text/markup_format.h"
#include "text/markup_objects.h"

namespace {

constexpr int32_t kTemplateGroup = 17;
constexpr int32_t kTemplateCentre = 25;
constexpr int32_t kTemplateAngle = 26;
constexpr int32_t kTemplateRatio2 = 27;
constexpr int32_t kTemplateRatio3 = 28;
constexpr int32_t kTemplateDomain = 29;

// Slots of the vector's head and tail, of the angle's three points and of
// the ratios' distances.
constexpr int32_t kSlotVectorHead = 3;
constexpr int32_t kSlotVectorTail = 4;

// Reaches ResolveCaption through the parser's user pointer. The slots are numbers of marks, not
// objects, with -1 for an unused place.
struct CaptionSlots {
  int32_t slots[3];  // the objects of placeholders 1..3
  SketchObject* object;
};

// The digits 1 to 3 stand for marks: with slots 13 and 12, placeholder 2 reads slots[1] and gives
// the caption of mark 12. Other placeholders are passed on.
int32_t ResolveCaption(MarkupNode** out, const char* text, size_t length, MarkupNode* parent,
                       const MarkupReadOptions* options) {
  *out = nullptr;
  const auto* c = static_cast<const CaptionSlots*>(options->user);
  if (length == 1 && text[0] >= '1' && text[0] <= '3') {
    MarkupNode* caption = Xform_MarkCaption(c->slots[text[0] - '1']);
    if (!caption) return kMarkupReadSyntax;
    *out = caption;
    if (parent) Markup_AppendChild(parent, caption);
    return kMarkupReadOk;
  }
  // The general resolver is given the object itself as user data, not CaptionSlots, so it gets a
  // changed copy; the parser's own options must stay as they are for the placeholders that follow.
  MarkupReadOptions own = *options;
  own.resolve = Markup_ResolvePlaceholder;
  own.user = c->object;
  return Markup_ResolvePlaceholder(out, text, length, parent, &own);
}

// Template `item` of group 17 over up to three slots (-1: none), all of
// which must be complete.
MarkupNode* FromTemplate(int32_t item, std::initializer_list<int32_t> slots, SketchObject* object) {
  CaptionSlots c = {{-1, -1, -1}, object};
  int32_t i = 0;
  for (int32_t slot : slots) {
    // Checked before the text is loaded, so a half-marked set gives null and the caller can try
    // another form.
    if (!Mark_IsGroupComplete(slot) || !Mark_SetObject(slot)) return nullptr;
    c.slots[i++] = slot;
  }
  char text[kGroupStringSize];
  if (Win_LoadGroupString(kTemplateGroup, item, text) <= 0) return nullptr;
  MarkupReadOptions options = {};
  options.resolve = ResolveCaption;
  options.user = &c;
  MarkupNode* tree = nullptr;
  // A result up to and including kMarkupReadWarning still counts as a usable tree.
  if (Markup_Parse(&tree, text, std::strlen(text), &options) > kMarkupReadWarning) return nullptr;
  return tree;
}

}  // namespace

MarkupNode* Xform_MarkCaption(int32_t slot) {
  if (!Mark_IsGroupComplete(slot)) return nullptr;
  SketchObject* object = Mark_SetObject(slot);
  if (!object) return nullptr;
  // Measurements are captioned by their name; other kinds go through the label builder.
  if (object->kind == kKindMeasurement) return Measure_NameMarkup(object, nullptr);
  return Markup_BuildObjectLabel(object, nullptr, -1, 0);
}

// Null means that no caption can be made. The domain and label sample kinds need a record; those
// that read marks ignore it.
MarkupNode* Xform_MarkedItemCaption(int32_t kind, const XformCaptionRecord* record) {
  switch (kind) {
    case kXformCaptionTablePair:
      return Table_PlotPairCaption(record);
    case kXformCaptionVectorHead:
      return Xform_MarkCaption(kSlotVectorHead);
    case kXformCaptionVectorTail:
      return Xform_MarkCaption(kSlotVectorTail);
    case kXformCaptionAngle:
      // A complete angle measurement mark wins over three separate marks, which fill placeholders
      // 1 to 3 in the order 8, 7, 6.
      if (Mark_IsGroupComplete(kMarkAngleMeasure)) return Xform_MarkCaption(kMarkAngleMeasure);
      return FromTemplate(kTemplateAngle, {8, 7, 6}, nullptr);
    case kXformCaptionRatio:
      // Tried in order: one marked ratio, two distances in marks 13 and 12, then three in 17, 16
      // and 15. A form with a missing mark gives null, which leads on to the next.
      if (Mark_IsGroupComplete(kMarkRatioMeasure)) return Xform_MarkCaption(kMarkRatioMeasure);
      if (MarkupNode* two = FromTemplate(kTemplateRatio2, {13, 12}, nullptr)) return two;
      return FromTemplate(kTemplateRatio3, {17, 16, 15}, nullptr);
    case kXformCaptionDistance1:
      return Xform_MarkCaption(kMarkDistance1);
    case kXformCaptionDistance2:
      return Xform_MarkCaption(kMarkDistance2);
    case kXformCaptionCentre:
      return FromTemplate(kTemplateCentre, {kMarkCentre}, nullptr);
    case kXformCaptionDomain:
      // No marks are involved here: the slot list is empty, and the record's object serves the
      // template's placeholders instead.
      return record && record->object ? FromTemplate(kTemplateDomain, {}, record->object) : nullptr;
    case kXformCaptionLabelSample:
      return record && record->label ? Relabel_MakeSampleCaption(record->label) : nullptr;
    default:
      return nullptr;
  }
}
