/*
 * Runs the Iterate dialog as a view over a model that lives in the record. Menu choices and keys
 * become model commands in RunCommand, and clicks on the table go through OnMapList; both end in
 * UpdateRecord(true). DoDataExchange then carries field state to the controls and asks the table
 * to repaint. Painting begins with FitTable, which lays the model's cells out with the dialog's
 * font and enlarges the window if they do not fit, so the cell rectangles are current before they
 * are drawn.
 */
#include "dialogs/iterate_dialog_qt.h"

#include "dialogs/menu_button_qt.h"
#include "platform/qt_text_qt.h"
#include "shell/framework/input.h"
#include "shell/framework/menu.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace fw;

namespace {

// Kept outside the dialog object, which is built anew for each run, so a stored position is still
// there at the next opening.
DlgSavedPosition g_iteratePosition = {0, 0, 0};

constexpr unsigned kIdTable = 1302;
constexpr unsigned kIdPrompt = 1298;
constexpr unsigned kIdPromptGroup = 1304;
constexpr unsigned kIdDisplay = 1300;
constexpr unsigned kIdStructure = 1299;
constexpr unsigned kIdHelp = 57670;
// Added to a command to form its menu id, which keeps command 0 distinct from the 0 that tracking
// returns when nothing is chosen.
constexpr unsigned kMenuFirst = 1000;
constexpr int32_t kTableFont = 1;
constexpr int32_t kNormalSize = 13;
constexpr int32_t kSmallSize = 10;

// The table is the one control that stretches both ways. FitTable depends on this: it enlarges the
// window by the table's shortfall and expects the table to take up the gain.
const ResizeLayoutRow kIterateLayout[] = {
    {kIdTable, kResizeStretchRight | kResizeStretchDown, 0},
    {kIdPrompt, kResizeStretchRight | kResizeMoveDown, 0},
    {kIdPromptGroup, kResizeStretchRight | kResizeMoveDown, 0},
    {kIdStructure, kResizeCentreX | kResizeMoveDown, 0},
    {kIdDisplay, kResizeCentreX | kResizeMoveDown, 0},
    {kIdHelp, kResizeMoveRight | kResizeMoveDown, 0},
    {IDCANCEL, kResizeMoveRight | kResizeMoveDown, 0},
    {IDOK, kResizeMoveRight | kResizeMoveDown, 0},
    {0, 0, 0},
};

QFont TableFont(const QFont& base, int32_t size) {
  QFont font = base;
  font.setPixelSize(size);
  return font;
}

// The arrow of column 2 has no text node of its own.
QString ShownText(const std::string& markup) {
  // Only markup equal to this whole string becomes the arrow; everything else is reduced to plain
  // text in code page 1253 and converted.
  if (markup == "<!DE>") return QString(QChar(0x2192));
  return Cp1253_ToQString(Iter_CellPlainText(markup));
}

struct MeasureContext {
  QFont base;
};

// Callback for the model's layout, with a MeasureContext behind the untyped pointer. It uses the
// same ShownText and TableFont as the painting, so measured widths match what is drawn; change one
// and the other must follow.
void Measure(void* context, const std::string& markup, int32_t size, int32_t* width,
             int32_t* ascent, int32_t* descent) {
  const QFontMetrics metrics(TableFont(static_cast<MeasureContext*>(context)->base, size));
  *width = metrics.horizontalAdvance(ShownText(markup));
  *ascent = metrics.ascent();
  *descent = metrics.descent();
}

// The owner-drawn map table.
class MapTable : public QWidget {
 public:
  MapTable(CIterateDialog* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {
    // Without tracking, Qt sends move events only while a button is held, and the hand cursor
    // would not follow a plain hover.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A false answer means the window has just been resized and another paint requested, so this
    // pass draws nothing.
    if (!m_dialog->FitTable()) return;
    IterateModel* model = m_dialog->Record()->model;
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    for (int32_t c = 1; c <= model->screenColumns; ++c) {
      // Row 1 lies above the pre-images, and row r belongs to pre-image r - 2. With m = 3 the loop
      // visits rows 1 to 4, and rows 2, 3 and 4 stand for pre-images 0, 1 and 2.
      for (int32_t r = 1; r <= model->m + 1; ++r) {
        const IterCellRect cell = Iter_CellRect(model, c, r, 0, 0);
        QRect box(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
        const bool settable = Iter_IsSettableCell(model, c, r) != 0;
        const bool current = settable && r - 2 == model->currentPreImage &&
                             Iter_MapOfColumn(model, c) == model->currentMap;
        // Saved and restored per cell because the clip set for the text would otherwise cut off
        // the next cell's background and frame.
        painter.save();
        if (settable) {
          painter.fillRect(box, pal.color(current ? QPalette::Base : QPalette::Button));
          // The two-step sunken frame.
          painter.setPen(pal.color(QPalette::Dark));
          painter.drawLine(box.topLeft(), box.topRight());
          painter.drawLine(box.topLeft(), box.bottomLeft());
          painter.setPen(pal.color(QPalette::Light));
          painter.drawLine(box.bottomLeft(), box.bottomRight());
          painter.drawLine(box.topRight(), box.bottomRight());
          painter.setPen(pal.color(QPalette::Shadow));
          painter.drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
          painter.drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
          // The frame takes two pixels on each side, so the clip below keeps long text off it.
          box.adjust(2, 2, -2, -2);
        }
        painter.setClipRect(box);
        // The stride is the fixed kIterCellColumns, not the number of columns on screen, so an
        // index stays valid when screenColumns changes.
        const IterCell& laid = model->cells[r * kIterCellColumns + c];
        painter.setFont(
            TableFont(m_dialog->DialogFont(), laid.sizeState ? kSmallSize : kNormalSize));
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(QPoint(cell.textX, cell.baseline), ShownText(Iter_CellText(model, c, r)));
        painter.restore();
      }
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      const QPoint at = event->position().toPoint();
      m_dialog->OnMapList(at.x(), at.y());
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // Same hit test as a click in OnMapList, but with 0 as the fourth argument where the click
    // passes 1: hovering only asks whether a cell is there.
    const bool cell = Iter_HitMapCell(m_dialog->Record(), at.x(), at.y(), 0, 0, 0) != 0;
    setCursor(cell ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }

 private:
  CIterateDialog* m_dialog;
};

}  // namespace

IMPLEMENT_DYNAMIC(CIterateDialog, CTRVDialog)

CIterateDialog::CIterateDialog(IterateRecord* record, HostApplyCallback apply)
    : CTRVDialog(kDlgTemplateIterate, record, apply, true) {
  SetMenuButtons({kIdDisplay, kIdStructure});
}

bool CIterateDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_iteratePosition, store, point);
}

QWidget* CIterateDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  // The template's table entry is replaced by the owner-drawn widget under the same id, so
  // GetDlgItemWidget(kIdTable) and the resize layout work on it like on other controls.
  if (control.id == kIdTable) return new MapTable(this, parent);
  return CTRVDialog::CreateControl(control, parent);
}

bool CIterateDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  // The layout has to be in place before FitTable, which may resize the window and needs the table
  // to grow with it.
  SetResizeLayout(kIterateLayout, false);
  FitTable();
  return result;
}

