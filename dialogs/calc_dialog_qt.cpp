/*
 * Runs the calculator window on top of the expression editor behind the CalcEd functions, which
 * holds the expression itself. Keys, typed characters, keypad buttons, popup choices and presses
 * on the token strip each become an editor call, after which RefreshKeypad and RefreshPreview
 * bring the window into step. Editor calls that need a drawing port get one from WithPort, while
 * the strip's visible picture is made in its own paint event. A timer ticks the editor, and a
 * draggable divider shares the height between preview and strip. The editor must be open before
 * CalcDialog_Run is called.
 */
#include "dialogs/calc_dialog_qt.h"

#include "dialogs/markup_display.h"
#include "dialogs/markup_display_qt.h"
#include "dialogs/menu_button_qt.h"
#include "engine/doc/picking.h"
#include "measure/calc.h"
#include "measure/calc_editor.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "shell/framework/input.h"
#include "text/markup.h"
#include "text/markup_leaf.h"
#include "text/text_port.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace fw;

namespace {

// Kept outside the dialog object, so the position outlives each window.
DlgSavedPosition g_calcPosition = {0, 0, 0};

constexpr unsigned kIdPreview = 1352;
constexpr unsigned kIdMessage = 1363;
constexpr unsigned kIdPreviewGroup = 1358;
constexpr unsigned kIdStripGroup = 1360;
constexpr unsigned kIdStrip = 1155;
// The ids from 1080 to 1092 follow the token numbers: OnKeypadButton takes id minus 1080 as the
// token, so 1087 gives 7 and 1090 gives 10. Renumbering them would insert other tokens.
constexpr unsigned kIdDigit0 = 1080;
constexpr unsigned kIdPoint = 1090;
constexpr unsigned kIdOpen = 1091;
constexpr unsigned kIdClose = 1092;
// Operator ids count from here in the order Calc_OperatorToken expects: 1093 gives index 0 and
// 1097 gives 4.
constexpr unsigned kIdPlus = 1093;
constexpr unsigned kIdMinus = 1094;
constexpr unsigned kIdPower = 1097;
constexpr unsigned kIdBackspace = 1098;
constexpr unsigned kIdVariable = 1099;
// The four menu buttons are numbered like the editor's popups: OnPopupButton subtracts this id, so
// 4 becomes popup 0 and 7 becomes popup 3.
constexpr unsigned kIdValues = 4;
constexpr unsigned kIdFunctions = 5;
constexpr unsigned kIdUnits = 6;
constexpr unsigned kIdForm = 7;
constexpr unsigned kIdHelp = 57670;
constexpr uint32_t kStrEmptyHint = 36904;
constexpr uint32_t kStrTooComplex = 36905;
constexpr int32_t kStrTitles = 17;  // string group of the window titles
constexpr int kTimerMs = 500;
constexpr int kPreviewPoints = 16;
constexpr int kStripMinHeight = 36;
constexpr int kPreviewMinHeight = 36;

// The row of zeros ends the table. The strip's minimum height is the same limit that MoveDivider
// keeps.
const ResizeLayoutRow kCalcLayout[] = {
    {kIdPreviewGroup, kResizeStretchRight | kResizeStretchDown | kResizeGroup1, 0},
    {kIdPreview, kResizeStretchRight | kResizeStretchDown | kResizeGroup1, kPreviewMinHeight},
    {kIdMessage, kResizeCentreX | kResizeStretchDown | kResizeGroup1, 0},
    {kIdStripGroup, kResizeStretchRight | kResizeMoveDown | kResizeGroup2, 0},
    {kIdStrip, kResizeStretchRight | kResizeMoveDown | kResizeGroup2, kStripMinHeight},
    {1080, kResizeCentreX | kResizeMoveDown, 0},
    {1081, kResizeCentreX | kResizeMoveDown, 0},
    {1082, kResizeCentreX | kResizeMoveDown, 0},
    {1083, kResizeCentreX | kResizeMoveDown, 0},
    {1084, kResizeCentreX | kResizeMoveDown, 0},
    {1085, kResizeCentreX | kResizeMoveDown, 0},
    {1086, kResizeCentreX | kResizeMoveDown, 0},
    {1087, kResizeCentreX | kResizeMoveDown, 0},
    {1088, kResizeCentreX | kResizeMoveDown, 0},
    {1089, kResizeCentreX | kResizeMoveDown, 0},
    {1090, kResizeCentreX | kResizeMoveDown, 0},
    {1091, kResizeCentreX | kResizeMoveDown, 0},
    {1092, kResizeCentreX | kResizeMoveDown, 0},
    {1093, kResizeCentreX | kResizeMoveDown, 0},
    {1094, kResizeCentreX | kResizeMoveDown, 0},
    {1095, kResizeCentreX | kResizeMoveDown, 0},
    {1096, kResizeCentreX | kResizeMoveDown, 0},
    {1097, kResizeCentreX | kResizeMoveDown, 0},
    {1098, kResizeCentreX | kResizeMoveDown, 0},
    {1099, kResizeCentreX | kResizeMoveDown, 0},
    {kIdValues, kResizeCentreX | kResizeMoveDown, 0},
    {kIdFunctions, kResizeCentreX | kResizeMoveDown, 0},
    {kIdUnits, kResizeCentreX | kResizeMoveDown, 0},
    {kIdForm, kResizeCentreX | kResizeMoveDown, 0},
    {kIdHelp, kResizeCentreX | kResizeMoveDown, 0},
    {IDCANCEL, kResizeCentreX | kResizeMoveDown, 0},
    {IDOK, kResizeCentreX | kResizeMoveDown, 0},
    {0, 0, 0},
};

struct DcHolder {
  GdiDc* dc;  // first field: what the port draws on
};

// The port keeps a pointer to the holder, so the holder must live as long as the port; callers
// declare both side by side.
void InitPort(DrawPort* port, DcHolder* holder, GdiDc* dc) {
  *holder = DcHolder{dc};
  *port = DrawPort{};
  port->holder = holder;
  MarkupDisplay_StyleOfDc(dc, &port->style);
}

// Value tokens stand on a shaded ground.
void DrawValueToken(DrawPort* port, MarkupNode* markup, const ShortRect* rect) {
  // The ground colour goes into a copy of the port, so the markup is afterwards drawn with the
  // caller's own style.
  DrawPort shaded = *port;
  const ColorRef ground = Port_GetShadedWindowColor();
  Win_ColorToStyleChannels(&ground, &shaded.style.red, &shaded.style.green, &shaded.style.blue);
  TextPort_PushColorPen(&shaded);
  TextPort_FillRect(&shaded, rect);
  TextPort_PopColorPen(&shaded);
  Markup_Draw(markup, port);
}

// The drag loop's step: the events of the pointer and the timers.
void PumpDuringDrag() {
  // Each call handles events for at most 20 ms. Timers and input can therefore reach the dialog
  // while the editor is still inside its mouse tracking, which m_tracking marks.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Marks the object behind the menu item under the pointer as hot; OnPopupButton clears the mark
// once the menu closes.
void HoverItem(unsigned id) {
  Pick_SetHotObject(CalcEd_PopupItemObject(static_cast<int32_t>(id)));
}

QString LoadText(uint32_t id) {
  char buffer[kGroupStringSize] = {};
  Res_LoadString(id, buffer, sizeof buffer);
  return Cp1253_ToQString(buffer);
}

// The owner-drawn token strip.
class StripControl : public QWidget {
 public:
  StripControl(CCalcDialog* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ShortRect all{0, 0, TextPort_Pixel(width()), TextPort_Pixel(height())};
    struct Job {
      ShortRect rect;
    } job{all};
    // The editor draws into an off-screen picture, which is then copied to the widget. The lambda
    // captures nothing, so the rectangle travels through the user pointer.
    const QImage picture = MarkupQt_RenderOnDc(
        size(), font(), palette().color(QPalette::Base), palette().color(QPalette::Text),
        [](GdiDc* dc, void* user) {
          DcHolder holder;
          DrawPort port;
          InitPort(&port, &holder, dc);
          Gdi_SetBkMode(dc, kBkTransparent);
          CalcEd_LayoutAndDraw(&port, &static_cast<Job*>(user)->rect);
        },
        &job);
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the size it is given, so the size less one keeps
    // the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // The keypad's own signs, which the code page has no byte for, type
  // their operators.
  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    const char ch = text == QStringLiteral("×")   ? '*'
                    : text == QStringLiteral("÷") ? '/'
                    : text == QStringLiteral("−") ? '-'
                                                  : 0;
    if (ch) {
      m_dialog->TypeCharacter(static_cast<uint8_t>(ch));
      return;
    }
    QWidget::keyPressEvent(e);
  }
  // The editor times its own double click from the presses; Qt's double
  // click, which comes after the second press, is no press of its own. A
  // press is taken once its event is handled, so that the editor sees
  // whether the button is still down.
  void mousePressEvent(QMouseEvent* e) override { Press(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }

 private:
  void Press(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus();
    const QPoint at = e->position().toPoint();
    const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    // The timer dies with the strip, and the strip with the dialog.
    CCalcDialog* dialog = m_dialog;
    QTimer::singleShot(0, this, [dialog, at, shift]() { dialog->OnStripPress(at, shift); });
  }

  CCalcDialog* m_dialog;
};

}  // namespace

// Set once the dialog is initialised and cleared by its destructor; CalcDialog_CursorPoint finds
// the window through it.
CCalcDialog* CCalcDialog::s_open = nullptr;

IMPLEMENT_DYNAMIC(CCalcDialog, CTRVDialog)

CCalcDialog::CCalcDialog(int32_t titleIndex)
    : CTRVDialog(kDlgTemplateCalculator, nullptr, nullptr, true), m_titleIndex(titleIndex) {
  SetMenuButtons({kIdValues, kIdFunctions, kIdUnits, kIdForm});
}

CCalcDialog::~CCalcDialog() {
  // The test keeps a dialog from clearing the pointer when another one has set it since.
  if (s_open == this) s_open = nullptr;
  // Both callbacks were given to the editor in OnInitDialog and are taken back, so that it does
  // not go on calling them once the window is gone.
  CalcEd_SetDragCallback(nullptr);
  CalcEd_SetValuePainter(nullptr);
}

bool CCalcDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_calcPosition, store, point);
}

