/*
 * Builds the property pages of a sketch's action buttons and keeps each page's dependent controls
 * in step with its choices. The base class moves values between fields and controls through the
 * field-to-control map, and the pages then enable, show or caption what depends on them. The link
 * page keeps its page number and target ordinal in members, because menus and not controls choose
 * them. While such a menu runs, the document previews the highlighted choice; the front page, and
 * for targets the current sketch too, are put back before the new choice is stored.
 */
#include "dialogs/prop_button_pages_qt.h"

#include "dialogs/anim_page_qt.h"
#include "dialogs/menu_button_qt.h"
#include "engine/doc/doc.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "interact/buttons.h"
#include "interact/prop_sheet.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/resource.h"
#include "platform/strings.h"
#include "resources/dialog_templates.h"
#include "shell/framework/menu.h"
#include "text/labels.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>

#include <cstdio>
#include <cstring>

using namespace fw;

namespace {

constexpr int32_t kStrGroupDialogs = 17;
constexpr int32_t kStrItemMoveSpeeds = 4;  // four speeds from here
constexpr uint32_t kStrNoTarget = 1411;
constexpr uint32_t kStrNoPage = 1416;
constexpr uint32_t kStrPageNumber = 1417;
constexpr int32_t kPageNameLimit = 40;

QString ResString(uint32_t id) {
  char text[256];
  Res_LoadString(id, text, static_cast<int32_t>(sizeof text));
  return Cp1253_ToQString(text);
}

// Menu and button texts take a single ampersand as the mark of a shortcut letter. Doubling it
// shows the name as written: "A&B" is passed on as "A&&B".
QString Escaped(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

// The active container wins and the current one is the fallback. Both can be null, so the result
// needs a test before use.
DocContainer* Container() {
  return g_ActiveContainer ? g_ActiveContainer : g_CurrentContainer;
}

int32_t PageCount() {
  DocContainer* c = Container();
  return c ? Doc_PageCount(c) : 0;
}

// A page's name (its first 40 bytes) or "Σελίδα n".
QString PageName(int32_t number) {
  // Page numbers count from 1 and the document's indexes from 0, so number 3 reads index 2. Number
  // 0 is kept free to mean that no page is chosen.
  DocContainer* c = Container();
  Sketch* page = c ? Doc_GetPage(c, number - 1) : nullptr;
  if (page && page->name && page->name[0]) {
    char name[kPageNameLimit + 1];
    std::strncpy(name, page->name, kPageNameLimit);
    // strncpy writes no terminator when the name has 40 bytes or more. Code page 1253 has one byte
    // per character, so the cut never splits a letter.
    name[kPageNameLimit] = 0;
    return Escaped(Cp1253_ToQString(name));
  }
  char pattern[256];
  Res_LoadString(kStrPageNumber, pattern, static_cast<int32_t>(sizeof pattern));
  char text[256];
  std::snprintf(text, sizeof text, pattern, number);
  return Escaped(Cp1253_ToQString(text));
}

QString ButtonLabel(SketchObject* button) {
  int32_t length = 0;
  const char* text = Label_GetText(button, 0, &length);
  if (!text || length <= 0) return QString();
  // The label comes with a length, so it is copied to a string first, which gives the conversion a
  // terminated text of just that length.
  return Escaped(Cp1253_ToQString(std::string(text, static_cast<size_t>(length)).c_str()));
}

Sketch* PageOf(int32_t number) {
  DocContainer* c = Container();
  return c && number >= 1 ? Doc_GetPage(c, number - 1) : nullptr;
}

// The popup placed so that the item of the current choice (command
// current) opens under the pointer; the chosen command or 0.
unsigned Track(CMenu& menu, CTRVDialog* dialog, unsigned id, unsigned current) {
  QWidget* button = dialog->GetDlgItemWidget(id);
  QPoint at = button ? button->mapToGlobal(QPoint(0, 0)) : QCursor::pos();
  // The popup starts 10 pixels left of the pointer, level with the top of the button. The loop
  // then raises it by the top of the current item: if that item lies 44 pixels down the menu, the
  // menu opens 44 pixels higher. When no item has the current command, the menu stays level with
  // the button.
  at.setX(QCursor::pos().x() - 10);
  QMenu* popup = menu.GetSafeHmenu();
  for (int row = 0; popup && row < menu.GetMenuItemCount(); ++row) {
    if (menu.GetMenuItemID(row) != current) continue;
    at.ry() -= popup->actionGeometry(popup->actions().value(row)).top();
    break;
  }
  // The chosen command comes back as the result, with 0 for a menu that was dismissed. The dialog
  // is the owner, so its OnMenuSelect hears of highlighted items in the meantime.
  return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x(), at.y(), dialog);
}

}  // namespace

