/*
 * Runs modal dialogs over records the caller owns: one for a parameter's name, value and unit, and
 * two for the options of a parametric colour. DoDataExchange both loads and saves, with
 * m_bSaveAndValidate telling the direction. The parameter's fields go through ExchangeField, while
 * the colour dialogs read their controls themselves and save after each change of an option, with
 * number checks suspended for that save. The ramps are painted from the state of the form buttons,
 * and a click on a ramp becomes a click on its mode's button.
 */
#include "dialogs/param_dialogs_qt.h"

#include "dialogs/param_color_ramp.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/base/text_style.h"
#include "engine/commands/param_color_command.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "interact/param_commands.h"
#include "measure/param_color.h"
#include "platform/gdi/font_table.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>

#include <cstdlib>

using namespace fw;

namespace {

DlgSavedPosition g_parameterPosition = {0, 0, 0};
DlgSavedPosition g_paramColorPosition = {0, 0, 0};
DlgSavedPosition g_paramColor3Position = {0, 0, 0};

// The Parameter dialog's controls.
constexpr unsigned kIdValue = 1252;
constexpr unsigned kIdName = 1255;
constexpr unsigned kIdUnitNone = 1266;
constexpr unsigned kIdUnitAngle = 1267;
constexpr unsigned kIdUnitDistance = 1268;
constexpr unsigned kIdUnitGroup = 1305;
constexpr unsigned kIdUnitShown = 1306;
constexpr int32_t kUnitNames = 7;  // string group of the unit names
constexpr int32_t kUnitPixels = 3;
constexpr int32_t kUnitRadians = 6;
constexpr int32_t kUnitDegrees = 7;

// The buttons keep their distance from the bottom when the unit group goes.
const ResizeLayoutRow kEditLayout[] = {
    {IDCANCEL, kResizeMoveDown, 0},
    {ID_HELP, kResizeMoveDown, 0},
    {IDOK, kResizeMoveDown, 0},
    {0, 0, 0},
};

// The Parametric Color dialogs' controls.
constexpr unsigned kIdPlural = 1223;
constexpr unsigned kIdSingular = 1224;
// Form and mode ids are consecutive, so a radio's distance from the first is the value stored in
// the record: 1169 gives form 1, 1173 gives mode 2.
constexpr unsigned kIdFormFirst = 1168;
constexpr unsigned kIdFormLast = 1169;
constexpr unsigned kIdModeFirst = 1171;
constexpr unsigned kIdModeLast = 1173;
constexpr unsigned kIdFrom = 1154;
constexpr unsigned kIdTo = 1170;
// The ramps of the three modes, and the statics under each ramp's range
// start and end, in mode order.
struct RampIds {
  unsigned ramp;
  unsigned start;
  unsigned end;
};
// The index is the mode. The ramp ids run the other way, from 1218 for mode 0 to 1216 for mode 2,
// so a mode cannot be had by subtracting ids.
constexpr RampIds kRamps[kParamColorRangeModeCount] = {
    {1218, 1225, 1226},
    {1217, 1221, 1222},
    {1216, 1219, 1220},
};

QString GroupText(int32_t group, int32_t item) {
  char text[kGroupStringSize] = {};
  Win_LoadGroupString(group, item, text);
  return Cp1253_ToQString(text);
}

// Returns the ramp's index in the table, so 1217 gives 1. Any other id gives -1, which callers use
// to tell ramps from other controls.
int32_t ModeOfRamp(unsigned id) {
  for (int32_t m = 0; m < kParamColorRangeModeCount; ++m) {
    if (kRamps[m].ramp == id) return m;
  }
  return -1;
}

// A sample button that its dialog paints.
class RampButton : public QAbstractButton {
 public:
  // Keeps a plain pointer to the dialog, which must outlive every paint. Without a focus policy of
  // its own, a clicked ramp leaves the caret in the entry being typed.
  RampButton(CParamColorDialog* dialog, unsigned id, QWidget* parent)
      : QAbstractButton(parent), m_dialog(dialog), m_id(id) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override { m_dialog->OnDrawItem(m_id, this); }

 private:
  CParamColorDialog* m_dialog;
  unsigned m_id;
};

}  // namespace

// --------------------------------------------------------------- Parameter

IMPLEMENT_DYNAMIC(CParameterDialog, CTRVDialog)

