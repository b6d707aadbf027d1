/*
 * Runs a tabbed dialog whose pages load from and save to a record. The sheet keeps plain pointers
 * to its pages and the index of the active one. A tab click, SetActivePage and OK first ask the
 * active page to save through OnKillActive, and a false answer stops them; ShowPage then makes the
 * next page's window or reloads it. Bound pages move values between controls and fields, after
 * which an apply callback may change the record and have the controls loaded again. UpdateRecord
 * does this on demand, guarded against nested calls.
 */
#include "dialogs/prop_sheet_qt.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

using namespace fw;

namespace {

// One position for all CTRVPropSheet objects, so a sheet opened later in the same run can use the
// place of an earlier one.
DlgSavedPosition g_sheetPosition = {0, 0, 0};

// The sheet's own buttons, in the framework's order.
struct SheetButton {
  unsigned id;
  const char* text;
};
// Arrange walks this table backwards from the right edge, so the order here decides the places of
// the buttons.
constexpr SheetButton kSheetButtons[] = {
    {IDOK, "OK"},
    {IDCANCEL, "Άκυρο"},
    {IDHELP, "&Βοήθεια"},
};
// These sizes are used as pixels, unlike the page templates, which Arrange converts from dialog
// units.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

}  // namespace

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertyPage, CTRVDialog)

CPropertyPage::CPropertyPage(unsigned templateId) : CTRVDialog(templateId) {
  // Without a template the caption stays empty until the caller sets it.
  if (Template()) m_strCaption = QString::fromUtf8(Template()->title);
}

CPropertyPage::CPropertyPage(const DlgTemplate* tmpl) : CTRVDialog(tmpl) {
  if (Template()) m_strCaption = QString::fromUtf8(Template()->title);
}

bool CPropertyPage::OnInitDialog() {
  // A page is placed by its sheet; it only loads.
  UpdateData(false);
  return true;
}

// Reloading overwrites what the controls hold, so edits must have been saved by OnKillActive
// before this runs.
bool CPropertyPage::OnSetActive() {
  return UpdateData(false);
}

bool CPropertyPage::OnKillActive() {
  return UpdateData(true);
}

// Handles only messages for the page's window or a widget inside it; false lets the message go on
// to other handling.
bool CPropertyPage::PreTranslateMessage(MSG* msg) {
  // The numeric entries first; the dialog keys belong to the sheet.
  if (m_hWnd && msg->widget && (msg->widget == m_hWnd || m_hWnd->isAncestorOf(msg->widget))) {
    if (auto* filter = dynamic_cast<DlgMessageFilter*>(msg->widget);
        filter && filter->PreTranslateMessage(msg))
      return true;
  }
  return false;
}

// Cancel and Help are widgets of the sheet, not of the page, so the page passes the question on. A
// page outside a sheet answers false.
bool CPropertyPage::SkipsValidation(const QWidget* control) const {
  return m_sheet && m_sheet->SkipsValidation(control);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertySheet, CTRVDialog)

CPropertySheet::CPropertySheet(const QString& caption, CWnd* parent)
    : CTRVDialog(static_cast<const DlgTemplate*>(nullptr), parent), m_title(caption) {}

// Pages are not owned, but they must still exist here. A subclass that owns its pages has to
// remove them in its own destructor, because its members are gone before this one runs.
CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* page : m_pages) {
    if (page->m_hWnd) page->DestroyWindow();
    page->m_sheet = nullptr;
  }
}

// An index out of range gives null, including the -1 that stands for no active page.
CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->m_sheet = this;
  m_pages.push_back(page);
  // Before the window exists there is no tab bar; CreateDialogWidget adds the tabs later from
  // m_pages.
  if (m_tabs) {
    // The first tab added to an empty bar becomes current and would signal OnTabChanged, so
    // signals are held back.
    const QSignalBlocker block(m_tabs);
    m_tabs->addTab(page->m_strCaption);
    Arrange();
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  if (it == m_pages.end()) return;
  const int index = static_cast<int>(it - m_pages.begin());
  if (page->m_hWnd) page->DestroyWindow();
  page->m_sheet = nullptr;
  m_pages.erase(it);
  if (m_tabs) {
    // Removing a tab can change the current one, and OnTabChanged would then work with an m_active
    // that no longer fits the list.
    const QSignalBlocker block(m_tabs);
    m_tabs->removeTab(index);
  }
  // If the active page goes, the page that moves into its place is shown, or the last one:
  // removing page 2 of 0 to 2 shows min(2, 1) = 1. If an earlier page goes, the index moves down
  // to stay on the same page.
  if (index == m_active) {
    m_active = -1;
    if (!m_pages.empty() && m_hWnd) ShowPage(std::min(index, GetPageCount() - 1));
  } else if (index < m_active) {
    --m_active;
  }
}