// A result of 0 means that the field has no control of its own. A field chosen by radio buttons
// maps to the first button of its group, and the others follow at the next ids, so those ids must
// stay consecutive.
uint16_t PropButtonPages_FieldToControl(int32_t page, int32_t field) {
  switch (page) {
    case kPropPageAnimation:
      return PropAnimationPage::FieldControl(page, field);
    case kPropPageHideShow:
      return field == kPropHideShowAction   ? kPropCtlHideShowFirst
             : field == kPropHideShowSelect ? kPropCtlHideShowSelect
             : field == kPropHideShowFade   ? kPropCtlHideShowFade
                                            : 0;
    case kPropPageMove:
      return field == kPropMoveSpeed     ? kPropCtlMoveSpeed
             : field == kPropMoveToFirst ? kPropCtlMoveFollow
                                         : 0;
    case kPropPageScroll:
      return field == kPropScrollCentre ? kPropCtlScrollTopLeft : 0;
    case kPropPageLink:
      // The page and the target are the page's own menus.
      return field == kPropLinkToUrl ? kPropCtlLinkToPage
             : field == kPropLinkUrl ? kPropCtlLinkUrl
                                     : 0;
    case kPropPagePresentation: {
      // Indexed by field, so the entries must stand in the order of the presentation field
      // numbers.
      static const uint16_t kControls[kPropPresentFieldCount] = {
          kPropCtlPresentAtOnce,      kPropCtlPresentDeselect, kPropCtlPresentStop,
          kPropCtlPresentErase,       kPropCtlPresentEndLast,  kPropCtlPresentEndSeconds,
          kPropCtlPresentPauseSeconds};
      return field >= 0 && field < kPropPresentFieldCount ? kControls[field] : 0;
    }
    default:
      return 0;
  }
}

// The caller receives a new page, or null for a page type that is not a button page. For the
// animation page the pointer passed as fields must be that of an AnimPage, since it is cast back
// to one here.
TRVPropPage* PropButtonPages_Create(int32_t page, PropSheetRecord* record, BoundField* fields) {
  switch (page) {
    case kPropPageAnimation:
      return new PropAnimationPage(reinterpret_cast<AnimPage*>(fields), kPropPageAnimation);
    case kPropPageHideShow:
      return new PropHideShowButtonPage(record, fields);
    case kPropPageMove:
      return new PropMoveButtonPage(record, fields);
    case kPropPageScroll:
      return new PropButtonPage(record, fields);
    case kPropPageLink:
      return new PropLinkButtonPage(record, fields);
    case kPropPagePresentation:
      return new PropPresentButtonPage(record, fields);
    default:
      return nullptr;
  }
}

// ------------------------------------------------------------------ hide/show

IMPLEMENT_DYNAMIC(PropHideShowButtonPage, TRVPropPage)

PropHideShowButtonPage::PropHideShowButtonPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropHideShow, fields, record, PropButtonPages_FieldToControl,
                  kPropPageHideShow, kPropHideShowFieldCount) {}

// On a load the base sets the radio buttons first; asking for their state before that would enable
// the select box by the old choice. A save changes nothing on screen.
void PropHideShowButtonPage::DoDataExchange(CDataExchange* dx) {
  TRVPropPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) OnActionRadio();
}

