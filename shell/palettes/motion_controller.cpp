/*
 * Builds the motion palette, a toolbar with four image buttons and four embedded widgets, and
 * keeps it in step with the motions of the active sketch. Clicks, typed speeds and the target menu
 * become engine commands or a new selection, run inside a DocSketchScope. The way back is
 * UpdateControl, which takes a control index, asks the engine for that control's state and
 * repaints it. The two directions meet in the speed field, where m_editing keeps updates from
 * overwriting what the user types. CreatePalette must succeed before the handlers run, since they
 * use the widgets it makes.
 */
#include "shell/palettes/motion_controller.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/menu_button_qt.h"
#include "dialogs/numeric_entry.h"
#include "engine/base/objlist.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/ui_items.h"
#include "platform/cp1253.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "shell/app/app_classes.h"
#include "shell/palettes/text_palette.h"
#include "text/desc.h"
#include "text/labels.h"

using namespace fw;

namespace {

// Width of the target button in pixels. The speed row is fitted to it as well: CreatePalette gives
// the field what the label and spin leave over.
constexpr int kTargetWidth = 169;
constexpr int kControlHeight = 22;
constexpr int kSpinWidth = 13;
// Pixels of the target button that its caption may not use, which leaves 169 - 28 = 141 for text.
constexpr int kCaptionMargin = 28;
constexpr int kMaxTargetText = 40;
// Menu item ids of the targets start here, well above 0, so a menu closed without a choice is told
// apart from the first target.
constexpr unsigned kTargetItemBase = 4096;
constexpr int32_t kMotionUiGroup = 8;
constexpr int32_t kControlCount = 8;
constexpr uint32_t kStrSpeed = 1374;
constexpr uint32_t kStrChooseTarget = 1200;
constexpr uint32_t kStrTargetAll = 1201;
constexpr uint32_t kStrTargetNothing = 1202;
constexpr uint32_t kStrTargetPrefix = 1203;

// Control index -> control id.
constexpr unsigned kControlIds[kControlCount] = {
    kMotionPlay, kMotionStop,       kMotionPause,        kMotionSpin,
    kMotionSpin, kMotionSpeedField, kMotionTargetButton, kMotionReverse};

// The slot order of the bar. The target, label, field and spin entries only reserve room;
// PlaceControls turns them into separators and moves a widget over each.
const unsigned kButtons[] = {kMotionTargetButton, ID_SEPARATOR,      kMotionPlay,  kMotionStop,
                             ID_SEPARATOR,        kMotionReverse,    kMotionPause, ID_SEPARATOR,
                             kMotionSpeedLabel,   kMotionSpeedField, kMotionSpin};
// These are positions in kButtons and must follow any change of its order, as must the literal
// slots 2, 3, 5 and 6 in CreatePalette.
constexpr int kSlotTarget = 0;
constexpr int kSlotLabel = 8;
constexpr int kSlotField = 9;
constexpr int kSlotSpin = 10;

// The motion engine's commands of the buttons.
int32_t CommandOf(unsigned id) {
  // An id without a command gives -1, which OnMotionButton tests before it calls the engine.
  switch (id) {
    case kMotionPlay:
      return kControllerPlay;
    case kMotionStop:
      return kControllerStop;
    case kMotionPause:
      return kControllerPause;
    case kMotionReverse:
      return kControllerReverse;
    default:
      return -1;
  }
}

// Taking the focus from the speed field raises its FocusOut, so this call also commits a typed
// speed through OnKillFocusSpeed.
void GiveFocusToMainWindow() {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->m_hWnd->setFocus();
}

// The capacity excludes the terminator: 40 makes a buffer of 41 bytes. The string is then cut at
// the first zero byte, so the unused tail does not reach the conversion.
QString TypeAndLabel(SketchObject* object, int capacity) {
  std::string text(size_t(capacity) + 1, '\0');
  Label_FormatTypeAndLabel(object, 0, 0, text.data(), capacity + 1, 1);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return Cp1253_ToQString(text.c_str());
}

QImage ControllerImages() {
  // Play, stop, reverse, pause: the slot order of the image buttons.
  const QSize size(33, 16);
  // Four cells of 33 by 16 make a strip of 132 by 16. The cell size must equal the image size
  // given to SetSizes, by which the bar cuts the strip.
  QImage strip(size.width() * 4, size.height(), QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Centre of cell i, from which the shapes are measured: cell 0 is at (16.5, 8) and cell 2 at
  // (82.5, 8).
  auto cell = [&](int i) {
    return QPointF(i * size.width() + size.width() / 2.0, size.height() / 2.0);
  };
  QPointF c = cell(0);
  p.drawPolygon(QPolygonF({c + QPointF(-5, -6), c + QPointF(7, 0), c + QPointF(-5, 6)}));
  c = cell(1);
  p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
  c = cell(2);
  p.drawPolygon(QPolygonF({c + QPointF(-9, 0), c + QPointF(-3, -6), c + QPointF(-3, 6)}));
  p.drawPolygon(QPolygonF({c + QPointF(9, 0), c + QPointF(3, -6), c + QPointF(3, 6)}));
  c = cell(3);
  p.drawRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12));
  p.drawRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12));
  return strip;
}

}  // namespace

