/*
 * Lets the user pick a colour either from a popup tracked below a button or from a full colour
 * dialog, in both cases starting from a style's colour. The three style channels are first folded
 * into one colour value; kNoStyleColor means they give no single colour, and the view's contrast
 * colour can stand in. Each chooser writes its output only when a colour was really chosen, so
 * callers must test the result first.
 */
#include "shell/palettes/palette_colors.h"

#include <QApplication>
#include <QWidget>

#include "engine/base/text_style.h"
#include "engine/model/current_sketch.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/render/view_context.h"
#include "shell/framework/fw.h"

using namespace fw;

namespace {

ColorRef ContrastColor() {
  ViewContext* context = nullptr;
  DocSketchScope scope(g_ActiveSketch);
  if (Host_GetCurrentViewContext(&context) && context) return context->contrastColor;
  return Win_Rgb(0, 0, 0);
}

}  // namespace

bool Palette_TrackColorPopup(QWidget* button, const TextStyle* style, bool contrastWhenNone,
                             uint32_t* chosen) {
  CMenu* popup = CMenu::FromHandle(reinterpret_cast<QMenu*>(Menu_GetColorPopup()));
  CWnd* main = AfxGetMainWnd();
  if (!popup || !button || !main) return false;
  ColorRef before = 0;
  // The mark is shared by whoever shows the popup, so the old one, or its absence, is saved here
  // and restored below.
  const bool hadMark = Win_GetSelectionColor(&before);
  ColorRef mark = Win_StyleChannelsToColor(style->red, style->green, style->blue);
  if (mark == kNoStyleColor && contrastWhenNone) mark = ContrastColor();
  Win_SetSelectionColor(mark == kNoStyleColor ? nullptr : &mark);
  const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
  const unsigned id = popup->TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), main);
  Win_SetSelectionColor(hadMark ? &before : nullptr);
  // An id outside the colour range means no choice; the next test also refuses an index past the
  // palette's end.
  if (id < kMenuColorFirstId || id >= kMenuColorFirstId + kMenuColorCount) return false;
  const ColorPalette* palette = Win_GetColorPalette();
  if (!palette || id - kMenuColorFirstId >= palette->count) return false;
  *chosen = palette->colors[id - kMenuColorFirstId];
  return true;
}

int32_t MainFrame_ChooseColor(uint32_t* colour) {
  CWnd* main = AfxGetMainWnd();
  QWidget* focus = QApplication::focusWidget();
  CColorDialog dialog(*colour, CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, main);
  const bool chosen = dialog.DoModal() == IDOK;
  if (chosen) *colour = dialog.GetColor();
  if (focus) focus->setFocus();
  return chosen ? 1 : 0;
}

int32_t MainFrame_ChooseTextColor(const TextStyle* style, uint32_t* out) {
  ColorRef colour = Win_StyleChannelsToColor(style->red, style->green, style->blue);
  if (colour == kNoStyleColor) colour = ContrastColor();
  if (!MainFrame_ChooseColor(&colour)) return 0;
  *out = colour;
  return 1;
}
