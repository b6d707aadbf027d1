/*
 * Turns the filled page slots of a PropSheetRecord into the tabs of a modal Properties sheet and
 * carries edits between the controls and the record's bound fields. CPropDlg owns the page objects
 * and uses FieldToControl to tie a field index to its control. Choosing a parent or child on the
 * Object page strips the later tabs, switches the record to that object and builds tabs for it
 * again, while the Object page itself stays. The record's page member remembers the active page
 * type between builds. PropDlg_Run is the way in.
 */
#include "dialogs/prop_dlg_qt.h"

#include "dialogs/menu_button_qt.h"
#include "dialogs/prop_button_pages_qt.h"
#include "dialogs/prop_iter_pages_qt.h"
#include "dialogs/prop_plot_page_qt.h"
#include "dialogs/text_style_dialog_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/text_style.h"
#include "engine/doc/picking.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "measure/values/measure.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "platform/strings.h"
#include "resources/dialog_templates.h"
#include "text/labels.h"

#include <QComboBox>
#include <QLabel>

#include <cstring>

using namespace fw;

namespace {

constexpr int32_t kStrGroupDialogs = 17;
// Each menu button has two captions, the first for an enabled field and the second for a disabled
// one.
constexpr uint32_t kStrParents = 1393;
constexpr uint32_t kStrNoParents = 1392;
constexpr uint32_t kStrChildren = 1395;
constexpr uint32_t kStrNoChildren = 1394;
constexpr uint32_t kStrLabelStyleTitle = 1391;
constexpr int32_t kHelpLabelStyle = 28;
constexpr int32_t kMenuTextLimit = 40;

QString ResString(uint32_t id) {
  char text[256];
  Res_LoadString(id, text, static_cast<int32_t>(sizeof text));
  return Cp1253_ToQString(text);
}

// Reaches the sheet's object through the Object page's fields, so other pages can ask for it too.
// Null when the record has no Object page.
SketchObject* ObjectOf(const PropSheetRecord* record) {
  const BoundField* f = record->pages[kPropPageObject];
  return f ? static_cast<SketchObject*>(f[kPropObjObject].value.p) : nullptr;
}

// The list handle a field of the Object page keeps.
ObjList ListOf(const BoundField& field) {
  // The handle travels in the integer member of the value, so pass only a field that holds a list.
  return static_cast<ObjList>(field.value.i);
}

}  // namespace

// ------------------------------------------------------------------- CPropDlg

IMPLEMENT_DYNAMIC(CPropDlg, CTRVPropSheet)

CPropDlg::CPropDlg(PropSheetRecord* record, bool picking, HostApplyCallback apply)
    : CTRVPropSheet(QString(), picking, record, true, apply) {
  // Drops the page type an earlier sheet may have left, which RememberActivePage would otherwise
  // copy into this record.
  Dlg_ResetLastExchangedPageType();
  CreatePages(record->page);
}

// The active page is noted while the pages still exist. They are then taken off the sheet before
// m_owned deletes them, so the sheet holds no pointer to a dead page. Counting down keeps the
// remaining indexes valid.
CPropDlg::~CPropDlg() {
  RememberActivePage();
  for (int i = GetPageCount() - 1; i >= 0; --i) RemovePage(GetPage(i));
  m_owned.clear();
}

// A negative type means there is nothing to remember, and the record keeps its page. What is
// stored is the page type, the index into the record's pages, and not the tab position.
void CPropDlg::RememberActivePage() {
  const int32_t last = Dlg_LastExchangedPageType();
  if (last >= 0) Record()->page = last;
}

// Works in two halves: true saves the edits and strips the tabs, false creates them. SwitchTo runs
// the first half before the record changes, because the pages still write to the old object's
// fields.
void CPropDlg::BuildPages(bool destroying) {
  if (!destroying) {
    CreatePages(Record()->page);
    return;
  }
  // The active page's edits go into its record first, so that switching
  // objects applies them rather than losing them.
  CPropertyPage* active = GetActivePage();
  // Page 0 is left out here because it is saved at the end of the function. A page without a
  // window has no controls to read.
  if (active && active->m_hWnd && active != GetPage(0)) active->UpdateData(true);
  RememberActivePage();
  // Stops at 1 so that page 0 survives: SwitchTo runs inside a method of that very page, and
  // deleting it would pull the object from under the running call.
  for (int i = GetPageCount() - 1; i >= 1; --i) {
    CPropertyPage* page = GetPage(i);
    RemovePage(page);
    for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
      // Erasing the owner deletes the page, which is why RemovePage comes first. It also
      // invalidates the iterator, hence the break.
      if (it->get() == page) {
        m_owned.erase(it);
        break;
      }
    }
  }
  if (CPropertyPage* first = GetPage(0); first && first->m_hWnd) first->UpdateData(true);
}