QWidget* CCalcDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  if (control.id == kIdStrip) return new StripControl(this, parent);
  if (control.id == kIdPreview) return new CMarkupDisplay(parent);
  return CTRVDialog::CreateControl(control, parent);
}

QWidget* CCalcDialog::Strip() const {
  return GetDlgItemWidget(kIdStrip);
}

bool CCalcDialog::OnInitDialog() {
  char title[kGroupStringSize] = {};
  Win_LoadGroupString(kStrTitles, m_titleIndex, title);
  m_caption = Cp1253_ToQString(title);
  const bool result = CTRVDialog::OnInitDialog();
  s_open = this;
  CalcEd_SetDragCallback(PumpDuringDrag);
  CalcEd_SetValuePainter(DrawValueToken);
  // The keys show the calculator's own signs.
  const struct {
    unsigned id;
    const char* text;
  } kFaces[] = {{kIdMinus, "−"}, {1095, "×"}, {1096, "÷"}, {kIdBackspace, "←"}};
  for (const auto& face : kFaces) SetDlgItemText(face.id, QString::fromUtf8(face.text));
  // Only the key's face changes: the button still inserts the same token, and TypeCharacter turns
  // a typed comma into a point.
  if (Win_DecimalSeparator() == ',') SetDlgItemText(kIdPoint, QStringLiteral(","));
  if (CalcEd_GetMode() == kCalcExprCalculation) {
    // No variable and no form: the point takes the variable's place and
    // "0" widens to where the point ended.
    DlgRect zero{};
    DlgRect point{};
    DlgRect variable{};
    if (GetControlRect(kIdDigit0, &zero) && GetControlRect(kIdPoint, &point) &&
        GetControlRect(kIdVariable, &variable)) {
      // With "0" from 10 to 40 and the point from 45 to 75, "0" now spans 10 to 75. All three
      // rectangles are read before one is set, and if one is missing the keys stay where they are.
      zero.right = point.right;
      SetControlRect(kIdDigit0, zero);
      SetControlRect(kIdPoint, variable);
    }
    ShowControl(kIdForm, false);
    EnableControl(kIdForm, false);
    // Hidden only, since RefreshKeypad sets its enabled state together with other keys.
    // OnKeypadButton ignores it in this mode.
    ShowControl(kIdVariable, false);
  }
  if (auto* display = dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(kIdPreview))) {
    QFont font = DialogFont();
    font.setPointSize(kPreviewPoints);
    display->setFont(font);
  }
  ShowVariableKey();
  // Both refreshes are forced, so the window starts out right even if the editor has no change to
  // report.
  RefreshPreview(true);
  RefreshKeypad(true);
  SetResizeLayout(kCalcLayout, true);
  // The window widget is both the timer's parent and the connection's context, so ticks end when
  // that widget is destroyed.
  m_timer = new QTimer(m_hWnd);
  QObject::connect(m_timer, &QTimer::timeout, m_hWnd, [this]() { OnTick(); });
  m_timer->start(kTimerMs);
  if (QWidget* strip = Strip()) strip->setFocus();
  return result;
}

