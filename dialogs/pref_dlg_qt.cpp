/*
 * Runs the preferences sheet, with one page for each group of settings that the record supplies.
 * FieldToControl tells the base page which control belongs to which field. An exchange first runs
 * ExchangeOwn, where a page fills its lists and handles what that mapping leaves out, and then the
 * base class's field exchange. The document pages share the scope checks, which live outside the
 * record, and the Color and System pages share the custom colours. On destruction the sheet notes
 * the page last exchanged in the record.
 */
#include "dialogs/pref_dlg_qt.h"

#include "dialogs/pref_templates.h"
#include "interact/links.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "platform/smooth/smooth.h"
#include "platform/strings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPainter>
#include <QSlider>

#include <cstring>

using namespace fw;

namespace {

constexpr uint32_t kStrCaption = 1396;
// Each list is a run of consecutive strings with both ends included, and item 0 is the first: 1398
// to 1403 gives six precisions.
constexpr uint32_t kStrPrecisionFirst = 1398, kStrPrecisionLast = 1403;
constexpr uint32_t kStrQualityFirst = 1404, kStrQualityLast = 1406;
constexpr uint32_t kStrScaleFirst = 1407, kStrScaleLast = 1410;
constexpr uint32_t kStrSmoothFirst = 1427, kStrSmoothLast = 1429;
constexpr int32_t kStrGroupUnits = 7;
// Each unit list takes three consecutive items from here: 3 to 5 for distance, 6 to 8 for angle.
constexpr int32_t kDistanceUnitItem = 3, kAngleUnitItem = 6;
constexpr int kFontRowShift = 20, kResolutionRowShift = 10;  // pixels, without the smooth row
// Subtracting this from a swatch's id gives its field: the first swatch maps to kPrefColorFirst,
// the next to the field after it. Swatch ids and colour fields must therefore keep the same order.
constexpr unsigned kSwatchFieldOffset = unsigned{kPrefCtlSwatchFirst} - kPrefColorFirst;

QString ResString(uint32_t id) {
  char text[256];
  Res_LoadString(id, text, static_cast<int32_t>(sizeof text));
  return Cp1253_ToQString(text);
}

QString GroupString(int32_t group, int32_t item) {
  char text[256] = {};
  Win_LoadGroupStringN(group, item, text, static_cast<int32_t>(sizeof text));
  return Cp1253_ToQString(text);
}

// A colour swatch that its page paints.
class SwatchButton : public QAbstractButton {
 public:
  SwatchButton(PrefColorPage* page, unsigned id, QWidget* parent)
      : QAbstractButton(parent), m_page(page), m_id(id) {}

 protected:
  void paintEvent(QPaintEvent*) override { m_page->DrawSwatch(m_id, this); }

 private:
  PrefColorPage* m_page;
  unsigned m_id;
};

// Moves relative to the present place, so a second call would shift the control again. A missing
// control is skipped.
void MoveDown(QWidget* w, int dy) {
  if (w) w->move(w->x(), w->y() + dy);
}

}  // namespace

// ------------------------------------------------------------------- CPrefDlg

IMPLEMENT_DYNAMIC(CPrefDlg, CTRVPropSheet)

CPrefDlg::CPrefDlg(PrefSheetRecord* record, HostApplyCallback apply)
    : CTRVPropSheet(ResString(kStrCaption), false, record, apply != nullptr, apply) {
  // Reset before the pages are built, so that a page exchanged by an earlier sheet is not taken
  // for one of this sheet.
  Dlg_ResetLastExchangedPageType();
  BuildPages(false);
}

// The record must still exist here, since the teardown writes the last page into it.
CPrefDlg::~CPrefDlg() {
  BuildPages(true);
}

