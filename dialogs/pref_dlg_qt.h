// The Preferences sheet's window: CPrefDlg turns the page records of the
// engine's controller (interact/pref_sheet.h) into tabs, the three document
// pages always and the three application pages in the advanced sheet. The
// document pages carry the scope boxes (one of them always stays checked);
// the Colour page paints its swatches and opens the colour chooser on them;
// the System page lists the symbol fonts, hides the smooth-graphics row
// without the anti-aliased backend, edits the colour menu and resets
// everything. The choosers' custom colours never run past the palette.
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/pref_sheet.h"

#include <memory>
#include <vector>

class CPrefDlg : public CTRVPropSheet {
  DECLARE_DYNAMIC(CPrefDlg)

 public:
  CPrefDlg(PrefSheetRecord* record, HostApplyCallback apply);
  ~CPrefDlg() override;

  PrefSheetRecord* Record() const { return static_cast<PrefSheetRecord*>(SheetRecord()); }
  void RebuildPages(bool destroy) override { BuildPages(destroy); }
  void BuildPages(bool destroy);
  static uint16_t FieldToControl(int32_t pageType, int32_t field);

 private:
  std::vector<std::unique_ptr<TRVPropPage>> m_owned;
};

// What the six pages share: the record and the page type's template.
class PrefPage : public TRVPropPage {
  DECLARE_DYNAMIC(PrefPage)

 public:
  PrefPage(PrefSheetRecord* record, int32_t pageType);
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 protected:
  // The page's own part of the exchange, before the fields'.
  virtual void ExchangeOwn(CDataExchange* dx) { (void)dx; }
  PrefSheetRecord* Record() const { return static_cast<PrefSheetRecord*>(m_record); }
  // Fills a list once, from strings first .. last.
  void FillList(unsigned id, uint32_t first, uint32_t last);
};

// The document pages: their scope boxes.
class PrefDocPage : public PrefPage {
  DECLARE_DYNAMIC(PrefDocPage)

 public:
  using PrefPage::PrefPage;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 protected:
  void ExchangeOwn(CDataExchange* dx) override;
};

class PrefUnitPage : public PrefDocPage {
  DECLARE_DYNAMIC(PrefUnitPage)

 public:
  explicit PrefUnitPage(PrefSheetRecord* record) : PrefDocPage(record, kPrefPageUnits) {}

 protected:
  void ExchangeOwn(CDataExchange* dx) override;
};

class PrefColorPage : public PrefDocPage {
  DECLARE_DYNAMIC(PrefColorPage)

 public:
  explicit PrefColorPage(PrefSheetRecord* record) : PrefDocPage(record, kPrefPageColor) {}
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnColorSwatch(unsigned id);
  void DrawSwatch(unsigned id, QWidget* widget);

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
};

class PrefTextPage : public PrefDocPage {
  DECLARE_DYNAMIC(PrefTextPage)

 public:
  explicit PrefTextPage(PrefSheetRecord* record) : PrefDocPage(record, kPrefPageText) {}
};

class PrefExportPage : public PrefPage {
  DECLARE_DYNAMIC(PrefExportPage)

 public:
  explicit PrefExportPage(PrefSheetRecord* record) : PrefPage(record, kPrefPageExport) {}

 protected:
  void ExchangeOwn(CDataExchange* dx) override;
};

class PrefSamplePage : public PrefPage {
  DECLARE_DYNAMIC(PrefSamplePage)

 public:
  explicit PrefSamplePage(PrefSheetRecord* record) : PrefPage(record, kPrefPageSample) {}
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnChangeSamples();
};

class PrefSystemPage : public PrefPage {
  DECLARE_DYNAMIC(PrefSystemPage)

 public:
  explicit PrefSystemPage(PrefSheetRecord* record) : PrefPage(record, kPrefPageSystem) {}
  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnResetAll();
  void OnEditColorMenu();

 protected:
  void ExchangeOwn(CDataExchange* dx) override;
};

// Runs the sheet over the record (dialog kind 5); 1 for OK.
int32_t PrefDlg_Run(void* record, HostApplyCallback apply, int32_t helpTopic);
