/*
 * Runs three modal dialogs over a record of the caller: adding table data now or timed, removing
 * the last or all of it, and choosing two columns to plot. TableDialogs_Run picks the class by
 * kind, and DoDataExchange carries values between controls and record. Remove derives from Add and
 * replaces the steps that deal with its own radios and record. In the plot dialog, radio clicks
 * and column picks go straight into the record, from which the captions and the sample are
 * rebuilt.
 */
#include "dialogs/table_dialogs_qt.h"

#include <string>

#include "dialogs/menu_button_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "text/markup.h"
#include "text/markup_leaf.h"

using namespace fw;

namespace {

// One position per dialog, kept while the program runs; Remove has its own although it derives
// from Add.
DlgSavedPosition g_addPosition = {0, 0, 0};
DlgSavedPosition g_removePosition = {0, 0, 0};
DlgSavedPosition g_plotPosition = {0, 0, 0};

constexpr unsigned kIdAddNow = 1266;
constexpr unsigned kIdAddTimed = 1267;
constexpr unsigned kIdCount = 1252;
constexpr unsigned kIdInterval = 1253;
constexpr unsigned kIdRemoveLast = 1366;
constexpr unsigned kIdRemoveAll = 1367;
constexpr unsigned kIdSample = 1368;
constexpr unsigned kIdColumnX = 1369;
constexpr unsigned kIdColumnY = 1370;
// These repeat the numbers of the Add radios, which works because the two sets belong to different
// dialogs and each class handles its own.
constexpr unsigned kIdRectangular = 1266;
constexpr unsigned kIdPolar = 1267;
// The counts of entries are whole numbers.
constexpr const char* kDigits = "0123456789";
// String group 14: the axis names.
constexpr int32_t kStrAxisNames = 14;
constexpr int32_t kItemX = 34;
constexpr int32_t kItemY = 35;
constexpr int32_t kItemTheta = 36;
constexpr int32_t kItemR = 37;
constexpr size_t kCaptionLimit = 256;

QString GroupText(int32_t item) {
  char text[kGroupStringSize] = {};
  Win_LoadGroupString(kStrAxisNames, item, text);
  return Cp1253_ToQString(text);
}

}  // namespace

// ---------------------------------------------------------------- Add

IMPLEMENT_DYNAMIC(CAddTableDataDialog, CTRVDialog)

CAddTableDataDialog::CAddTableDataDialog(unsigned templateId, void* record)
    : CTRVDialog(templateId, record, nullptr, false) {
  // Remove is built through this constructor too, so its two radios are listed as well; the 0 ends
  // the list.
  static const unsigned kNoValidate[] = {kIdAddNow, kIdAddTimed, kIdRemoveLast, kIdRemoveAll, 0};
  SetNoValidateIds(kNoValidate);
}

bool CAddTableDataDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_addPosition, store, point);
}

QWidget* CAddTableDataDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  // The template is checked because Remove inherits this method. The count takes digits only, the
  // interval the default characters.
  if (Template()->id == kDlgTemplateAddTableData &&
      (control.id == kIdCount || control.id == kIdInterval)) {
    auto* edit =
        new SmartEdit(this, control.id, parent, control.id == kIdCount ? kDigits : nullptr);
    edit->SubclassWithFont(SymbolFont(), kSymbolCharset);
    return edit;
  }
  return CTRVDialog::CreateControl(control, parent);
}

bool CAddTableDataDialog::OnInitDialog() {
  return CTRVDialog::OnInitDialog();
}

