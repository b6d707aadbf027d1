/*
 * Runs two tool bars, one showing and changing the font, size and colour of the current text
 * style, the other sending notation commands. SyncToSelection reads the style into the controls;
 * ApplyFont, ApplySize and ApplyColor go the other way, each filling its own part of a fresh
 * TextStyle for the caption editor. In the combos, Enter, Tab and Escape merely move the focus
 * away, and the focus loss that ComboFilter reports does the applying. Signals are blocked while
 * the lists and texts are set by code, and m_applying keeps a font or size change from starting
 * another one.
 */
#include "shell/palettes/text_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/menu_button_qt.h"
#include "engine/base/text_style.h"
#include "engine/model/current_sketch.h"
#include "interact/caption_editing.h"
#include "interact/cmd_state.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/menus/menu_build.h"
#include "shell/app/app_classes.h"
#include "shell/palettes/palette_colors.h"

using namespace fw;

namespace {

// The slot numbers are positions in kTextPaletteButtons, separators counted: the size combo is
// entry 2 because a separator sits at 1.
constexpr int kSlotFont = 0;
constexpr int kSlotSize = 2;
constexpr int kSlotColor = 7;
constexpr int kSlotCustom = 8;
constexpr int kFontComboWidth = 186;
constexpr int kColorButtonWidth = 14;
constexpr int kColorButtonHeight = 23;
// Four characters are enough for the largest size accepted, 1638.
constexpr int kSizeLimit = 4;
constexpr int kFontLimit = 32;
constexpr int32_t kSizeMin = 20;  // 1 point
// This is 1638 points times 20, the upper number that kMsgSizeRange names.
constexpr int32_t kSizeMax = 32760;
constexpr int kStandardSizes[] = {9, 10, 12, 14, 16, 18, 24, 36, 48};

// The table ids of these two messages are taken by menu texts, so the
// palette keeps its own.
const char* const kMsgSizeInvalid = "Αυτός ο αριθμός δεν είναι έγκυρος.";
const char* const kMsgSizeRange = "Ο αριθμός πρέπει να είναι μεταξύ 1 και 1638.";

// Entries are addressed by position, through the kSlot constants and the SetButtonInfo calls in
// CreatePalette, so inserting or moving one means changing those numbers too.
const unsigned kTextPaletteButtons[] = {kTextPaletteFontCombo,
                                        ID_SEPARATOR,
                                        kTextPaletteSizeCombo,
                                        ID_SEPARATOR,
                                        32882,
                                        32884,
                                        32883,
                                        kTextPaletteColorButton,
                                        kTextPaletteCustomColor,
                                        ID_SEPARATOR,
                                        kCmdToggleSymbolPalette};

const unsigned kSymbolPaletteButtons[] = {
    32800, 32801, 32802, 32803, ID_SEPARATOR, 32804, 32805, 32806, 32807,          ID_SEPARATOR,
    32808, 32809, 32810, 32811, ID_SEPARATOR, 32812, 32813, 32814, kCmdOtherSymbol};

// Asks the window system for the keys as they are now, not as they were at the last event
// received.
bool ShiftHeld() {
  return (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

// The current style of the active sketch's edit or selection.
bool CurrentStyle(TextStyle* style) {
  *style = TextStyle{};
  // The style is blanked before this return, so callers that ignore the result, such as
  // OnColorMenu, still work on defined values.
  if (!g_ActiveSketch) return false;
  DocSketchScope scope(g_ActiveSketch);
  return CapEdit_GetCurrentStyle(style) != 0;
}

void ApplyStyle(const TextStyle& style, bool shiftHeld) {
  if (!g_ActiveSketch) return;
  DocSketchScope scope(g_ActiveSketch);
  CapEdit_ApplyStyle(&style, 0, shiftHeld ? 1 : 0);
}

// When a combo's edit field has the focus, this call also makes the field lose it, and so runs the
// FocusOut branch of OnComboEvent.
void GiveFocusToMainWindow() {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->m_hWnd->setFocus();
}

void ShowInformation(const char* utf8) {
  AfxMessageBox(QString::fromUtf8(utf8), MB_OK | MB_ICONINFORMATION);
}

// The palette's combos: a choice counts only when it closes the list (an
// edit field whose text happens to match an entry applies through the
// focus loss instead); opening the size list checks the typed size first.
class PaletteCombo : public QComboBox {
 public:
  PaletteCombo(CTextPalette* palette, bool sizes, QWidget* parent)
      : QComboBox(parent), m_palette(palette), m_sizes(sizes) {}
  // Answers once per opening: the call clears m_opened, so a second call gives false until
  // showPopup has run again.
  bool TakeCloseUp() {
    const bool closed = m_opened && !view()->isVisible();
    m_opened = false;
    return closed;
  }
  void showPopup() override {
    // Must come before the list is shown, because OnDropDownSize clears and refills its items.
    if (m_sizes) m_palette->OnDropDownSize();
    m_opened = true;
    QComboBox::showPopup();
  }

 private:
  CTextPalette* m_palette;
  bool m_sizes;
  bool m_opened = false;
};

}  // namespace

// Passes the keys and focus changes of the combos' edit fields to the
// palette.
class ComboFilter : public QObject {
 public:
  ComboFilter(CTextPalette* palette, QComboBox* font, QComboBox* size, QObject* parent)
      : QObject(parent),
        m_palette(palette),
        m_font(font),
        m_size(size),
        m_fontEdit(m_font->lineEdit()),
        m_sizeEdit(m_size->lineEdit()) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events of widgets being destroyed with the palette do not count.
    if (!m_font || !m_size || !m_fontEdit || !m_sizeEdit) return false;
    // A true result stops the event here, so the edit field never sees a key the palette has
    // taken.
    if (watched == m_fontEdit) return m_palette->OnComboEvent(m_font, event);
    if (watched == m_sizeEdit) return m_palette->OnComboEvent(m_size, event);
    return false;
  }

 private:
  CTextPalette* m_palette;
  // The combos are declared before the edit fields because members are initialised in that order
  // and the fields are fetched from the combos. A QPointer turns null when its widget is
  // destroyed, which is what eventFilter tests.
  QPointer<QComboBox> m_font;
  QPointer<QComboBox> m_size;
  QPointer<QLineEdit> m_fontEdit;
  QPointer<QLineEdit> m_sizeEdit;
};

// Turns typed points into 1/20 point: "12" gives 240 and " 10.5 " gives 210. The negative results
// are codes, so a number typed as zero or below comes back as 0, which CheckSize then reports as
// out of range, not as unreadable.
int32_t TextPalette_ParseSize(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  auto blank = [&](int k) { return text[k] == QLatin1Char(' ') || text[k] == QLatin1Char('\t'); };
  while (i < n && blank(i)) ++i;
  // A text of nothing but spaces and tabs counts as empty too.
  if (i == n) return -1;
  int end = n;
  while (end > i && blank(end - 1)) --end;
  bool ok = false;
  const double value = text.mid(i, end - i).toDouble(&ok);
  // The conversion also accepts words such as "inf" and "nan", so a successful result must still
  // be tested for being finite.
  if (!ok || !std::isfinite(value)) return -2;
  if (value <= 0) return 0;
  const double twentieths = value * 20;
  // Converting a double that does not fit an int32_t is undefined, so large values are held at the
  // maximum. The others lose their fraction: 1.99 points is 39.8 and becomes 39.
  return twentieths > 2147483647.0 ? 2147483647 : static_cast<int32_t>(twentieths);
}

// Rounds to the nearest half point by counting halves: 240 gives 24 halves and "12", 210 gives 21
// and "10.5", while 244 falls back to "12" and 245 goes up to "12.5".
QString TextPalette_FormatSize(int32_t v) {
  if (v < 0) return QString();
  const int32_t h = (v + 5) / 10;
  char text[32];
  if (h % 2 == 0)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(h / 2));
  else
    std::snprintf(text, sizeof text, "%d.5", static_cast<int>(h / 2));
  return QString::fromLatin1(text);
}