// Serves both the first build and the rebuild after a switch. In the second case page 0 already
// exists and only reloads its controls.
void CPropDlg::CreatePages(int32_t page) {
  PropSheetRecord* record = Record();
  if (GetPageCount() > 0) {
    if (GetPage(0)->m_hWnd) GetPage(0)->UpdateData(false);
  } else if (record->pages[kPropPageObject]) {
    m_owned.push_back(std::make_unique<PropObjectPage>(record, record->pages[kPropPageObject]));
    AddPageWithId(m_owned.back().get(), kPropPageObject + kPropPageIdBase);
  }
  // The tab order (Presentation before Scroll and Link).
  static const int32_t kOrder[] = {kPropPageLabel,        kPropPagePlot,      kPropPageValue,
                                   kPropPageAnimation,    kPropPageHideShow,  kPropPageMove,
                                   kPropPagePresentation, kPropPageScroll,    kPropPageLink,
                                   kPropPageIteration,    kPropPageParameter, kPropPageTable};
  // A tab position, with -1 for none. If the wanted type has no record here, it stays -1 and no
  // tab is activated by hand.
  int active = record->pages[page] && page == kPropPageObject ? 0 : -1;
  for (int32_t index : kOrder) {
    BoundField* fields = record->pages[index];
    if (!fields) continue;
    if (index == kPropPageLabel) {
      m_owned.push_back(std::make_unique<PropLabelPage>(record, fields));
    } else if (index == kPropPagePlot) {
      m_owned.push_back(std::make_unique<PropLocusPage>(record, fields));
    } else if (index == kPropPageValue) {
      // Returns null for an index that is no button page, so the chain goes on to the types below.
      // Otherwise the raw pointer passes to m_owned.
      m_owned.push_back(std::make_unique<PropMeasurePage>(record, fields));
    } else if (TRVPropPage* buttonPage = PropButtonPages_Create(index, record, fields)) {
      m_owned.emplace_back(buttonPage);
    } else if (index == kPropPageIteration) {
      m_owned.push_back(std::make_unique<PropIterationPage>(record, fields));
    } else if (index == kPropPageParameter) {
      m_owned.push_back(std::make_unique<PropParameterPage>(record, fields));
    } else if (index == kPropPageTable) {
      m_owned.push_back(std::make_unique<PropTablePage>(record, fields));
    } else {
      continue;  // pages not built get no records
    }
    AddPageWithId(m_owned.back().get(), index + kPropPageIdBase);
    // Turns the page type into a position. With Object, Label and Hide/show present and Hide/show
    // wanted, the count is 3 after the third page is added, so active becomes 2.
    if (index == page) active = GetPageCount() - 1;
  }
  if (active >= 0) SetActivePage(active);
  if (SketchObject* o = ObjectOf(record)) {
    char title[kPropLabelCapacity];
    PropSheet_Caption(o, title);
    SetTitle(Cp1253_ToQString(title));
  }
}

