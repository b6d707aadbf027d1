// The main frame's palettes: the Text palette, the symbolic palette and the
// Motion Controller are made hidden at start and placed where the profile
// last kept them; the notation commands of the symbolic palette act on the
// active sketch's caption editor; the symbolic palette opens beside the
// Text palette unless the user has moved it.
#include <QApplication>

#include "engine/model/current_sketch.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "platform/gdi/gdi_charset.h"
#include "shell/app/app_classes.h"
#include "text/text_editor.h"

namespace trv {

using namespace fw;

namespace {

// Added to a symbol's code to make its menu id, so code 94 becomes 2094. A popup closed without a
// choice returns 0, which lies below this base and cannot be taken for a symbol.
constexpr unsigned kSymbolItemBase = 2000;
constexpr int kSymbolsPerColumn = 8;
// The other symbols: codes of the math symbol font, and 256..258 drawn by
// the text port itself (circled dot, parallel, perpendicular).
constexpr int kOtherSymbols[] = {258, 256, 257, 94,  64,  126, 187, 186, 185, 179, 163,
                                 184, 177, 183, 215, 165, 229, 213, 174, 222, 92,  36,
                                 34,  97,  98,  103, 68,  100, 101, 113, 106};
// Key codes the structure and symbol commands send the editor.
constexpr int32_t kSymbolKeys[] = {
    kEdKeyFraction,        kEdKeyRadical,         kEdKeySuper,          kEdKeySub,
    kEdKeyParens,          kEdKeyBrackets,        kEdKeyBraces,         kEdKeyBars,
    kEdKeySymbolBit | 208, kEdKeySymbolBit | 112, kEdKeySymbolBit | 176};

const QString kProfileSettings = QStringLiteral("Settings");

// Where the profile keeps a palette: floating or docked, its place, and
// whether it was shown.
struct PaletteProfile {
  const char* key;
  bool keepsVisibility;
};

// Null both without an active sketch and when no caption is being edited; the commands below use
// it as their test for an edit in progress.
TextEditor* ActiveEditor() {
  return g_ActiveSketch ? g_ActiveSketch->captionEditor : nullptr;
}

bool ShiftDown() {
  return (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

QString SymbolText(int code) {
  switch (code) {
    case 256:
      return QStringLiteral("⊙");
    case 257:
      return QStringLiteral("∥");
    case 258:
      return QStringLiteral("⊥");
    default:
      // Only codes up to 255 may come here: the cast would turn 256 into 0, which is why the three
      // drawn symbols have cases of their own.
      return QString(QChar(char32_t(Gdi_SymbolToUnicode(uint8_t(code)))));
  }
}

}  // namespace

// A false return makes OnCreate fail. The palettes must all exist before any is docked or
// restored, and the profile's settings are applied last.
bool CMainFrame::CreatePalettes() {
  if (!m_textPalette.CreatePalette(this) || !m_symbolPalette.CreatePalette(this) ||
      !m_motionController.CreatePalette(this))
    return false;
  m_textPalette.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  m_symbolPalette.EnableDocking(CBRS_ALIGN_ANY);
  m_motionController.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  // The Text palette floats in one row: its combos are too wide to wrap.
  m_textPalette.CalcDynamicLayout(32767, LM_HORZ | LM_COMMIT);
  m_motionController.CalcDynamicLayout(180, LM_HORZ | LM_COMMIT);
  RestorePalette(&m_textPalette, "TextPalette", AFX_IDW_DOCKBAR_BOTTOM);
  RestorePalette(&m_symbolPalette, "SymbolPalette", AFX_IDW_DOCKBAR_BOTTOM);
  RestorePalette(&m_motionController, "MotionController", 0);
  // Read after the restores above, so that placing the palette there does not count as a move by
  // the user.
  m_symbolPalette.m_bMoved =
      App() && App()->GetProfileInt(kProfileSettings, QStringLiteral("SymbolPaletteMoved"), 0);
  // The palette stays hidden for now; this only lets OnUpdateSymbolPalette open it when the next
  // edit begins.
  m_symbolPaletteRemembered =
      App() && App()->GetProfileInt(kProfileSettings, QStringLiteral("SymbolPaletteShown"), 0);
  m_textPalette.InitFontCombo();
  return true;
}

// Docked at dockBar (0: floating near the frame's bottom left) unless the
// profile says where the user left it; hidden until the program shows it.
void CMainFrame::RestorePalette(CControlBar* bar, const char* key, unsigned dockBar) {
  const QString k = QString::fromLatin1(key);
  // 1 means the palette was left floating, 0 docked and -1 that nothing is saved. With -1 the
  // dockBar argument decides, so on a first start the Motion Controller floats while the other two
  // are docked.
  const int floating =
      App() ? App()->GetProfileInt(kProfileSettings, k + QStringLiteral("Floating"), -1) : -1;
  const bool floats = floating == 1 || (floating == -1 && dockBar == 0);
  bar->m_hWnd->setVisible(false);
  if (floats) {
    const QRect frame = m_hWnd->geometry();
    // The starting place, used also for a coordinate missing from the profile. A frame with left
    // 100 and bottom 800 gives (143, 680).
    int x = frame.left() + 43;
    int y = frame.bottom() - 120;
    if (App() && floating == 1) {
      x = App()->GetProfileInt(kProfileSettings, k + QStringLiteral("X"), x);
      y = App()->GetProfileInt(kProfileSettings, k + QStringLiteral("Y"), y);
    }
    FloatControlBar(bar, CPoint(x, y), CBRS_ALIGN_TOP);
  } else {
    DockControlBar(bar, dockBar ? dockBar : unsigned(AFX_IDW_DOCKBAR_BOTTOM));
  }
  ShowControlBar(bar, false, false);
}

void CMainFrame::SavePalette(CControlBar* bar, const char* key) {
  if (!App() || !bar->m_hWnd) return;
  const QString k = QString::fromLatin1(key);
  App()->WriteProfileInt(kProfileSettings, k + QStringLiteral("Floating"),
                         bar->IsFloating() ? 1 : 0);
  // The place is written only for a floating palette; saving a docked one leaves the earlier X and
  // Y in the profile.
  if (bar->IsFloating() && bar->m_pMiniFrame && bar->m_pMiniFrame->m_hWnd) {
    const QPoint at = bar->m_pMiniFrame->m_hWnd->pos();
    App()->WriteProfileInt(kProfileSettings, k + QStringLiteral("X"), at.x());
    App()->WriteProfileInt(kProfileSettings, k + QStringLiteral("Y"), at.y());
  }
}

void CMainFrame::SavePaletteState() {
  SavePalette(&m_textPalette, "TextPalette");
  SavePalette(&m_symbolPalette, "SymbolPalette");
  SavePalette(&m_motionController, "MotionController");
  if (!App()) return;
  App()->WriteProfileInt(kProfileSettings, QStringLiteral("SymbolPaletteMoved"),
                         m_symbolPalette.UserMoved() ? 1 : 0);
  App()->WriteProfileInt(kProfileSettings, QStringLiteral("SymbolPaletteShown"),
                         m_symbolPaletteRemembered ? 1 : 0);
}

bool CMainFrame::IsInPalette(const QWidget* widget) const {
  // The parent chain also leads from a combo's popup list back to its palette. With a null widget
  // the loop does not run and the answer is false, so callers may pass the focus unchecked.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == m_textPalette.m_hWnd || w == m_symbolPalette.m_hWnd || w == m_motionController.m_hWnd)
      return true;
  }
  return false;
}

bool CMainFrame::IsBarVisible(const CControlBar& bar) {
  return bar.m_hWnd && !bar.m_hWnd->isHidden();
}

int CMainFrame::ShowTextPalette(bool show) {
  // Hiding the Text palette also forgets that the symbolic one was open, so the next edit does not
  // bring it back.
  if (!show) m_symbolPaletteRemembered = false;
  // While the palette is being repositioned, a call changes no window and reports it as shown.
  // Otherwise the return value is the visibility before the call, 1 or 0.
  if (m_textPalette.IsRepositioning()) return 1;
  const bool was = IsBarVisible(m_textPalette);
  if (was != show) {
    if (!show) ShowControlBar(&m_symbolPalette, false, false);
    ShowControlBar(&m_textPalette, show, false);
  }
  return was ? 1 : 0;
}

int CMainFrame::ShowSymbolPalette(bool show) {
  const bool was = IsBarVisible(m_symbolPalette);
  if (was != show) PlaceAndShowSymbolPalette(show);
  return was ? 1 : 0;
}

void CMainFrame::PlaceAndShowSymbolPalette(bool show) {
  // Taken before any placing, because docking or floating the palette here may set the moved flag;
  // it is put back at the end.
  const bool moved = m_symbolPalette.UserMoved();
  if (show && !moved && m_textPalette.m_hWnd) {
    if (m_textPalette.IsFloating() && m_textPalette.m_pMiniFrame) {
      const QRect t = m_textPalette.m_pMiniFrame->m_hWnd->frameGeometry();
      // Just under the Text palette's window: with its left at 100 and its bottom at 299 the
      // symbolic palette goes to (98, 302).
      FloatControlBar(&m_symbolPalette, CPoint(t.left() - 2, t.bottom() + 3), CBRS_ALIGN_TOP);
    } else if (!m_textPalette.IsFloating()) {
      // Right of the Text palette in its row, or at the start of the next.
      const QRect t(m_textPalette.m_hWnd->mapToGlobal(QPoint(0, 0)), m_textPalette.m_hWnd->size());
      const CSize size = m_symbolPalette.SizeForDock(true, false);
      const QRect area(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
      // QRect's right() and bottom() are the last pixels inside, CRect's edges lie one past them,
      // hence the + 1. If the Text palette ends at pixel 499 and the symbolic one is 200 wide, the
      // target runs from 500 to 700; in a frame whose last pixel is 639 that does not fit, and it
      // moves to the start of the next row.
      CRect target(t.right() + 1, t.top(), t.right() + 1 + size.cx, t.bottom() + 1);
      if (target.right > area.right())
        target =
            CRect(area.left(), t.bottom() + 1, area.left() + size.cx, t.bottom() + 1 + size.cy);
      DockControlBar(&m_symbolPalette, AFX_IDW_DOCKBAR_BOTTOM, &target);
    }
  }
  ShowControlBar(&m_symbolPalette, show, false);
  // The layout is settled before NotePlaced, so the place it notes is the final one.
  RecalcLayout();
  // Placing it here is no move of the user's.
  m_symbolPalette.NotePlaced();
  m_symbolPalette.m_bMoved = moved;
}

void CMainFrame::ShowMotionController(bool show) {
  if (IsBarVisible(m_motionController) != show) ShowControlBar(&m_motionController, show, false);
}

void CMainFrame::OnToggleSymbolPalette() {
  const bool show = !IsBarVisible(m_symbolPalette);
  m_symbolPaletteRemembered = show;
  PlaceAndShowSymbolPalette(show);
}

// Besides setting the menu item's state, this is where the palette reopens: the change of editor
// since the last update shows that an edit has begun or ended.
void CMainFrame::OnUpdateSymbolPalette(CCmdUI* cmdUI) {
  TextEditor* editor = ActiveEditor();
  const bool editing = editor != nullptr;
  // An edit that begins brings back the palette the user left open.
  if (editor != m_symbolEditSeen) {
    // Noted at once so that the palette is reopened once per edit; a user who closes it while
    // editing does not get it back at the next update.
    m_symbolEditSeen = editor;
    if (editing && m_symbolPaletteRemembered && !IsBarVisible(m_symbolPalette))
      PlaceAndShowSymbolPalette(true);
  }
  cmdUI->Enable(editing);
  // The remembered state follows the window only during an edit. Between edits it keeps its value,
  // ready for the next one.
  if (editing) m_symbolPaletteRemembered = IsBarVisible(m_symbolPalette);
  cmdUI->SetCheck(m_symbolPaletteRemembered ? 1 : 0);
}

void CMainFrame::OnNotationCommand(unsigned id) {
  if (!ActiveEditor()) return;
  DocSketchScope scope(g_ActiveSketch);
  // Decorations of this group start at 2, so the first notation command sets 2 and the next 3.
  // OnUpdateNotationCommand uses the same sum for its check mark, and the two must stay alike.
  CapEdit_ToggleStyleField(kStyleDecoration, static_cast<int16_t>(id - kCmdNotationSegment + 2),
                           ShiftDown() ? 1 : 0);
}

void CMainFrame::OnUpdateNotationCommand(CCmdUI* cmdUI) {
  TextEditor* editor = ActiveEditor();
  cmdUI->Enable(editor != nullptr);
  TextStyle style{};
  if (editor) {
    DocSketchScope scope(g_ActiveSketch);
    CapEdit_GetCurrentStyle(&style);
  }
  cmdUI->SetCheck(editor && style.decoration == int16_t(cmdUI->m_nID - kCmdNotationSegment + 2));
}

void CMainFrame::OnSymbolCommand(unsigned id) {
  TextEditor* editor = ActiveEditor();
  if (!editor || id < kCmdSymbolFirst || id > kCmdSymbolLast) return;
  DocSketchScope scope(g_ActiveSketch);
  // The id's offset picks the key, so kSymbolKeys needs one entry for each id from kCmdSymbolFirst
  // to kCmdSymbolLast, in the same order.
  TextEd_HandleKey(editor, kSymbolKeys[id - kCmdSymbolFirst], ShiftDown() ? 1 : 0);
}

void CMainFrame::OnUpdateSymbolCommand(CCmdUI* cmdUI) {
  cmdUI->Enable(ActiveEditor() != nullptr);
}

void CMainFrame::OnOtherSymbol() {
  if (!ActiveEditor()) return;
  CMenu popup;
  popup.CreatePopupMenu();
  int n = 0;
  for (int code : kOtherSymbols) {
    // A new column starts at every eighth symbol but not before the first: the 31 symbols break at
    // 8, 16 and 24 and make four columns, the last with 7.
    const unsigned flags =
        MF_STRING | ((n > 0 && n % kSymbolsPerColumn == 0) ? MF_MENUBARBREAK : 0);
    popup.AppendMenu(flags, kSymbolItemBase + unsigned(code), SymbolText(code));
    ++n;
  }
  const int index = m_symbolPalette.CommandToIndex(kCmdOtherSymbol);
  CRect r;
  if (index >= 0) m_symbolPalette.GetItemRect(index, &r);
  const QPoint at = m_symbolPalette.m_hWnd->mapToGlobal(QPoint(r.left, r.bottom));
  const unsigned chosen = popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x(), at.y(), this);
  // Messages ran while the popup was open and the edit may have ended meanwhile, so the editor is
  // looked up again rather than kept from before.
  TextEditor* editor = ActiveEditor();
  if (chosen < kSymbolItemBase || !editor) return;
  DocSketchScope scope(g_ActiveSketch);
  TextEd_HandleKey(editor, int32_t(chosen - kSymbolItemBase) | kEdKeySymbolBit,
                   ShiftDown() ? 1 : 0);
}

void CMainFrame::OnMotionCommand(unsigned id) {
  m_motionController.OnMotionButton(id);
}

}  // namespace trv

void Palette_TextPaletteClosed() {
  // Not while the frame goes: the engine may have stopped already.
  trv::CMainFrame* main = trv::App() ? trv::App()->MainFrame() : nullptr;
  // m_created is set at the very end of OnCreate, so a palette closed while the frame is still
  // being built is passed over as well.
  if (!main || !main->m_created) return;
  DocSketchScope scope(g_ActiveSketch);
  Cmd_ShowTextPalette(0);
}