void CCalcDialog::ShowVariableKey() {
  char text[kGroupStringSize] = {};
  const int32_t mode = CalcEd_GetMode();
  // The key names the variable of the current form. A mode outside these bounds leaves its face
  // alone.
  if (mode < 0 || mode >= kCalcExprCalculation) return;
  Calc_TokenText(kCalcTokenVariable, mode, text, sizeof text, 0);
  SetDlgItemText(kIdVariable, Cp1253_ToQString(text));
}

// Runs the call on a throw-away picture with the strip's size and font, so the editor can measure
// as it does on screen. The picture is dropped, so changes show only when the strip repaints.
// Without a strip the call is not made, and results passed through user keep their starting
// values.
void CCalcDialog::WithPort(void (*call)(DrawPort* port, void* user), void* user) {
  QWidget* strip = Strip();
  if (!strip) return;
  struct Job {
    void (*call)(DrawPort*, void*);
    void* user;
  } job{call, user};
  MarkupQt_RenderOnDc(
      strip->size(), strip->font(), Qt::white, Qt::black,
      [](GdiDc* dc, void* u) {
        auto* j = static_cast<Job*>(u);
        DcHolder holder;
        DrawPort port;
        InitPort(&port, &holder, dc);
        j->call(&port, j->user);
      },
      &job);
}