void PropHideShowButtonPage::OnActionRadio() {
  // Selecting the objects follows showing them.
  const unsigned hide = kPropCtlHideShowFirst + 1;
  // The middle one of the three action buttons is the hide choice. The select box is greyed for it
  // and usable for the other two.
  EnableControl(kPropCtlHideShowSelect, IsDlgButtonChecked(hide) != 1);
}

bool PropHideShowButtonPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // A nonzero lParam marks a message from a control, as opposed to a menu command. The base
  // handles the click first, then the dependent box is updated.
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && id >= kPropCtlHideShowFirst &&
      id <= kPropCtlHideShowFirst + 2) {
    TRVPropPage::OnCommand(wParam, lParam);
    OnActionRadio();
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// ----------------------------------------------------------------------- move

IMPLEMENT_DYNAMIC(PropMoveButtonPage, TRVPropPage)

PropMoveButtonPage::PropMoveButtonPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropMove, fields, record, PropButtonPages_FieldToControl,
                  kPropPageMove, kPropMoveFieldCount) {}

bool PropMoveButtonPage::OnInitDialog() {
  // The list is filled before the base sets up the page, so that there are items to select when
  // the speed is loaded. Items 4 to 7 of the string group become list indexes 0 to 3.
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kPropCtlMoveSpeed))) {
    for (int32_t i = 0; i < 4; ++i) {
      char text[256];
      Win_LoadGroupStringN(kStrGroupDialogs, kStrItemMoveSpeeds + i, text,
                           static_cast<int32_t>(sizeof text));
      combo->addItem(Cp1253_ToQString(text));
    }
  }
  return TRVPropPage::OnInitDialog();
}

void PropMoveButtonPage::DoDataExchange(CDataExchange* dx) {
  TRVPropPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) OnSelChangeSpeed();
}

void PropMoveButtonPage::OnSelChangeSpeed() {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kPropCtlMoveSpeed));
  // A move at once has no moving destination to follow.
  const bool atOnce = combo && combo->currentIndex() == kButtonMoveAtOnce;
  EnableControl(kPropCtlMoveFollow, !atOnce);
  EnableControl(kPropCtlMoveFollow + 1, !atOnce);
}

bool PropMoveButtonPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && LowWord(wParam) == kPropCtlMoveSpeed && HighWord(wParam) == CBN_SELCHANGE) {
    OnSelChangeSpeed();
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// --------------------------------------------------------------------- scroll

IMPLEMENT_DYNAMIC(PropButtonPage, TRVPropPage)

PropButtonPage::PropButtonPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropScroll, fields, record, PropButtonPages_FieldToControl,
                  kPropPageScroll, kPropScrollFieldCount) {}

// ----------------------------------------------------------------------- link

IMPLEMENT_DYNAMIC(PropLinkButtonPage, TRVPropPage)

PropLinkButtonPage::PropLinkButtonPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropLink, fields, record, PropButtonPages_FieldToControl,
                  kPropPageLink, kPropLinkFieldCount) {}

QWidget* PropLinkButtonPage::CreateControl(const DlgControl& c, QWidget* parent) {
  // These two buttons report a press as their id plus kMenuButtonCommandOffset, which OnCommand
  // turns into the page menu or the target menu.
  if (c.id == kPropCtlLinkPage || c.id == kPropCtlLinkTarget) {
    // Without items: a press asks the page for its menu.
    return new CMenuButton(this, c.id, QString::fromUtf8(c.text), parent);
  }
  return TRVPropPage::CreateControl(c, parent);
}

// In a document of one page there is no other page to link to. A note then takes the place of the
// page and target menus, and the choice of linking to a page is greyed.
void PropLinkButtonPage::ApplyOnePage() {
  const bool several = PageCount() > 1;
  ShowControl(kPropCtlLinkOnePage, !several);
  for (unsigned id : {kPropCtlLinkPage, kPropCtlLinkTarget, kPropCtlLinkTargetCaption}) {
    ShowControl(id, several);
  }
  if (!several) EnableControl(kPropCtlLinkToPage, false);
}

