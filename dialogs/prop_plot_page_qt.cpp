/*
 * Builds the tab for the sampling and domain settings of a locus or function plot. The object is
 * read from the record's Object page fields, and it decides which dialog template the constructor
 * uses. Values travel through TRVPropPage by way of FieldControl, while this code adds the special
 * controls, the captions and the text shown inside a custom tool.
 */
#include "dialogs/prop_plot_page_qt.h"

#include "dialogs/markup_display_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/commands/xform_command.h"
#include "platform/qt_text_qt.h"
#include "resources/dialog_templates.h"

namespace {

// What the sample count's entry lets the user type.
constexpr const char* kSampleCharacters = "01234567890+-*";

// Gives null when the record has no Object page fields, so callers that need the object test for
// it.
SketchObject* ObjectOf(const PropSheetRecord* record) {
  const BoundField* f = record->pages[kPropPageObject];
  return f ? static_cast<SketchObject*>(f[kPropObjObject].value.p) : nullptr;
}

// A free function because its result is an argument for the base constructor, before the page's
// own members exist.
unsigned TemplateFor(const PropSheetRecord* record) {
  return PropSheet_IsFunctionPlot(ObjectOf(record)) ? kDlgTemplatePropFunctionPlot
                                                    : kDlgTemplatePropLocus;
}

}  // namespace

IMPLEMENT_DYNAMIC(PropLocusPage, TRVPropPage)

PropLocusPage::PropLocusPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(TemplateFor(record), fields, record, FieldControl, kPropPagePlot,
                  kPropPlotFieldCount) {
  SetNumericEntries({kPropCtlDomainStart, kPropCtlDomainEnd});
}

uint16_t PropLocusPage::FieldControl(int32_t page, int32_t field) {
  if (page != kPropPagePlot) return 0;
  switch (field) {
    case kPropPlotSamples:
      return kPropCtlSamples;
    case kPropPlotDiscrete:
      return kPropCtlContinuous;
    case kPropPlotStart:
      return kPropCtlDomainStart;
    case kPropPlotEnd:
      return kPropCtlDomainEnd;
    default:
      return 0;
  }
}

// Reads the enabled flag of the function field, not the object, so it can be asked at any time
// after construction.
bool PropLocusPage::IsPlot() const {
  return (m_fields[kPropPlotFunction].flags & kFieldEnabled) != 0;
}

QWidget* PropLocusPage::CreateControl(const DlgControl& c, QWidget* parent) {
  // The count's entry filters what is typed; the variable's display takes no focus, so tabbing
  // passes over it.
  if (c.id == kPropCtlSamples) return new SmartEdit(this, c.id, parent, kSampleCharacters);
  if (c.id == kPropCtlDomainVariable) {
    auto* display = new CMarkupDisplay(parent);
    display->setFocusPolicy(Qt::NoFocus);
    return display;
  }
  return TRVPropPage::CreateControl(c, parent);
}

bool PropLocusPage::OnInitDialog() {
  SketchObject* o = ObjectOf(static_cast<PropSheetRecord*>(m_record));
  if (IsPlot() && o) {
    if (auto* display = dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(kPropCtlDomainVariable))) {
      const XformCaptionRecord caption{o, nullptr};
      display->SetMarkup(Xform_MarkedItemCaption(kXformCaptionDomain, &caption));
    }
    char text[256];
    PropSheet_DomainCaption(text, o);
    SetDlgItemText(kPropCtlDomainGroup, Cp1253_ToQString(text));
  }
  // A locus without the look's choice shows no box for it.
  if ((m_fields[kPropPlotDiscrete].flags & kFieldShown) == 0) ShowControl(kPropCtlLookGroup, false);
  // The base call loads the bound fields, after the captions are in place.
  return TRVPropPage::OnInitDialog();
}

void PropLocusPage::DoDataExchange(CDataExchange* dx) {
  // The base call comes first because loading would otherwise write the count over the replacement
  // text.
  TRVPropPage::DoDataExchange(dx);
  // A custom tool's sketch has no count of its own to show.
  if (!dx->m_bSaveAndValidate && PropSheet_InToolSketch())
    SetDlgItemText(kPropCtlSamples, QStringLiteral("n/a"));
}