// Measures the table and compares it with the control, leaving one spare pixel. A layout 300 wide
// in a control of 280 widens the window by 21. The window only ever grows here: a smaller table
// gives a negative difference, which is cut to 0. False is also the answer when the control does
// not exist.
bool CIterateDialog::FitTable() {
  QWidget* table = GetDlgItemWidget(kIdTable);
  if (!table) return false;
  MeasureContext context{DialogFont()};
  int32_t width = 0;
  int32_t height = 0;
  Iter_LayoutMapTable(Record(), Measure, &context, kTableFont, kNormalSize, kSmallSize, &width,
                      &height);
  const int growX = std::max(0, width + 1 - table->width());
  const int growY = std::max(0, height + 1 - table->height());
  if (growX == 0 && growY == 0) return true;
  QWidget* window = table->window();
  window->resize(window->width() + growX, window->height() + growY);
  table->update();
  return false;
}

void CIterateDialog::DoDataExchange(CDataExchange* dx) {
  BoundField* f = Record()->fields;
  // Set before the exchange so that the prompt's field is never handed over as disabled, whatever
  // flags the model left on it.
  f[kIterFieldStatus].flags |= kFieldEnabled;
  ExchangeField(dx, IDOK, &f[kIterFieldConfirm]);
  ExchangeField(dx, kIdPrompt, &f[kIterFieldStatus]);
  // The rest only refreshes controls from the record and has no place in a save.
  if (dx->m_bSaveAndValidate) return;
  const bool ready = (f[kIterFieldConfirm].flags & kFieldEnabled) != 0;
  // Enter should act on a button that can be used, so Cancel is the default until the confirm
  // field is enabled.
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItemWidget(IDOK))) ok->setDefault(ready);
  if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL))) {
    cancel->setDefault(!ready);
  }
  if (QWidget* table = GetDlgItemWidget(kIdTable)) table->update();
}