CParameterDialog::CParameterDialog(void* record)
    : CTRVDialog(kDlgTemplateParameter, record, nullptr, false) {
  SetNumericEntries({kIdValue});
  static const unsigned kNoValidate[] = {kIdUnitNone, kIdUnitAngle, kIdUnitDistance, 0};
  SetNoValidateIds(kNoValidate);
  auto* r = static_cast<ParamDialogRecord*>(record);
  // The title is optional, and at most 255 bytes of it are read.
  const auto* title = static_cast<const char*>(r->fields[kParamFieldTitle].value.p);
  if (title) m_caption = Cp1253_ToQString(std::string_view(title, strnlen(title, 255)));
}

bool CParameterDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_parameterPosition, store, point);
}

bool CParameterDialog::OnInitDialog() {
  auto* r = static_cast<ParamDialogRecord*>(m_record);
  const bool radians = g_CurrentSketch && g_CurrentSketch->prefs.angleUnit == kGeomAngleRadians;
  const int32_t distance = g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
  // ShowUnitOf copies these radios' captions into the unit static, so they must be set before it
  // runs. With no current sketch they fall back to degrees and distance unit 0.
  SetDlgItemText(kIdUnitAngle, GroupText(kUnitNames, radians ? kUnitRadians : kUnitDegrees));
  SetDlgItemText(kIdUnitDistance, GroupText(kUnitNames, kUnitPixels + (distance == 0   ? 0
                                                                       : distance == 1 ? 1
                                                                                       : 2)));
  const bool result = CTRVDialog::OnInitDialog();
  ShowUnitOf(r->fields[kParamFieldUnit].value.i);
  if (r->fields[kParamFieldUnit].flags & kFieldEnabled) return result;
  // An existing parameter keeps its unit: no choice, and a shorter window.
  DlgRect group;
  // Measured while the group is still shown, as its height is what the window loses.
  GetControlRect(kIdUnitGroup, &group);
  for (unsigned id : {kIdUnitNone, kIdUnitAngle, kIdUnitDistance, kIdUnitGroup}) {
    ShowControl(id, false);
  }
  // The layout has to be in place before the window shrinks, or the buttons would not follow the
  // bottom edge.
  SetResizeLayout(kEditLayout, false);
  QWidget* window = m_hWnd;
  window->setFixedSize(window->width(), window->height() - group.Height());
  if (auto* value = qobject_cast<QLineEdit*>(GetDlgItemWidget(kIdValue))) {
    value->setFocus(Qt::OtherFocusReason);
    value->selectAll();
  }
  // False because the focus was set here; by the MFC convention, true would let the framework
  // place it.
  return false;
}

bool CParameterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // A nonzero lParam means that a control sent the command. The range test relies on the three
  // unit ids being consecutive.
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id >= kIdUnitNone && id <= kIdUnitDistance) {
    OnUnits(id);
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CParameterDialog::OnUnits(unsigned id) {
  SetDlgItemText(kIdUnitShown, id == kIdUnitNone ? QString() : GetDlgItemText(id));
}

void CParameterDialog::ShowUnitOf(int32_t unit) {
  SetDlgItemText(kIdUnitShown, unit == kParamUnitAngle      ? GetDlgItemText(kIdUnitAngle)
                               : unit == kParamUnitDistance ? GetDlgItemText(kIdUnitDistance)
                                                            : QString());
}

// Stops at the first field whose exchange fails, so on a save the fields after it keep their old
// values. The unit static is not a field and is refreshed separately after a load.
void CParameterDialog::DoDataExchange(CDataExchange* dx) {
  auto* r = static_cast<ParamDialogRecord*>(m_record);
  if (!ExchangeField(dx, kIdValue, &r->fields[kParamFieldValue])) return;
  if (!ExchangeField(dx, kIdName, &r->fields[kParamFieldName], false)) return;
  if (!ExchangeField(dx, kIdUnitNone, &r->fields[kParamFieldUnit], false)) return;
  if (!dx->m_bSaveAndValidate) ShowUnitOf(r->fields[kParamFieldUnit].value.i);
}

int32_t ParameterDialog_Run(void* record, int32_t helpTopic) {
  CParameterDialog dialog(record);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

// -------------------------------------------------------- Parametric Color

IMPLEMENT_DYNAMIC(CParamColorDialog, CTRVDialog)
IMPLEMENT_DYNAMIC(CParamColor3Dialog, CParamColorDialog)

CParamColorDialog::CParamColorDialog(void* record, bool threeValues)
    : CTRVDialog(threeValues ? kDlgTemplateParamColor3 : kDlgTemplateParamColor, record, nullptr,
                 false),
      m_three(threeValues) {
  SetNumericEntries({kIdFrom, kIdTo});
  static const unsigned kNoValidate[] = {1168, 1169, 1171, 1172, 1173, 1216, 1217, 1218, 0};
  SetNoValidateIds(kNoValidate);
  // The range statics' text style: font 1 at 12 points.
  TextStyle style{};
  style.font = 1;
  style.pointSize = 12;
  GdiLogFont log{};
  Font_StyleToLogFont(&style, &log);
  m_rangeFont = DialogFont();
  if (log.faceName[0]) m_rangeFont.setFamily(Cp1253_ToQString(log.faceName));
  // A LOGFONT height is negative when it gives the character height, so the sign is dropped. Qt
  // needs a pixel size above 0, so a height of 0 falls back to 12 points.
  if (log.height != 0) {
    m_rangeFont.setPixelSize(std::abs(log.height));
  } else {
    m_rangeFont.setPointSize(12);
  }
  m_rangeFont.setBold(log.weight >= 700);
}

bool CParamColorDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(m_three ? g_paramColor3Position : g_paramColorPosition, store, point);
}

QWidget* CParamColorDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  // Other owner-drawn controls go to the base class. The parent owns the button, and as the button
  // is also the sender, the connection ends with it and the captured pointer stays valid.
  if (control.kind == kDlgOwnerDraw && ModeOfRamp(control.id) >= 0) {
    auto* ramp = new RampButton(this, control.id, parent);
    const unsigned id = control.id;
    QObject::connect(ramp, &QAbstractButton::clicked,
                     [this, id, ramp]() { NotifyControl(id, BN_CLICKED, ramp); });
    return ramp;
  }
  return CTRVDialog::CreateControl(control, parent);
}