void PropLinkButtonPage::CaptionPage() {
  SetDlgItemText(kPropCtlLinkPage, m_page == 0 ? ResString(kStrNoPage) : PageName(m_page));
}

// Ordinal 0, a missing page and an ordinal without a target all show the "no target" text. This
// sets the caption and leaves the stored ordinal as it is.
void PropLinkButtonPage::CaptionTarget() {
  SketchObject* target =
      m_ordinal > 0 ? PropSheet_LinkTargetAt(PageOf(m_page), m_ordinal) : nullptr;
  SetDlgItemText(kPropCtlLinkTarget, target ? ButtonLabel(target) : ResString(kStrNoTarget));
}

bool PropLinkButtonPage::OnInitDialog() {
  const bool result = TRVPropPage::OnInitDialog();
  ApplyOnePage();
  return result;
}

void PropLinkButtonPage::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    TRVPropPage::DoDataExchange(dx);
    // No control holds these two values, so they are written back by hand after the base has saved
    // the mapped fields.
    m_fields[kPropLinkPage].value.i = m_page;
    m_fields[kPropLinkTarget].value.i = m_ordinal;
    return;
  }
  m_page = m_fields[kPropLinkPage].value.i;
  m_ordinal = m_fields[kPropLinkTarget].value.i;
  // Filling the address box can raise a change notice, which OnCommand would take for typing and
  // answer by switching the link to the address. The flag stays up until both the fields and the
  // dependent states are in place.
  m_loading = true;
  TRVPropPage::DoDataExchange(dx);
  if (PageCount() > 1) CaptionPage();
  CaptionTarget();
  if (m_fields[kPropLinkToUrl].value.i == 1) {
    OnLinkToUrl();
  } else {
    OnLinkToPage();
  }
  // Repeated on each load, after the exchange and the branch above; ApplyOnePage runs once, when
  // the page is set up.
  if (PageCount() <= 1) EnableControl(kPropCtlLinkToPage, false);
  m_loading = false;
}

void PropLinkButtonPage::OnLinkToPage() {
  // The address typed so far is kept: a disabled box is not read.
  QWidget* url = GetDlgItemWidget(kPropCtlLinkUrl);
  // During a load this save must not run, as it would write half-loaded controls back over the
  // fields. Otherwise it has to come before the box is disabled.
  if (!m_loading && url && url->isEnabled()) UpdateData(true);
  EnableControl(kPropCtlLinkUrl, false);
  EnableControl(kPropCtlLinkPage, true);
  EnableControl(kPropCtlLinkTarget, true);
  // The two radios stand apart in the tab order, so neither clears the
  // other by itself.
  CheckRadioButton(kPropCtlLinkToPage, kPropCtlLinkToUrl, kPropCtlLinkToPage);
}

void PropLinkButtonPage::OnLinkToUrl() {
  EnableControl(kPropCtlLinkUrl, true);
  EnableControl(kPropCtlLinkPage, false);
  EnableControl(kPropCtlLinkTarget, false);
  CheckRadioButton(kPropCtlLinkToPage, kPropCtlLinkToUrl, kPropCtlLinkToUrl);
}

void PropLinkButtonPage::OnPageMenu() {
  DocContainer* c = Container();
  if (!c) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // The greyed entry appears while no page is chosen and gives Track a row for that state. Real
  // pages use their number as the command, and the front page is left out: with page 1 of 3 in
  // front, the menu offers commands 2 and 3.
  if (m_page == 0) menu.AppendMenu(MF_STRING | MF_GRAYED, kPropLinkMenuNone, ResString(kStrNoPage));
  const int32_t front = Doc_CurrentPageIndex(c);
  for (int32_t i = 0; i < Doc_PageCount(c); ++i) {
    if (i != front) menu.AppendMenu(MF_STRING, static_cast<uintptr_t>(i + 1), PageName(i + 1));
  }
  // The target page shows while the menu runs; the front page comes back.
  if (m_page > 0) Doc_GoToPage(c, m_page - 1);
  // While this is set, OnMenuSelect turns the document to the page under the highlight.
  m_trackingPages = true;
  const unsigned chosen =
      Track(menu, this, kPropCtlLinkPage, m_page > 0 ? static_cast<unsigned>(m_page) : 0);
  m_trackingPages = false;
  // The front page returns whatever the outcome, hence before the test that may leave early.
  Doc_GoToPage(c, front);
  if (chosen == 0 || chosen == kPropLinkMenuNone || static_cast<int32_t>(chosen) == m_page) return;
  m_page = static_cast<int32_t>(chosen);
  // Ordinals count the targets within one page, so the old one means nothing on a new page.
  // Choosing the same page again returns above and keeps the target.
  m_ordinal = 0;
  CaptionPage();
  CaptionTarget();
}