void CPrefDlg::BuildPages(bool destroy) {
  PrefSheetRecord* record = Record();
  if (destroy) {
    // The sheet is given plain pointers, so the pages are removed before m_owned destroys them,
    // and from the end so that the lower indexes stay valid.
    for (int i = GetPageCount() - 1; i >= 0; --i) RemovePage(GetPage(i));
    m_owned.clear();
    const int32_t last = Dlg_LastExchangedPageType();
    // A negative type means that no page was exchanged, and the starting page then stays as it
    // was.
    if (last >= 0) record->page = last;
    return;
  }
  // An index in the sheet, not a page type: with only types 0 and 2 present, type 2 sits at index
  // 1. If the record's page is left out, the first page opens.
  int active = 0;
  for (int32_t type = 0; type < kPrefPageCount; ++type) {
    if (!record->pages[type]) continue;
    switch (type) {
      case kPrefPageUnits:
        m_owned.push_back(std::make_unique<PrefUnitPage>(record));
        break;
      case kPrefPageColor:
        m_owned.push_back(std::make_unique<PrefColorPage>(record));
        break;
      case kPrefPageText:
        m_owned.push_back(std::make_unique<PrefTextPage>(record));
        break;
      case kPrefPageExport:
        m_owned.push_back(std::make_unique<PrefExportPage>(record));
        break;
      case kPrefPageSample:
        m_owned.push_back(std::make_unique<PrefSamplePage>(record));
        break;
      default:
        m_owned.push_back(std::make_unique<PrefSystemPage>(record));
        break;
    }
    AddPageWithId(m_owned.back().get(), type + kPrefPageIdBase);
    if (type == record->page) active = GetPageCount() - 1;
  }
  SetActivePage(active);
}

// A result of 0 means that the field has no control to exchange with. The page type is needed
// because pages reuse ids: kPrefCtlFirstCheck is field 0 on Color and Export but field 2 on Text.
uint16_t CPrefDlg::FieldToControl(int32_t pageType, int32_t field) {
  static const uint16_t kUnits[] = {kPrefCtlDistanceUnit, kPrefCtlDistancePrecision,
                                    kPrefCtlAngleUnit, kPrefCtlAnglePrecision,
                                    kPrefCtlOtherPrecision};
  static const uint16_t kColor[] = {kPrefCtlFirstCheck, kPrefCtlFadeSlider, kPrefCtlAutoUpdate};
  static const uint16_t kText[] = {kPrefCtlLabelMeasured, kPrefCtlLabelPoints, kPrefCtlFirstCheck};
  static const uint16_t kExport[] = {kPrefCtlFirstCheck, kPrefCtlExportQuality,
                                     kPrefCtlClipboardScale};
  static const uint16_t kSample[] = {kPrefCtlLocusSamples, kPrefCtlPlotSamples, kPrefCtlMaxSamples,
                                     kPrefCtlIterationSamples};
  // The font list and the palette copy are the System page's own.
  static const uint16_t kSystem[] = {
      kPrefCtlSpeed, kPrefCtlSpeedUnit, kPrefCtlResolution, kPrefCtlResolutionUnit, 0, 0,
      kPrefCtlSmooth};
  // An index outside the table also gives 0, so a page may have more fields than its table lists.
  auto at = [field](const auto& table) -> uint16_t {
    return field >= 0 && field < static_cast<int32_t>(std::size(table)) ? table[field] : 0;
  };
  switch (pageType) {
    case kPrefPageUnits:
      return at(kUnits);
    case kPrefPageColor:
      return at(kColor);  // the colours have no control to exchange with
    case kPrefPageText:
      return at(kText);
    case kPrefPageExport:
      return at(kExport);
    case kPrefPageSample:
      return at(kSample);
    case kPrefPageSystem:
      return at(kSystem);
    default:
      return 0;
  }
}

// ------------------------------------------------------------------ PrefPage

IMPLEMENT_DYNAMIC(PrefPage, TRVPropPage)

