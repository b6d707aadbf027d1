#include "dialogs/dlg_geometry.h"

#include <algorithm>

int32_t Dlg_MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = int64_t(a) * int64_t(b);
  const bool negative = (product < 0) != (c < 0);
  const int64_t n = product < 0 ? -product : product;
  const int64_t d = c < 0 ? -int64_t(c) : int64_t(c);
  const int64_t q = (n + d / 2) / d;
  return static_cast<int32_t>(negative ? -q : q);
}

DlgSize Dlg_BaseUnits(int32_t alphabetWidth, int32_t fontHeight) {
  return DlgSize{(alphabetWidth + 26) / 52, fontHeight};
}

DlgRect Dlg_MapDialogRect(DlgRect r, DlgSize base) {
  return DlgRect{Dlg_MulDiv(r.left, base.cx, 4), Dlg_MulDiv(r.top, base.cy, 8),
                 Dlg_MulDiv(r.right, base.cx, 4), Dlg_MulDiv(r.bottom, base.cy, 8)};
}

DlgPoint Dlg_CentreOnMainWindow(DlgRect main, DlgSize dialog) {
  return DlgPoint{main.left + (main.Width() - dialog.cx) / 2,
                  main.top + (main.Height() - dialog.cy) / 3};
}

DlgPoint Dlg_MoveInsideDesktop(DlgPoint at, DlgSize window, DlgRect desktop) {
  // The far edges first, so that a window larger than the desktop keeps its
  // left and top edges on screen.
  if (at.x + window.cx > desktop.right) at.x -= at.x + window.cx - desktop.right;
  if (at.x < desktop.left) at.x = desktop.left;
  if (at.y + window.cy > desktop.bottom) at.y -= at.y + window.cy - desktop.bottom;
  if (at.y < desktop.top) at.y = desktop.top;
  return at;
}

int32_t Dlg_ExchangeSavedPosition(int32_t store, DlgPoint* point, DlgSavedPosition* pair) {
  if (store) {
    pair->x = point->x;
    pair->y = point->y;
    pair->valid = 1;
    return 1;
  }
  point->x = pair->x;
  point->y = pair->y;
  return pair->valid;
}

namespace {

void Move(DlgRect* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

}  // namespace

void Alert_FitText(AlertLayout* layout, DlgRect measured, int32_t buttons, int32_t helpTopic) {
  // The box only grows: a message that fits leaves it as designed (a
  // narrower box would pull OK and Yes over the buttons that stay, a lower
  // one would cut the row of buttons), a word wider than the text widens
  // it, a message of more lines makes it taller. Each direction counts on
  // its own.
  const int32_t dx = std::max(0, measured.right - layout->text.right);
  const int32_t dy = std::max(0, measured.bottom - layout->text.bottom);
  if (dx > 0 || dy > 0) {
    layout->window.cx += dx;
    layout->window.cy += dy;
    layout->text.right += dx;
    layout->text.bottom += dy;
    Move(&layout->ok, dx, dy);
    Move(&layout->yes, dx, dy);
    Move(&layout->no, dx / 2, dy);
    Move(&layout->cancel, dx / 2, dy);
    Move(&layout->help, 0, dy);
  }
  if ((buttons & (kAlertOk | kAlertCancel | kAlertYes | kAlertNo)) == 0) buttons = kAlertOk;
  const int32_t shown = buttons & (kAlertOk | kAlertCancel | kAlertYes | kAlertNo);
  layout->shown = shown;
  // Cancel without OK takes OK's place, unless Yes stands there.
  if ((shown & kAlertCancel) && !(shown & (kAlertOk | kAlertYes))) layout->cancel = layout->ok;
  // OK and Yes share a place, and two buttons never lie on each other.
  // With both, Yes keeps it and OK takes the nearest free place to its
  // left (Cancel's, then No's); with those taken too, the box grows by one
  // place, Yes, Cancel and No move one place right and OK takes No's.
  if ((shown & kAlertOk) && (shown & kAlertYes)) {
    if (!(shown & kAlertCancel)) {
      layout->ok = layout->cancel;
    } else if (!(shown & kAlertNo)) {
      layout->ok = layout->no;
    } else {
      const int32_t pitch = layout->cancel.left - layout->no.left;
      layout->window.cx += pitch;
      layout->ok = layout->no;
      Move(&layout->no, pitch, 0);
      Move(&layout->cancel, pitch, 0);
      Move(&layout->yes, pitch, 0);
    }
  }
  if (helpTopic != 0) layout->shown |= kAlertHelpShown;
}

void Progress_Arrange(ProgressLayout* layout, int32_t range, int32_t cancellable) {
  layout->barShown = range > 0;
  layout->cancelShown = cancellable != 0;
  if (range <= 0 && cancellable) {
    const int32_t w = layout->cancel.Width();
    const int32_t h = layout->cancel.Height();
    layout->cancel.left = (layout->client.cx - w) / 2;
    layout->cancel.top = (layout->client.cy - h) / 2;
    layout->cancel.right = layout->cancel.left + w;
    layout->cancel.bottom = layout->cancel.top + h;
  }
  if (!cancellable) layout->client.cy -= kProgressNoCancelShrink;
}