// ---------------------------------------------------------------- images

QImage Palette_GlyphStrip(const QStringList& glyphs, CSize image) {
  QImage strip(image.cx * static_cast<int>(glyphs.size()), image.cy, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the strip is cleared before anything is painted on it.
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < glyphs.size(); ++i) {
    const QRect cell(i * image.cx, 0, image.cx, image.cy);
    QString glyph = glyphs[i];
    // The font is made anew for each cell, so bold, italic or underline does not carry over to the
    // next glyph.
    QFont font = QApplication::font();
    font.setPixelSize(image.cy - 3);
    // A leading marker picks the style of the letter.
    if (glyph.startsWith(QLatin1String("b:"))) {
      font.setBold(true);
      glyph = glyph.mid(2);
    } else if (glyph.startsWith(QLatin1String("i:"))) {
      font.setItalic(true);
      font.setFamily(QStringLiteral("Serif"));
      glyph = glyph.mid(2);
    } else if (glyph.startsWith(QLatin1String("u:"))) {
      font.setUnderline(true);
      glyph = glyph.mid(2);
    } else if (glyph.size() > 2) {
      // Longer texts get half the cell height, 8 pixels instead of 13 for a 16-pixel image. The
      // markers are tested first, so "b:B", itself three characters long, is not shrunk.
      font.setPixelSize(image.cy / 2);
    }
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(cell, Qt::AlignCenter, glyph);
  }
  return strip;
}