void CCalcDialog::RefreshKeypad(bool always) {
  int32_t states[kCalcKeypadGroupCount] = {};
  int32_t opening = 0;
  // The editor is asked first, so the states are filled in even for a forced refresh. With nothing
  // to apply the buttons are left alone, but the strip is still repainted.
  if (!CalcEd_GetKeypadState(states, &opening) && !always) {
    if (QWidget* strip = Strip()) strip->update();
    return;
  }
  for (unsigned id = kIdDigit0; id < kIdDigit0 + 10; ++id)
    EnableControl(id, states[kCalcKeyDigits]);
  EnableControl(kIdPoint, states[kCalcKeyPoint]);
  for (unsigned id = kIdPlus; id <= kIdPower; ++id) EnableControl(id, states[kCalcKeyOperators]);
  // Minus lies inside the id range of the loop above, so its own state has to be applied after it.
  EnableControl(kIdMinus, states[kCalcKeyMinus]);
  EnableControl(kIdClose, states[kCalcKeyClose]);
  for (unsigned id : {kIdOpen, kIdValues, kIdVariable, kIdFunctions}) {
    EnableControl(id, states[kCalcKeyOperand]);
  }
  EnableControl(kIdUnits, states[kCalcKeyUnits]);
  EnableControl(kIdBackspace, states[kCalcKeyBackspace]);
  EnableControl(IDOK, states[kCalcKeyAccept]);
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItemWidget(IDOK))) {
    // OK is the default button just while the expression can be accepted, in line with Enter,
    // which closes the window only if OK is enabled.
    ok->setDefault(states[kCalcKeyAccept] != 0);
  }
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL))) {
    cancel->setDefault(false);
  }
  // Picking in the sketch is switched along with the keys, from the same answer of the editor.
  SetPickingEnabled(opening != 0);
  if (QWidget* strip = Strip()) strip->update();
}

