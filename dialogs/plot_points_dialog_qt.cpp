/*
 * Runs a dialog that takes a point as two numbers and can plot one after another without closing.
 * DoDataExchange moves the form and the numbers between controls and record. A change of form and
 * Plot both save and then load again, so the controls show what the record holds after the save.
 * UpdatePlotButton then decides from the entries' text whether Plot or the closing button is the
 * default.
 */
#include "dialogs/plot_points_dialog_qt.h"

#include "dialogs/smart_edit_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"

#include <QPushButton>

using namespace fw;

namespace {

DlgSavedPosition g_plotPointsPosition = {0, 0, 0};

constexpr unsigned kIdCartesian = 1139;
constexpr unsigned kIdPolar = 1140;
constexpr unsigned kIdFirst = 1141;
constexpr unsigned kIdSecond = 1142;
constexpr unsigned kIdClose = 1143;
constexpr unsigned kIdPlot = 10;
constexpr uint32_t kStrCloseCartesian = 1371;
constexpr uint32_t kStrCloseRadians = 1372;
constexpr uint32_t kStrCloseDegrees = 1373;
constexpr uint32_t kStrPlot = 1412;
constexpr uint32_t kStrEdit = 1413;

// The buffer starts zeroed, so the text is empty if the load writes nothing.
QString LoadText(uint32_t id) {
  char buffer[64] = {};
  Res_LoadString(id, buffer, sizeof buffer);
  return Cp1253_ToQString(buffer);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPlotPointsDialog, CTRVDialog)

CPlotPointsDialog::CPlotPointsDialog(PlotPointsRecord* record, HostApplyCallback apply)
    : CTRVDialog(kDlgTemplatePlotPoints, record, apply, false) {
  SetNumericEntries({kIdFirst, kIdSecond});
  static const unsigned kNoValidate[] = {kIdCartesian, kIdPolar, 0};
  SetNoValidateIds(kNoValidate);
}

bool CPlotPointsDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_plotPointsPosition, store, point);
}

bool CPlotPointsDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  // Follows the base class's setup, since the button's state depends on the text in the entries.
  UpdatePlotButton();
  return result;
}

bool CPlotPointsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  if (lParam != 0 && code == BN_CLICKED && (id == kIdCartesian || id == kIdPolar)) {
    OnCoordinateForm();
    return true;
  }
  if (lParam != 0 && code == BN_CLICKED && id == kIdPlot) {
    OnPlot();
    return true;
  }
  if (lParam != 0 && code == EN_UPDATE && (id == kIdFirst || id == kIdSecond)) {
    UpdatePlotButton();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CPlotPointsDialog::DoDataExchange(CDataExchange* dx) {
  PlotPointsRecord* r = Record();
  auto* first = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdFirst));
  auto* second = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdSecond));
  if (dx->m_bSaveAndValidate) {
    // The form is stored before the numbers are read, so a change of form is kept even if an entry
    // is then rejected.
    r->fields[kPlotFieldRectangular].value.i = IsDlgButtonChecked(kIdCartesian) ? 1 : 0;
    struct Entry {
      SmartEdit* edit;
      int32_t field;
    };
    for (const Entry& e : {Entry{first, kPlotFieldFirst}, Entry{second, kPlotFieldSecond}}) {
      if (!e.edit) continue;
      double v = 0;
      if (!e.edit->GetValue(&v, dx)) {
        // Fails the exchange only if GetValue has not done so. The return leaves the rejected
        // field, and one still to come, unchanged in the record.
        if (!dx->Failed()) {
          dx->PrepareWidget(e.edit, true);
          dx->Fail();
        }
        return;
      }
      r->fields[e.field].value.d = v;
    }
    return;
  }
  // Only 1 means Cartesian; any other value shows the polar form.
  m_polar = r->fields[kPlotFieldRectangular].value.i != 1;
  CheckRadioButton(kIdCartesian, kIdPolar, m_polar ? kIdPolar : kIdCartesian);
  const bool radians = g_CurrentSketch && g_CurrentSketch->prefs.angleUnit == kGeomAngleRadians;
  SetDlgItemText(kIdClose, LoadText(!m_polar  ? kStrCloseCartesian
                                    : radians ? kStrCloseRadians
                                              : kStrCloseDegrees));
  if (first) first->SetValue(r->fields[kPlotFieldFirst].value.d);
  if (second) second->SetValue(r->fields[kPlotFieldSecond].value.d);
}

int32_t CPlotPointsDialog::OnEditValueChanged() {
  UpdatePlotButton();
  return 0;
}

// The save records the new form, and the load then chooses the closing text that goes with it.
void CPlotPointsDialog::OnCoordinateForm() {
  UpdateRecord(true);
  UpdateRecord(false);
  UpdatePlotButton();
}

void CPlotPointsDialog::OnPlot() {
  // Set before the save, so that the record already carries the request when it is handed on.
  Record()->fields[kPlotFieldPlotNow].value.i = 1;
  UpdateRecord(true);
  UpdateRecord(false);
  // The focus moves first: an entry losing it would show its value again.
  if (QWidget* first = GetDlgItemWidget(kIdFirst)) first->setFocus();
  // Emptied after the load above, which would otherwise put the plotted numbers back.
  for (unsigned id : {kIdFirst, kIdSecond}) {
    if (auto* edit = dynamic_cast<SmartEdit*>(GetDlgItemWidget(id))) edit->clear();
  }
  UpdatePlotButton();
}

void CPlotPointsDialog::UpdatePlotButton() {
  auto* first = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdFirst));
  auto* second = dynamic_cast<SmartEdit*>(GetDlgItemWidget(kIdSecond));
  const bool ready = first && second && !first->text().isEmpty() && !second->text().isEmpty() &&
                     first->HasValidText() && second->HasValidText();
  auto* plot = qobject_cast<QPushButton*>(GetDlgItemWidget(kIdPlot));
  auto* done = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL));
  if (plot) {
    plot->setEnabled(ready);
    plot->setDefault(ready);
    // A non-null pointer in this field means that a point is being edited. It is read on each
    // call, so the caption follows the record.
    const bool editing = Record()->fields[kPlotFieldEdited].value.p != nullptr;
    plot->setText(LoadText(editing ? kStrEdit : kStrPlot));
  }
  if (done) done->setDefault(!ready);
}

int32_t PlotPointsDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic) {
  CPlotPointsDialog dialog(static_cast<PlotPointsRecord*>(record), apply);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
