// The start-up benchmark's yardstick: a minimal Qt 6 program of its own (Qt
// Widgets only, none of the program's libraries) that shows a main window
// with a menu bar at the program's size. It prints "mapped MS" when the
// window is first exposed, counted from TRV_PROBE_T0 (nanoseconds of the
// real-time clock, taken by the caller before starting it), and quits.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

class Watch : public QObject {
 public:
  explicit Watch(double t0) : m_t0(t0) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_mapped && event->type() == QEvent::Expose) {
      if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
        m_mapped = true;
        std::printf("mapped %.1f\n", NowMs() - m_t0);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      }
    }
    return false;
  }

 private:
  double m_t0;
  bool m_mapped = false;
};

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("TRV_PROBE_T0");
  const double t0 = env ? std::strtod(env, nullptr) / 1e6 : NowMs();
  QApplication app(argc, argv);
  Watch watch(t0);
  app.installEventFilter(&watch);
  QMainWindow window;
  window.resize(800, 600);
  window.menuBar()->addMenu(QStringLiteral("&File"));
  window.show();
  return app.exec();
}