void CPropertySheet::SetTitle(const QString& title) {
  m_title = title;
  if (m_hWnd) m_hWnd->setWindowTitle(title);
}

QWidget* CPropertySheet::CreateDialogWidget(QWidget* parent) {
  auto* dialog = new WndWidget<QDialog>(this, parent);
  dialog->setModal(false);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->setFont(DialogFont());
  dialog->setWindowTitle(m_title);
  m_tabs = new QTabBar(dialog);
  m_tabs->setProperty("fwId", 0x3020u);  // the tab control's id under the framework
  m_tabs->setDrawBase(true);
  m_tabs->setExpanding(false);
  for (CPropertyPage* page : m_pages) m_tabs->addTab(page->m_strCaption);
  // Connected after the tabs are filled, so adding them does not activate a page.
  QObject::connect(m_tabs, &QTabBar::currentChanged, [this](int index) { OnTabChanged(index); });
  m_area = new QWidget(dialog);
  for (const SheetButton& b : kSheetButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), dialog);
    button->setProperty("fwId", b.id);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // whichever one has the focus instead of OK.
    button->setAutoDefault(false);
    button->setDefault(b.id == IDOK);
    QObject::connect(button, &QPushButton::clicked,
                     [this, id = b.id, button]() { NotifyControl(id, BN_CLICKED, button); });
  }
  return dialog;
}

// Sizes come from the templates, not the page windows, so pages that were never shown count too.
// It has to run again whenever the pages or the growth change.
void CPropertySheet::Arrange() {
  if (m_hWnd == nullptr) return;
  // The largest page decides the area.
  int w = 0;
  int h = 0;
  for (CPropertyPage* page : m_pages) {
    if (const DlgTemplate* t = page->Template()) {
      const DlgRect r = Dlg_MapDialogRect(DlgRect{0, 0, t->cx, t->cy}, page->BaseUnits());
      w = std::max(w, r.Width());
      h = std::max(h, r.Height());
    }
  }
  w += m_growth.width();
  h += m_growth.height();
  const int tabsHeight = m_tabs->sizeHint().height();
  m_tabs->setGeometry(kMargin, kMargin, w, tabsHeight);
  m_area->setGeometry(kMargin, kMargin + tabsHeight, w, h);
  const int buttonsTop = kMargin + tabsHeight + h + kMargin;
  // The rightmost button ends level with the page area. With w = 400 the buttons start at 332, 251
  // and 170.
  int x = kMargin + w - kButtonWidth;
  // Right to left: Help, Cancel, OK as the framework puts them, or OK,
  // Cancel, Help.
  for (auto it = std::rbegin(kSheetButtons); it != std::rend(kSheetButtons); ++it) {
    unsigned id = it->id;
    // With the swap, OK takes the right-hand place and Help the left-hand one; Cancel stays in the
    // middle.
    if (m_okHelpSwapped && (id == IDOK || id == IDHELP)) id = id == IDOK ? IDHELP : IDOK;
    if (QWidget* b = GetDlgItemWidget(id))
      b->setGeometry(x, buttonsTop, kButtonWidth, kButtonHeight);
    x -= kButtonWidth + kButtonGap;
  }
  // The size is fixed, so the user cannot resize the window and GrowBy is the way to enlarge it.
  m_hWnd->setFixedSize(kMargin + w + kMargin, buttonsTop + kButtonHeight + kMargin);
}

void CPropertySheet::GrowBy(int dx, int dy) {
  // Growth stops at zero: after 30, a change of -50 leaves 0, and a later +50 gives 50, not 30.
  m_growth = QSize(std::max(0, m_growth.width() + dx), std::max(0, m_growth.height() + dy));
  Arrange();
}