bool CParamColorDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  if (!m_three) {
    CopyRangeText(kIdFrom);
    CopyRangeText(kIdTo);
  }
  return result;
}

// All modes share one range, so an entry's text is written under all three ramps: kIdFrom to the
// start statics, kIdTo to the end ones. The text is copied as typed, valid or not.
void CParamColorDialog::CopyRangeText(unsigned edit) {
  const QString text = GetDlgItemText(edit);
  for (const RampIds& r : kRamps) SetDlgItemText(edit == kIdFrom ? r.start : r.end, text);
}

bool CParamColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  if (lParam == 0) return CTRVDialog::OnCommand(wParam, lParam);
  const bool form = id >= kIdFormFirst && id <= kIdFormLast;
  const bool mode = id >= kIdModeFirst && id <= kIdModeLast;
  const bool range = id == kIdFrom || id == kIdTo;
  if (m_three) {
    if ((code == BN_CLICKED && (form || mode)) || (code == EN_CHANGE && range)) {
      OnOptionChanged();
      return true;
    }
    return CTRVDialog::OnCommand(wParam, lParam);
  }
  if (code == BN_CLICKED && mode) {
    OnOptionChanged();
    return true;
  }
  if (code == BN_CLICKED && form) {
    // The ramps read the form from its radio when they paint, so a new form needs a repaint. The
    // update is only scheduled, so the save below does not wait for it.
    for (const RampIds& r : kRamps) {
      if (QWidget* w = GetDlgItemWidget(r.ramp)) w->update();
    }
    OnOptionChanged();
    return true;
  }
  if (code == EN_CHANGE && range) {
    CopyRangeText(id);
    OnOptionChanged();
    return true;
  }
  if (code == BN_CLICKED && ModeOfRamp(id) >= 0) {
    // Ramp 1217 is mode 1, so radio 1172 is clicked. Clicking it, rather than saving here, checks
    // the radio first, which is where DoDataExchange reads the mode.
    const unsigned radio = kIdModeFirst + static_cast<unsigned>(ModeOfRamp(id));
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(radio))) b->click();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

int32_t CParamColorDialog::OnEditValueChanged() {
  return 0;
}

// With validation off in both entries, DoDataExchange skips an unfinished number instead of
// failing. The flags must be cleared afterwards, or the save on closing would also pass over a bad
// number.
void CParamColorDialog::OnOptionChanged() {
  auto* from = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdFrom));
  auto* to = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdTo));
  for (SmartEdit* e : {from, to}) {
    if (e) e->m_bNoValidation = true;
  }
  UpdateRecord(true);
  for (SmartEdit* e : {from, to}) {
    if (e) e->m_bNoValidation = false;
  }
}