// ------------------------------------------------------- the colour swatch

namespace {

// The colour drop-down: a button face with the list arrow.
class ColorDropButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    MenuButton_DrawFace(&p, this, isEnabled(), QString());
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? palette().color(QPalette::ButtonText)
                           : palette().color(QPalette::Disabled, QPalette::ButtonText));
    // For a 14 by 23 button the centre is (7, 11.5), which puts the corners at (4, 10), (10, 10)
    // and (7, 13.5).
    p.drawPolygon(QPolygonF({c + QPointF(-3, -1.5), c + QPointF(3, -1.5), c + QPointF(0, 2)}));
  }
};

}  // namespace

// Reads the style afresh at every paint and keeps no colour of its own, so whoever changes the
// style has to call update(), as ApplyColor and SyncToSelection do.
void CTextColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  TextStyle style{};
  const bool hasStyle = isEnabled() && CurrentStyle(&style);
  MenuButton_DrawFace(&p, this, hasStyle, QString());
  if (!hasStyle) return;
  // A 23-pixel button leaves a 20 by 17 swatch: three pixels stay free above, below and on the
  // right.
  const QRect inner(0, 3, width() - 3, height() - 6);
  const ColorRef colour = Win_StyleChannelsToColor(style.red, style.green, style.blue);
  if (colour == kNoStyleColor) {
    // Mixed or no colour: a hatch stands for it.
    p.fillRect(inner, QBrush(Qt::gray, Qt::DiagCrossPattern));
  } else {
    p.fillRect(inner, QColor(int(Win_Red(colour)), int(Win_Green(colour)), int(Win_Blue(colour))));
  }
}

// -------------------------------------------------------- the text palette

CTextPalette::CTextPalette() = default;
CTextPalette::~CTextPalette() = default;