PrefPage::PrefPage(PrefSheetRecord* record, int32_t pageType)
    : TRVPropPage(Pref_PageTemplate(pageType), record->pages[pageType], record,
                  CPrefDlg::FieldToControl, pageType, PrefSheet_PageFieldCount(pageType)) {}

// Fills only an empty list, since a page can load more than once and would otherwise gain the same
// items again.
void PrefPage::FillList(unsigned id, uint32_t first, uint32_t last) {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
  if (!combo || combo->count() > 0) return;
  for (uint32_t s = first; s <= last; ++s) combo->addItem(ResString(s));
}

void PrefPage::DoDataExchange(CDataExchange* dx) {
  // Comes first because a list must have its items before the base class can select one.
  ExchangeOwn(dx);
  TRVPropPage::DoDataExchange(dx);
}

bool PrefPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  return TRVPropPage::OnCommand(wParam, lParam);
}

// --------------------------------------------------------------- PrefDocPage

IMPLEMENT_DYNAMIC(PrefDocPage, PrefPage)

void PrefDocPage::ExchangeOwn(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    // The scope is shared, so a choice saved on one document page is what the next one loads.
    PrefSheet_SetScope(PrefSheet_ChecksToScope(IsDlgButtonChecked(kPrefCtlScopeCurrent) == 1,
                                               IsDlgButtonChecked(kPrefCtlScopeNew) == 1));
    return;
  }
  int32_t current = 0, newSketches = 0;
  PrefSheet_ScopeToChecks(PrefSheet_Scope(), &current, &newSketches);
  CheckDlgButton(kPrefCtlScopeCurrent, current);
  CheckDlgButton(kPrefCtlScopeNew, newSketches);
}

bool PrefDocPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED &&
      (id == kPrefCtlScopeCurrent || id == kPrefCtlScopeNew)) {
    // One box always stays checked: unchecking the last checks the other.
    if (!IsDlgButtonChecked(kPrefCtlScopeCurrent) && !IsDlgButtonChecked(kPrefCtlScopeNew)) {
      // The click has already changed the box by now: if only the current sketch was checked,
      // unchecking it checks new sketches.
      CheckDlgButton(id == kPrefCtlScopeCurrent ? kPrefCtlScopeNew : kPrefCtlScopeCurrent, 1);
    }
    return true;
  }
  return PrefPage::OnCommand(wParam, lParam);
}

IMPLEMENT_DYNAMIC(PrefUnitPage, PrefDocPage)

void PrefUnitPage::ExchangeOwn(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    for (unsigned id :
         {kPrefCtlDistancePrecision, kPrefCtlAnglePrecision, kPrefCtlOtherPrecision}) {
      FillList(id, kStrPrecisionFirst, kStrPrecisionLast);
    }
    struct UnitList {
      unsigned id;
      int32_t first;
    };
    for (UnitList u : {UnitList{kPrefCtlDistanceUnit, kDistanceUnitItem},
                       UnitList{kPrefCtlAngleUnit, kAngleUnitItem}}) {
      auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(u.id));
      if (!combo || combo->count() > 0) continue;
      for (int32_t i = 0; i < 3; ++i) combo->addItem(GroupString(kStrGroupUnits, u.first + i));
    }
  }
  // Outside the branch above, as the scope checks are exchanged on a save as well as a load.
  PrefDocPage::ExchangeOwn(dx);
}

// ------------------------------------------------------------- PrefColorPage

IMPLEMENT_DYNAMIC(PrefColorPage, PrefDocPage)

QWidget* PrefColorPage::CreateControl(const DlgControl& control, QWidget* parent) {
  const unsigned id = control.id;
  if (id >= kPrefCtlSwatchFirst && id <= kPrefCtlSwatchLast) {
    auto* swatch = new SwatchButton(this, id, parent);
    // The click is sent on as a command, which OnCommand passes to OnColorSwatch.
    QObject::connect(swatch, &QAbstractButton::clicked,
                     [this, id, swatch]() { NotifyControl(id, BN_CLICKED, swatch); });
    return swatch;
  }
  if (id == kPrefCtlFadeSlider) {
    // The fading speed is exchanged as a slider.
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
  }
  return PrefDocPage::CreateControl(control, parent);
}

