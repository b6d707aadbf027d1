// Entry of the desktop tests: one QApplication for the whole run (on the
// offscreen platform unless the environment says otherwise), then every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>

#include <clocale>
#include <cstdlib>

namespace {

// Every test starts with the pointer just off the screen's top left corner,
// over no window. A move to where the pointer already is sends nothing, so
// a test that moves to the spot where an earlier one (or its own previous
// run) left the pointer would otherwise see no move at all. Two steps,
// because the cursor too ignores a move to where it is, and the one before
// may have parked it already.
class ParkThePointer : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QPoint parked = screen->geometry().topLeft() - QPoint(1, 1);
      QCursor::setPos(parked - QPoint(1, 1));
      QCursor::setPos(parked);
      QCoreApplication::processEvents();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Qt sets the locale from the environment; the program reads and writes
  // numbers in the C locale, and so do its tests.
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ParkThePointer);
  return RUN_ALL_TESTS();
}