// The order of the steps matters. The buttons must exist before SetButtonInfo and PlaceControls
// address them by index, and both combos must be editable before the filter is made, because it
// fetches their edit fields. The final SyncToSelection(false) leaves the controls blank and
// disabled until a style is shown.
bool CTextPalette::CreatePalette(CFrameWnd* frame) {
  if (!Create(frame, WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, kTextPaletteBarId))
    return false;
  SetBarStyle(GetBarStyle() | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC);
  SetSizes(CSize(23, 22), CSize(16, 16));
  // Drawn at the first paint: the glyphs' font look-ups are slow and the
  // palette starts hidden.
  SetBitmapMaker([] {
    return Palette_GlyphStrip(
        {QStringLiteral("b:B"), QStringLiteral("i:I"), QStringLiteral("u:U"), QStringLiteral("√x")},
        CSize(16, 16));
  });
  if (!SetButtons(kTextPaletteButtons, static_cast<int>(std::size(kTextPaletteButtons))))
    return false;
  // The last argument is the glyph's cell in the strip above, in the order B, I, U, √x. The
  // command ids do not run in that order: 32884 comes before 32883.
  SetButtonInfo(4, 32882, TBBS_BUTTON, 0);
  SetButtonInfo(5, 32884, TBBS_BUTTON, 1);
  SetButtonInfo(6, 32883, TBBS_BUTTON, 2);
  SetButtonInfo(10, kCmdToggleSymbolPalette, TBBS_BUTTON, 3);
  SetWindowText(trv::StringOf(1204));

  // The combos use the palette font; their list items are at least 15
  // pixels high.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const CSize units = DialogBaseUnits(font);
  m_charWidth = units.cx;
  m_charHeight = units.cy;
  m_font = new PaletteCombo(this, false, m_hWnd);
  // An editable combo is what has a line edit, so this must come before any use of lineEdit().
  m_font->setEditable(true);
  m_font->setFont(font);
  m_font->setObjectName(QStringLiteral("font"));
  m_font->lineEdit()->setMaxLength(kFontLimit);
  // Without NoInsert, Enter would add the typed name to the list, whose positions stand for font
  // numbers in ApplyFont and SyncToSelection.
  m_font->setInsertPolicy(QComboBox::NoInsert);
  m_font->setFixedWidth(kFontComboWidth);
  m_size = new PaletteCombo(this, true, m_hWnd);
  m_size->setEditable(true);
  m_size->setFont(font);
  m_size->setObjectName(QStringLiteral("size"));
  m_size->lineEdit()->setMaxLength(kSizeLimit);
  m_size->setInsertPolicy(QComboBox::NoInsert);
  // Room for ten characters plus 20 pixels: a character width of 7 gives 90.
  m_size->setFixedWidth(10 * m_charWidth + 20);
  m_color = new ColorDropButton(m_hWnd);
  m_color->setObjectName(QStringLiteral("colour"));
  m_color->setFixedSize(kColorButtonWidth, kColorButtonHeight);
  // The colour buttons take no focus, so a click on them does not pull it out of a text being
  // edited.
  m_color->setFocusPolicy(Qt::NoFocus);
  m_custom = new CTextColorSwatch(m_hWnd);
  m_custom->setObjectName(QStringLiteral("custom colour"));
  m_custom->setFixedSize(kColorButtonHeight, kColorButtonHeight);
  m_custom->setFocusPolicy(Qt::NoFocus);
  // The tip is what follows the first line break of the string.
  const QString colorTip = trv::StringOf(1248).section(QLatin1Char('\n'), 1);
  m_color->setToolTip(colorTip);
  m_custom->setToolTip(colorTip);
  FillSizes();

  // A choice from a list applies at once; Enter and a focus loss apply the
  // typed text (the focus loss without touching the default style).
  QObject::connect(m_font, &QComboBox::activated, [this](int) {
    // The signal also comes when Enter is pressed on a text that matches an entry; TakeCloseUp
    // lets through just the choices made from an opened list. The cast holds because CreatePalette
    // made both combos as PaletteCombo.
    if (m_applying || !static_cast<PaletteCombo*>(m_font)->TakeCloseUp()) return;
    ApplyFont(ShiftHeld());
    GiveFocusToMainWindow();
  });
  QObject::connect(m_size, &QComboBox::activated, [this](int) {
    if (m_applying || !static_cast<PaletteCombo*>(m_size)->TakeCloseUp()) return;
    ApplySize(ShiftHeld());
    GiveFocusToMainWindow();
  });
  // Only digits reach the size text.
  QObject::connect(m_size->lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
    QString digits;
    for (QChar c : text)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    // setText does not emit textEdited, so this does not call itself. A pasted "1a2" becomes "12",
    // and "10.5" becomes "105".
    if (digits != text) m_size->lineEdit()->setText(digits);
  });
  m_filter = new ComboFilter(this, m_font, m_size, m_hWnd);
  for (QComboBox* combo : {m_font, m_size}) combo->lineEdit()->installEventFilter(m_filter);
  QObject::connect(m_color, &QPushButton::clicked, [this] { OnColorMenu(); });
  QObject::connect(m_custom, &QPushButton::clicked, [this] { OnCustomColor(); });
  PlaceControls();
  SyncToSelection(false);
  return true;
}

