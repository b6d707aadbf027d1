/*
 * Runs the three transformation dialogs, which edit one parameter block through a common base
 * class. Loading goes through UpdateControls, which sets radios, captions, numbers and enabled
 * states from the block; saving goes through DoDataExchange, which writes the radios and the
 * numbers of fixed sources back. A click on an option radio does both, save first and then redraw,
 * so the controls follow what the block holds. XformDialog_Run picks the dialog for a kind and
 * runs it modally.
 */
#include "dialogs/xform_dialogs_qt.h"

#include "dialogs/smart_edit_qt.h"
#include "dialogs/xform_dialogs.h"
#include "engine/commands/xform_command.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "platform/qt_text_qt.h"

#include <QPainter>

#include <memory>

using namespace fw;

namespace {

DlgSavedPosition g_xformPosition = {0, 0, 0};

// The message of a Rotate or Dilate without a centre.
constexpr unsigned kStrNeedCentre = 36890;

// The fraction bar of Dilate: a black line along its top.
class FractionBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), Qt::black);
  }
};

int32_t Choice(const XformParamBlock* b, int32_t field) {
  return Xform_FieldChoice(&b->fields[field]);
}

void SetChoice(XformParamBlock* b, int32_t field, int32_t value) {
  Xform_SetFieldChoice(&b->fields[field], value);
}

// Without a current sketch the unit is 0, so a label takes the first text of its unit range.
int32_t AngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : 0;
}

int32_t DistanceUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
}

}  // namespace

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXformDialog, CTRVDialog)

CXformDialog::CXformDialog(unsigned templateId, XformParamBlock* block, HostApplyCallback apply)
    : CTRVDialog(templateId, block, apply, true) {}

bool CXformDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_xformPosition, store, point);
}

// Owner-drawn controls become a fraction bar for 1283 and a markup display for any other id. The
// displays take no focus, so tabbing passes over them; other kinds are built by the base class.
QWidget* CXformDialog::CreateControl(const DlgControl& c, QWidget* parent) {
  if (c.kind == kDlgOwnerDraw) {
    if (c.id == 1283) return new FractionBar(parent);
    auto* display = new CMarkupDisplay(parent);
    display->setFocusPolicy(Qt::NoFocus);
    return display;
  }
  return CTRVDialog::CreateControl(c, parent);
}

CMarkupDisplay* CXformDialog::Display(unsigned id) const {
  return dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(id));
}

// False also when the id is absent or is not a markup display. UpdateControls uses the answer to
// decide whether the radio that chooses the marked item can be used.
bool CXformDialog::SetDisplay(unsigned id, int32_t kind) {
  CMarkupDisplay* d = Display(id);
  return d && d->SetMarkup(Xform_MarkedItemCaption(kind, nullptr));
}

bool CXformDialog::IsRadioId(unsigned id) const {
  // A first id of 0 means there is no second range; without that test, id 0 would fall in the
  // range 0 to 0.
  return (id >= m_firstRadio && id <= m_lastRadio) ||
         (m_firstRadio2 != 0 && id >= m_firstRadio2 && id <= m_lastRadio2);
}

