// The main frame's colour items and font list: the owner-drawn swatches of
// the colour menus, the colour and font commands, and the check marks both
// get before a popup shows.
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <cstring>

#include "engine/base/text_style.h"
#include "engine/model/current_sketch.h"
#include "interact/caption_editing.h"
#include "interact/cmd_state.h"
#include "interact/edit_commands.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/menus/menu_build.h"
#include "shell/app/app_classes.h"

namespace trv {

using namespace fw;

namespace {

constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 16;

bool IsColorItem(unsigned id) {
  return id >= kMenuColorFirstId && id < kMenuColorFirstId + kMenuColorCount;
}

bool IsFontItem(unsigned id) {
  return id >= kMenuFontFirstId && id < kMenuFontEndId;
}

QColor QtColor(ColorRef c) {
  return QColor(int(Win_Red(c)), int(Win_Green(c)), int(Win_Blue(c)));
}

// The face of the current text style's font ("" for font 0).
QByteArray CurrentFace() {
  TextStyle style = {};
  CapEdit_GetCurrentStyle(&style);
  // Fonts in a style count from 1 and the records from 0, so font 3 reads record 2.
  const FontRecord* record = style.font > 0 ? Font_Record(style.font - 1) : nullptr;
  return record ? QByteArray(record->face) : QByteArray();
}

}  // namespace

// The range test comes first because the id indexes the colour table, and the selection's colour
// is looked at only when the call says there is one.
bool CMainFrame::IsMarkedColor(unsigned id) {
  ColorRef marked = 0;
  return IsColorItem(id) && Win_GetSelectionColor(&marked) &&
         Win_SameColor(marked, Win_MenuColors()[id - kMenuColorFirstId]);
}

void CMainFrame::OnColorCommand(unsigned id) {
  if (!IsColorItem(id)) return;
  const ColorRef colour = Win_MenuColors()[id - kMenuColorFirstId];
  DocSketchScope scope(g_ActiveSketch);
  CapEdit_ApplyColor(colour, CmdState_IsShiftDown());
}

void CMainFrame::MarkMenuItems(CMenu* popup) {
  if (!popup) return;
  // The current face is read at the first font item and kept for the rest, so a long font list
  // costs one query and a popup without fonts costs none.
  QByteArray face;
  bool faceRead = false;
  for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
    const unsigned id = popup->GetMenuItemID(i);
    bool on;
    if (IsColorItem(id)) {
      on = IsMarkedColor(id);
    } else if (IsFontItem(id) && g_ActiveSketch) {
      if (!faceRead) {
        DocSketchScope scope(g_ActiveSketch);
        face = CurrentFace();
        faceRead = true;
      }
      // The first font item stands for record 1, the fifth for record 5. Items are matched by face
      // name, and an empty current face marks none of them.
      const FontRecord* record = Font_Record(int32_t(id - kMenuFontFirstId + 1));
      on = record && !face.isEmpty() && face == QByteArray(record->face);
    } else {
      // Other items keep the check marks they already have.
      continue;
    }
    popup->CheckMenuItem(unsigned(i), MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, unsigned index, bool sysMenu) {
  // The framework's own pass comes first, so the marks set here are the last word.
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
  MarkMenuItems(popup);
}

void CMainFrame::OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* mis) {
  if (mis->CtlType == ODT_MENU && IsColorItem(mis->itemID)) {
    mis->itemWidth = kSwatchWidth;
    mis->itemHeight = kSwatchHeight;
    return;
  }
  CMDIFrameWnd::OnMeasureItem(idCtl, mis);
}

void CMainFrame::OnDrawItem(int idCtl, DRAWITEMSTRUCT* dis) {
  if (dis->CtlType != ODT_MENU || !IsColorItem(dis->itemID) || !dis->pDC) {
    CMDIFrameWnd::OnDrawItem(idCtl, dis);
    return;
  }
  QPainter* p = dis->pDC->GetPainter();
  if (!p) return;
  const CRect r = dis->rcItem;
  p->save();
  // An owner-drawn item has to paint its ground too; otherwise an old tick or the thick frame of a
  // selected item would stay behind.
  p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()),
              QApplication::palette("QMenu").color(QPalette::Window));
  if (IsMarkedColor(dis->itemID)) {
    // A check mark where the system's 12 x 10 one would stand.
    QPen tick(QColor(0, 0, 0), 2);
    p->setPen(tick);
    p->drawPolyline(QPolygon({QPoint(r.left + 2, r.top + 8), QPoint(r.left + 5, r.top + 11),
                              QPoint(r.left + 10, r.top + 5)}));
  }
  QPen pen(QColor(0, 0, 0), (dis->itemState & ODS_SELECTED) ? 3 : 1);
  pen.setJoinStyle(Qt::MiterJoin);
  p->setPen(pen);
  p->setBrush(QtColor(Win_MenuColors()[dis->itemID - kMenuColorFirstId]));
  // The rectangle (left + 12, top + 1, right - 4, bottom - 1), its pen inside.
  p->drawRect(QRect(r.left + 12, r.top + 1, r.Width() - 16 - 1, r.Height() - 2 - 1));
  p->restore();
}

}  // namespace trv