// Field numbers are counted per page, so the page decides what a number means. 0 says the field
// has no control. The range test needs the constants from Animation to Presentation to stay
// consecutive.
uint16_t CPropDlg::FieldToControl(int32_t page, int32_t field) {
  if (page >= kPropPageAnimation && page <= kPropPagePresentation) {
    return PropButtonPages_FieldToControl(page, field);
  }
  if (page == kPropPageObject) {
    switch (field) {
      case kPropObjHidden:
        return kPropCtlHidden;
      case kPropObjParents:
        return kPropCtlParents;
      case kPropObjChildren:
        return kPropCtlChildren;
      case kPropObjSelectable:
        return kPropCtlSelectable;
      case kPropObjDescription:
        return kPropCtlDescription;
      default:
        return 0;
    }
  }
  if (page == kPropPageLabel) {
    switch (field) {
      case kPropLabelText:
        return kPropCtlLabelText;
      case kPropLabelShown:
        return kPropCtlLabelShown;
      case kPropLabelStyle:
        return kPropCtlLabelStyle;
      case kPropLabelUse:
        return kPropCtlLabelUse;
      default:
        return 0;
    }
  }
  if (page == kPropPagePlot) return PropLocusPage::FieldControl(page, field);
  if (page == kPropPageIteration) return PropIterationPage::FieldControl(page, field);
  if (page == kPropPageParameter) return PropParameterPage::FieldControl(page, field);
  if (page == kPropPageTable) return PropTablePage::FieldControl(page, field);
  if (page == kPropPageValue) {
    switch (field) {
      case kPropValuePrecision:
        return kPropCtlPrecision;
      // The mode is bound to the first radio of its group; the other two have the ids that follow.
      case kPropValueCaptionMode:
        return kPropCtlFirstName;
      case kPropValueParameter:
        return kPropCtlParamValue;
      default:
        return 0;
    }
  }
  return 0;
}

// ------------------------------------------------------------- PropObjectPage

IMPLEMENT_DYNAMIC(PropObjectPage, TRVPropPage)

PropObjectPage::PropObjectPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropObject, fields, record, CPropDlg::FieldToControl, kPropPageObject,
                  kPropObjFieldCount) {}

bool PropObjectPage::OnInitDialog() {
  // The description reads centred in its box.
  if (auto* description = qobject_cast<QLabel*>(GetDlgItemWidget(kPropCtlDescription))) {
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  return TRVPropPage::OnInitDialog();
}

QWidget* PropObjectPage::CreateControl(const DlgControl& c, QWidget* parent) {
  // Row 0 is the caption and row 1 the separator, so starting two below the range gives row 2 its
  // first id, which MenuObject maps to items[0].
  if (c.id == kPropCtlParents || c.id == kPropCtlChildren) {
    auto* b = new CMenuButton(this, c.id, QString::fromUtf8(c.text), parent);
    // Row k of the menu after its caption and separator is object k.
    b->m_nFirstItemId =
        (c.id == kPropCtlParents ? kPropParentsMenuFirst : kPropChildrenMenuFirst) - 2;
    return b;
  }
  return TRVPropPage::CreateControl(c, parent);
}

void PropObjectPage::FillMenu(unsigned id, int32_t field, unsigned first, uint32_t some,
                              uint32_t none) {
  auto* b = dynamic_cast<CMenuButton*>(GetDlgItemWidget(id));
  if (!b) return;
  (void)first;
  const BoundField& f = m_fields[field];
  const bool enabled = (f.flags & kFieldEnabled) != 0;
  b->setText(ResString(enabled ? some : none));
  // The page outlives a switch of objects, so rows of the previous object must go. The new rows
  // keep the list's order, since MenuObject indexes the same list by row.
  b->m_items.clear();
  uint16_t count = 0;
  auto* const* items = reinterpret_cast<SketchObject* const*>(ObjList_Items(ListOf(f), &count));
  for (uint16_t i = 0; items && i < count; ++i) {
    // An ampersand in a label is doubled so that the menu shows it instead of reading it as a
    // shortcut mark: A&B is stored as A&&B.
    char text[kMenuTextLimit + 1];
    Label_FormatTypeAndLabel(items[i], 0, 0, text, sizeof text, 1);
    b->m_items.push_back(Cp1253_ToQString(text).replace(u'&', QStringLiteral("&&")));
  }
  b->update();
}

bool PropObjectPage::ExchangeBoundFields(CDataExchange* dx) {
  // The menus are filled on loading only, as they hold nothing to save.
  if (!dx->m_bSaveAndValidate) {
    FillMenu(kPropCtlParents, kPropObjParents, kPropParentsMenuFirst, kStrParents, kStrNoParents);
    FillMenu(kPropCtlChildren, kPropObjChildren, kPropChildrenMenuFirst, kStrChildren,
             kStrNoChildren);
  }
  return TRVPropPage::ExchangeBoundFields(dx);
}

// Order matters: the old pages save into the old fields, then the record switches, then new pages
// are built from it. A failed switch, or a record left without an Object page, closes the sheet as
// cancelled.
void PropObjectPage::SwitchTo(SketchObject* object) {
  auto* sheet = dynamic_cast<CPropDlg*>(GetSheet());
  if (!sheet || !object) return;
  Pick_SetHotObject(nullptr);
  sheet->BuildPages(true);
  m_fields[kPropObjSwitchTo].value.p = object;
  if (!PropSheet_SwitchObject(sheet->Record()) || !sheet->Record()->pages[kPropPageObject]) {
    sheet->EndDialog(IDCANCEL);
    return;
  }
  // Replaces the page type that BuildPages has just remembered, so the new object opens on its
  // Object tab.
  sheet->Record()->page = kPropPageObject;
  sheet->CreatePages(kPropPageObject);
}

// Looks the id up in both lists as they stand now. With three parents, first to first + 2 give
// items 0 to 2. An id in neither range yields null.
SketchObject* PropObjectPage::MenuObject(unsigned id) const {
  for (int32_t field : {kPropObjParents, kPropObjChildren}) {
    const unsigned first =
        field == kPropObjParents ? kPropParentsMenuFirst : kPropChildrenMenuFirst;
    uint16_t count = 0;
    auto* const* items =
        reinterpret_cast<SketchObject* const*>(ObjList_Items(ListOf(m_fields[field]), &count));
    if (items && id >= first && id < first + count) return items[id - first];
  }
  return nullptr;
}

void PropObjectPage::OnMenuSelect(unsigned itemId, unsigned, CMenu* menu) {
  if (PropSheet_InToolSketch()) return;
  // Closing the menu or moving to a row that stands for no object yields null, which clears the
  // highlight.
  Pick_SetHotObject(menu && itemId != 0xFFFF ? MenuObject(itemId) : nullptr);
}

bool PropObjectPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) {
    if (SketchObject* chosen = MenuObject(LowWord(wParam))) {
      SwitchTo(chosen);
      return true;
    }
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// -------------------------------------------------------------- PropLabelPage

IMPLEMENT_DYNAMIC(PropLabelPage, TRVPropPage)

PropLabelPage::PropLabelPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropLabel, fields, record, CPropDlg::FieldToControl, kPropPageLabel,
                  kPropLabelFieldCount) {}