void PropLinkButtonPage::OnTargetMenu() {
  Sketch* page = PageOf(m_page);
  // A page can come only from a container, so past this test the container used below is not null.
  if (!page) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // "No target" has a command of its own because 0 already means a dismissed menu. The first
  // clears the ordinal, the second leaves it unchanged.
  menu.AppendMenu(MF_STRING, kPropLinkMenuNone, ResString(kStrNoTarget));
  for (int32_t i = 1, n = PropSheet_LinkTargetCount(page); i <= n; ++i) {
    menu.AppendMenu(MF_STRING, static_cast<uintptr_t>(i),
                    ButtonLabel(PropSheet_LinkTargetAt(page, i)));
  }
  // The target page shows, as the current sketch, while the menu runs.
  DocContainer* c = Container();
  const int32_t front = Doc_CurrentPageIndex(c);
  Doc_GoToPage(c, m_page - 1);
  Sketch* previous = nullptr;
  Doc_SetCurrentSketch(page, &previous);
  m_trackingTargets = true;
  const unsigned chosen =
      Track(menu, this, kPropCtlLinkTarget,
            m_ordinal > 0 ? static_cast<unsigned>(m_ordinal) : kPropLinkMenuNone);
  m_trackingTargets = false;
  // The highlight is removed while the target page is still the current sketch, so its redraw
  // falls on the page that shows it. The sketch and then the front page are restored in the
  // reverse order of their change.
  SetHot(nullptr);
  Doc_SetCurrentSketch(previous, nullptr);
  Doc_GoToPage(c, front);
  if (chosen == 0) return;
  m_ordinal = chosen == kPropLinkMenuNone ? 0 : static_cast<int32_t>(chosen);
  CaptionTarget();
}

// At most one object is highlighted at a time, and m_hot remembers it so that its mark can be
// removed. A target that is hidden or no longer exists gets no mark and leaves m_hot null. Moving
// within the same item returns at once and causes no redraw.
void PropLinkButtonPage::SetHot(SketchObject* target) {
  if (target == m_hot) return;
  if (m_hot) {
    // Clears the highlight bit alone and keeps the object's other colour states.
    m_hot->colourState &= static_cast<uint8_t>(~kColourStateHighlighted);
    Sketch_InvalidateObject(m_hot);
  }
  m_hot = nullptr;
  if (target && target->exists && target->hiddenState == kHiddenShown) {
    target->colourState |= kColourStateHighlighted;
    Sketch_InvalidateObject(target);
    m_hot = target;
  }
  ViewBuf_RedrawDirty(1);
}

void PropLinkButtonPage::OnMenuSelect(unsigned itemId, unsigned flags, CMenu* menu) {
  TRVPropPage::OnMenuSelect(itemId, flags, menu);
  // Leaving the items, or reaching the "no target" entry, counts as no item. The target menu then
  // drops its highlight, while the page menu goes on showing the last page visited.
  const bool item = menu && (flags & MF_HILITE) && itemId != kPropLinkMenuNone && itemId > 0;
  DocContainer* c = Container();
  if (m_trackingPages && item && c && static_cast<int32_t>(itemId) <= Doc_PageCount(c)) {
    Doc_GoToPage(c, static_cast<int32_t>(itemId) - 1);
  } else if (m_trackingTargets) {
    SetHot(item ? PropSheet_LinkTargetAt(PageOf(m_page), static_cast<int32_t>(itemId)) : nullptr);
  }
}

