// Input services of the desktop host, driven by synthetic window-system
// events offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/host.h"

namespace {

// The primary button counts while it is down; the other buttons do not.
TEST(DesktopHostInput, ThePrimaryButtonIsDownFromItsPressToItsRelease) {
  QWidget widget;
  widget.resize(120, 80);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QWindow* window = widget.windowHandle();
  ASSERT_NE(window, nullptr);
  const QPoint at(20, 30);

  EXPECT_EQ(Host_IsPrimaryButtonDown(), 0);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(Host_IsPrimaryButtonDown(), 1);
  QTest::mouseMove(window, at + QPoint(5, 5));
  EXPECT_EQ(Host_IsPrimaryButtonDown(), 1);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(5, 5));
  EXPECT_EQ(Host_IsPrimaryButtonDown(), 0);

  QTest::mousePress(window, Qt::RightButton, {}, at);
  EXPECT_EQ(Host_IsPrimaryButtonDown(), 0);
  QTest::mouseRelease(window, Qt::RightButton, {}, at);
  EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

}  // namespace