// Clearing the list and selecting no entry also wipe the edit text, so it is saved first and
// written back last.
void CTextPalette::FillSizes() {
  const QString text = m_size->currentText();
  m_size->blockSignals(true);
  m_size->clear();
  for (int s : kStandardSizes) m_size->addItem(QString::number(s));
  m_size->setCurrentIndex(-1);
  m_size->setEditText(text);
  m_size->blockSignals(false);
}

void CTextPalette::PlaceControls() {
  struct Slot {
    int index;
    unsigned id;
    QWidget* control;
  };
  const Slot places[] = {{kSlotFont, kTextPaletteFontCombo, m_font},
                         {kSlotSize, kTextPaletteSizeCombo, m_size},
                         {kSlotColor, kTextPaletteColorButton, m_color},
                         {kSlotCustom, kTextPaletteCustomColor, m_custom}};
  for (const Slot& s : places) {
    if (!s.control) continue;
    unsigned id = 0, style = 0;
    int image = 0;
    GetButtonInfo(s.index, id, style, image);
    const int width = s.control->width();
    // For a separator the image value is its width, which is how the bar keeps room for a control.
    // A slot that already fits is left alone, so the repeated calls from OnSize rewrite nothing.
    if (!(style & TBBS_SEPARATOR) || image != width)
      SetButtonInfo(s.index, s.id, TBBS_SEPARATOR, width);
    CRect r;
    GetItemRect(s.index, &r);
    // An item without width has no place on the bar, so its control stays where it was.
    if (r.Width() <= 0) continue;
    // Centres the control in the button height but never above the item's top: at a height of 22,
    // an 18-pixel control moves down by 2 and a 30-pixel one stays at the top.
    const int y = r.top + (m_sizeButton.cy - s.control->height()) / 2;
    s.control->move(r.left, y > r.top ? y : r.top);
  }
}

void CTextPalette::OnSize(unsigned type, int cx, int cy) {
  // The bar handles its new size first, because the controls are then placed from its item
  // rectangles.
  CToolBar::OnSize(type, cx, cy);
  PlaceControls();
}

// Marks the list as out of date and refills it at once only if the palette is visible; otherwise
// OnWindowPosChanged or FontCombo does it when the list is needed.
void CTextPalette::InitFontCombo() {
  m_fontsListed = false;
  if (m_hWnd && m_hWnd->isVisible()) ListFonts();
}

QComboBox* CTextPalette::FontCombo() {
  if (!m_fontsListed) ListFonts();
  return m_font;
}

void CTextPalette::ListFonts() {
  if (!m_font) return;
  // Set before the filling starts, so FontCombo and OnWindowPosChanged do not ask for the list
  // again.
  m_fontsListed = true;
  m_font->blockSignals(true);
  m_font->clear();
  // Record 0 is left out, so the list begins with record 1.
  for (int32_t i = 1; i < Font_Count(); ++i) {
    const FontRecord* record = Font_Record(i);
    if (record) m_font->addItem(trv::Text(record->face));
  }
  m_font->setCurrentIndex(-1);
  m_font->blockSignals(false);
  // The style shown before the list was there.
  SyncToSelection(m_enabled);
}