void CCalcDialog::RefreshPreview(bool force) {
  int32_t status = 0;
  const int32_t stale = CalcEd_GetParseStatus(&status);
  if (!stale && !force) return;
  auto* display = dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(kIdPreview));
  if (status == kCalcErrEmpty || status == kCalcErrTooDeep) {
    // Nothing to show but a word of help.
    Markup_Destroy(CalcEd_BuildPreview());
    SetDlgItemText(kIdMessage, LoadText(status == kCalcErrEmpty ? kStrEmptyHint : kStrTooComplex));
    ShowControl(kIdPreview, false);
    ShowControl(kIdMessage, true);
  } else {
    if (display) display->SetMarkup(CalcEd_BuildPreview());
    ShowControl(kIdMessage, false);
    ShowControl(kIdPreview, true);
  }
  // A click on a key may have moved the focus, so it goes back to the strip and typing can
  // continue.
  if (QWidget* strip = Strip()) strip->setFocus();
}

void CCalcDialog::OnKeypadButton(unsigned id) {
  const bool calculation = CalcEd_GetMode() == kCalcExprCalculation;
  // A non-zero key is an editing key; otherwise the token is inserted. The choice has to rest on
  // key, because token 0 is a real one, the digit 0.
  struct Key {
    int32_t key;
    int32_t shift;
    CalcToken token;
  } key{0, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0};
  if (id == kIdBackspace) {
    key.key = kCalcEdKeyBackspace;
  } else if (id == kIdVariable) {
    if (calculation) return;
    key.token = kCalcTokenVariable;
  } else if (id >= kIdDigit0 && id <= kIdClose) {
    key.token = static_cast<CalcToken>(id - kIdDigit0);
  } else if (id >= kIdPlus && id <= kIdPower) {
    key.token = Calc_OperatorToken(static_cast<int32_t>(id - kIdPlus));
  } else {
    return;
  }
  WithPort(
      [](DrawPort* port, void* user) {
        auto* k = static_cast<Key*>(user);
        if (k->key) {
          CalcEd_HandleKey(k->key, k->shift, port);
        } else {
          CalcEd_InsertTokenAndDraw(k->token, port);
        }
      },
      &key);
  RefreshKeypad();
  RefreshPreview();
}

