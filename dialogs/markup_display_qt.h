// The controls that show formatted text: CMarkupDisplay, a static-looking
// button showing one markup tree (made smaller until it fits), and
// CMarkupMenu, a popup menu whose items are markup trees. Both draw on a
// bitmap of the drawing layer through the text port, in the widget's font,
// and copy it to the screen.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPoint>
#include <vector>

#include "dialogs/markup_display.h"

struct MarkupNode;
class QWidget;

class CMarkupDisplay : public QAbstractButton {
 public:
  explicit CMarkupDisplay(QWidget* parent);
  ~CMarkupDisplay() override;
  // Takes the tree (the old one is destroyed) and repaints; answers whether
  // a tree is set.
  bool SetMarkup(MarkupNode* tree);
  MarkupNode* Markup() const { return m_tree; }
  // The tree in its text form (empty without one).
  QString Caption() const;
  // The control as drawn now, and where its tree went.
  QImage Render(MarkupDisplayPlace* place = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  MarkupNode* m_tree = nullptr;
};

// Draws `paint` on a bitmap of the size given, with a DC whose font is
// `font`'s and whose text colour is `text`, filled with `background` first.
// Answers the picture.
QImage MarkupQt_RenderOnDc(const QSize& size, const QFont& font, const QColor& background,
                           const QColor& text, void (*paint)(GdiDc* dc, void* user), void* user);

// A popup menu of markup items. The trees are the caller's; an item's id is
// what Track answers when it is chosen (0 when the menu is dismissed).
class CMarkupMenu {
 public:
  struct Item {
    MarkupNode* tree;
    unsigned id;
    bool greyed;
    bool checked;
  };
  // A null tree is a separator.
  void Append(MarkupNode* tree, unsigned id, bool greyed = false, bool checked = false);
  // Called with an item's id while the pointer highlights it.
  void (*onHover)(unsigned id) = nullptr;
  const std::vector<Item>& Items() const { return m_items; }
  // The size and picture of one row (selected: in the highlight colours).
  QSize MeasureItem(int index, const QFont& font) const;
  QImage DrawItem(int index, const QFont& font, int width, bool selected) const;
  // Runs the menu at a screen point and answers the chosen id.
  unsigned Track(const QPoint& screen, QWidget* parent);

 private:
  std::vector<Item> m_items;
};