void CTextPalette::SetSize(int32_t v) {
  // When the field already says this size it is not rewritten, which leaves the user's cursor and
  // selection in it alone.
  if (v == TextPalette_ParseSize(m_size->currentText()) && v == m_shownSize) return;
  const QString text = TextPalette_FormatSize(v);
  // A negative size formats as an empty text, finds no entry and so empties the field.
  const int index = text.isEmpty() ? -1 : m_size->findText(text, Qt::MatchExactly);
  m_size->blockSignals(true);
  m_size->setCurrentIndex(index);
  // Selecting an entry sets the text by itself; a size outside the list, such as 220, has to be
  // written in as "11".
  if (index < 0) m_size->setEditText(text);
  m_size->blockSignals(false);
  m_shownSize = v;
}

// Shows the style if one is allowed and can be read, and blanks everything otherwise. The outcome
// is kept in m_enabled, which the colour commands and the focus loss test before they apply
// anything.
void CTextPalette::SyncToSelection(bool enable) {
  if (!m_font || !m_size) return;
  TextStyle style{};
  const bool shown = enable && CurrentStyle(&style);
  m_font->blockSignals(true);
  int index = -1;
  if (shown) {
    if (style.font == 1) {
      // The default font shows as the installed font it copies.
      const int32_t copied = Font_DefaultRecord();
      // Record 1 is the first entry, so record 4 gives index 3; below 1 no font is shown.
      index = copied >= 1 ? copied - 1 : -1;
    } else if (style.font >= 2) {
      // The reverse of the numbering in ApplyFont: entry 3 is font 5.
      index = style.font - 2;
    }
  }
  // Before ListFonts has run the list is empty and every index ends up here as -1; ListFonts calls
  // this method again once the names are in.
  if (index >= m_font->count()) index = -1;
  m_font->setCurrentIndex(index);
  if (index < 0) m_font->setEditText(QString());
  m_font->blockSignals(false);
  // The style holds whole points and the combo works in 1/20 point, so 12 becomes 240. A size of
  // zero or below shows as blank and leaves m_lastSize as it was.
  if (shown && style.pointSize > 0) {
    SetSize(style.pointSize * 20);
    m_lastSize = style.pointSize * 20;
  } else {
    m_size->blockSignals(true);
    m_size->setCurrentIndex(-1);
    m_size->setEditText(QString());
    m_size->blockSignals(false);
    m_shownSize = -1;
  }
  // Disabling a combo that has the focus makes it lose it while m_enabled still has its old value.
  // Both texts were blanked above when no style is shown, so ApplyFont and ApplySize then find
  // nothing to apply.
  for (QWidget* w : {static_cast<QWidget*>(m_font), static_cast<QWidget*>(m_size),
                     static_cast<QWidget*>(m_color), static_cast<QWidget*>(m_custom)})
    w->setEnabled(shown);
  m_custom->update();
  m_enabled = shown;
}

bool CTextPalette::CheckSize(int32_t v) {
  if (v == -2) {
    ShowInformation(kMsgSizeInvalid);
    return false;
  }
  // The code -1 for an empty text passes without a message; ApplySize leaves before asking, and
  // OnDropDownSize goes on with a blank field.
  if (v >= 0 && (v < kSizeMin || v > kSizeMax)) {
    ShowInformation(kMsgSizeRange);
    return false;
  }
  return true;
}

// Runs before the size list opens: a refused text is replaced by the last good size, then the
// matching entry is selected in the refilled list.
void CTextPalette::OnDropDownSize() {
  int32_t v = TextPalette_ParseSize(m_size->currentText());
  if (!CheckSize(v)) v = m_lastSize;
  FillSizes();
  // No size that reaches SetSize here can be -2, so its early return is ruled out and the entry is
  // selected again.
  m_shownSize = -2;
  SetSize(v);
}