QSize CPropertySheet::PageAreaSize() const {
  return m_area ? m_area->size() : QSize();
}

int CPropertySheet::DoModal() {
  // SetActivePage may have set the index before opening. Clearing it means no page counts as
  // active until OnInitDialog shows one; the choice survives in m_startPage.
  m_active = -1;
  return CTRVDialog::DoModal();
}

bool CPropertySheet::OnInitDialog() {
  Arrange();
  CTRVDialog::OnInitDialog();
  if (!m_pages.empty()) {
    const QSignalBlocker block(m_tabs);
    // The chosen page may have been removed since, in which case the first one opens.
    const int start = GetPage(m_startPage) ? m_startPage : 0;
    m_tabs->setCurrentIndex(start);
    ShowPage(start);
  }
  return true;
}

// Does not ask the old page to save, so callers do that first. The index is set before the window
// is made, so GetActivePage already gives the new page while it initialises.
void CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (page == nullptr) return;
  for (CPropertyPage* other : m_pages) {
    if (other != page && other->m_hWnd) other->m_hWnd->hide();
  }
  m_active = index;
  // Keeps the tab bar in step when the change came from code and not from a click.
  if (m_tabs->currentIndex() != index) {
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
  }
  if (page->m_hWnd == nullptr) {
    // First activation: the window is made and loads itself.
    page->CreateAsChild(this, m_area);
  } else {
    page->OnSetActive();
  }
  if (page->m_hWnd) {
    page->m_hWnd->move(0, 0);
    page->m_hWnd->show();
  }
}

void CPropertySheet::OnTabChanged(int index) {
  if (index == m_active) return;
  // The tab bar has already moved by now, but m_active still names the page being left.
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && !current->OnKillActive()) {
    // The page refused to be left: its tab comes back.
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(m_active);
    return;
  }
  ShowPage(index);
}

bool CPropertySheet::SetActivePage(int index) {
  if (GetPage(index) == nullptr) return false;
  if (m_hWnd == nullptr) {
    // Before the window: the page the sheet opens on.
    m_active = index;
    m_startPage = index;
    return true;
  }
  if (index == m_active) return true;
  CPropertyPage* current = GetActivePage();
  // The tab bar has not moved yet, so a refusal needs nothing put back.
  if (current && current->m_hWnd && !current->OnKillActive()) return false;
  ShowPage(index);
  return true;
}

bool CPropertySheet::UpdateSheetData(bool save) {
  CPropertyPage* page = GetActivePage();
  // With no active page, or one without a window, there is nothing to exchange, and this counts as
  // success.
  if (page == nullptr || page->m_hWnd == nullptr) return true;
  return save ? page->OnKillActive() : page->OnSetActive();
}

void CPropertySheet::OnOK() {
  // Saving the active page is enough, because the others were saved when they were left.
  if (!UpdateSheetData(true)) return;
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  // The flag is set on the sheet and on each page, so that closing does not stop at an invalid
  // entry.
  SetSkipValidation(true);
  for (CPropertyPage* page : m_pages) page->SetSkipValidation(true);
  EndDialog(IDCANCEL);
}

void CPropertySheet::ShowHelp() {
  if (CPropertyPage* page = GetActivePage()) page->ShowHelp();
}