bool CXformDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // As in Win32, a non-zero lParam marks a notification from a control rather than a menu or
  // accelerator command. Translate's second range also spans its unit texts 1045 to 1047, so the
  // id is tested together with the click code.
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && IsRadioId(LowWord(wParam))) {
    OnOptionRadio();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CXformDialog::OnOptionRadio() {
  // The save must come first: UpdateControls checks the radios from the block, so if it ran first
  // it would put the old choice back and lose the click.
  UpdateRecord(true);
  UpdateControls();
}

bool CXformDialog::ReadNumber(CDataExchange* dx, unsigned id, int32_t field) {
  auto* edit = dynamic_cast<SmartEdit*>(GetDlgItemWidget(id));
  // An absent entry counts as read and leaves the field alone.
  if (edit == nullptr) return true;
  double v = 0;
  if (!edit->GetValue(&v, dx)) {
    // GetValue may already have failed dx; the entry is prepared and dx failed here only if it has
    // not, so one bad entry is not failed twice. The field keeps its old number.
    if (!dx->Failed()) {
      dx->PrepareWidget(edit, true);
      dx->Fail();
    }
    return false;
  }
  XformDlg_SetNumber(Block(), field, v);
  return true;
}

void CXformDialog::ShowNumber(unsigned id, int32_t field) {
  if (auto* edit = dynamic_cast<SmartEdit*>(GetDlgItemWidget(id)))
    edit->SetValue(XformDlg_Number(Block(), field));
}

// ---------------------------------------------------------------------------

CTranslateDialog::CTranslateDialog(XformParamBlock* block, HostApplyCallback apply)
    : CXformDialog(kDlgTemplateTranslate, block, apply) {
  SetNumericEntries({1019, 1030, 1032});
  static const unsigned kNoValidate[] = {1016, 1017, 1018, 1042, 1044, 0};
  SetNoValidateIds(kNoValidate);
  m_firstRadio = 1016;
  m_lastRadio = 1018;
  // 1041 to 1049 holds the three source pairs 1041/1042, 1043/1044 and 1048/1049.
  m_firstRadio2 = 1041;
  m_lastRadio2 = 1049;
}

void CTranslateDialog::UpdateControls() {
  XformParamBlock* b = Block();
  // In each group the first id plus the stored choice is the radio to check: form choice 2 gives
  // 1016 + 2 = 1018.
  CheckRadioButton(1016, 1018, 1016 + Choice(b, kXformFieldTranslationMode));
  CheckRadioButton(1041, 1042, 1041 + Choice(b, kXformFieldDistanceSource));
  CheckRadioButton(1043, 1044, 1043 + Choice(b, kXformFieldVerticalSource));
  CheckRadioButton(1048, 1049, 1048 + Choice(b, kXformFieldPolarAngleSource));
  const QString distance = Cp1253_ToQString(XformDlg_UnitText(9, DistanceUnit()));
  SetDlgItemText(1045, distance);
  SetDlgItemText(1046, distance);
  SetDlgItemText(1047, Cp1253_ToQString(XformDlg_UnitText(12, AngleUnit())));
  XformControlState states[kTranslateShowRows];
  XformDlg_TranslateStates(b, states);
  for (const XformControlState& s : states) {
    ShowControl(s.id, s.shown != 0);
    EnableControl(s.id, s.enabled != 0);
  }
  ShowNumber(1019, kXformFieldDistance);
  ShowNumber(1030, kXformFieldVerticalDistance);
  ShowNumber(1032, kXformFieldPolarAngle);
  const bool end = SetDisplay(1028, kXformItemVectorEnd);
  const bool start = SetDisplay(1029, kXformItemVectorStart);
  const bool first = SetDisplay(1023, kXformItemDistance1);
  const bool second = SetDisplay(1031, kXformItemDistance2);
  const bool angle = SetDisplay(1033, kXformItemAngle);
  // The marked form needs a vector: the field's bound says so, and so do
  // the vector's ends when they are marked.
  EnableControl(1018, b->fields[kXformFieldTranslationMode].a > 1 || (end && start));
  // These must follow the table loop, which enables 1042, 1044 and 1049 only while they are
  // chosen. Here they become usable whenever the marked item has a caption, so the user can switch
  // to it.
  EnableControl(1042, first);
  EnableControl(1044, second);
  EnableControl(1049, angle);
}

void CTranslateDialog::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    UpdateControls();
    return;
  }
  XformParamBlock* b = Block();
  const unsigned form = GetCheckedRadioButton(1016, 1018);
  if (form != 0) SetChoice(b, kXformFieldTranslationMode, static_cast<int32_t>(form - 1016));
  struct Value {
    unsigned edit;
    unsigned markedRadio;
    int32_t number;
    int32_t source;
  };
  static const Value kValues[] = {
      {1019, 1042, kXformFieldDistance, kXformFieldDistanceSource},
      {1030, 1044, kXformFieldVerticalDistance, kXformFieldVerticalSource},
      {1032, 1049, kXformFieldPolarAngle, kXformFieldPolarAngleSource},
  };
  bool ok = true;
  // The loop goes on after a failure, so all three source choices are stored even when one number
  // cannot be read. On a click from marked back to fixed the edit is still hidden at this point,
  // so the stored number survives and the following UpdateControls shows it.
  for (const Value& v : kValues) {
    QWidget* edit = GetDlgItemWidget(v.edit);
    const bool marked = IsDlgButtonChecked(v.markedRadio) != 0;
    // A hidden edit is not read: what was left in it cannot fail the save.
    if (edit && !edit->isHidden() && !marked && !ReadNumber(dx, v.edit, v.number)) ok = false;
    SetChoice(b, v.source, marked ? 1 : 0);
  }
  SetChoice(b, kXformFieldDialogOpen, ok ? 1 : 0);
}

// ---------------------------------------------------------------------------

CRotateDialog::CRotateDialog(XformParamBlock* block, HostApplyCallback apply)
    : CXformDialog(kDlgTemplateRotate, block, apply) {
  SetNumericEntries({1032});
  static const unsigned kNoValidate[] = {1031, 0};
  SetNoValidateIds(kNoValidate);
  m_firstRadio = 1030;
  m_lastRadio = 1031;
}

void CRotateDialog::UpdateControls() {
  XformParamBlock* b = Block();
  const int32_t marked = Choice(b, kXformFieldRotationSource);
  CheckRadioButton(1030, 1031, 1030 + marked);
  ShowControl(1032, !marked);
  ShowControl(1033, !marked);
  ShowControl(1034, marked);
  SetDlgItemText(1033, Cp1253_ToQString(XformDlg_UnitText(6, AngleUnit())));
  // Filled even while hidden: DoDataExchange does not test visibility, so after a click from
  // marked back to fixed it reads the number put here.
  ShowNumber(1032, kXformFieldRotationAngle);
  SetDisplay(1035, kXformItemCentre);
  const bool angle = SetDisplay(1034, kXformItemAngle);
  EnableControl(1030, true);
  EnableControl(1031, angle);
}