void PrefColorPage::DrawSwatch(unsigned id, QWidget* widget) {
  QPainter p(widget);
  // Read from the field on each paint, so a new colour needs only to be stored and an update
  // requested.
  const auto color = static_cast<COLORREF>(m_fields[id - kSwatchFieldOffset].value.i);
  p.fillRect(widget->rect(), ColorOfRef(color));
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

void PrefColorPage::OnColorSwatch(unsigned id) {
  BoundField& field = m_fields[id - kSwatchFieldOffset];
  // The chooser's custom colours are the colour menu's, as many as it has:
  // the System page's copy when the sheet has one (which OK installs, so
  // the edits must be there too), and the installed menu, which keeps them
  // even when the sheet is cancelled.
  ColorPalette* installed = Win_GetColorPalette();
  BoundField* system = Record()->pages[kPrefPageSystem];
  auto* copy = system ? static_cast<ColorPalette*>(system[kPrefSysPalette].value.p) : nullptr;
  // The Windows colour chooser works on an array of 16 custom colours, which must stay alive until
  // DoModal returns.
  COLORREF custom[16];
  PrefSheet_CustomColorsFrom(copy ? copy : installed, custom);
  CColorDialog chooser(static_cast<COLORREF>(field.value.i), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR,
                       this);
  chooser.m_cc.lpCustColors = custom;
  const bool chosen = chooser.DoModal() == IDOK;
  // Written back before the result is looked at, so custom colours edited in a cancelled chooser
  // are kept. Only the swatch's own colour depends on OK.
  PrefSheet_CustomColorsTo(installed, custom);
  PrefSheet_CustomColorsTo(copy, custom);
  if (!chosen) return;
  field.value.i = static_cast<int32_t>(chooser.GetColor());
  if (m_hWnd) m_hWnd->update();
}

bool PrefColorPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id >= kPrefCtlSwatchFirst &&
      id <= kPrefCtlSwatchLast) {
    OnColorSwatch(id);
    return true;
  }
  return PrefDocPage::OnCommand(wParam, lParam);
}

IMPLEMENT_DYNAMIC(PrefTextPage, PrefDocPage)

// ------------------------------------------------------ Export and Sampling

IMPLEMENT_DYNAMIC(PrefExportPage, PrefPage)

void PrefExportPage::ExchangeOwn(CDataExchange* dx) {
  // A save needs nothing extra, as the base class exchanges the selections.
  if (dx->m_bSaveAndValidate) return;
  FillList(kPrefCtlExportQuality, kStrQualityFirst, kStrQualityLast);
  FillList(kPrefCtlClipboardScale, kStrScaleFirst, kStrScaleLast);
}

IMPLEMENT_DYNAMIC(PrefSamplePage, PrefPage)

void PrefSamplePage::OnChangeSamples() {
  // While the maximum is typed, the other limits follow each number it
  // reaches; the page is validated only when it is left.
  char text[16];
  const std::string typed = Cp1253_FromQString(GetDlgItemText(kPrefCtlMaxSamples));
  std::snprintf(text, sizeof text, "%s", typed.c_str());
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Rejects empty text, trailing characters as in 12a, and numbers outside the limits, so the last
  // accepted value stays in force. The range is checked before the value is narrowed to 32 bits.
  if (end == text || *end != '\0' || value < kPrefSampleMinimum || value > kPrefSampleCeiling) {
    return;
  }
  m_fields[kPrefSampleMax].value.i = static_cast<int32_t>(value);
  PrefSheet_LiveApply(Record());
}

bool PrefSamplePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && LowWord(wParam) == kPrefCtlMaxSamples && HighWord(wParam) == EN_CHANGE) {
    OnChangeSamples();
    return true;
  }
  return PrefPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ PrefSystemPage