// Speed field and spin events of the palette.
class MotionFilter : public QObject {
 public:
  // The parent is the Qt owner and deletes the filter; the palette pointer is only borrowed.
  MotionFilter(CMotionController* palette, QObject* parent) : QObject(parent), m_palette(palette) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_palette->SpeedField()) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        m_palette->OnSetFocusSpeed();
        break;
      case QEvent::FocusOut:
        m_palette->OnKillFocusSpeed();
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter applies as a focus loss does; Escape leaves the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
          // The focus change does the work through FocusOut. Returning true then keeps the key
          // from the line edit.
          GiveFocusToMainWindow();
          return true;
        }
        break;
      }
      default:
        break;
    }
    // Focus events are observed, not consumed: the line edit still needs them for its cursor and
    // selection.
    return false;
  }

 private:
  CMotionController* m_palette;
};

void CMotionTargetButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  // The caption starts near the left edge; the arrow sits at the right.
  QStyleOptionButton option;
  option.initFrom(this);
  if (isDown()) option.state |= QStyle::State_Sunken;
  // Only the bevel comes from the style, because a normal push button would centre its text. The
  // text rectangle ends 18 pixels before the right edge, clear of the arrow.
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
  style()->drawItemText(&p, rect().adjusted(6, 2, -18, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        palette(), isEnabled(), text(), QPalette::ButtonText);
  if (!m_bArrowShown) return;
  const int right = width();
  // The arrow sits in a box 14 high, centred. In a button of 169 by 22 the top is 4, so the
  // triangle spans x 154 to 162 and y 9 to 13.
  const int top = (height() - 14) / 2;
  QPainterPath arrow;
  arrow.moveTo(right - 15, top + 5);
  arrow.lineTo(right - 7, top + 5);
  arrow.lineTo(right - 11, top + 9);
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.fillPath(arrow, isEnabled() ? QColor(Qt::black)
                                : palette().color(QPalette::Disabled, QPalette::ButtonText));
}

CMotionController::CMotionController() = default;
CMotionController::~CMotionController() = default;