bool PropLinkButtonPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  if (lParam != 0 && code == BN_CLICKED && id == kPropCtlLinkToPage) {
    TRVPropPage::OnCommand(wParam, lParam);
    OnLinkToPage();
    return true;
  }
  if (lParam != 0 && code == BN_CLICKED && id == kPropCtlLinkToUrl) {
    TRVPropPage::OnCommand(wParam, lParam);
    OnLinkToUrl();
    return true;
  }
  if (lParam != 0 && code == EN_CHANGE && id == kPropCtlLinkUrl) {
    // Typing an address makes the link one to it.
    if (!m_loading && IsDlgButtonChecked(kPropCtlLinkToUrl) != 1) {
      OnLinkToUrl();
      UpdateData(true);
    }
    return true;
  }
  if (id == kPropCtlLinkPage + kMenuButtonCommandOffset) {
    OnPageMenu();
    return true;
  }
  if (id == kPropCtlLinkTarget + kMenuButtonCommandOffset) {
    OnTargetMenu();
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}

// --------------------------------------------------------------- presentation

IMPLEMENT_DYNAMIC(PropPresentButtonPage, TRVPropPage)

PropPresentButtonPage::PropPresentButtonPage(PropSheetRecord* record, BoundField* fields)
    : TRVPropPage(kDlgTemplatePropPresent, fields, record, PropButtonPages_FieldToControl,
                  kPropPagePresentation, kPropPresentFieldCount) {
  SetNumericEntries({kPropCtlPresentEndSeconds, kPropCtlPresentPauseSeconds});
}

void PropPresentButtonPage::DoDataExchange(CDataExchange* dx) {
  TRVPropPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) ShowByChoices();
}

// Works from the fields and not from the controls, so the fields must be up to date when it is
// called. A sequence shows the pause controls; otherwise the three ways of ending appear, and the
// seconds box joins them for end choice 2. With end choice 2 stored but a sequence chosen, the
// seconds box stays hidden.
void PropPresentButtonPage::ShowByChoices() {
  const BoundField* f = m_fields;
  const bool sequence = f[kPropPresentSequence].value.i == 1;
  for (unsigned id :
       {kPropCtlPresentPauseGroup, kPropCtlPresentPauseSeconds, kPropCtlPresentPauseUnit}) {
    ShowControl(id, sequence);
  }
  // The explicit unsigned values give the braced list a single element type, which the loop needs.
  for (unsigned id : {unsigned{kPropCtlPresentEndGroup}, kPropCtlPresentEndLast + 0u,
                      kPropCtlPresentEndLast + 1u, kPropCtlPresentEndLast + 2u}) {
    ShowControl(id, !sequence);
  }
  const bool timed = !sequence && f[kPropPresentEnd].value.i == 2;
  ShowControl(kPropCtlPresentEndSeconds, timed);
  ShowControl(kPropCtlPresentEndUnit, timed);
  // The enabled flag of the sequence field decides here whether the first way of ending can be
  // chosen. Without the flag that button is greyed and the kPropCtlPresentSingle control appears.
  const bool several = (f[kPropPresentSequence].flags & kFieldEnabled) != 0;
  EnableControl(kPropCtlPresentEndLast, several);
  ShowControl(kPropCtlPresentSingle, !several);
}

bool PropPresentButtonPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const bool option = (id >= kPropCtlPresentAtOnce && id <= kPropCtlPresentAtOnce + 1) ||
                      (id >= kPropCtlPresentEndLast && id <= kPropCtlPresentEndLast + 2);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED && option) {
    TRVPropPage::OnCommand(wParam, lParam);
    // The save brings the new choice into the fields, and the load that follows runs ShowByChoices
    // on them. If the save fails, the load is skipped and what the user typed stays on screen.
    if (UpdateData(true)) UpdateData(false);
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}