// Common end of the menus and the keys. The model has to change first, because the update passes
// on the state the command leaves behind.
void CIterateDialog::RunCommand(int32_t command) {
  Iter_DialogCommand(Record(), command);
  UpdateRecord(true);
}

void CIterateDialog::OnMapList(int x, int y) {
  // A click that misses the cells leaves the record alone and triggers no update.
  if (Iter_HitMapCell(Record(), x, y, 1, 0, 0)) UpdateRecord(true);
}

bool CIterateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  // The buttons registered with SetMenuButtons ask for their menu with their id plus this offset;
  // their plain id falls through to the base class.
  if (id == kIdDisplay + kMenuButtonCommandOffset) {
    OnDisplayMenu();
    return true;
  }
  if (id == kIdStructure + kMenuButtonCommandOffset) {
    OnStructureMenu();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

namespace {

struct MenuRow {
  int32_t command;  // -1 a greyed heading, -2 a separator
  const char* text;
  bool greyed;
  bool checked;
};

// Shows the rows as a popup at the button's top left corner and returns the raw menu id, not the
// command: kMenuFirst plus the command, or 0 when the menu is dismissed. Headings get id 0 and are
// greyed, so they cannot be chosen. A separator's text is never read and may be null.
unsigned TrackMenu(CTRVDialog* dialog, unsigned buttonId, std::initializer_list<MenuRow> rows) {
  CMenu menu;
  menu.CreatePopupMenu();
  for (const MenuRow& row : rows) {
    if (row.command == -2) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    unsigned flags = MF_STRING;
    if (row.command == -1 || row.greyed) flags |= MF_GRAYED;
    if (row.checked) flags |= MF_CHECKED;
    menu.AppendMenu(flags, row.command < 0 ? 0 : kMenuFirst + row.command,
                    QString::fromUtf8(row.text));
  }
  QWidget* button = dialog->GetDlgItemWidget(buttonId);
  const QPoint at = button ? button->mapToGlobal(QPoint(0, 0)) : QPoint();
  // Raised only while the popup is tracked; a return added between the two calls would leave the
  // flag set.
  Dlg_SetListOpen(true);
  const unsigned chosen =
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x(), at.y(), dialog);
  Dlg_SetListOpen(false);
  return chosen;
}

bool On(const BoundField& f) {
  return (f.flags & kFieldEnabled) != 0;
}

}  // namespace

void CIterateDialog::OnDisplayMenu() {
  const BoundField* f = Record()->fields;
  // p1 is the upper and p2 the lower limit of the iteration count. With a value of 3 and p2 = 3,
  // the row for fewer iterations is greyed while the one for more stays available if p1 is larger.
  const BoundField& it = f[kIterFieldIterations];
  const BoundField& orbit = f[kIterFieldOrbit];
  const unsigned chosen = TrackMenu(
      this, kIdDisplay,
      {{-1, "-- Επαναλήψεις --", true, false},
       {kIterCmdMoreIterations, "&Αύξηση επαναλήψεων\t+", !On(it) || it.value.i >= it.p1, false},
       {kIterCmdFewerIterations, "&Μείωση επαναλήψεων\t-", !On(it) || it.value.i <= it.p2, false},
       {-2, nullptr, false, false},
       {-1, "-- Προβολή ως --", true, false},
       {kIterCmdFullOrbit, "Πλή&ρης τροχιά (Όλες οι επαναλήψεις)", !On(orbit), orbit.value.i != 1},
       {kIterCmdFinalOnly, "Τε&λική επανάληψη μόνο", !On(orbit), orbit.value.i == 1}});
  // Checked before subtracting because the value is unsigned: a dismissed menu gives 0, which
  // would wrap round. An id of kMenuFirst + 2 runs command 2.
  if (chosen >= kMenuFirst && chosen < kMenuFirst + kIterCmdCount) RunCommand(chosen - kMenuFirst);
}