void PropLabelPage::DoDataExchange(CDataExchange* dx) {
  TRVPropPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) return;
  char caption[256];
  // The field holds the number of a string in the dialogs group, so this control's text can differ
  // from record to record.
  Win_LoadGroupStringN(kStrGroupDialogs, m_fields[kPropLabelUseCaption].value.i, caption,
                       static_cast<int32_t>(sizeof caption));
  SetDlgItemText(kPropCtlLabelUse, Cp1253_ToQString(caption));
}

void PropLabelPage::OnStyle() {
  auto* working = static_cast<TextStyle*>(m_fields[kPropLabelStyle].value.p);
  if (!working) return;
  // The dialog edits a copy, so cancelling leaves the style behind the field as it was.
  TextStyle copy = *working;
  char title[256];
  Res_LoadString(kStrLabelStyleTitle, title, static_cast<int32_t>(sizeof title));
  CTextStyleDialog dialog(&copy, title);
  dialog.SetHelpId(kHelpLabelStyle);
  if (dialog.DoModal() == IDOK) *working = copy;
}

bool PropLabelPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // Each change of the text updates the record at once instead of waiting for the page to be left.
  if (lParam != 0 && id == kPropCtlLabelText && HighWord(wParam) == EN_CHANGE) {
    if (auto* sheet = dynamic_cast<CTRVPropSheet*>(GetSheet())) sheet->UpdateRecord(true);
    return true;
  }
  if (lParam != 0 && id == kPropCtlLabelStyle && HighWord(wParam) == BN_CLICKED) {
    OnStyle();
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ PropMeasurePage

IMPLEMENT_DYNAMIC(PropMeasurePage, TRVPropPage)

PropMeasurePage::PropMeasurePage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropValue, fields, record, CPropDlg::FieldToControl, kPropPageValue,
                  kPropValueFieldCount) {
  SetNumericEntries({kPropCtlParamValue});
}

