/*
 * Runs the animation page of a property sheet: a list of targets, and one set of controls that
 * shows the fields of whichever target is selected. Choices arrive in OnCommand, which starts a
 * save or load pass. ExchangeBoundFields then moves values between controls and fields, and calls
 * Anim_ExchangeFields where the selected target or its values call for it. After a pass the
 * visible controls, button captions and target descriptions are refreshed from the fields. The
 * page also enlarges its sheet while active, and keeps the selected target as the hot object until
 * it is left or destroyed.
 */
#include "dialogs/anim_page_qt.h"

#include "dialogs/menu_button_qt.h"
#include "engine/doc/picking.h"
#include "interact/motion.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "resources/dialog_templates.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace fw;

namespace {

constexpr int32_t kAnimStrings = 17;
constexpr int kGrowMargin = 14;

// The kAnimCap constants are bit numbers, not masks, so they must pass through here before being
// tested against the caps field.
int32_t Bit(int32_t n) {
  return static_cast<int32_t>(1u << n);
}

// Controls bound to no field: shown when the target's flags hold one of
// their bits.
struct CapControl {
  unsigned id;
  int32_t mask;
};
// One matching bit is enough to show a control. For 1314 and 1327 this is only the first
// condition, as ShowByCapabilities may hide them again.
const CapControl kCapControls[] = {
    // id   mask
    {1329, Bit(kAnimCapDirection) | Bit(kAnimCapTurnDirection) | Bit(kAnimCapValueDirection)},
    {1324, Bit(kAnimCapRange)},
    {1312, Bit(kAnimCapPerSecond) | Bit(kAnimCapEvery)},
    {1314, Bit(kAnimCapPerSecond) | Bit(kAnimCapEvery) | Bit(kAnimCapSeconds)},
    {1327, Bit(kAnimCapPerSecond) | Bit(kAnimCapEvery) | Bit(kAnimCapSeconds)},
    {1326, Bit(kAnimCapSeconds)},
    {1325, Bit(kAnimCapPerSecond) | Bit(kAnimCapEvery) | Bit(kAnimCapSeconds)},
    {1316, Bit(kAnimCapRange)},
    {1318, Bit(kAnimCapRange)},
    {1320, Bit(kAnimCapSpeed)},
    {1321, Bit(kAnimCapSpeed)},
    {1309, Bit(kAnimCapSeconds) | Bit(kAnimCapRandomInRange)},
    {1328, Bit(kAnimCapFreeNote)},
    {1331, Bit(kAnimCapUnitNote)},
    {1332, Bit(kAnimCapParentsNote)},
};

QString GroupString(int32_t item) {
  char text[256];
  Win_LoadGroupStringN(kAnimStrings, item, text, static_cast<int32_t>(sizeof text));
  return Cp1253_ToQString(text);
}

// The direction rows: forward, backward (turning ones on a circle), back
// and forth, random.
QStringList DirectionItems(int32_t caps) {
  // Row order matters, because a row's index is what the direction field stores. Turning changes
  // only the wording of rows 0 and 1, so a stored index keeps its meaning.
  const bool turning = (caps & Bit(kAnimCapTurnDirection)) != 0;
  return {GroupString(turning ? 80 : 78), GroupString(turning ? 81 : 79), GroupString(82),
          GroupString(83)};
}

QStringList SpeedItems() {
  return {GroupString(0), GroupString(1), GroupString(2), GroupString(3)};
}

}  // namespace

IMPLEMENT_DYNAMIC(PropAnimationPage, TRVPropPage)

PropAnimationPage::PropAnimationPage(AnimPage* page, int pageType)
    : TRVPropPage(kDlgTemplateAnimation, page->fields, page, FieldControl, pageType,
                  kAnimFieldCount),
      m_page(page) {
  SetNumericEntries(
      {kAnimCtlChangeBy, kAnimCtlSeconds, kAnimCtlRangeFrom, kAnimCtlRangeTo, kAnimCtlSpeedValue});
}

PropAnimationPage::~PropAnimationPage() {
  Pick_SetHotObject(nullptr);
}

// Fields without a control of their own, such as the selected target and the caps, answer 0. The
// discrete field is bound to the Continuous button; the Discrete button has no case here and is
// only watched in OnCommand.
uint16_t PropAnimationPage::FieldControl(int32_t, int32_t field) {
  switch (field) {
    case kAnimFieldDirection:
      return kAnimCtlDirection;
    case kAnimFieldSpeedPreset:
      return kAnimCtlSpeedPreset;
    case kAnimFieldSpeedValue:
      return kAnimCtlSpeedValue;
    case kAnimFieldOnce:
      return kAnimCtlOnce;
    case kAnimFieldDiscrete:
      return kAnimCtlContinuous;
    case kAnimFieldChangeBy:
      return kAnimCtlChangeBy;
    case kAnimFieldSeconds:
      return kAnimCtlSeconds;
    case kAnimFieldRangeFrom:
      return kAnimCtlRangeFrom;
    case kAnimFieldRangeTo:
      return kAnimCtlRangeTo;
    default:
      return 0;
  }
}