void CIterateDialog::OnStructureMenu() {
  const BoundField* f = Record()->fields;
  const BoundField& images = f[kIterFieldImages];
  const BoundField& tabulate = f[kIterFieldTabulate];
  const BoundField& position = f[kIterFieldPosition];
  // Images and position are each shown as a pair of rows of which exactly one is checked, since
  // the two tests are opposites. Tabulate is a single row that carries its own check mark.
  const unsigned chosen = TrackMenu(
      this, kIdStructure,
      {{-1, "-- Χάρτες αντιστοίχισης --", true, false},
       {kIterCmdAddMap, "&Πρoσθήκη νέου χάρτη αντιστοίχισης\tCtrl+A", !On(f[kIterFieldAddMap]),
        false},
       {kIterCmdRemoveMap, "Διαγραφή αυτού του χάρτη &αντιστοίχισης", !On(f[kIterFieldRemoveMap]),
        false},
       {-2, nullptr, false, false},
       {-1, "-- Δημιουργία --", true, false},
       {kIterCmdAllImages, "Ειδώλων όλων των &αντικειμένων", !On(images), images.value.i != 1},
       {kIterCmdNonPointImages, "Ειδώλων &μόνο μη σημειακών αντικειμένων", !On(images),
        images.value.i == 1},
       {-2, nullptr, false, false},
       {kIterCmdTabulate, "&Πινακοποίηση τιμών επανάληψης", !On(tabulate), tabulate.value.i == 1},
       {-2, nullptr, false, false},
       {-1, "-- Κίνηση σημείων σε αντικείμενα --", true, false},
       {kIterCmdSamePositions, "Στην &ίδια σχετική θέση", !On(position), position.value.i == 0},
       {kIterCmdRandomPositions, "Σε νέες &τυχαίες θέσεις", !On(position), position.value.i != 0}});
  if (chosen >= kMenuFirst && chosen < kMenuFirst + kIterCmdCount) RunCommand(chosen - kMenuFirst);
}

// Turns keys into the same commands as the menus. The keypad's plus and minus are matched by key
// code, those of the main keys by the character typed. The enabled flags that grey the menu rows
// are not consulted here, so the model receives the command as it is.
bool CIterateDialog::PreTranslateMessage(MSG* msg) {
  int32_t command = -1;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_BACK:
      case VK_DELETE:
        command = kIterCmdClearCell;
        break;
      case VK_LEFT:
        command = kIterCmdNextMap;
        break;
      case VK_UP:
        command = kIterCmdPreviousPreImage;
        break;
      case VK_RIGHT:
        command = kIterCmdPreviousMap;
        break;
      case VK_DOWN:
        command = kIterCmdNextPreImage;
        break;
      case VK_ADD:
        command = kIterCmdMoreIterations;
        break;
      case VK_SUBTRACT:
        command = kIterCmdFewerIterations;
        break;
      default:
        break;
    }
  } else if (msg->message == WM_CHAR) {
    if (msg->wParam == 1) command = kIterCmdAddMap;  // Ctrl+A
    if (msg->wParam == '+') command = kIterCmdMoreIterations;
    if (msg->wParam == '-') command = kIterCmdFewerIterations;
  }
  // The start value -1 means no key matched; testing for >= 0 keeps command 0 usable.
  if (command >= 0) {
    RunCommand(command);
    return true;
  }
  return CTRVDialog::PreTranslateMessage(msg);
}

int32_t IterateDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic) {
  CIterateDialog dialog(static_cast<IterateRecord*>(record), apply);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
