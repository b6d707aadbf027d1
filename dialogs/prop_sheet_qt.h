// Property sheets: a dialog with a tab bar over its pages and OK, Cancel
// and Help (no Apply), and the pages, each built from its template. The
// page protocol is the framework's: a page's window is made on its first
// activation (its OnInitDialog loads it), every later activation reloads
// it, leaving a page saves and validates it (a failure keeps the page), OK
// leaves the active page first, and pages never shown are never exchanged.
// Pages can come and go while the sheet is open.
//
// TRVPropPage binds its controls to bound fields; CTRVPropSheet is the
// program's sheet: remembered position, idle work, the apply callback and
// Help, Cancel, OK in that order.
#pragma once

#include "dialogs/bound_exchange.h"
#include "dialogs/trv_dialog_qt.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTabBar>

#include <vector>

class CPropertySheet;

class CPropertyPage : public CTRVDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(unsigned templateId);
  explicit CPropertyPage(const DlgTemplate* tmpl);

  // Becoming the active page again: reloads it.
  virtual bool OnSetActive();
  // Leaving it: saves and validates it; false keeps it.
  virtual bool OnKillActive();
  bool OnInitDialog() override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  bool SkipsValidation(const QWidget* control) const override;

  CPropertySheet* GetSheet() const { return m_sheet; }
  // The tab's text (the template's title unless set).
  QString m_strCaption;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_sheet = nullptr;
};

class CPropertySheet : public CTRVDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(const QString& caption, fw::CWnd* parent = nullptr);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  // The page's window goes; the page object stays the caller's.
  void RemovePage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }
  // Leaves the active page (which may refuse) and activates the page;
  // before the sheet opens, chooses the page it opens on.
  bool SetActivePage(int index);
  void SetTitle(const QString& title);
  QTabBar* GetTabControl() const { return m_tabs; }

  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void ShowHelp() override;
  // The exchange of the sheet is the active page's.
  bool UpdateSheetData(bool save);
  // Makes the window, the tabs and the page area dx wider and dy taller
  // (negative amounts shrink them back), the buttons following; the pages'
  // largest template stays the least size.
  void GrowBy(int dx, int dy);
  // The page area's size in pixels (empty before the window exists).
  QSize PageAreaSize() const;

 protected:
  bool BuildsItsOwnWindow() const override { return true; }
  QWidget* CreateDialogWidget(QWidget* parent) override;
  bool m_okHelpSwapped = false;

 private:
  void OnTabChanged(int index);
  void ShowPage(int index);
  void Arrange();

  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  int m_startPage = 0;  // set by SetActivePage before the window exists
  QSize m_growth;       // what GrowBy added to the pages' size
  // Guarded: they go with the window, and pages may be removed after it.
  QPointer<QTabBar> m_tabs;
  QPointer<QWidget> m_area;
  QString m_title;
};

// The program's sheet over an engine record.
class CTRVPropSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CTRVPropSheet)

 public:
  CTRVPropSheet(const QString& caption, bool picking, void* record, bool applyEnabled,
                HostApplyCallback apply, fw::CWnd* parent = nullptr);

  // Adds the page with its id as help topic.
  void AddPageWithId(CPropertyPage* page, int id);
  bool OnInitDialog() override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  // Saves or loads the active page under the update guard; saving runs the
  // callback when apply is enabled.
  bool UpdateRecord(bool save) override;
  // The Properties and Preferences sheets tear their pages down (true) and
  // build them again from the record (false).
  virtual void RebuildPages(bool destroy) { (void)destroy; }
  // A pick: the pages store their fields into the record (torn down), the
  // pick's function runs on the record, and when it asks the pages are
  // built again from it.
  void ApplyPickedObject(HostApplyCallback apply) override;

  bool m_bApplyEnabled;
  HostApplyCallback SheetApply() const { return m_apply; }
  void* SheetRecord() const { return m_record; }

 private:
  bool m_sheetGuard = false;
};

// A page whose controls are bound to fields of the record.
class TRVPropPage : public CPropertyPage {
  DECLARE_DYNAMIC(TRVPropPage)

 public:
  TRVPropPage(unsigned templateId, BoundField* fields, void* record,
              FieldToControlFn fieldToControl, int pageType, int fieldCount);
  TRVPropPage(const DlgTemplate* tmpl, BoundField* fields, void* record,
              FieldToControlFn fieldToControl, int pageType, int fieldCount);
  // A page without fields that binds its controls itself.
  explicit TRVPropPage(unsigned templateId);

  // All fields with a control; false when any failed.
  virtual bool ExchangeBoundFields(CDataExchange* dx);
  void DoDataExchange(CDataExchange* dx) override;

  int m_pageType = 0;
  int m_fieldCount = 0;
  BoundField* m_fields = nullptr;
  FieldToControlFn m_fieldToControl = nullptr;
};