QWidget* PropAnimationPage::CreateControl(const DlgControl& c, QWidget* parent) {
  if (c.id == kAnimCtlDirection || c.id == kAnimCtlSpeedPreset) {
    auto* b = new CMenuButton(this, c.id, QString::fromUtf8(c.text), parent);
    b->m_nFirstItemId = c.id == kAnimCtlDirection ? kAnimDirectionMenuFirst : kAnimSpeedMenuFirst;
    // Only the speed rows are fixed. The direction rows depend on the target's caps, so
    // ShowByCapabilities fills them in.
    if (c.id == kAnimCtlSpeedPreset) b->m_items = SpeedItems();
    return b;
  }
  if (c.id == kAnimCtlTargets) {
    // Every change of the current row, by mouse or keys, selects a target.
    auto* list = new QListWidget(parent);
    QObject::connect(list, &QListWidget::currentRowChanged,
                     [this, list]() { NotifyControl(kAnimCtlTargets, LBN_SELCHANGE, list); });
    return list;
  }
  return TRVPropPage::CreateControl(c, parent);
}

bool PropAnimationPage::OnInitDialog() {
  // The selection counts from 1, with 0 for none, and p1 holds the number of targets. A page that
  // has targets therefore opens on the first.
  if (m_page->fields[kAnimFieldSelected].value.i == 0 && m_page->fields[kAnimFieldSelected].p1 > 0)
    m_page->fields[kAnimFieldSelected].value.i = 1;
  // The labels' mnemonics show underlined, as their controls' buddies.
  for (const auto& [label, control] : {std::pair{1329u, 1330u}, std::pair{1321u, 1322u}}) {
    if (auto* l = qobject_cast<QLabel*>(GetDlgItemWidget(label)))
      l->setBuddy(GetDlgItemWidget(control));
  }
  FillTargets();
  const bool ok = TRVPropPage::OnInitDialog();
  GrowSheet();
  return ok;
}

bool PropAnimationPage::OnSetActive() {
  // Leaving the page cleared the hot object; this sets it again and renews the descriptions.
  DescribeTargets();
  if (!TRVPropPage::OnSetActive()) return false;
  GrowSheet();
  return true;
}

bool PropAnimationPage::OnKillActive() {
  // When the base refuses to let the page go, the growth and the hot object must stay as they are.
  if (!TRVPropPage::OnKillActive()) return false;
  auto* sheet = dynamic_cast<CPropertySheet*>(GetSheet());
  // Width alone counts as growth too.
  if (sheet && (m_grownX > 0 || m_grownY > 0)) sheet->GrowBy(-m_grownX, -m_grownY);
  // Zero tells GrowSheet that nothing is added at present, so the next activation measures and
  // grows again.
  m_grownX = 0;
  m_grownY = 0;
  Pick_SetHotObject(nullptr);
  return true;
}

void PropAnimationPage::GrowSheet() {
  auto* sheet = dynamic_cast<CPropertySheet*>(GetSheet());
  QWidget* box = GetDlgItemWidget(kAnimCtlValueBox);
  // Growth already in place ends the call, so running from both OnInitDialog and OnSetActive
  // cannot enlarge the sheet twice.
  if (!sheet || !box || m_grownX > 0 || m_grownY > 0) return;
  // The value box with a margin of 14 pixels inside the page area.
  const QSize area = sheet->PageAreaSize();
  const QRect r = box->geometry();
  // With the box's right edge at 300 and a page area 290 wide, the sheet grows by 300 - 290 + 14 =
  // 24; from a width of 314 on it grows by 0.
  m_grownX = std::max(0, r.x() + r.width() - area.width() + kGrowMargin);
  m_grownY = std::max(0, r.y() + r.height() - area.height() + kGrowMargin);
  if (m_grownX > 0 || m_grownY > 0) sheet->GrowBy(m_grownX, m_grownY);
}

void PropAnimationPage::FillTargets() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kAnimCtlTargets));
  if (list == nullptr) return;
  list->clear();
  for (int32_t i = 1; i <= m_page->fields[kAnimFieldSelected].p1; ++i) list->addItem(QString());
  DescribeTargets();
}

void PropAnimationPage::DescribeTargets() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kAnimCtlTargets));
  if (list == nullptr) return;
  for (int i = 0; i < list->count(); ++i) {
    char text[512];
    Anim_DescribeTarget(m_page, i + 1, text, static_cast<int32_t>(sizeof text));
    list->item(i)->setText(Cp1253_ToQString(text));
  }
  // Without the blocker, setting the row would send LBN_SELCHANGE to OnCommand as if the user had
  // picked a target. A selection of 0 becomes row -1, which leaves no row current.
  const QSignalBlocker quiet(list);
  const int32_t selected = m_page->fields[kAnimFieldSelected].value.i;
  list->setCurrentRow(selected - 1);
  const auto targets = static_cast<ObjList>(m_page->fields[kAnimFieldTargets].value.i);
  Pick_SetHotObject(selected > 0 ? static_cast<SketchObject*>(
                                       ObjList_At(targets, static_cast<uint32_t>(selected - 1)))
                                 : nullptr);
}