void CParamColorDialog::DoDataExchange(CDataExchange* dx) {
  auto* r = static_cast<ParamColorRecord*>(m_record);
  if (!dx->m_bSaveAndValidate) {
    UpdateControls();
    return;
  }
  // The result is 0 when no button is checked, and the stored choice then stays.
  if (unsigned form = GetCheckedRadioButton(kIdFormFirst, kIdFormLast)) {
    r->fields[kParamColorFieldForm].value.i = static_cast<int32_t>(form - kIdFormFirst);
  }
  if (unsigned mode = GetCheckedRadioButton(kIdModeFirst, kIdModeLast)) {
    r->fields[kParamColorFieldRangeMode].value.i = static_cast<int32_t>(mode - kIdModeFirst);
  }
  struct Entry {
    unsigned id;
    int32_t field;
  };
  // The minimum is stored before the maximum is read, so a maximum that fails leaves the new
  // minimum in the record.
  for (const Entry& e :
       {Entry{kIdFrom, kParamColorFieldMinimum}, Entry{kIdTo, kParamColorFieldMaximum}}) {
    auto* edit = dynamic_cast<SmartEdit*>(GetDlgItemWidget(e.id));
    if (!edit) continue;
    double v = 0;
    if (!edit->GetValue(&v, dx)) {
      // A number still being typed keeps the last one, and the caret where
      // the user types.
      if (edit->m_bNoValidation) continue;
      // GetValue may already have failed the exchange itself; it is failed here only if not.
      if (!dx->Failed()) {
        dx->PrepareWidget(edit, true);
        dx->Fail();
      }
      return;
    }
    r->fields[e.field].value.d = v;
  }
}

void CParamColorDialog::UpdateControls() {
  auto* r = static_cast<ParamColorRecord*>(m_record);
  // The value and one object, or the three values and one object.
  const bool single = Sel_Count() == (m_three ? 4u : 2u);
  ShowControl(kIdPlural, !single);
  ShowControl(kIdSingular, single);
  CheckRadioButton(kIdFormFirst, kIdFormLast,
                   kIdFormFirst + (r->fields[kParamColorFieldForm].value.i == 1 ? 1u : 0u));
  const int32_t mode = r->fields[kParamColorFieldRangeMode].value.i;
  // A stored mode outside 0 to 2 is shown as mode 0, which keeps the id inside the radio group.
  CheckRadioButton(kIdModeFirst, kIdModeLast,
                   kIdModeFirst + static_cast<unsigned>(mode >= 0 && mode <= 2 ? mode : 0));
  if (!m_three) {
    for (const RampIds& ids : kRamps) {
      for (unsigned id : {ids.start, ids.end}) {
        if (QWidget* w = GetDlgItemWidget(id)) w->setFont(m_rangeFont);
      }
    }
  }
  if (auto* from = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdFrom))) {
    from->SetValue(r->fields[kParamColorFieldMinimum].value.d);
  }
  if (auto* to = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdTo))) {
    to->SetValue(r->fields[kParamColorFieldMaximum].value.d);
  }
}

// Paints one column at a time and leaves a pixel on each side for the frame: at width 100 the
// columns are 1 to 98 and the frame takes 0 and 99. The form comes from the radio, not the record,
// so a repaint does not depend on a save.
void CParamColorDialog::OnDrawItem(unsigned id, QWidget* widget) {
  const int32_t mode = ModeOfRamp(id);
  if (mode < 0) return;
  const int w = widget->width();
  const int h = widget->height();
  const ParamColorRamp ramp = ParamColorRamp_Layout(w);
  const int32_t spectrum = IsDlgButtonChecked(kIdFormFirst) == 1 ? 1 : 0;
  QPainter p(widget);
  for (int i = 1; i <= w - 2; ++i) {
    uint8_t rgb[3];
    ParamColorRamp_Column(ramp, i, mode, spectrum, rgb);
    p.fillRect(QRect(i, 1, 1, h - 2), QColor(rgb[0], rgb[1], rgb[2]));
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(0, 0, w - 1, h - 1));
}

int32_t ParamColorDialog_Run(int32_t kind, void* record, int32_t helpTopic) {
  if (kind == kDialogParamColor3) {
    CParamColor3Dialog dialog(record);
    dialog.SetHelpId(helpTopic);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  CParamColorDialog dialog(record);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