void CTextPalette::ApplySize(bool shiftHeld) {
  const int32_t v = TextPalette_ParseSize(m_size->currentText());
  // An empty field is left without a message, which is why -1 is tested before CheckSize.
  if (v == -1 || !CheckSize(v)) return;
  TextStyle style{};
  // Drops any part of a point, so 250 gives 12; the upper limit of 1638 fits an int16_t.
  style.pointSize = static_cast<int16_t>(v / 20);
  // Kept as the size that Escape and a refused entry go back to.
  m_lastSize = v;
  // While this is set, the list handlers and the FocusOut branch do nothing, so a focus change
  // during the call does not apply the text a second time.
  m_applying = true;
  ApplyStyle(style, shiftHeld);
  m_applying = false;
}

void CTextPalette::ApplyFont(bool shiftHeld) {
  const QString text = m_font->currentText();
  // An exact match is tried first, so a name that also begins a longer one selects its own entry.
  int index = m_font->findText(text, Qt::MatchExactly);
  m_font->blockSignals(true);
  if (index >= 0)
    m_font->setCurrentIndex(index);
  else
    m_font->setEditText(text);
  m_font->blockSignals(false);
  // An empty field changes nothing; without this return it would go on and set a font.
  if (text.isEmpty()) return;
  // The beginning of a name is enough, in either case: "ser" finds the first entry that starts
  // with "Serif". The field keeps what was typed.
  if (index < 0) index = m_font->findText(text, Qt::MatchStartsWith);
  TextStyle style{};
  // A name not in the list gives the default font.
  style.font = static_cast<int16_t>(index >= 0 ? index + 2 : 1);
  m_applying = true;
  ApplyStyle(style, shiftHeld);
  m_applying = false;
}

// Fills just the colour channels of a fresh style, then has the swatch repainted from the new
// current style.
void CTextPalette::ApplyColor(uint32_t colour, bool shiftHeld) {
  TextStyle style{};
  const ColorRef c = colour;
  Win_ColorToStyleChannels(&c, &style.red, &style.green, &style.blue);
  ApplyStyle(style, shiftHeld);
  m_custom->update();
}

void CTextPalette::OnColorMenu() {
  if (!m_enabled || !g_ActiveSketch) return;
  TextStyle style{};
  CurrentStyle(&style);
  uint32_t chosen = 0;
  // Shift is read after the popup has closed, so it counts as held when the colour was picked.
  if (Palette_TrackColorPopup(m_color, &style, true, &chosen)) ApplyColor(chosen, ShiftHeld());
}

void CTextPalette::OnCustomColor() {
  if (!m_enabled) return;
  TextStyle style{};
  CurrentStyle(&style);
  uint32_t chosen = 0;
  if (MainFrame_ChooseTextColor(&style, &chosen)) ApplyColor(chosen, ShiftHeld());
  // Runs after a cancel too, and overrides MainFrame_ChooseColor, which gave the focus back to the
  // widget that had it.
  GiveFocusToMainWindow();
}

bool CTextPalette::OnComboEvent(QComboBox* combo, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Escape:
          // The old size must be back before the focus moves, because the focus loss reads the
          // field and would otherwise apply the typed text.
          if (combo == m_size) SetSize(m_lastSize);
          [[fallthrough]];
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // The list has to be closed first, since the FocusOut branch applies nothing while it is
          // visible.
          combo->hidePopup();
          // The focus loss applies the text.
          GiveFocusToMainWindow();
          return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
          // The arrows open a closed list.
          if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
          // This goes through PaletteCombo::showPopup, so the size list is refreshed and the
          // opening noted. The key is taken even if the list is open already.
          if (!combo->view()->isVisible()) combo->showPopup();
          return true;
        default:
          return false;
      }
    }
    case QEvent::FocusOut:
      // Only a focus that leaves the combo (not one into its own list).
      if (m_enabled && !m_applying && !combo->view()->isVisible()) {
        // Passing true has the effect of a held Shift: leaving a field changes the edited text
        // alone.
        if (combo == m_size)
          ApplySize(true);
        else
          ApplyFont(true);
      }
      // The edit field still has to handle its own focus loss, so the event is passed on.
      return false;
    default:
      return false;
  }
}