void CCalcDialog::OnPopupButton(unsigned id) {
  const int32_t popup = static_cast<int32_t>(id - kIdValues);
  QWidget* button = GetDlgItemWidget(id);
  // Item ids start at 1, as 0 stands for a separator and for a menu closed without a choice.
  int32_t nextId = 1;
  if (!button || !CalcEd_BuildPopupMenu(popup, &nextId)) return;
  const std::string caption = Cp1253_FromQString(button->property("caption").toString().isEmpty()
                                                     ? GetDlgItemText(id).remove(QLatin1Char('&'))
                                                     : button->property("caption").toString());
  // The menu's heading is the button's caption, cut to 80 bytes. It is made here and so destroyed
  // here, unlike the items, which belong to the editor.
  MarkupNode* heading = Markup_NewText(nullptr, caption.data(),
                                       static_cast<int32_t>(std::min<size_t>(caption.size(), 80)));
  CMarkupMenu menu;
  menu.onHover = HoverItem;
  if (heading) {
    menu.Append(heading, 0, true);
    menu.Append(nullptr, 0);
  }
  for (int32_t i = 0; i < CalcEd_PopupItemCount(); ++i) {
    const CalcEdPopupItem* item = CalcEd_PopupItemAt(i);
    menu.Append(item->id ? item->markup : nullptr, static_cast<unsigned>(item->id), false,
                item->checked != 0);
  }
  // The menu runs its own event loop. Meanwhile the flag keeps PreTranslateMessage from handing
  // keys to the editor.
  m_tracking = true;
  Dlg_SetListOpen(true);
  const unsigned chosen = menu.Track(button->mapToGlobal(QPoint(0, 0)), m_hWnd);
  Dlg_SetListOpen(false);
  m_tracking = false;
  Pick_SetHotObject(nullptr);
  if (chosen != 0 && CalcEd_ChoosePopupItem(static_cast<int32_t>(chosen))) {
    // Another form can give the variable another name, so its key is relabelled.
    if (popup == kCalcPopupForm) ShowVariableKey();
    RefreshKeypad();
    RefreshPreview();
  }
  // Freed only now, because the menu shows the items' markup, and both hovering and choosing look
  // items up by id.
  CalcEd_FreePopupItems();
  if (heading) Markup_Destroy(heading);
  if (QWidget* strip = Strip()) strip->update();
}

void CCalcDialog::OnTick() {
  int32_t rebuild = 0;
  WithPort(
      [](DrawPort* port, void* user) { *static_cast<int32_t*>(user) = CalcEd_TimerTick(port); },
      &rebuild);
  // Forced, as the tick itself asks for a new preview, whatever the parse status says.
  if (rebuild) RefreshPreview(true);
  if (QWidget* strip = Strip()) strip->update();
}

void CCalcDialog::OnStripPress(QPoint at, bool shift) {
  struct Press {
    ShortPoint point;
    int32_t shift;
  } press{{TextPort_Pixel(at.x()), TextPort_Pixel(at.y())}, shift ? 1 : 0};
  // The editor can stay in its drag loop for the whole press, pumping events through
  // PumpDuringDrag. The flag holds keys back from the editor during that time and lets
  // CalcDialog_CursorPoint answer.
  m_tracking = true;
  WithPort(
      [](DrawPort* port, void* user) {
        auto* p = static_cast<Press*>(user);
        CalcEd_TrackMouse(p->point, p->shift, port);
      },
      &press);
  m_tracking = false;
  RefreshKeypad();
  RefreshPreview();
}

void CCalcDialog::ApplyPickedObject(HostApplyCallback apply) {
  // The callback runs before the refreshes, so they show what it did to the expression. A null
  // callback leaves just the refreshes.
  if (apply) apply(nullptr);
  RefreshKeypad();
  RefreshPreview();
}

void CCalcDialog::OnSize(unsigned type, int cx, int cy) {
  CTRVDialog::OnSize(type, cx, cy);
  // A strip made too low gives the preview's room back.
  MoveDivider(0);
  if (QWidget* strip = Strip()) strip->update();
}