IMPLEMENT_DYNAMIC(PrefSystemPage, PrefPage)

bool PrefSystemPage::OnInitDialog() {
  // Comes before the base class's setup, so that the field's flag is cleared, or its list filled,
  // by the time that runs.
  if (!Smooth_Available()) {
    m_fields[kPrefSysSmooth].flags &= ~kFieldShown;
    ShowControl(kPrefCtlSmooth, false);
    ShowControl(kPrefCtlSmoothLabel, false);
    // The rows above spread over the room it leaves.
    MoveDown(GetDlgItemWidget(kPrefCtlFontLabel), kFontRowShift);
    MoveDown(GetDlgItemWidget(kPrefCtlSymbolFont), kFontRowShift);
    for (unsigned id : {kPrefCtlResolutionLabel, kPrefCtlResolution, kPrefCtlResolutionUnit}) {
      MoveDown(GetDlgItemWidget(id), kResolutionRowShift);
    }
  } else {
    FillList(kPrefCtlSmooth, kStrSmoothFirst, kStrSmoothLast);
  }
  return PrefPage::OnInitDialog();
}

void PrefSystemPage::ExchangeOwn(CDataExchange* dx) {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kPrefCtlSymbolFont));
  auto* name = static_cast<char*>(m_fields[kPrefSysFont].value.p);
  if (!combo || !name) return;
  if (dx->m_bSaveAndValidate) {
    // The face of the record behind the item, as the font table spells it.
    const FontRecord* r = Font_Record(combo->currentIndex() + 1);
    // Items count from 0 and the listed font records from 1, so item 0 is record 1. With nothing
    // selected the index is -1 and the stored name stays.
    if (combo->currentIndex() >= 0 && r) Win_CopyString255(name, r->face);
    return;
  }
  if (combo->count() == 0) {
    // Record 0 is left out: with a count of 4, the items are records 1 to 3.
    for (int32_t i = 1; i < Font_Count(); ++i)
      combo->addItem(Cp1253_ToQString(Font_Record(i)->face));
  }
  combo->setCurrentIndex(combo->count() > 0 ? PrefSheet_SymbolFontItem(name) : -1);
}

// The record is reset first and the page then loads from it. Otherwise the controls would keep the
// old values, and the next save would write them back.
void PrefSystemPage::OnResetAll() {
  PrefSheet_ResetAll(Record());
  UpdateData(false);
  if (m_hWnd) m_hWnd->update();
}

// Changes only the sheet's copy, and only on OK, whereas OnColorSwatch keeps custom colours even
// from a cancelled chooser. The chooser opens on the first custom colour.
void PrefSystemPage::OnEditColorMenu() {
  auto* copy = static_cast<ColorPalette*>(m_fields[kPrefSysPalette].value.p);
  COLORREF custom[16];
  PrefSheet_CustomColorsFrom(copy, custom);
  CColorDialog chooser(custom[0], CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, this);
  chooser.m_cc.lpCustColors = custom;
  // It takes effect when the sheet closes with OK.
  if (chooser.DoModal() == IDOK) PrefSheet_CustomColorsTo(copy, custom);
}

bool PrefSystemPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id == kPrefCtlResetAll) {
    OnResetAll();
    return true;
  }
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id == kPrefCtlEditColorMenu) {
    OnEditColorMenu();
    return true;
  }
  return PrefPage::OnCommand(wParam, lParam);
}

// The sheet's destructor runs as this returns and may update the record's page, so the caller
// finds the page last used there afterwards.
int32_t PrefDlg_Run(void* record, HostApplyCallback apply, int32_t helpTopic) {
  CPrefDlg sheet(static_cast<PrefSheetRecord*>(record), apply);
  sheet.SetHelpId(helpTopic);
  return sheet.DoModal() == IDOK ? 1 : 0;
}