bool CAddTableDataDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // In Win32 BN_CLICKED is 0, the high word a menu command has too; the nonzero lParam shows that
  // a control sent this.
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED &&
      (id == kIdAddNow || id == kIdAddTimed || id == kIdRemoveLast || id == kIdRemoveAll)) {
    OnModeRadio(id);
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CAddTableDataDialog::OnModeRadio(unsigned id) {
  SetMode(id);
}

void CAddTableDataDialog::SetMode(unsigned id) {
  // The radio is checked before the record is updated, so that the new choice is the one stored.
  CheckRadioButton(kIdAddNow, kIdAddTimed, id);
  UpdateRecord(true);
}

void CAddTableDataDialog::DoDataExchange(CDataExchange* dx) {
  auto* r = static_cast<AddTableRecord*>(m_record);
  bool all = ExchangeField(dx, kIdAddNow, &r->fields[kAddTableFieldChoice]);
  // The call stands left of && so that it runs even after an earlier field has failed; the other
  // way round the remaining fields would be skipped.
  all = ExchangeField(dx, kIdCount, &r->fields[kAddTableFieldCount]) && all;
  all = ExchangeField(dx, kIdInterval, &r->fields[kAddTableFieldInterval]) && all;
  if (!all) return;
  // Count and interval apply only to the timed choice, so they are disabled for the other. After a
  // failed exchange both keep their state.
  const bool timed = r->fields[kAddTableFieldChoice].value.i == 1;
  EnableControl(kIdCount, timed);
  EnableControl(kIdInterval, timed);
}

// ---------------------------------------------------------------- Remove

IMPLEMENT_DYNAMIC(CRemoveTableDataDialog, CAddTableDataDialog)

CRemoveTableDataDialog::CRemoveTableDataDialog(RemoveTableRecord* record)
    : CAddTableDataDialog(kDlgTemplateRemoveTableData, record) {}

bool CRemoveTableDataDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_removePosition, store, point);
}

void CRemoveTableDataDialog::SetMode(unsigned id) {
  CheckRadioButton(kIdRemoveLast, kIdRemoveAll, id);
  UpdateRecord(true);
}

// The Add version is not called, since it would treat m_record as an AddTableRecord.
void CRemoveTableDataDialog::DoDataExchange(CDataExchange* dx) {
  ExchangeField(dx, kIdRemoveLast, &static_cast<RemoveTableRecord*>(m_record)->choice);
}

// ---------------------------------------------------------------- Plot

IMPLEMENT_DYNAMIC(CPlotTableDialog, CTRVDialog)

CPlotTableDialog::CPlotTableDialog(PlotTableRecord* record)
    : CTRVDialog(kDlgTemplatePlotTableData, record, nullptr, false) {
  SetMenuButtons({kIdColumnX, kIdColumnY});
  static const unsigned kNoValidate[] = {kIdRectangular, kIdPolar, 0};
  SetNoValidateIds(kNoValidate);
}

bool CPlotTableDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_plotPosition, store, point);
}

QWidget* CPlotTableDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  if (control.id == kIdSample) return new CMarkupDisplay(parent);
  return CTRVDialog::CreateControl(control, parent);
}

bool CPlotTableDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  // DoDataExchange leaves the captions alone, so they are set here and again on each radio click.
  SetColumnCaptions();
  return result;
}

bool CPlotTableDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && (id == kIdRectangular || id == kIdPolar)) {
    Record()->fields[kPlotTableFieldPolar].value.i = id == kIdPolar ? 1 : 0;
    SetColumnCaptions();
    return true;
  }
  if (id == kIdColumnX + kMenuButtonCommandOffset || id == kIdColumnY + kMenuButtonCommandOffset) {
    OnColumnMenu(id == kIdColumnX + kMenuButtonCommandOffset ? kPlotTableFieldX : kPlotTableFieldY);
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CPlotTableDialog::DoDataExchange(CDataExchange* dx) {
  PlotTableRecord* r = Record();
  if (dx->m_bSaveAndValidate) {
    // Only the polar flag is saved here, as ChooseColumn has already put the columns into the
    // record.
    r->fields[kPlotTableFieldPolar].value.i = IsDlgButtonChecked(kIdRectangular) ? 0 : 1;
    return;
  }
  const bool polar = r->fields[kPlotTableFieldPolar].value.i == 1;
  CheckRadioButton(kIdRectangular, kIdPolar, polar ? kIdPolar : kIdRectangular);
  RefreshSample();
}

void CPlotTableDialog::SetColumnCaptions() {
  // In polar mode the x column stands for r (item 37) and the y column for theta (item 36), the
  // reverse of the item order for x and y (34, 35).
  const bool polar = Record()->fields[kPlotTableFieldPolar].value.i == 1;
  SetDlgItemText(kIdColumnX, GroupText(polar ? kItemR : kItemX));
  SetDlgItemText(kIdColumnY, GroupText(polar ? kItemTheta : kItemY));
}

void CPlotTableDialog::RefreshSample() {
  if (auto* sample = dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(kIdSample))) {
    sample->SetMarkup(Table_PlotPairCaption(Record()));
  }
}