namespace {

// The band covers the window's full width, from the preview group's bottom to just above the
// strip: with a bottom of 100 and a strip top of 120 it takes y from 100 to 118.
bool InDividerBand(CCalcDialog* d, CPoint point) {
  DlgRect group{};
  DlgRect strip{};
  return d->GetControlRect(kIdPreviewGroup, &group) && d->GetControlRect(kIdStrip, &strip) &&
         point.y >= group.bottom && point.y < strip.top - 1;
}

}  // namespace

int CCalcDialog::MoveDivider(int dy) {
  DlgRect preview{};
  DlgRect strip{};
  if (!GetControlRect(kIdPreviewGroup, &preview) || !GetControlRect(kIdStrip, &strip)) return 0;
  // Moving down takes height from the strip: one of 50 can give up 14. A strip of only 30 turns a
  // dy of 0 into -6, which is how OnSize brings it back to 36.
  dy = std::min(dy, strip.Height() - kStripMinHeight);
  // Applied second, so the preview's minimum wins when the window is too low for both: with both
  // at 30, dy ends as 6.
  dy = std::max(dy, kPreviewMinHeight - preview.Height());
  if (dy == 0) return 0;
  // The upper controls move their bottoms and the lower ones their tops by the same amount, so the
  // gap between them stays as it was.
  for (unsigned id : {kIdPreviewGroup, kIdPreview, kIdMessage}) {
    DlgRect r{};
    if (!GetControlRect(id, &r)) continue;
    r.bottom += dy;
    SetControlRect(id, r);
  }
  for (unsigned id : {kIdStripGroup, kIdStrip}) {
    DlgRect r{};
    if (!GetControlRect(id, &r)) continue;
    r.top += dy;
    SetControlRect(id, r);
  }
  if (m_hWnd) m_hWnd->update();
  return dy;
}

void CCalcDialog::OnLButtonDown(unsigned flags, CPoint point) {
  if (!InDividerBand(this, point)) {
    CTRVDialog::OnLButtonDown(flags, point);
    return;
  }
  // With the mouse captured, the drag goes on when the pointer leaves the band or the window.
  SetCapture();
  m_dividing = true;
  m_dividerY = point.y;
}

void CCalcDialog::OnMouseMove(unsigned flags, CPoint point) {
  if (m_dividing) {
    // Only the distance really moved is added. Dragging from 100 to 130 with room for 10 leaves
    // 110 here, so the divider waits at its limit until the pointer comes back above 110.
    m_dividerY += MoveDivider(point.y - m_dividerY);
    return;
  }
  if (m_hWnd) {
    if (InDividerBand(this, point)) {
      m_hWnd->setCursor(Qt::SizeVerCursor);
    } else {
      m_hWnd->unsetCursor();
    }
  }
  CTRVDialog::OnMouseMove(flags, point);
}

void CCalcDialog::OnLButtonUp(unsigned flags, CPoint point) {
  if (m_dividing) {
    m_dividing = false;
    ReleaseCapture();
    return;
  }
  CTRVDialog::OnLButtonUp(flags, point);
}

