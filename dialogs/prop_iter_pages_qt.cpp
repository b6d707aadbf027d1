/*
 * Binds three tabs of the sheet to the bound fields of a shared record. Each page gives
 * TRVPropPage a static FieldControl that names the control for a field, or 0 where the field has
 * none, and the base class does the loading and saving. The iteration page also sends its edits
 * through SaveAndPreview, so the sheet saves the page and can run its apply callback while the
 * dialog stays open. The parameter page only changes a caption on a click and leaves storing to
 * the normal save.
 */
#include "dialogs/prop_iter_pages_qt.h"

#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "resources/dialog_templates.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace fw;

namespace {

constexpr uint32_t kStrUnitsPer = 1414;
constexpr uint32_t kStrUnitsEvery = 1415;

}  // namespace

// ---------------------------------------------------------- PropIterationPage

IMPLEMENT_DYNAMIC(PropIterationPage, TRVPropPage)

PropIterationPage::PropIterationPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropIteration, fields, record, FieldControl, kPropPageIteration,
                  kPropIterFieldCount) {}

// The new-seed field falls to the default and gives 0, so the exchange has no control for it and
// OnCommand writes it by hand.
uint16_t PropIterationPage::FieldControl(int32_t page, int32_t field) {
  if (page != kPropPageIteration) return 0;
  switch (field) {
    case kPropIterDepth:
      return kPropCtlIterDepth;
    case kPropIterFinalOnly:
      return kPropCtlIterFull;
    case kPropIterRandom:
      return kPropCtlIterSame;
    default:
      return 0;
  }
}

bool PropIterationPage::OnInitDialog() {
  // Digits only.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kPropCtlIterDepth))) {
    // The edit is the validator's parent and deletes it. The pattern also accepts empty text, so
    // the entry can be cleared before a new number is typed.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  return TRVPropPage::OnInitDialog();
}

void PropIterationPage::DoDataExchange(CDataExchange* dx) {
  TRVPropPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) return;
  // These steps run on loading only and come after the base call.
  EnableControl(kPropCtlIterDepth, (m_fields[kPropIterDepth].flags & kFieldEnabled) != 0);
  // The position choice needs both fields shown; if either is hidden, the two radio buttons, their
  // group box and the new-seed button all disappear together.
  const bool random = (m_fields[kPropIterRandom].flags & kFieldShown) &&
                      (m_fields[kPropIterNewSeed].flags & kFieldShown);
  const unsigned points[] = {kPropCtlIterSame, kPropCtlIterSame + 1, kPropCtlIterPointsGroup,
                             kPropCtlIterNewSeed};
  for (unsigned id : points) ShowControl(id, random);
  // A new seed makes sense only for random positions, which the record stores as 1.
  if (random) EnableControl(kPropCtlIterNewSeed, m_fields[kPropIterRandom].value.i == 1);
}

// UpdateRecord saves the active page, which is this one while its controls are in use, and ignores
// calls nested inside a running update. In a sheet of another type nothing happens.
void PropIterationPage::SaveAndPreview() {
  if (auto* sheet = dynamic_cast<CTRVPropSheet*>(GetSheet())) sheet->UpdateRecord(true);
}

bool PropIterationPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  // A zero lParam means the command did not come from a control, so the base class takes it.
  if (lParam == 0) return TRVPropPage::OnCommand(wParam, lParam);
  // EN_UPDATE comes with each change of the text, so the preview follows the typing.
  if (id == kPropCtlIterDepth && code == EN_UPDATE) {
    SaveAndPreview();
    return true;
  }
  if (code != BN_CLICKED) return TRVPropPage::OnCommand(wParam, lParam);
  if (id == kPropCtlIterSame || id == kPropCtlIterSame + 1) {
    // Button 1294 stores 0 and button 1295 stores 1. The seed button is switched here as well
    // because DoDataExchange sets it only on loading.
    m_fields[kPropIterRandom].value.i = id == kPropCtlIterSame ? 0 : 1;
    EnableControl(kPropCtlIterNewSeed, id != kPropCtlIterSame);
    SaveAndPreview();
    return true;
  }
  if (id == kPropCtlIterNewSeed) {
    // The request has to be in the record before the save, since the apply callback reads the
    // record and no bound control carries this field.
    m_fields[kPropIterNewSeed].value.i = 1;
    SaveAndPreview();
    return true;
  }
  // Nothing is written by hand here: the display choice is a bound field, so the save picks it up
  // from the buttons.
  if (id == kPropCtlIterFull || id == kPropCtlIterFull + 1) {
    SaveAndPreview();
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------- PropParameterPage

IMPLEMENT_DYNAMIC(PropParameterPage, TRVPropPage)

PropParameterPage::PropParameterPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropParameter, fields, record, FieldControl, kPropPageParameter,
                  kPropParamFieldCount) {
  SetNumericEntries({kPropCtlParamChange, kPropCtlParamPeriod, kPropCtlParamIncrement,
                     kPropCtlParamLower, kPropCtlParamUpper});
}

uint16_t PropParameterPage::FieldControl(int32_t page, int32_t field) {
  if (page != kPropPageParameter) return 0;
  switch (field) {
    case kPropParamLower:
      return kPropCtlParamLower;
    case kPropParamUpper:
      return kPropCtlParamUpper;
    case kPropParamChange:
      return kPropCtlParamChange;
    case kPropParamPeriod:
      return kPropCtlParamPeriod;
    case kPropParamIncrement:
      return kPropCtlParamIncrement;
    // The field is tied to the first button of its pair, 1266; a value of 1 stands for the next
    // one, 1267.
    case kPropParamDiscrete:
      return kPropCtlParamContinuous;
    default:
      return 0;
  }
}

void PropParameterPage::CaptionRate(bool discrete) {
  char text[256];
  Res_LoadString(discrete ? kStrUnitsEvery : kStrUnitsPer, text, static_cast<int32_t>(sizeof text));
  SetDlgItemText(kPropCtlParamRate, Cp1253_ToQString(text));
}

bool PropParameterPage::OnInitDialog() {
  // The controls are not loaded yet at this point, so the caption is taken from the record; later
  // clicks keep it in step.
  CaptionRate(m_fields[kPropParamDiscrete].value.i == 1);
  return TRVPropPage::OnInitDialog();
}

bool PropParameterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED &&
      (id == kPropCtlParamContinuous || id == kPropCtlParamContinuous + 1)) {
    // Only the caption changes. The choice itself reaches the record when the page is saved.
    CaptionRate(id != kPropCtlParamContinuous);
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// -------------------------------------------------------------- PropTablePage

IMPLEMENT_DYNAMIC(PropTablePage, TRVPropPage)

PropTablePage::PropTablePage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropTable, fields, record, FieldControl, kPropPageTable,
                  kPropTableFieldCount) {}

// The tracking box is the page's one bound control; another page or field gives 0.
uint16_t PropTablePage::FieldControl(int32_t page, int32_t field) {
  return page == kPropPageTable && field == kPropTableTrack ? kPropCtlTableTrack : 0;
}