bool CMotionController::CreatePalette(CFrameWnd* frame) {
  if (!Create(frame, WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 0)) return false;
  SetBarStyle(GetBarStyle() | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC);
  SetSizes(CSize(40, 24), CSize(33, 16));
  SetBitmap(ControllerImages());
  if (!SetButtons(kButtons, static_cast<int>(std::size(kButtons)))) return false;
  // The last argument is the image's cell in ControllerImages, so reverse takes cell 2 and pause
  // cell 3 although the ids are listed otherwise there.
  SetButtonInfo(2, kMotionPlay, TBBS_BUTTON, 0);
  SetButtonInfo(3, kMotionStop, TBBS_BUTTON, 1);
  SetButtonInfo(5, kMotionReverse, TBBS_BUTTON, 2);
  SetButtonInfo(6, kMotionPause, TBBS_BUTTON, 3);
  SetWindowText(trv::StringOf(1199));

  const QFont gui = QApplication::font();
  m_target = new CMotionTargetButton(m_hWnd);
  m_target->setObjectName(QStringLiteral("target"));
  m_target->setFont(gui);
  m_target->setFixedSize(kTargetWidth, kControlHeight);
  // The string holds two parts split by a line feed; section 1 takes what follows it as the tip.
  // Without a line feed the tip is empty.
  m_target->setToolTip(trv::StringOf(kMotionTargetButton).section(QLatin1Char('\n'), 1));
  // Connected to pressed, not clicked, so the menu opens while the button is down. OnTargetMenu
  // must therefore raise the button again on each way out.
  QObject::connect(m_target, &QPushButton::pressed, [this] { OnTargetMenu(); });

  m_label = new QLabel(trv::StringOf(kStrSpeed), m_hWnd);
  m_label->setFont(gui);
  const QFontMetrics metrics(gui);
  m_label->setFixedSize(metrics.horizontalAdvance(m_label->text()), metrics.height() + 2);

  m_spin = new QWidget(m_hWnd);
  m_spin->setFixedSize(kSpinWidth, kControlHeight - 2);
  auto* column = new QVBoxLayout(m_spin);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_up = new QToolButton(m_spin);
  m_down = new QToolButton(m_spin);
  m_up->setObjectName(QStringLiteral("faster"));
  m_down->setObjectName(QStringLiteral("slower"));
  for (QToolButton* arrow : {m_up, m_down}) {
    arrow->setArrowType(arrow == m_up ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRepeat(true);
    arrow->setFixedSize(kSpinWidth, (kControlHeight - 2) / 2);
    // The arrows never take the focus themselves; OnSpin moves it to the main window after the
    // command.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setToolTip(trv::StringOf(kMotionSpin).section(QLatin1Char('\n'), 1));
    column->addWidget(arrow);
  }
  QObject::connect(m_up, &QToolButton::clicked, [this] { OnSpin(true); });
  QObject::connect(m_down, &QToolButton::clicked, [this] { OnSpin(false); });

  m_speed = new QLineEdit(m_hWnd);
  m_speed->setObjectName(QStringLiteral("speed"));
  QFont speedFont = gui;
  speedFont.setPixelSize(12);
  m_speed->setFont(speedFont);
  m_speed->setAlignment(Qt::AlignCenter);
  m_speed->setToolTip(trv::StringOf(kMotionSpeedField).section(QLatin1Char('\n'), 1));
  // Label, field and spin together are one pixel narrower than the target button. A label of 35
  // leaves 169 - 35 - 13 - 1 = 120 for the field.
  m_speed->setFixedSize(kTargetWidth - m_label->width() - kSpinWidth - 1,
                        QFontMetrics(speedFont).height() + 6);
  // Only the decimal separator, the digits, "." and "p" may be typed.
  QObject::connect(m_speed, &QLineEdit::textEdited, [this](const QString& text) {
    std::string bytes = Cp1253_FromQString(text);
    std::string allowed(1, Win_DecimalSeparator());
    allowed += "01234567890.p";
    // setText does not emit textEdited, so this correction cannot call the handler again.
    // OnEditValueChanged reads the field rather than the argument and so sees the filtered text.
    if (NumEntry_Filter(allowed, &bytes) > 0) m_speed->setText(Cp1253_ToQString(bytes.c_str()));
    OnEditValueChanged();
  });
  m_speed->installEventFilter(new MotionFilter(this, m_hWnd));
  PlaceControls();
  return true;
}

// Reserves each widget's width in the bar and moves the widget over its slot. It must run again
// whenever the button rectangles change, as OnSize and CalcDynamicLayout do.
void CMotionController::PlaceControls() {
  struct Slot {
    int index;
    unsigned id;
    QWidget* control;
  };
  const Slot places[] = {{kSlotTarget, kMotionTargetButton, m_target},
                         {kSlotLabel, kMotionSpeedLabel, m_label},
                         {kSlotField, kMotionSpeedField, m_speed},
                         {kSlotSpin, kMotionSpin, m_spin}};
  for (const Slot& s : places) {
    // The bar exists before its widgets do, so a layout during creation finds none to place.
    if (!s.control) continue;
    unsigned id = 0, style = 0;
    int image = 0;
    GetButtonInfo(s.index, id, style, image);
    // For a separator the image number is its width. The slot is written only when it differs, so
    // a repeated placement leaves the button data alone.
    if (!(style & TBBS_SEPARATOR) || image != s.control->width())
      SetButtonInfo(s.index, s.id, TBBS_SEPARATOR, s.control->width());
    CRect r;
    GetItemRect(s.index, &r);
    if (r.Width() <= 0) continue;
    // Centred in the slot, then adjusted by control. In a slot from 0 to 24 a target 22 high gets
    // y = 1, then 2 by the extra pixel; a label 17 high gets 24 - 1 - 17 - 3 = 3.
    int y = r.top + (r.Height() - s.control->height()) / 2;
    if (s.control == m_label) y = r.bottom - 1 - s.control->height() - 3;
    if (s.control == m_target || s.control == m_spin) ++y;
    s.control->move(s.control == m_spin ? r.left - 1 : r.left, y);
  }
}

// Flows the buttons into rows without splitting a group, and returns the size needed, borders
// included. With apply false it only measures and leaves the button rectangles untouched.
CSize CMotionController::GroupLayout(int width, bool apply) {
  const int inside = width - m_cxLeftBorder - m_cxRightBorder;
  const int rowHeight = m_sizeButton.cy;
  int x = 0;
  int y = m_cyTopBorder;
  int extent = 0;
  std::vector<CRect> rects(m_buttons.size());
  size_t i = 0;
  while (i < m_buttons.size()) {
    // The group: up to the next plain separator, which leads the next one.
    size_t end = i + 1;
    // A slot holding a widget has the separator style too, but keeps its own id, so it does not
    // end a group. Starting at i + 1 steps over the group's own leading separator.
    while (end < m_buttons.size() &&
           !(m_buttons[end].id == ID_SEPARATOR && (m_buttons[end].style & TBBS_SEPARATOR)))
      ++end;
    int groupWidth = 0;
    for (size_t k = i; k < end; ++k) groupWidth += ButtonWidth(m_buttons[k], true);
    size_t first = i;
    // The test on x keeps a group wider than the bar on the row it starts, instead of wrapping
    // forever onto empty rows. With 169 used and 200 inside, a group of 88 wraps, since 257
    // exceeds 200.
    if (x > 0 && x + groupWidth > inside) {
      // A new row without the group's leading separator.
      y += rowHeight + 6;
      x = 0;
      if (m_buttons[i].id == ID_SEPARATOR && (m_buttons[i].style & TBBS_SEPARATOR)) {
        // The dropped separator still gets a rectangle, of zero width at the start of the row, so
        // that each button has one to apply.
        rects[i] = CRect(m_cxLeftBorder, y, m_cxLeftBorder, y + rowHeight);
        groupWidth -= ButtonWidth(m_buttons[i], true);
        ++first;
      }
    }
    for (size_t k = first; k < end; ++k) {
      const int w = ButtonWidth(m_buttons[k], true);
      rects[k] = CRect(m_cxLeftBorder + x, y, m_cxLeftBorder + x + w, y + rowHeight);
      x += w;
    }
    extent = std::max(extent, x);
    i = end;
  }
  if (apply) {
    for (size_t k = 0; k < m_buttons.size(); ++k) m_buttons[k].rect = rects[k];
  }
  return CSize(m_cxLeftBorder + extent + m_cxRightBorder, y + rowHeight + m_cyBottomBorder);
}

CSize CMotionController::CalcDynamicLayout(int length, uint32_t mode) {
  const CSize framework = CToolBar::CalcDynamicLayout(length, mode);
  if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return framework;
  // The narrowest width that keeps the rows' height.
  int width = framework.cx;
  const int height = GroupLayout(width, false).cy;
  // Once each group has a row of its own, narrowing no longer changes the height and the search
  // runs down to the border limit. The result still fits, because GroupLayout returns the widest
  // row, not the width tried.
  while (width > m_cxLeftBorder + m_cxRightBorder + 1 && GroupLayout(width - 1, false).cy == height)
    --width;
  const bool apply = (mode & (LM_COMMIT | LM_MRUWIDTH)) != 0;
  const CSize size = GroupLayout(width, apply);
  // The rectangles have just moved, and the widgets do not follow them by themselves.
  if (apply) PlaceControls();
  return size;
}

void CMotionController::OnSize(unsigned type, int cx, int cy) {
  CToolBar::OnSize(type, cx, cy);
  PlaceControls();
}

// Overrides the framework's idle update, which would otherwise set the button states from command
// routing.
void CMotionController::OnUpdateCmdUI(CFrameWnd*, bool) {
  // The states come only from UpdateControl.
}

bool CMotionController::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CToolBar::OnCommand(wParam, lParam);
}