bool CCalcDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  // A menu button's command arrives as its control id plus a fixed offset, which is taken off
  // again before the popup is opened.
  if (id >= kIdValues + kMenuButtonCommandOffset && id <= kIdForm + kMenuButtonCommandOffset) {
    OnPopupButton(id - kMenuButtonCommandOffset);
    return true;
  }
  // A non-zero lParam means that the command comes from a control and not from a menu or an
  // accelerator.
  if (lParam != 0 && code == BN_CLICKED && id >= kIdDigit0 && id <= kIdVariable) {
    OnKeypadButton(id);
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

bool CCalcDialog::PreTranslateMessage(MSG* msg) {
  // Keys meant for other windows are left to the base class, and so are all messages while a menu
  // or a drag is running.
  const bool mine =
      m_hWnd && msg->widget && (msg->widget == m_hWnd || m_hWnd->isAncestorOf(msg->widget));
  if (!mine || m_tracking) return CTRVDialog::PreTranslateMessage(msg);
  struct Key {
    int32_t key;
    int32_t shift;
  } key{0, GetKeyState(VK_SHIFT) < 0 ? 1 : 0};
  if (msg->message == WM_KEYDOWN) {
    // Alt must be up, because AltGr is reported as Ctrl and Alt together and would otherwise
    // select everything on AltGr+A.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    switch (msg->wParam) {
      case VK_SPACE:
        // Swallowed, so that Space does not press a button that has the focus.
        return true;
      case VK_END:
        key.key = kCalcEdKeyEnd;
        break;
      case VK_HOME:
        key.key = kCalcEdKeyHome;
        break;
      case VK_LEFT:
        key.key = kCalcEdKeyLeft;
        break;
      case VK_UP:
        key.key = kCalcEdKeyUp;
        break;
      case VK_RIGHT:
        key.key = kCalcEdKeyRight;
        break;
      case VK_DOWN:
        key.key = kCalcEdKeyDown;
        break;
      case VK_DELETE:
        key.key = kCalcEdKeyDelete;
        break;
      case VK_BACK:
        key.key = kCalcEdKeyBackspace;
        break;
      case VK_RETURN: {
        // Only a complete expression closes the window.
        QWidget* ok = GetDlgItemWidget(IDOK);
        if (ok && ok->isEnabled()) OnOK();
        return true;
      }
      default:
        if (ctrl && msg->wParam == 'A') key.key = kCalcEdKeySelectAll;
        break;
    }
    // A key without an editing meaning goes on to the base class; if it types something, that
    // arrives as WM_CHAR.
    if (!key.key) return CTRVDialog::PreTranslateMessage(msg);
  } else if (msg->message == WM_CHAR) {
    const unsigned ch = static_cast<unsigned>(msg->wParam);
    // Enter and Backspace were keys; Esc and control characters are the
    // dialog's.
    if (ch == '\r' || ch == '\n' || ch == '\b') return true;
    // The upper bound also makes the cast to one byte below lossless.
    if (ch < 0x20 || ch > 0xFF) return CTRVDialog::PreTranslateMessage(msg);
    TypeCharacter(static_cast<uint8_t>(ch));
    return true;
  } else {
    return CTRVDialog::PreTranslateMessage(msg);
  }
  WithPort(
      [](DrawPort* port, void* user) {
        auto* k = static_cast<Key*>(user);
        CalcEd_HandleKey(k->key, k->shift, port);
      },
      &key);
  RefreshKeypad();
  RefreshPreview();
  return true;
}

void CCalcDialog::TypeCharacter(uint8_t character) {
  // With a decimal comma, a typed "," reaches the editor as "."; a typed "." passes unchanged.
  if (character == static_cast<uint8_t>(Win_DecimalSeparator())) character = '.';
  WithPort(
      [](DrawPort* port, void* user) {
        int32_t continues = 0;
        CalcEd_HandleChar(*static_cast<uint8_t*>(user), &continues, port);
      },
      &character);
  RefreshKeypad();
  RefreshPreview();
}

// Blocks until the window closes. The answer is 1 for OK and 0 for a cancelled dialog or an editor
// that is not open; the expression itself stays in the editor.
int32_t CalcDialog_Run(int32_t helpTopic, int32_t titleIndex) {
  if (!CalcEd_IsOpen()) return 0;
  CCalcDialog dialog(titleIndex);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}

// Gives the live pointer position in the strip's coordinates, but only while a press or a popup
// menu is being tracked. Otherwise it answers 0 and leaves x and y untouched, so callers must
// check the answer first.
int32_t CalcDialog_CursorPoint(int32_t* x, int32_t* y) {
  CCalcDialog* open = CCalcDialog::Open();
  QWidget* strip = open && open->Tracking() ? open->Strip() : nullptr;
  if (!strip) return 0;
  const QPoint at = strip->mapFromGlobal(QCursor::pos());
  *x = at.x();
  *y = at.y();
  return 1;
}