bool PropAnimationPage::ExchangeBoundFields(CDataExchange* dx) {
  BoundField* f = m_page->fields;
  if (!dx->m_bSaveAndValidate) {
    // The fields must hold the newly selected target before the base class copies them into the
    // controls.
    if (f[kAnimFieldSelected].value.i != f[kAnimFieldShown].value.i) Anim_ExchangeFields(m_page);
    const bool ok = TRVPropPage::ExchangeBoundFields(dx);
    ShowByCapabilities();
    return ok;
  }
  // Saving goes the other way: the controls are validated and stored first, and a failure leaves
  // the target untouched. With no target shown there is nothing further to pass on.
  if (!TRVPropPage::ExchangeBoundFields(dx)) return false;
  if (f[kAnimFieldShown].value.i == 0) return true;
  if (Anim_ExchangeFields(m_page)) {
    // The reload calls the base version directly, so Anim_ExchangeFields does not run a second
    // time.
    CDataExchange reload(this, false);
    TRVPropPage::ExchangeBoundFields(&reload);
  }
  ShowByCapabilities();  // the menu buttons' captions follow every choice
  DescribeTargets();
  return true;
}

void PropAnimationPage::ShowByCapabilities() {
  const BoundField* f = m_page->fields;
  const int32_t caps = f[kAnimFieldCaps].value.i;
  // This pass must come first, since it can show both 1314 and 1327. The steps below then leave at
  // most one: 1314 for a discrete value of 0, 1327 for 1, and neither when that field is not
  // shown.
  for (const CapControl& c : kCapControls) ShowControl(c.id, (caps & c.mask) != 0);
  // "units per" belongs to one way of changing: its radio must show.
  const bool steps = (f[kAnimFieldDiscrete].flags & kFieldShown) != 0;
  if (steps) {
    if (f[kAnimFieldDiscrete].value.i == 1) ShowControl(1314, false);
    if (f[kAnimFieldDiscrete].value.i == 0) ShowControl(1327, false);
  } else {
    ShowControl(1314, false);
    ShowControl(1327, false);
  }
  if (auto* b = dynamic_cast<CMenuButton*>(GetDlgItemWidget(kAnimCtlDirection))) {
    b->m_items = DirectionItems(caps);
    const int32_t d = f[kAnimFieldDirection].value.i;
    // An index outside the rows leaves the caption as it was.
    if (d >= 0 && d < b->m_items.size()) b->setText(b->m_items[d]);
  }
  if (auto* b = dynamic_cast<CMenuButton*>(GetDlgItemWidget(kAnimCtlSpeedPreset))) {
    const int32_t s = f[kAnimFieldSpeedPreset].value.i;
    if (s >= 0 && s < b->m_items.size()) b->setText(b->m_items[s]);
  }
}

void PropAnimationPage::ChoiceChanged() {
  UpdateData(true);
}

bool PropAnimationPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  BoundField* f = m_page->fields;
  // A menu row k is command first + 2 + k.
  if (id >= kAnimSpeedMenuFirst + 2 && id < kAnimSpeedMenuFirst + 6) {
    // Typed entries are stored before the choice is applied. If one is invalid the choice is
    // dropped, yet the command still counts as handled.
    if (!UpdateData(true)) return true;
    // Command first + 3, for instance, gives row 1.
    f[kAnimFieldSpeedPreset].value.i = static_cast<int32_t>(id - kAnimSpeedMenuFirst - 2);
    ChoiceChanged();
    return true;
  }
  if (id >= kAnimDirectionMenuFirst + 2 && id < kAnimDirectionMenuFirst + 6) {
    if (!UpdateData(true)) return true;
    f[kAnimFieldDirection].value.i = static_cast<int32_t>(id - kAnimDirectionMenuFirst - 2);
    ChoiceChanged();
    return true;
  }
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED &&
      (id == kAnimCtlOnce || id == kAnimCtlContinuous || id == kAnimCtlDiscrete)) {
    ChoiceChanged();
    return true;
  }
  if (lParam != 0 && id == kAnimCtlTargets && HighWord(wParam) == LBN_SELCHANGE) {
    // The clicked row is read before saving, because a successful save runs DescribeTargets, which
    // sets the list back to the stored selection.
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kAnimCtlTargets));
    // The shown target's fields are stored first; an invalid one keeps it.
    const int row = list ? list->currentRow() : -1;
    if (!UpdateData(true)) {
      // Puts the list back on the target whose entries were refused.
      DescribeTargets();
      return true;
    }
    if (row >= 0) f[kAnimFieldSelected].value.i = row + 1;
    // The selection now differs from the shown target, so this load pass exchanges the fields.
    // Clicking row 2 while target 1 shows stores 3 and then loads the third target.
    UpdateData(false);
    return true;
  }
  return TRVPropPage::OnCommand(wParam, lParam);
}