void CMotionController::SetSpeedText(const QString& text) {
  m_settingText = true;
  m_speed->setText(text);
  m_settingText = false;
}

// Repaints one control from the engine's state, where 2 means disabled and, for the image buttons,
// 1 means checked. Indexes outside 0 to 7 are ignored, as is a call before the window exists.
void CMotionController::UpdateControl(int32_t index) {
  if (index < 0 || index >= kControlCount || !m_hWnd) return;
  const int32_t state = CmdState_MotionControlState(index);
  const bool enabled = state != 2;
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 7: {
      const unsigned id = kControlIds[index];
      const int slot = CommandToIndex(id);
      if (slot >= 0) {
        // The three state bits are cleared first, so a button that was checked or disabled does
        // not keep the old state beside the new one.
        unsigned style = GetButtonStyle(slot) & ~(TBBS_DISABLED | TBBS_CHECKED | TBBS_PRESSED);
        if (!enabled) style |= TBBS_DISABLED;
        if (state == 1) style |= TBBS_CHECKED;
        SetButtonStyle(slot, style);
      }
      break;
    }
    case 3:
    case 4:
      m_spin->setEnabled(enabled);
      m_up->setEnabled(enabled);
      m_down->setEnabled(enabled);
      break;
    case 5:
      if (!enabled) {
        // Disabling a focused field makes it lose the focus, which runs OnKillFocusSpeed inside
        // this call. The flag keeps that handler from invalidating the group again during the
        // update.
        m_disablingSpeed = true;
        m_speed->setEnabled(false);
        m_disablingSpeed = false;
      } else {
        m_speed->setEnabled(true);
      }
      // An edit belongs to the selection it began with. When the sketch's change count has moved
      // on, the typed text is given up and the field shows the new speed.
      if (m_editing && g_ActiveSketch && g_ActiveSketch->selectionChanges != m_selectionCountAtEdit)
        m_editing = false;
      if (!m_editing) SetSpeedText(enabled ? Cp1253_ToQString(Win_RangeText()) : QString());
      break;
    case 6:
      m_target->setEnabled(enabled);
      RefreshTargetCaption();
      break;
    default:
      break;
  }
  // While the field has the focus it counts as being edited, so later updates leave its text alone
  // until the selection changes.
  if (m_speed->hasFocus()) m_editing = true;
}