void CTextPalette::OnDestroy() {
  // The combos' events stop reaching the palette before they go.
  delete m_filter;
  // Deleting a QObject also removes it as an event filter; the null makes a repeated delete do
  // nothing.
  m_filter = nullptr;
  CToolBar::OnDestroy();
}

void CTextPalette::OnWindowPosChanged(WINDOWPOS* pos) {
  CToolBar::OnWindowPosChanged(pos);
  // The first showing fills the font list, which CreatePalette left empty.
  if ((pos->flags & SWP_SHOWWINDOW) && !m_fontsListed) ListFonts();
  if ((pos->flags & SWP_HIDEWINDOW) && !m_repositioning) {
    // A palette closed by its frame's close box: the command state follows.
    m_repositioning = true;
    // The flag around this call keeps a hide that it causes from reporting the closing again.
    Palette_TextPaletteClosed();
    m_repositioning = false;
  }
}

// ------------------------------------------------------ the symbol palette

bool CSymbolPalette::CreatePalette(CFrameWnd* frame) {
  if (!Create(frame, WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, kSymbolPaletteBarId))
    return false;
  SetBarStyle(GetBarStyle() | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC);
  SetSizes(CSize(23, 22), CSize(16, 16));
  // The sixteen glyphs stand in the order of the sixteen buttons in kSymbolPaletteButtons,
  // separators not counted, so a new button needs its glyph at the same place.
  SetBitmapMaker([] {
    return Palette_GlyphStrip(
        {QStringLiteral("AB"), QStringLiteral("→"), QStringLiteral("↔"), QStringLiteral("⌒"),
         QStringLiteral("½"), QStringLiteral("√"), QStringLiteral("xⁿ"), QStringLiteral("xₙ"),
         QStringLiteral("()"), QStringLiteral("[]"), QStringLiteral("{}"), QStringLiteral("||"),
         QStringLiteral("∠"), QStringLiteral("π"), QStringLiteral("°"), QStringLiteral("…")},
        CSize(16, 16));
  });
  // The title is set only once the buttons are made; the comma expression yields true, so the
  // title never decides the result.
  return SetButtons(kSymbolPaletteButtons, static_cast<int>(std::size(kSymbolPaletteButtons))) &&
         (SetWindowText(trv::StringOf(1205)), true);
}

void CSymbolPalette::OnLButtonDown(unsigned flags, CPoint point) {
  // The other-symbol menu opens on the press.
  const int index = CommandToIndex(kCmdOtherSymbol);
  CRect r;
  if (index >= 0) GetItemRect(index, &r);
  // Only a press on the enabled button is taken here; a press on the disabled one, or anywhere
  // else, goes to the bar as usual.
  if (index >= 0 && r.PtInRect(point) && !(GetButtonStyle(index) & TBBS_DISABLED)) {
    if (CWnd* main = AfxGetMainWnd()) main->SendCommand(kCmdOtherSymbol, 0, m_hWnd);
    return;
  }
  CToolBar::OnLButtonDown(flags, point);
}

// The flag alone is enough; otherwise a docked palette counts as not moved. Until NotePlaced has
// run, m_placed holds (-32768, -32768), so a palette floating anywhere else counts as moved.
bool CSymbolPalette::UserMoved() const {
  if (m_bMoved) return true;
  return IsFloating() && m_pMiniFrame && m_pMiniFrame->m_hWnd &&
         m_pMiniFrame->m_hWnd->pos() != m_placed;
}

// Has to be called after the program has moved the floating frame, or UserMoved takes that move
// for the user's. A docked palette keeps the position noted before.
void CSymbolPalette::NotePlaced() {
  if (IsFloating() && m_pMiniFrame && m_pMiniFrame->m_hWnd) m_placed = m_pMiniFrame->m_hWnd->pos();
}
