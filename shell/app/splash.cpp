// The splash window at start-up and the About window: a borderless popup
// with the program's picture and a page of text over its right-hand part.
// The splash closes after 15 s or on any key or button; the About window
// starts after 6 s to scroll its four pages upwards, one pixel every 30 ms,
// until a key or a click closes it. At most one is open.
#include "shell/app/splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/strings.h"
#include "shell/app/app_classes.h"

namespace trv {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 200;
constexpr int kTextLeft = 200;
// These times are variables and not constants so that Splash_SetTimesForTests can shorten them; a
// window reads them when it starts its timers.
int g_splashMs = 15000;
int g_aboutStillMs = 6000;
int g_scrollStepMs = 30;
constexpr int kPageCount = 4;
constexpr int32_t kStringGroupAbout = 5;

// Each page is stored as two strings in a row, joined here: page 3 is made of strings 6 and 7.
QString Page(int index) {
  char first[kGroupStringSize], second[kGroupStringSize];
  Win_LoadGroupString(kStringGroupAbout, 2 * index, first);
  Win_LoadGroupString(kStringGroupAbout, 2 * index + 1, second);
  return Text(first) + Text(second);
}

// The program's picture: our own drawing of a construction.
QImage Picture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, kWidth, kHeight);
  g.setColorAt(0, QColor(232, 240, 252));
  g.setColorAt(1, QColor(190, 210, 240));
  p.fillRect(image.rect(), g);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 160), 2));
  const QPointF a(40, 160), b(160, 160), c(90, 50);
  p.drawPolygon(QPolygonF({a, b, c}));
  p.setPen(QPen(QColor(0, 128, 0), 2));
  p.drawEllipse(QPointF(100, 118), 44, 44);
  p.setBrush(QColor(200, 0, 0));
  p.setPen(Qt::NoPen);
  // The points are drawn last so that they lie over the ends of the lines.
  for (const QPointF& pt : {a, b, c}) p.drawEllipse(pt, 4, 4);
  return image;
}

class SplashWidget : public QWidget {
 public:
  SplashWidget(QWidget* owner, bool about)
      : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), m_about(about) {
    setObjectName(about ? QStringLiteral("AboutWindow") : QStringLiteral("SplashWindow"));
    // Closing the window also deletes it, which in turn clears g_window.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::ArrowCursor);
    m_picture = Picture();
    m_text = Page(0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    // One timer serves both windows: for the splash it ends the display, for the About window it
    // ends the still phase and starts the scrolling.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimer(); });
    m_timer.start(about ? g_aboutStillMs : g_splashMs);
  }
  bool Animating() const { return m_scroll.isActive(); }
  int PageShown() const { return m_page; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPointSize(12);
    p.setFont(font);
    const QRect box(kTextLeft, 0, kWidth - kTextLeft - 20, kHeight);
    QRect bounds = p.boundingRect(box, Qt::AlignRight | Qt::TextWordWrap, m_text);
    // The height of the text is known only when painting, so the first paint centres it: a text
    // 120 high starts at 40.
    if (m_y == kUnplaced) m_y = (kHeight - bounds.height()) / 2;
    bounds.moveTop(m_y);
    p.drawText(QRect(box.left(), m_y, box.width(), bounds.height()),
               Qt::AlignRight | Qt::TextWordWrap, m_text);
    // Kept for Scroll, which needs the height to tell when the page has left the window.
    m_textHeight = bounds.height();
  }

 private:
  static constexpr int kUnplaced = -32767;
  void OnTimer() {
    if (!m_about) {
      close();
      return;
    }
    // The connection is made here just once because m_timer is single-shot; a second one would
    // double the scrolling speed.
    QObject::connect(&m_scroll, &QTimer::timeout, [this] { Scroll(); });
    m_scroll.start(g_scrollStepMs);
  }
  void Scroll() {
    // Before the first paint there is neither a position nor a height to scroll by.
    if (m_y == kUnplaced) return;
    --m_y;
    // A text 150 high is gone once m_y reaches -151. The next page then starts at 201, just below
    // the window, and page 0 follows page 3.
    if (m_y + m_textHeight < 0) {
      // The page went out at the top: the next one comes in from below.
      m_page = (m_page + 1) % kPageCount;
      m_text = Page(m_page);
      m_y = kHeight + 1;
    }
    // Only the part with the text is repainted; the picture to its left does not change.
    update(QRect(kTextLeft, 0, kWidth - kTextLeft, kHeight));
  }

  bool m_about;
  QImage m_picture;
  QString m_text;
  int m_page = 0;
  int m_y = kUnplaced;
  int m_textHeight = 0;
  QTimer m_timer;
  QTimer m_scroll;
};

// The pointer goes null by itself when the widget is deleted, so the functions below test it and
// never reset it.
QPointer<SplashWidget> g_window;
bool g_enabled = true;

}  // namespace

void Splash_SetTimesForTests(int splashMs, int aboutStillMs, int scrollStepMs) {
  g_splashMs = splashMs;
  g_aboutStillMs = aboutStillMs;
  g_scrollStepMs = scrollStepMs;
}

// Switching off prevents later windows but does not close one that is already open.
void Splash_Enable(bool enable) {
  g_enabled = enable;
}

void Splash_Show(fw::CWnd* owner, bool about) {
  if (!g_enabled || g_window) return;
  g_window = new SplashWidget(owner ? owner->GetSafeHwnd() : nullptr, about);
  g_window->show();
  // Paints at once, without waiting for the event loop, which may not be running yet during
  // start-up.
  g_window->repaint();
}

// A key or button press closes the window wherever it was aimed, while other messages leave it
// open. The result is true only if the press was meant for the window itself, so the caller can
// tell it from input for another window.
bool Splash_CloseOnInput(const fw::MSG* msg) {
  if (!g_window || !msg) return false;
  switch (msg->message) {
    case fw::WM_KEYDOWN:
    case fw::WM_SYSKEYDOWN:
    case fw::WM_LBUTTONDOWN:
    case fw::WM_RBUTTONDOWN:
    case fw::WM_MBUTTONDOWN:
    case fw::WM_NCLBUTTONDOWN:
    case fw::WM_NCMBUTTONDOWN:
      break;
    default:
      return false;
  }
  // Worked out before the window is closed, since g_window may no longer be valid afterwards.
  const bool forIt =
      msg->widget && (msg->widget == g_window || g_window->isAncestorOf(msg->widget));
  Splash_Hide();
  return forIt;
}

void Splash_Hide() {
  if (g_window) g_window->close();
}

QWidget* Splash_Window() {
  return g_window;
}

bool Splash_IsScrolling() {
  return g_window && g_window->Animating();
}

// Pages count from 0; -1 means that no window is open.
int Splash_PageShown() {
  return g_window ? g_window->PageShown() : -1;
}

}  // namespace trv