// State 1 gives the text for all, state 2 the one for nothing; otherwise the selection is
// described. A single object shows its own label if that fits, else its type name, and the prefix
// is dropped first when space runs out.
QString CMotionController::TargetCaption() const {
  const int32_t state = CmdState_MotionControlState(6);
  if (state == 1) return trv::StringOf(kStrTargetAll);
  if (state == 2) return trv::StringOf(kStrTargetNothing);
  if (!g_ActiveSketch) return QString();
  DocSketchScope scope(g_ActiveSketch);
  int32_t commonClass = 0, count = 0;
  CmdState_GetSelectionCounts(&commonClass, &count);
  if (count == 0) return QString();
  char name[128] = {};
  Desc_GetTypeName(commonClass, count > 1 ? 1 : 0, 0, name, sizeof name);
  QString shown = Cp1253_ToQString(name);
  const QFontMetrics metrics(m_target->font());
  const int room = m_target->width() - kCaptionMargin;
  if (count == 1 && g_ActiveSketch->selection) {
    const QString own = TypeAndLabel(g_ActiveSketch->selection, 127);
    if (metrics.horizontalAdvance(own) <= room) shown = own;
  }
  const QString caption = trv::StringOf(kStrTargetPrefix) + shown;
  return metrics.horizontalAdvance(caption) > room ? shown : caption;
}

