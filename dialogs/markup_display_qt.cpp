/*
 * Draws markup trees into off-screen bitmaps with the GDI-style text port and hands the results to
 * Qt widgets as images. The display and the menu rows go through one path: a small job struct is
 * passed as an untyped pointer to MarkupQt_RenderOnDc, which prepares a DC and calls back a
 * captureless lambda that does the drawing and leaves its results in the struct. The display owns
 * its tree, while the menu only borrows its trees, so these must outlive Track.
 */
#include "dialogs/markup_display_qt.h"

#include "engine/base/mem.h"
#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/qt_text_qt.h"
#include "text/markup.h"
#include "text/markup_format.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

#include <cstdio>

namespace {

ColorRef ColorRefOf(const QColor& c) {
  return Win_Rgb(static_cast<uint32_t>(c.red()), static_cast<uint32_t>(c.green()),
                 static_cast<uint32_t>(c.blue()));
}

}  // namespace

// The callback runs synchronously, so `user` may point at a local of the caller. With an empty
// size, or when no bitmap or DC can be made, it is not called and a null image comes back; results
// the callback would have written keep their initial values.
QImage MarkupQt_RenderOnDc(const QSize& size, const QFont& font, const QColor& background,
                           const QColor& text, void (*paint)(GdiDc* dc, void* user), void* user) {
  if (size.isEmpty()) return QImage();
  GdiObject* surface = Gdi_CreateBitmap(size.width(), size.height(), 1, 32, nullptr);
  if (!surface) return QImage();
  GdiRasterOptions options = GdiRaster_DefaultOptions("markup control");
  GdiDc* dc = GdiRaster_CreateDc(surface, &options);
  QImage picture;
  if (dc) {
    GdiLogFont lf{};
    const int px = QFontInfo(font).pixelSize();
    // A negative height asks GDI for the character height rather than the cell height, which
    // matches Qt's pixel size: a 16-pixel font gives -16. 12 stands in when Qt reports no usable
    // size.
    lf.height = -(px > 0 ? px : 12);
    lf.weight = font.bold() ? 700 : 400;
    lf.charSet = kGreekCharset;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", font.family().toLatin1().constData());
    GdiObject* gdiFont = Gdi_CreateFontIndirect(&lf);
    GdiObject* oldFont = gdiFont ? Gdi_SelectObject(dc, gdiFont) : nullptr;
    GdiObject* brush = Gdi_CreateSolidBrush(ColorRefOf(background));
    const GdiRect all{0, 0, size.width(), size.height()};
    if (brush) Gdi_FillRect(dc, &all, brush);
    Gdi_SetTextColor(dc, ColorRefOf(text));
    paint(dc, user);
    if (gdiFont) {
      // The old font goes back first, because a font should not be deleted while a DC still has it
      // selected.
      Gdi_SelectObject(dc, oldFont);
      Gdi_DeleteObject(gdiFont);
    }
    if (brush) Gdi_DeleteObject(brush);
    Gdi_DeleteDC(dc);
    // The deep copy gives the picture pixels of its own, since the surface is deleted just below.
    picture = GdiRaster_Image(surface).copy();
  }
  Gdi_DeleteObject(surface);
  return picture;
}

// ---------------------------------------------------------------------------

CMarkupDisplay::CMarkupDisplay(QWidget* parent) : QAbstractButton(parent) {}

CMarkupDisplay::~CMarkupDisplay() {
  Markup_Destroy(m_tree);
}

bool CMarkupDisplay::SetMarkup(MarkupNode* tree) {
  // Setting the tree already held must not destroy it; such a call only repaints. A different
  // tree, or null, ends the life of the old one, so pointers got from Markup() go stale here.
  if (tree != m_tree) Markup_Destroy(m_tree);
  m_tree = tree;
  update();
  return m_tree != nullptr;
}

namespace {
// Carries the arguments through the `user` pointer and brings the place back.
struct DisplayPaint {
  MarkupNode* tree;
  GdiRect item;
  MarkupDisplayPlace place;
};
}  // namespace

QString CMarkupDisplay::Caption() const {
  if (!m_tree) return QString();
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(m_tree, nullptr, &length);
  const QString out = text ? Cp1253_ToQString(std::string(text, length)) : QString();
  Mem_Free(text);
  return out;
}

// Nothing is cached: each call lays out and draws again at the present size, font and enabled
// state. The place stays all zero when the callback could not run.
QImage CMarkupDisplay::Render(MarkupDisplayPlace* place) {
  DisplayPaint job{m_tree, GdiRect{0, 0, width(), height()}, MarkupDisplayPlace{}};
  const QColor text = isEnabled() ? palette().color(QPalette::WindowText)
                                  : palette().color(QPalette::Disabled, QPalette::WindowText);
  QImage picture = MarkupQt_RenderOnDc(
      size(), font(), palette().color(QPalette::Button), text,
      [](GdiDc* dc, void* user) {
        auto* j = static_cast<DisplayPaint*>(user);
        MarkupDisplay_Draw(dc, j->tree, &j->item, &j->place);
      },
      &job);
  if (place) *place = job.place;
  return picture;
}

void CMarkupDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_tree) {
    p.fillRect(rect(), palette().color(QPalette::Button));
    return;
  }
  p.drawImage(0, 0, Render());
}

// ---------------------------------------------------------------------------

void CMarkupMenu::Append(MarkupNode* tree, unsigned id, bool greyed, bool checked) {
  m_items.push_back(Item{tree, id, greyed, checked});
}

namespace {
struct MenuPaint {
  MarkupNode* tree;
  GdiRect item;
  MarkupMenuItemState state;
  int32_t width;
  int32_t height;
};
}  // namespace

// Only the font of the DC matters for measuring, so the bitmap is a throwaway, but it must be 1 by
// 1 because an empty size would skip the callback. The answer is 0 by 0 if no DC could be made.
// The index is not checked.
QSize CMarkupMenu::MeasureItem(int index, const QFont& font) const {
  MenuPaint job{m_items[index].tree, {}, {}, 0, 0};
  MarkupQt_RenderOnDc(
      QSize(1, 1), font, Qt::white, Qt::black,
      [](GdiDc* dc, void* user) {
        auto* j = static_cast<MenuPaint*>(user);
        MarkupMenu_MeasureItem(dc, j->tree, &j->width, &j->height);
      },
      &job);
  return QSize(job.width, job.height);
}

QImage CMarkupMenu::DrawItem(int index, const QFont& font, int width, bool selected) const {
  const Item& it = m_items[index];
  const QSize need = MeasureItem(index, font);
  // A row is never narrower than its content: a tree 80 wide needs 13 + 80 + 4 = 97, so a width of
  // 60 gives 97 and a width of 150 stays 150.
  const QSize size(std::max(width, need.width()), need.height());
  const QPalette pal;
  const QColor fill = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
  QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
  // Comes after the selection colours so that grey wins even for a selected row.
  if (it.greyed) text = pal.color(QPalette::Disabled, QPalette::Text);
  MenuPaint job{it.tree, GdiRect{0, 0, size.width(), size.height()},
                MarkupMenuItemState{ColorRefOf(fill), ColorRefOf(text), it.checked ? 1 : 0}, 0, 0};
  return MarkupQt_RenderOnDc(
      size, font, fill, text,
      [](GdiDc* dc, void* user) {
        auto* j = static_cast<MenuPaint*>(user);
        MarkupMenu_DrawItem(dc, j->tree, &j->item, &j->state);
      },
      &job);
}

namespace {

// One row of a markup menu: its picture, highlighted under the mouse.
class MarkupRow : public QWidget {
 public:
  // The row keeps only the menu and an index, and looks the item up at each paint and click, so
  // the item list must not change while rows exist.
  MarkupRow(const CMarkupMenu* menu, int index, QAction* action, QWidget* parent)
      : QWidget(parent), m_menu(menu), m_index(index), m_action(action) {
    setMouseTracking(true);
    setMinimumSize(m_menu->MeasureItem(index, font()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool selected = underMouse() && !m_menu->Items()[m_index].greyed;
    p.drawImage(0, 0, m_menu->DrawItem(m_index, font(), width(), selected));
  }
  // The row widget receives the mouse itself, so it passes the hover on to the action; that signal
  // is what reaches onHover in Track.
  void enterEvent(QEnterEvent*) override {
    m_action->hover();
    update();
  }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && !m_menu->Items()[m_index].greyed) m_action->trigger();
  }

 private:
  const CMarkupMenu* m_menu;
  int m_index;
  QAction* m_action;
};

}  // namespace

// Blocks until the menu closes. Zero also means dismissed, so an item that is to be recognised
// needs a nonzero id.
unsigned CMarkupMenu::Track(const QPoint& screen, QWidget* parent) {
  QMenu menu(parent);
  unsigned chosen = 0;
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    if (!m_items[i].tree) {
      menu.addSeparator();
      continue;
    }
    auto* action = new QWidgetAction(&menu);
    // The action takes ownership of the row and the menu owns the action, so both go when `menu`
    // leaves scope.
    action->setDefaultWidget(new MarkupRow(this, i, action, &menu));
    action->setEnabled(!m_items[i].greyed);
    const unsigned id = m_items[i].id;
    action->setData(id);
    // The references to `chosen` and `menu` hold because exec returns before either local dies.
    // The explicit close ends that loop, as the click was handled by the row and not by QMenu.
    QObject::connect(action, &QAction::triggered, &menu, [&chosen, &menu, id]() {
      chosen = id;
      menu.close();
    });
    if (onHover) {
      // The pointer is copied, so changing onHover while the menu is open does not affect this
      // run.
      void (*hover)(unsigned) = onHover;
      QObject::connect(action, &QAction::hovered, &menu, [hover, id]() { hover(id); });
    }
    menu.addAction(action);
  }
  menu.exec(screen);
  return chosen;
}