void CRotateDialog::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    UpdateControls();
    return;
  }
  XformParamBlock* b = Block();
  // Without a centre neither the source nor the angle is taken from the controls; only the last
  // field is set, to 0.
  bool ok = RequireField(Mark_SetObject(kMarkCentre), kStrNeedCentre, dx);
  if (ok) {
    const unsigned radio = GetCheckedRadioButton(1030, 1031);
    if (radio != 0) SetChoice(b, kXformFieldRotationSource, static_cast<int32_t>(radio - 1030));
    if (Choice(b, kXformFieldRotationSource) == 0)
      ok = ReadNumber(dx, 1032, kXformFieldRotationAngle);
  }
  SetChoice(b, kXformFieldDialogOpen, ok ? 1 : 0);
}

// ---------------------------------------------------------------------------

CDilateDialog::CDilateDialog(XformParamBlock* block, HostApplyCallback apply)
    : CXformDialog(kDlgTemplateDilate, block, apply) {
  SetNumericEntries({1038, 1042});
  static const unsigned kNoValidate[] = {1037, 0};
  SetNoValidateIds(kNoValidate);
  m_firstRadio = 1036;
  m_lastRadio = 1037;
}

void CDilateDialog::UpdateControls() {
  XformParamBlock* b = Block();
  const int32_t marked = Choice(b, kXformFieldRatioSource);
  CheckRadioButton(1036, 1037, 1036 + marked);
  for (const unsigned id : {1038u, 1042u, 1283u}) ShowControl(id, !marked);
  ShowControl(1039, marked);
  ShowNumber(1038, kXformFieldRatioNumerator);
  ShowNumber(1042, kXformFieldRatioDenominator);
  SetDisplay(1035, kXformItemCentre);
  const bool ratio = SetDisplay(1039, kXformItemRatio);
  EnableControl(1036, true);
  EnableControl(1037, ratio);
}

void CDilateDialog::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    UpdateControls();
    return;
  }
  XformParamBlock* b = Block();
  bool ok = RequireField(Mark_SetObject(kMarkCentre), kStrNeedCentre, dx);
  if (ok) {
    const unsigned radio = GetCheckedRadioButton(1036, 1037);
    if (radio != 0) SetChoice(b, kXformFieldRatioSource, static_cast<int32_t>(radio - 1036));
    if (Choice(b, kXformFieldRatioSource) == 0) {
      // Both parts of the fraction must read.
      const bool top = ReadNumber(dx, 1038, kXformFieldRatioNumerator);
      // A failed numerator stops here, so the denominator's entry is not read and its field keeps
      // the old number.
      ok = top && ReadNumber(dx, 1042, kXformFieldRatioDenominator);
    }
  }
  SetChoice(b, kXformFieldDialogOpen, ok ? 1 : 0);
}

// ---------------------------------------------------------------------------

int32_t XformDialog_Run(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic) {
  // The record must point to an XformParamBlock; the cast cannot check it.
  auto* block = static_cast<XformParamBlock*>(record);
  std::unique_ptr<CXformDialog> dialog;
  switch (kind) {
    case kDialogTranslate:
      dialog = std::make_unique<CTranslateDialog>(block, apply);
      break;
    case kDialogRotate:
      dialog = std::make_unique<CRotateDialog>(block, apply);
      break;
    case kDialogDilate:
      dialog = std::make_unique<CDilateDialog>(block, apply);
      break;
    default:
      return 0;
  }
  dialog->SetHelpId(helpTopic);
  return dialog->DoModal() == IDOK ? 1 : 0;
}

namespace {
// Taking both as int32_t lets values of two different enums be compared without a mixed-enum
// comparison.
constexpr bool SameKind(int32_t item, int32_t caption) {
  return item == caption;
}
}  // namespace
// SetDisplay passes the dialogs' item kinds unconverted to Xform_MarkedItemCaption, so renumbering
// either set alone has to fail the build.
static_assert(SameKind(kXformItemVectorEnd, kXformCaptionVectorHead) &&
                  SameKind(kXformItemVectorStart, kXformCaptionVectorTail) &&
                  SameKind(kXformItemAngle, kXformCaptionAngle) &&
                  SameKind(kXformItemRatio, kXformCaptionRatio) &&
                  SameKind(kXformItemDistance1, kXformCaptionDistance1) &&
                  SameKind(kXformItemDistance2, kXformCaptionDistance2) &&
                  SameKind(kXformItemCentre, kXformCaptionCentre),
              "the dialogs' item kinds are the caption kinds");
