// The strip of tool variants that opens next to a toolbox button held down:
// the group's own button and one button per usable member of the group. It
// takes the mouse and the keyboard while shown, highlights the cell under
// the pointer, keeps the engine's idle work running, and hides itself on the
// first key or mouse-button event; the hot cell is then the user's choice.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>

class QEventLoop;

class CToolVariantPopup : public QWidget {
 public:
  // Which way the strip opens.
  enum Orientation { kOpensRight = 0, kOpensLeft = 1, kOpensDown = 2 };

  // images: the toolbox strip, pictures 20 pixels apart.
  CToolVariantPopup(QWidget* owner, int group, QPoint anchor, int orientation,
                    const QImage& images);

  // Shows the strip topmost at the anchor (screen coordinates); the hot cell
  // starts at the group's own button.
  void ShowAt();
  // ShowAt, then waits until the strip hides itself; the hot cell.
  int Run();
  // 0 the group's own button, 1..n a variant, -1 none.
  int HotCell() const { return m_hot; }
  int VariantCount() const { return m_count; }
  int Orientation() const { return m_orientation; }
  QPoint Anchor() const { return m_anchor; }

  // Called once the strip is shown, before Run waits (tests drive it).
  static void SetShownHook(std::function<void(CToolVariantPopup*)> hook);

  // Strip geometry.
  static constexpr int kCellWidth = 28;
  static constexpr int kCellHeight = 29;
  static constexpr int kFrame = 3;  // the dialog frame's thickness

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PaintCell(QPainter& p, int image, int x, int y, bool pressed);
  void Close();
  void PumpIdle();
  int ImageOfCell(int cell) const;

  int m_group;
  QPoint m_anchor;
  int m_count = 0;
  int m_hot = 0;
  bool m_pumping = true;
  int m_orientation;
  QImage m_images;
  QTimer m_pump;
  QEventLoop* m_loop = nullptr;  // while Run waits
};
