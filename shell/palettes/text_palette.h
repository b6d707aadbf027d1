// The two palettes of formatted text. The Text palette shows the style of
// the edited caption's selection (or of the selected text objects) in a
// font combo, a size combo, bold, italic and underline buttons and two
// colour buttons, and applies what the user picks there through the caption
// editor's style functions; its last button shows the symbolic palette. The
// symbolic palette's buttons insert notation into the edited text; their
// commands are carried out by the main frame.
//
// Rules:
// - The palette applies only while it is enabled (a style is being shown).
// - A font or size applied with Shift held changes only the edited text,
//   never the document's default style; a focus loss applies that way too.
// - Sizes are kept in 1/20 point; the user types whole points (a point
//   typed is dropped), the engine may set half points.
#pragma once

#include "shell/framework/fw.h"

#include <QPoint>
#include <QPushButton>

class QComboBox;

// Control ids and commands of the palettes.
enum : unsigned {
  kTextPaletteBarId = 59396,
  kSymbolPaletteBarId = 59397,
  kTextPaletteFontCombo = 1247,
  kTextPaletteSizeCombo = 1246,
  kTextPaletteColorButton = 1248,
  kTextPaletteCustomColor = 1249,
  kCmdNotationSegment = 32800,  // ..32803: segment, ray, line, arc marks
  kCmdNotationArc = 32803,
  kCmdSymbolFirst = 32804,  // ..32814: structures and symbols
  kCmdSymbolLast = 32814,
  kCmdOtherSymbol = 32819,
  kCmdToggleSymbolPalette = 33910,
};

// Size text (1/20 point): -1 for an empty text, -2 for an invalid one.
int32_t TextPalette_ParseSize(const QString& text);
// Whole points as "%ld", half points with one decimal, nothing below 0.
QString TextPalette_FormatSize(int32_t twentieths);

// The custom colour button: a menu-button face with the current style's
// colour as a swatch inside.
class CTextColorSwatch : public QPushButton {
 public:
  explicit CTextColorSwatch(QWidget* parent) : QPushButton(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CTextPalette : public fw::CToolBar {
 public:
  CTextPalette();
  ~CTextPalette() override;

  // Creates the hidden palette in the frame with its buttons, images and
  // controls; false when anything cannot be made.
  bool CreatePalette(fw::CFrameWnd* frame);
  // Moves the controls into their separator slots.
  void PlaceControls();
  // The font list: the font table's records from 1 on, filled when the
  // palette is first shown or the list first asked for (a long list of
  // faces need not delay the program's first frame).
  void InitFontCombo();
  // Shows the current style (enable: a style may be shown) and enables the
  // controls with it.
  void SyncToSelection(bool enable);
  void ApplySize(bool shiftHeld);
  void ApplyFont(bool shiftHeld);
  void OnColorMenu();
  void OnCustomColor();
  void OnDropDownSize();

  QComboBox* FontCombo();
  QComboBox* SizeCombo() const { return m_size; }
  QPushButton* ColorButton() const { return m_color; }
  QPushButton* CustomColorButton() const { return m_custom; }
  bool IsShowingStyle() const { return m_enabled; }
  int32_t LastValidSize() const { return m_lastSize; }
  // Set while the palette itself is being moved or hidden by its frame.
  bool IsRepositioning() const { return m_repositioning; }

  void OnSize(unsigned type, int cx, int cy) override;
  void OnWindowPosChanged(fw::WINDOWPOS* pos) override;
  void OnDestroy() override;
  // Keys and focus changes of a combo (true: the event is taken).
  bool OnComboEvent(QComboBox* combo, QEvent* event);

 private:
  // Shows v (1/20 point) in the size combo.
  void SetSize(int32_t twentieths);
  void FillSizes();
  void ListFonts();
  // False (after the message box) for a size the palette refuses.
  bool CheckSize(int32_t twentieths);
  void ApplyColor(uint32_t colour, bool shiftHeld);

  QObject* m_filter = nullptr;
  QComboBox* m_font = nullptr;
  QComboBox* m_size = nullptr;
  QPushButton* m_color = nullptr;
  CTextColorSwatch* m_custom = nullptr;
  int m_charWidth = 0;
  int m_charHeight = 0;
  int32_t m_lastSize = 240;
  int32_t m_shownSize = -1;
  bool m_enabled = false;
  bool m_fontsListed = false;
  bool m_repositioning = false;
  bool m_applying = false;
};

class CSymbolPalette : public fw::CToolBar {
 public:
  bool CreatePalette(fw::CFrameWnd* frame);
  // Set when the user moves the floating palette.
  bool m_bMoved = false;

  // Whether the user moved it: the flag, or a floating frame that stands
  // elsewhere than the program last put it.
  bool UserMoved() const;
  // The program placed it where it stands now.
  void NotePlaced();

  void OnLButtonDown(unsigned flags, fw::CPoint point) override;

 private:
  QPoint m_placed{-32768, -32768};
};

// The Text palette was hidden by its frame: the Show/Hide command follows
// (not while the main frame goes).
void Palette_TextPaletteClosed();

// The palettes' images: one glyph per button, drawn on a transparent strip
// of the image size.
QImage Palette_GlyphStrip(const QStringList& glyphs, fw::CSize image);