void CMotionController::RefreshTargetCaption() {
  const QString caption = TargetCaption();
  if (m_target->text() != caption) m_target->setText(caption);
  bool arrow = false;
  if (CmdState_MotionControlState(6) != 2 && g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    ObjList targets = 0;
    // The arrow promises a menu, so it is shown only if there are targets to list. The list filled
    // here belongs to the caller and must be freed.
    arrow = Motion_ListTargets(&targets) != 0;
    if (targets) ObjList_Free(&targets);
  }
  m_target->m_bArrowShown = arrow;
  m_target->update();
}

void CMotionController::OnMotionButton(unsigned id) {
  if (g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    // Pending updates are flushed before the style is read, so the disabled test below goes by the
    // current state rather than the one last painted.
    Ui_FlushUpdates();
  }
  const int slot = CommandToIndex(id);
  const int32_t command = CommandOf(id);
  if (slot >= 0 && command >= 0 && !(GetButtonStyle(slot) & TBBS_DISABLED) && g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    Motion_ControllerCommand(command);
  }
  GiveFocusToMainWindow();
  m_editing = false;
}

void CMotionController::OnSpin(bool up) {
  if (g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    Motion_ControllerCommand(up ? kControllerFaster : kControllerSlower);
  }
  GiveFocusToMainWindow();
  // Ends the edit, so the next UpdateControl(5) may replace the typed text with the speed the
  // command produced.
  m_editing = false;
}

// False for text that does not evaluate and for values not above zero; the negated comparison also
// rejects NaN. The output is written only on success.
bool CMotionController::SpeedValue(double* out) const {
  const std::string text = Cp1253_FromQString(m_speed->text());
  double value = 0;
  if (!NumEntry_Evaluate(0, text, &value) || !(value > 0)) return false;
  *out = value;
  return true;
}

// Needs an active sketch, which both callers check. The edit is marked before the speed is set, so
// an update caused by the change does not rewrite the text being typed.
void CMotionController::ApplySpeed(double value) {
  DocSketchScope scope(g_ActiveSketch);
  m_editing = true;
  m_selectionCountAtEdit = g_ActiveSketch->selectionChanges;
  Motion_SetSpeed(&value, g_ActiveSketch->selection ? 1 : 0, 0);
}

void CMotionController::OnSetFocusSpeed() {
  m_editing = true;
  if (g_ActiveSketch) m_selectionCountAtEdit = g_ActiveSketch->selectionChanges;
  // A range shown is replaced whole by the user's first click.
  if (m_speed->text().contains(QStringLiteral("...")))
    QTimer::singleShot(0, m_speed, [field = m_speed] { field->selectAll(); });
}

// Applies each valid state of the text while typing. Incomplete or zero input is passed over
// silently here and answered with a beep only on focus loss.
void CMotionController::OnEditValueChanged() {
  if (m_settingText || !g_ActiveSketch) return;
  double value = 0;
  if (SpeedValue(&value)) ApplySpeed(value);
}

void CMotionController::OnKillFocusSpeed() {
  m_editing = false;
  if (m_settingText || !g_ActiveSketch) return;
  double value = 0;
  if (SpeedValue(&value)) {
    ApplySpeed(value);
    // ApplySpeed has set the flag again, but the edit is over; left set, it would keep
    // UpdateControl from showing the engine's own text.
    m_editing = false;
    if (!m_disablingSpeed) {
      DocSketchScope scope(g_ActiveSketch);
      Ui_InvalidateGroup(kMotionUiGroup);
    }
  } else {
    QApplication::beep();
    // The range shown again is the motions' own, which a speed typed
    // before may have changed.
    DocSketchScope scope(g_ActiveSketch);
    Ui_InvalidateGroup(kMotionUiGroup);
    Ui_FlushUpdates();
    // With m_editing already false, this puts the engine's range text in place of the rejected
    // entry, for example after a typed 0.
    UpdateControl(5);
  }
}