void CPlotTableDialog::BuildColumnMenu(int32_t field, CMarkupMenu* menu) {
  const BoundField& f = Record()->fields[field];
  std::string caption =
      Cp1253_FromQString(GetDlgItemText(field == kPlotTableFieldX ? kIdColumnX : kIdColumnY));
  if (caption.size() > kCaptionLimit) caption.resize(kCaptionLimit);
  // The heading repeats the button's caption, disabled and with id 0, which is no entry number.
  menu->Append(Markup_NewText(nullptr, caption.data(), static_cast<int32_t>(caption.size())), 0,
               true);
  // Entries run from 2 to p1 inclusive and their number is also the menu id: p1 = 4 gives 2, 3 and
  // 4.
  for (int32_t entry = 2; entry <= f.p1; ++entry) {
    int32_t enabled = 0;
    MarkupNode* tree = Table_PlotColumnEntry(field == kPlotTableFieldX ? 0 : 1, entry, &enabled);
    // An entry without a tree keeps its place as an empty node and is left out only if that cannot
    // be made either.
    if (!tree) tree = Markup_NewNode(kMarkupEmpty, nullptr, 0);
    if (!tree) continue;
    menu->Append(tree, static_cast<unsigned>(entry), enabled == 0, entry == f.value.i);
  }
}

void CPlotTableDialog::ChooseColumn(int32_t field, unsigned entry) {
  BoundField& f = Record()->fields[field];
  // Drops the heading's 0, numbers outside 2 to p1 and the entry already chosen, so the sample is
  // rebuilt only for a real change.
  if (entry < 2 || static_cast<int32_t>(entry) > f.p1 || static_cast<int32_t>(entry) == f.value.i) {
    return;
  }
  f.value.i = static_cast<int32_t>(entry);
  RefreshSample();
}

void CPlotTableDialog::OnColumnMenu(int32_t field) {
  CMarkupMenu menu;
  BuildColumnMenu(field, &menu);
  QWidget* button = GetDlgItemWidget(field == kPlotTableFieldX ? kIdColumnX : kIdColumnY);
  const QPoint at = button ? button->mapToGlobal(QPoint(0, 0)) : QPoint();
  const unsigned chosen = menu.Track(at, button);
  // The trees are freed here, and only after Track has shown them; ChooseColumn needs just the
  // number.
  for (const CMarkupMenu::Item& item : menu.Items()) Markup_Destroy(item.tree);
  ChooseColumn(field, chosen);
}

// The record is cast according to `kind`, so the caller must pass the record type that belongs to
// it. The result is 1 only for OK; leaving in another way and an unknown kind both give 0.
int32_t TableDialogs_Run(int32_t kind, void* record, int32_t helpTopic) {
  if (kind == kDialogAddTableData) {
    CAddTableDataDialog dialog(kDlgTemplateAddTableData, record);
    dialog.SetHelpId(helpTopic);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (kind == kDialogRemoveTableData) {
    CRemoveTableDataDialog dialog(static_cast<RemoveTableRecord*>(record));
    dialog.SetHelpId(helpTopic);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (kind == kDialogPlotTableData) {
    CPlotTableDialog dialog(static_cast<PlotTableRecord*>(record));
    dialog.SetHelpId(helpTopic);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  return 0;
}