bool CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && LowWord(wParam) == IDHELP) {
    ShowHelp();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

bool CPropertySheet::PreTranslateMessage(MSG* msg) {
  // A press on Cancel or Help skips validation on the pages too.
  if (m_hWnd && msg->message == WM_LBUTTONDOWN && msg->widget &&
      msg->widget->parentWidget() == m_hWnd) {
    const bool skip = SkipsValidation(msg->widget);
    // The flag is set at the press, before the click arrives, and also cleared: pressing OK after
    // Help turns validation on again.
    for (CPropertyPage* page : m_pages) page->SetSkipValidation(skip);
  }
  return CTRVDialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTRVPropSheet, CPropertySheet)

CTRVPropSheet::CTRVPropSheet(const QString& caption, bool picking, void* record, bool applyEnabled,
                             HostApplyCallback apply, CWnd* parent)
    : CPropertySheet(caption, parent), m_bApplyEnabled(applyEnabled) {
  m_record = record;
  m_apply = apply;
  m_hasApply = apply != nullptr;
  SetPickingDialog(picking);
  // Help, Cancel, OK: OK and Help change places, also when pages come and
  // go or the sheet grows.
  m_okHelpSwapped = true;
}

// The sheet's skip flag is on while the pages are torn down and built again, so an unfinished
// entry does not get in the way, and its earlier value is put back at the end. With a null
// callback or a zero answer the second rebuild is not run.
void CTRVPropSheet::ApplyPickedObject(HostApplyCallback apply) {
  const bool skip = SkipValidation();
  SetSkipValidation(true);
  RebuildPages(true);
  if (apply && apply(m_record)) RebuildPages(false);
  SetSkipValidation(skip);
}

void CTRVPropSheet::AddPageWithId(CPropertyPage* page, int id) {
  page->SetHelpId(id);
  AddPage(page);
}

bool CTRVPropSheet::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_sheetPosition, store, point);
}

bool CTRVPropSheet::OnInitDialog() {
  m_sheetGuard = false;
  CPropertySheet::OnInitDialog();
  return true;
}

// The guard makes calls nested in the exchange or the callback return true at once. It is released
// before the reload, which would otherwise be ignored; the reload passes false, so it does not run
// the callback again.
bool CTRVPropSheet::UpdateRecord(bool save) {
  if (m_sheetGuard) return true;
  m_sheetGuard = true;
  const bool ok = UpdateSheetData(save);
  int32_t reload = 0;
  if (save && m_bApplyEnabled && m_apply) reload = m_apply(m_record);
  m_sheetGuard = false;
  if (reload) UpdateRecord(false);
  return ok;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(TRVPropPage, CPropertyPage)

TRVPropPage::TRVPropPage(unsigned templateId, BoundField* fields, void* record,
                         FieldToControlFn fieldToControl, int pageType, int fieldCount)
    : CPropertyPage(templateId),
      m_pageType(pageType),
      m_fieldCount(fieldCount),
      m_fields(fields),
      m_fieldToControl(fieldToControl) {
  m_record = record;
}

TRVPropPage::TRVPropPage(const DlgTemplate* tmpl, BoundField* fields, void* record,
                         FieldToControlFn fieldToControl, int pageType, int fieldCount)
    : CPropertyPage(tmpl),
      m_pageType(pageType),
      m_fieldCount(fieldCount),
      m_fields(fields),
      m_fieldToControl(fieldToControl) {
  m_record = record;
}

TRVPropPage::TRVPropPage(unsigned templateId) : CPropertyPage(templateId) {}

bool TRVPropPage::ExchangeBoundFields(CDataExchange* dx) {
  // A page made from a template alone has no fields and succeeds here without doing anything.
  if (m_fields == nullptr || m_fieldToControl == nullptr) return true;
  const DlgControlSet set = ControlSet();
  DlgExchange run = {dx->m_bSaveAndValidate ? 1 : 0, 0, 0, 0};
  const int32_t ok =
      Dlg_ExchangePageFields(&set, m_fields, m_fieldCount, m_fieldToControl, m_pageType, &run);
  // The failing control is handed to the exchange only when the run names one.
  if (!ok && run.failed) dx->PrepareWidget(GetDlgItemWidget(run.failedId), run.failedIsEdit != 0);
  return ok != 0;
}

// On saving, the callback runs only after the fields were stored without failure.
void TRVPropPage::DoDataExchange(CDataExchange* dx) {
  if (!ExchangeBoundFields(dx)) {
    dx->Fail();
    return;
  }
  if (!dx->m_bSaveAndValidate) return;
  // The sheet's preview: the callback may change the record, which the
  // controls then show.
  auto* sheet = dynamic_cast<CTRVPropSheet*>(GetSheet());
  if (sheet && sheet->SheetApply() && sheet->SheetApply()(sheet->SheetRecord())) {
    // Calls the field exchange directly, not UpdateData, so the callback is not run a second time;
    // steps that a subclass adds in its own DoDataExchange are not repeated either.
    CDataExchange reload(this, false);
    ExchangeBoundFields(&reload);
  }
}