void PropMeasurePage::CaptionFirstName() {
  SketchObject* o = ObjectOf(static_cast<PropSheetRecord*>(m_record));
  if (!o) return;
  char caption[kPropLabelCapacity];
  // Starts as enabled, so the radio stays usable unless the call clears it.
  int32_t enabled = 1;
  PropSheet_ValueNameCaption(o, caption, &enabled);
  SetDlgItemText(kPropCtlFirstName, Cp1253_ToQString(caption));
  EnableControl(kPropCtlFirstName, enabled != 0);
}

// The mode is turned into a radio index before the base exchange and back after it, in both
// directions. Picking the third radio saves 2, which then becomes kCaptionModeLabel. The restoring
// must stay ahead of the early return for saving, or the record would keep a radio index.
void PropMeasurePage::DoDataExchange(CDataExchange* dx) {
  BoundField& mode = m_fields[kPropValueCaptionMode];
  // Three radios for four modes: the label is the third, and a custom
  // caption checks none.
  mode.p1 = 2;
  if (mode.value.i == kCaptionModeLabel) {
    mode.value.i = 2;
  } else if (mode.value.i == kCaptionModeCustom) {
    mode.value.i = 4;
  }
  // Filled once, and ahead of the base exchange, so that the precision has items to select from.
  if (!dx->m_bSaveAndValidate && !m_filled) {
    m_filled = true;
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kPropCtlPrecision));
    for (uint32_t id = 1398; combo && id <= 1403; ++id) combo->addItem(ResString(id));
  }
  CaptionFirstName();
  TRVPropPage::DoDataExchange(dx);
  if (mode.value.i == 4) {
    mode.value.i = kCaptionModeCustom;
  } else if (mode.value.i == 2) {
    mode.value.i = kCaptionModeLabel;
  }
  mode.p1 = kCaptionModeLabel;
  // Repeated so that this caption and enabled state hold after the exchange.
  CaptionFirstName();
  if (dx->m_bSaveAndValidate) return;
  // -1 stands for no unit and leaves the text empty. Without a sketch, an angle takes item 6 and a
  // distance item 3. A distanceUnit of 1 gives 4, and values other than 0 and 1 give 5.
  int32_t item = -1;
  Sketch* front = g_ActiveSketch ? g_ActiveSketch : g_CurrentSketch;
  if (m_fields[kPropValueUnit].value.i == 1) {
    item = front && front->prefs.angleUnit != kGeomAngleRadians ? 7 : 6;
  } else if (m_fields[kPropValueUnit].value.i == 2) {
    const int32_t unit = front ? front->prefs.distanceUnit : 0;
    item = unit == 0 ? 3 : unit == 1 ? 4 : 5;
  }
  char text[256] = "";
  if (item >= 0 && (m_fields[kPropValueParameter].flags & kFieldShown)) {
    Win_LoadGroupStringN(7, item, text, static_cast<int32_t>(sizeof text));
  }
  SetDlgItemText(kPropCtlParamUnit, Cp1253_ToQString(text));
  // Of these four controls only the value box is bound to a field, so the others are shown or
  // hidden here to match it.
  const bool parameter = (m_fields[kPropValueParameter].flags & kFieldShown) != 0;
  for (unsigned id :
       {kPropCtlParamGroup, kPropCtlParamCaption, kPropCtlParamValue, kPropCtlParamUnit}) {
    ShowControl(id, parameter);
  }
}

bool PropMeasurePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // Relies on the three radios having consecutive ids.
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id >= kPropCtlFirstName &&
      id <= kPropCtlFirstName + 2) {
    if (auto* sheet = dynamic_cast<CTRVPropSheet*>(GetSheet())) sheet->UpdateRecord(true);
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// The record must point to a PropSheetRecord. A result of 0 does not mean it is unchanged:
// switching objects saves edits on the way, and the sheet's destructor stores the last page.
int32_t PropDlg_Run(void* record, HostApplyCallback apply, int32_t helpTopic, int32_t picking) {
  CPropDlg sheet(static_cast<PropSheetRecord*>(record), picking != 0, apply);
  sheet.SetHelpId(helpTopic);
  return sheet.DoModal() == IDOK ? 1 : 0;
}