// Highlights one target at a time and shows it even if hidden. The former target gets its saved
// hidden state back before that of the new one is saved in the same field; null only restores.
// Needs an active sketch.
void CMotionController::Hover(SketchObject* target) {
  if (m_hovered == target) return;
  DocSketchScope scope(g_ActiveSketch);
  if (m_hovered) {
    m_hovered->hiddenState = m_hoveredHidden;
    m_hovered->colourState &= ~kColourStateHighlighted;
    Sketch_InvalidateObject(m_hovered);
  }
  m_hovered = target;
  if (target) {
    m_hoveredHidden = target->hiddenState;
    target->hiddenState = kHiddenShown;
    target->colourState |= kColourStateHighlighted;
    Sketch_InvalidateObject(target);
  }
  ViewBuf_RedrawDirty(1);
}

void CMotionController::OnTargetMenu() {
  if (g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    Ui_FlushUpdates();
  }
  if (!m_target->isEnabled() || !g_ActiveSketch) {
    m_target->setDown(false);
    return;
  }
  // Held for the whole menu, so the labels and the final selection refer to the sketch whose
  // targets were listed.
  Sketch* sketch = g_ActiveSketch;
  // The targets, copied out of the sketch's list while the menu is open.
  std::vector<SketchObject*> targets;
  {
    DocSketchScope scope(sketch);
    ObjList list = 0;
    Motion_ListTargets(&list);
    uint16_t count = 0;
    void** items = list ? ObjList_Items(list, &count) : nullptr;
    for (uint16_t i = 0; i < count; ++i) targets.push_back(static_cast<SketchObject*>(items[i]));
    if (list) ObjList_Free(&list);
  }
  if (targets.empty()) {
    m_target->setDown(false);
    return;
  }
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING | MF_GRAYED, 0, trv::StringOf(kStrChooseTarget));
  popup.AppendMenu(MF_SEPARATOR);
  for (size_t i = 0; i < targets.size(); ++i) {
    DocSketchScope scope(sketch);
    popup.AppendMenu(MF_STRING, kTargetItemBase + unsigned(i),
                     TypeAndLabel(targets[i], kMaxTargetText));
  }
  // The item under the pointer shows its target highlighted.
  QObject::connect(
      popup.m_hMenu, &QMenu::hovered, m_hWnd,
      [this, menu = popup.m_hMenu, &targets](QAction* action) {
        // The heading and the separator are actions 0 and 1, so action 2 is target 0. The heading
        // gives -2 and thus null, which clears the highlight. The captured vector outlives the
        // menu, as TrackPopupMenu returns before it goes out of scope.
        const qsizetype index = menu->actions().indexOf(action) - 2;
        Hover(index >= 0 && index < qsizetype(targets.size()) ? targets[size_t(index)] : nullptr);
      });
  const QPoint cursor = QCursor::pos();
  QPoint at = m_target->mapToGlobal(QPoint(0, 0));
  // The menu opens at the button's left edge unless the pointer is over 90 pixels to the right of
  // it. With the button at 100, a pointer at 250 moves the menu to 160, while one at 150 leaves it
  // at 100.
  if (cursor.x() - 90 > at.x()) at.setX(cursor.x() - 90);
  const unsigned chosen = popup.TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), AfxGetMainWnd());
  // Restores the last highlighted target before the selection changes, whether or not an item was
  // chosen.
  Hover(nullptr);
  m_target->setDown(false);
  // No choice gives 0, which is below the base. An id of 4098 selects targets[2], and clearing
  // first makes it the sole selection.
  if (chosen >= kTargetItemBase && chosen < kTargetItemBase + targets.size()) {
    DocSketchScope scope(sketch);
    Sel_Clear();
    Sel_Add(targets[chosen - kTargetItemBase]);
  }
}

void CMotionController::OnShowWindow(bool show, unsigned status) {
  CToolBar::OnShowWindow(show, status);
  // CreatePalette sets no control states, so the first showing fills in all eight. Each change of
  // visibility also invalidates the group for the engine's next update.
  if (show && !m_shownOnce) {
    m_shownOnce = true;
    for (int32_t i = 0; i < kControlCount; ++i) UpdateControl(i);
  }
  if (g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    Ui_InvalidateGroup(kMotionUiGroup);
  }
}
