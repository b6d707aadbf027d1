// The real program under Xvfb: started with a document file of a few
// objects (written by the program beforehand), it
// shows its main window; the screenshot (saved beside the test program as
// program_screenshot.png) shows the objects where their coordinates put
// them on a page of the page colour, under the Greek menus, with the tabs
// of the document's two pages, the first named after its page, and with the
// pointer on point A the status line naming what a press there would do;
// while the real pointer drags the arrow's rubber band, the band is drawn
// where the drag is (program_marquee.png). Three document windows arranged by Window > Cascade and
// Tile stay inside the visible area (windows_cascade.png, windows_tile.png).
// A locus and a function plot are drawn where their construction puts them
// (program_loci.png).
// The angles of a triangle measured through the menu bar show in their
// boxes (triangle_angles.png).
// A function differentiated from the menu bar is plotted with its
// derivative, both captions written (function_derivative.png).
// A caption edited in place shows its caret (caption_caret.png) and its
// selection (caption_selection.png) on the screen, and neither once the
// edit has ended (caption_after.png).
// A table of values shows its frame, its frozen rows and its live row in
// the live colour (program_tables.png).
// A construction copied in one running copy of the program pastes as the
// same construction in a second one, through the X clipboard.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/base/codes.h"

namespace {

std::map<QString, QStringList> ReadReport(const QString& path) {
  std::map<QString, QStringList> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  QTextStream in(&file);
  while (!in.atEnd()) {
    QStringList fields = in.readLine().split(QLatin1Char('\t'));
    const QString key = fields.takeFirst();
    out[key] = fields;
  }
  return out;
}

// Where one run of the probe writes its screenshot and report: a folder of
// this test process's own, since ctest runs the same test in several
// processes at once (alone, shuffled, repeated twice) and they would remove
// or read each other's files.
QString ProbeFile(const QString& name) {
  // Made at the first run, removed when the test program ends.
  static const struct Folder {
    QString path;
    ~Folder() { QDir(path).removeRecursively(); }
  } folder{QCoreApplication::applicationDirPath() +
           QStringLiteral("/probe-runs/%1").arg(QCoreApplication::applicationPid())};
  QDir().mkpath(folder.path);
  return folder.path + QLatin1Char('/') + name;
}

// Runs the probe program under Xvfb until it has written its report and its
// screenshot; the profile goes with the build. Its output, for the trace.
std::string RunUnderXvfb(const QString& xvfb, const QString& shot, const QString& report,
                         const std::map<QString, QString>& extra, const QStringList& args) {
  const QString dir = QCoreApplication::applicationDirPath();
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // The X keyboard library reads its key names with strndup past the end of
  // a buffer it does not terminate; strict string checks would stop the
  // program inside Qt's X connection, before any of its own code runs.
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty())
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
  env.insert(QStringLiteral("TRV_PROBE_SHOT"), shot);
  env.insert(QStringLiteral("TRV_PROBE_REPORT"), report);
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/xvfb-config"));
  for (const auto& [name, value] : extra) env.insert(name, value);
  program.setProcessEnvironment(env);
  program.start(xvfb, QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                  QStringLiteral("-screen 0 1024x768x24"),
                                  dir + QStringLiteral("/trivarium_probe")} +
                          args);
  EXPECT_TRUE(program.waitForStarted(10000));
  EXPECT_TRUE(program.waitForFinished(60000)) << "the program did not settle";
  const std::string output =
      (program.readAllStandardOutput() + program.readAllStandardError()).toStdString();
  EXPECT_EQ(program.exitCode(), 0) << output;
  // The screenshot is kept beside the test program, to be looked at.
  if (QFile::exists(shot)) {
    const QString kept = dir + QLatin1Char('/') + QFileInfo(shot).fileName();
    QFile::remove(kept);
    QFile::copy(shot, kept);
  }
  return output;
}

// A probe scene run on the real window system: its shot and report named
// after `files` (none left from an earlier run), and what the probe printed.
struct SceneRun {
  QString shot;
  QString report;
  std::string output;
};
SceneRun RunScene(const QString& xvfb, const QString& scene, const QString& files) {
  SceneRun run{
      ProbeFile(files + QStringLiteral(".png")), ProbeFile(files + QStringLiteral(".txt")), {}};
  QFile::remove(run.shot);
  QFile::remove(run.report);
  run.output = RunUnderXvfb(xvfb, run.shot, run.report, {{QStringLiteral("TRV_PROBE"), scene}}, {});
  return run;
}

// The scene of the probe (tests/app/probe) written by the program into a
// real file: points A (80, 60), B (280, 60) and their segment, a circle
// about C (160, 200) through D (220, 200), the segment AC and its midpoint
// at (120, 130), on the first of two pages.
void WriteScene(const QString& document) {
  const QString dir = QCoreApplication::applicationDirPath();
  QFile::remove(document);
  QProcess writer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TRV_PROBE"), QStringLiteral("scene"));
  env.insert(QStringLiteral("TRV_PROBE_SAVE"), document);
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/xvfb-config"));
  writer.setProcessEnvironment(env);
  writer.start(dir + QStringLiteral("/trivarium_probe"), {});
  ASSERT_TRUE(writer.waitForFinished(60000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  ASSERT_TRUE(QFile::exists(document));
}

TEST(XvfbTest, TheProgramShowsItsDocumentOnScreen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const QString shot = ProbeFile(QStringLiteral("program_screenshot.png"));
  const QString report = ProbeFile(QStringLiteral("program_screenshot.txt"));
  QFile::remove(shot);
  QFile::remove(report);
  const QString document = ProbeFile(QString::fromUtf8("σχήμα.trv"));
  ASSERT_NO_FATAL_FAILURE(WriteScene(document));

  const std::string output =
      RunUnderXvfb(xvfb, shot, report,
                   {{QStringLiteral("TRV_PROBE_HOVER"), QStringLiteral("80,60")}}, {document});
  SCOPED_TRACE(output);

  const auto r = ReadReport(report);
  ASSERT_TRUE(r.count(QStringLiteral("menus"))) << "no report";
  EXPECT_EQ(r.at(QStringLiteral("menus")).join(QLatin1Char('|')),
            QString::fromUtf8("&Αρχείο|&Επεξεργασία|&Προβολή|&Κατασκευή|&Μετασχηματισμός|"
                              "&Μέτρηση|&Γράφημα|&Παράθυρο|&Βοήθεια"));
  ASSERT_TRUE(r.count(QStringLiteral("status")));
  EXPECT_EQ(r.at(QStringLiteral("status")).value(0),
            QString::fromUtf8("Σύρετε ή επιλέξτε το σημείο"));
  ASSERT_TRUE(r.count(QStringLiteral("tabs")));
  EXPECT_EQ(r.at(QStringLiteral("tabs")).value(0), QStringLiteral("2"));
  EXPECT_EQ(r.at(QStringLiteral("tabs")).value(1), QString::fromUtf8("Σχήμα"));
  EXPECT_EQ(r.at(QStringLiteral("title")).value(0), QString::fromUtf8("σχήμα.trv - Σχήμα"));
  // The first page's tab is shown whole: the strip holds the tab, the tab
  // its name.
  ASSERT_TRUE(r.count(QStringLiteral("tabstrip")));
  const QStringList strip = r.at(QStringLiteral("tabstrip"));
  EXPECT_EQ(strip.value(0), QStringLiteral("1")) << "the tab strip is hidden";
  const int stripX = strip.value(1).toInt(), stripY = strip.value(2).toInt();
  const int stripWidth = strip.value(3).toInt(), stripHeight = strip.value(4).toInt();
  const int tabRight = strip.value(5).toInt(), nameWidth = strip.value(6).toInt();
  EXPECT_GE(stripWidth, tabRight);
  EXPECT_GE(tabRight, nameWidth + 9);
  ASSERT_TRUE(r.count(QStringLiteral("view")));
  ASSERT_TRUE(r.count(QStringLiteral("page")));
  const QStringList v = r.at(QStringLiteral("view"));
  const int vx = v.value(0).toInt(), vy = v.value(1).toInt();
  const QStringList p = r.at(QStringLiteral("page"));
  const QRgb page = qRgb(p.value(0).toInt(), p.value(1).toInt(), p.value(2).toInt());

  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  // Something other than the page within 2 pixels of a sketch point.
  auto drawnNear = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint at(vx + x + dx, vy + y + dy);
        if (image.valid(at) && (image.pixel(at) & 0xFFFFFF) != (page & 0xFFFFFF)) return true;
      }
    return false;
  };
  auto pageAt = [&](int x, int y) {
    const QPoint at(vx + x, vy + y);
    return image.valid(at) && (image.pixel(at) & 0xFFFFFF) == (page & 0xFFFFFF);
  };
  EXPECT_TRUE(drawnNear(80, 60)) << "point A";
  EXPECT_TRUE(drawnNear(280, 60)) << "point B";
  EXPECT_TRUE(drawnNear(180, 60)) << "segment AB";
  EXPECT_TRUE(drawnNear(160, 200)) << "centre C";
  EXPECT_TRUE(drawnNear(160, 140)) << "the circle's top";
  EXPECT_TRUE(drawnNear(100, 200)) << "the circle's left";
  EXPECT_TRUE(drawnNear(120, 130)) << "midpoint";
  // The page around them.
  for (const QPoint& empty : {QPoint(180, 100), QPoint(160, 200 - 30), QPoint(400, 300),
                              QPoint(30, 300), QPoint(330, 20)})
    EXPECT_TRUE(pageAt(empty.x(), empty.y())) << empty.x() << "," << empty.y();
  // The tab's name is written in the strip: dark pixels over most of the
  // name's width.
  int inked = 0;
  for (int x = stripX; x < stripX + tabRight; ++x) {
    bool dark = false;
    for (int y = stripY; y < stripY + stripHeight && !dark; ++y)
      dark = image.valid(x, y) && qGray(image.pixel(x, y)) < 100;
    inked += dark ? 1 : 0;
  }
  EXPECT_GE(inked, nameWidth / 2) << "the tab shows no name";
  // The status line's text is written in its bar, from its left end.
  ASSERT_TRUE(r.count(QStringLiteral("statusbar")));
  const QStringList bar = r.at(QStringLiteral("statusbar"));
  const int barX = bar.value(0).toInt(), barY = bar.value(1).toInt();
  const int barHeight = bar.value(3).toInt(), textWidth = bar.value(4).toInt();
  EXPECT_GT(textWidth, 0);
  int written = 0;
  for (int x = barX; x < barX + 8 + textWidth; ++x) {
    bool dark = false;
    for (int y = barY + 3; y < barY + barHeight - 3 && !dark; ++y)
      dark = image.valid(x, y) && qGray(image.pixel(x, y)) < 100;
    written += dark ? 1 : 0;
  }
  EXPECT_GE(written, textWidth / 2) << "the status line shows no text";
}

// The real pointer drags the arrow's rubber band over the scene: with the
// button still down the screenshot (program_marquee.png) shows the band
// dashed in the contrast colour exactly between the press and the pointer,
// and the status line counts the objects it has reached.
TEST(XvfbTest, TheRubberBandShowsWhileTheRealPointerDragsIt) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const QString shot = ProbeFile(QStringLiteral("program_marquee.png"));
  const QString report = ProbeFile(QStringLiteral("program_marquee.txt"));
  QFile::remove(shot);
  QFile::remove(report);
  // A file of its own: the tests run at the same time.
  const QString document = ProbeFile(QString::fromUtf8("σχήμα-ζώνη.trv"));
  ASSERT_NO_FATAL_FAILURE(WriteScene(document));

  // From the empty page above and left of A over A and the midpoint.
  const QRect band(QPoint(40, 30), QPoint(150, 145));
  const QString corners = QStringLiteral("%1,%2,%3,%4")
                              .arg(band.left())
                              .arg(band.top())
                              .arg(band.right())
                              .arg(band.bottom());
  const std::string output = RunUnderXvfb(
      xvfb, shot, report, {{QStringLiteral("TRV_PROBE_MARQUEE"), corners}}, {document});
  SCOPED_TRACE(output);
  const auto r = ReadReport(report);
  ASSERT_TRUE(r.count(QStringLiteral("marquee"))) << "no report";
  const QStringList m = r.at(QStringLiteral("marquee"));
  EXPECT_EQ(m.value(0).toInt(), 5) << "not tracking the rubber band";
  EXPECT_EQ(QRect(QPoint(m.value(1).toInt(), m.value(2).toInt()),
                  QPoint(m.value(3).toInt(), m.value(4).toInt())),
            band);
  const int selected = m.value(5).toInt();
  EXPECT_GT(selected, 0);
  EXPECT_EQ(r.at(QStringLiteral("status")).value(0),
            QString::fromUtf8("Έχουν επιλεχθεί: %1 αντικείμενα").arg(selected));

  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  const QStringList v = r.at(QStringLiteral("view"));
  const QPoint view(v.value(0).toInt(), v.value(1).toInt());
  auto dark = [&](QPoint at) { return qGray(image.pixel(view + at)) < 60; };
  // Along each edge of the band dashes and gaps, the right and bottom
  // edges left out as a rectangle's are; just outside it, the page.
  const QRect drawn(band.topLeft(), band.bottomRight() - QPoint(1, 1));
  struct Edge {
    const char* name;
    QPoint start, step;
    int length;
    QPoint outside;
  };
  for (const Edge& e :
       {Edge{"top", drawn.topLeft(), QPoint(1, 0), drawn.width(), QPoint(0, -1)},
        Edge{"bottom", drawn.bottomLeft(), QPoint(1, 0), drawn.width(), QPoint(0, 1)},
        Edge{"left", drawn.topLeft(), QPoint(0, 1), drawn.height(), QPoint(-1, 0)},
        Edge{"right", drawn.topRight(), QPoint(0, 1), drawn.height(), QPoint(1, 0)}}) {
    SCOPED_TRACE(e.name);
    int ink = 0, outside = 0;
    for (int i = 0; i < e.length; ++i) {
      const QPoint at = e.start + e.step * i;
      ink += dark(at) ? 1 : 0;
      outside += dark(at + e.outside) ? 1 : 0;
    }
    EXPECT_GT(ink, e.length / 3) << "no dashes";
    EXPECT_LT(ink, e.length) << "no gaps";
    EXPECT_LT(outside, e.length / 8) << "the band is not where the drag is";
  }
}

// The probe's loci scene: the ellipse traced by the bisector construction
// (foci (110, 150) and (160, 150), major axis 90) and the plot of 1/x
// about the origin (380, 150) at 25 pixels a unit, from -4.5 to 4.5. The plot
// is broken at its pole, and its end arrows point out of the curve.
TEST(XvfbTest, TheProgramDrawsALocusAndAPlot) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const auto [shot, report, output] =
      RunScene(xvfb, QStringLiteral("loci"), QStringLiteral("program_loci"));
  SCOPED_TRACE(output);
  const auto r = ReadReport(report);
  ASSERT_TRUE(r.count(QStringLiteral("view"))) << "no report";
  const QStringList v = r.at(QStringLiteral("view"));
  const int vx = v.value(0).toInt(), vy = v.value(1).toInt();
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  // The colour, anti-aliased or not, somewhere in a box of sketch pixels,
  // or within 2 pixels of a sketch point.
  auto in = [&](int left, int top, int right, int bottom, QRgb colour) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        const QPoint at(vx + x, vy + y);
        if (!image.valid(at)) continue;
        const QRgb p = image.pixel(at);
        const int d =
            std::max({std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                      std::abs(qBlue(p) - qBlue(colour))});
        if (d < 64) return true;
      }
    return false;
  };
  auto near = [&](double x, double y, QRgb colour) {
    return in(int(x) - 2, int(y) - 2, int(x) + 2, int(y) + 2, colour);
  };
  const QRgb ellipse = qRgb(192, 0, 0), plot = qRgb(160, 0, 160);
  const double a = 45, c = 25, b = std::sqrt(a * a - c * c);
  EXPECT_TRUE(near(135, 150 - b, ellipse)) << "the ellipse's top";
  EXPECT_TRUE(near(135, 150 + b, ellipse)) << "its bottom";
  EXPECT_TRUE(near(135 - a, 150 - 2, ellipse)) << "its left end";
  EXPECT_FALSE(near(135, 150 - b - 6, ellipse)) << "above the ellipse";
  for (const double x : {-4.0, -2.0, -0.5, 0.5, 2.0, 4.0})
    EXPECT_TRUE(near(380 + 25 * x, 150 - 25 / x, plot)) << "1/x at " << x;
  // Nothing joins the branches across the pole.
  for (int y = 130; y <= 170; y += 4) EXPECT_FALSE(near(380, y, plot)) << "at the pole, " << y;
  // The start (267.5, 155.6): the head points left, its upper barb lies
  // above the curve to the right of the end and nothing is beyond; the end
  // (492.5, 144.4) the other way.
  EXPECT_TRUE(in(268, 148, 276, 152, plot)) << "the barb of the start arrow";
  EXPECT_FALSE(in(258, 148, 266, 152, plot)) << "beyond the start arrow";
  EXPECT_TRUE(in(484, 137, 492, 141, plot)) << "the barb of the end arrow";
  EXPECT_FALSE(in(494, 137, 502, 141, plot)) << "beyond the end arrow";
}

// The iterations scene on the real window system: the tree's branches are
// where applying its two maps to the trunk puts them, level by level, and
// nothing grows beyond the last level; the family of segments joins the
// fixed point to places all round the circle. With TRV_SHOTS=DIR the
// screenshot is kept there as iterations.png.
TEST(XvfbTest, IteratedTreeAndFamilyOfSegmentsAreDrawn) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const auto [shot, report, output] =
      RunScene(xvfb, QStringLiteral("iterations"), QStringLiteral("program_iterations"));
  SCOPED_TRACE(output);
  const auto r = ReadReport(report);
  ASSERT_TRUE(r.count(QStringLiteral("view"))) << "no report";
  const QStringList v = r.at(QStringLiteral("view"));
  const int vx = v.value(0).toInt(), vy = v.value(1).toInt();
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  if (const char* keep = std::getenv("TRV_SHOTS")) {
    image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/iterations.png"));
  }
  auto near = [&](double x, double y, QRgb colour) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint at(vx + int(x) + dx, vy + int(y) + dy);
        if (!image.valid(at)) continue;
        const QRgb p = image.pixel(at);
        const int d =
            std::max({std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                      std::abs(qBlue(p) - qBlue(colour))});
        if (d < 64) return true;
      }
    return false;
  };
  const QRgb green = qRgb(0, 96, 0), blue = qRgb(0, 0, 192);
  // Each branch from B0 = B runs to B + 0.7 (B - A) turned by -/+30 degrees
  // (counter-clockwise on the screen is toward smaller y).
  struct Branch {
    double ax, ay, bx, by;
  };
  std::vector<Branch> level{{160, 370, 160, 270}};
  const double turn[2] = {150 * M_PI / 180, 210 * M_PI / 180};
  for (int depth = 1; depth <= 6; ++depth) {
    std::vector<Branch> next;
    for (const Branch& b : level) {
      for (double t : turn) {
        const double dx = b.ax - b.bx, dy = b.ay - b.by;
        const double x = b.bx + 0.7 * (dx * std::cos(t) + dy * std::sin(t));
        const double y = b.by + 0.7 * (-dx * std::sin(t) + dy * std::cos(t));
        next.push_back({b.bx, b.by, x, y});
      }
    }
    for (const Branch& b : next) {
      EXPECT_TRUE(near((b.ax + b.bx) / 2, (b.ay + b.by) / 2, green))
          << "a branch of level " << depth << " at " << b.bx << "," << b.by;
    }
    level = next;
  }
  // Nothing beyond the last level: past the end of a last branch.
  const Branch& last = level.front();
  const double ex = last.bx + 0.6 * (last.bx - last.ax), ey = last.by + 0.6 * (last.by - last.ay);
  EXPECT_FALSE(near(ex, ey, green)) << "beyond the last level";
  // The family: segments from (460, 60) to the circle about (460, 200) of
  // radius 60, one every 9 degrees.
  EXPECT_TRUE(near(460, 80, blue)) << "near the fixed end";
  EXPECT_TRUE(near(460, 230, blue)) << "down the member to the bottom";
  EXPECT_TRUE(near(490, 130, blue)) << "the middle of the member to the right";
  EXPECT_FALSE(near(300, 300, blue)) << "away from the family";
}

// Three document windows, arranged by Window > Cascade and by Tile on the
// real window system: every one inside the visible area; cascaded on one
// diagonal at one size, tiled one above the other over the whole area.
TEST(XvfbTest, ThreeDocumentWindowsCascadeAndTileInsideTheArea) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  for (const char* arrangement : {"cascade", "tile"}) {
    SCOPED_TRACE(arrangement);
    const QString name = QString::fromLatin1(arrangement);
    const QString shot = ProbeFile(QStringLiteral("windows_%1.png").arg(name));
    const QString report = ProbeFile(QStringLiteral("windows_%1.txt").arg(name));
    QFile::remove(report);
    const std::string output =
        RunUnderXvfb(xvfb, shot, report, {{QStringLiteral("TRV_PROBE_WINDOWS"), name}}, {});
    SCOPED_TRACE(output);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "no report";
    QSize area;
    std::vector<QRect> windows;  // bottom-most first
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      const QStringList f = line.split(QLatin1Char('\t'));
      if (f.value(0) == QStringLiteral("area"))
        area = QSize(f.value(1).toInt(), f.value(2).toInt());
      if (f.value(0) == QStringLiteral("window"))
        windows.emplace_back(f.value(1).toInt(), f.value(2).toInt(), f.value(3).toInt(),
                             f.value(4).toInt());
    }
    ASSERT_EQ(windows.size(), 3u);
    ASSERT_GT(area.width(), 300);
    int covered = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
      const QRect& w = windows[i];
      EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(w)) << i;
      covered += w.width() * w.height();
      if (name == QStringLiteral("cascade")) {
        EXPECT_EQ(w.size(), windows[0].size()) << i;
        EXPECT_EQ(w.topLeft(), windows[1].topLeft() * int(i)) << i;
      } else {
        EXPECT_EQ(w.width(), area.width()) << i;
      }
    }
    if (name == QStringLiteral("cascade")) {
      EXPECT_EQ(windows[0].topLeft(), QPoint(0, 0));
      EXPECT_GT(windows[1].x(), 0);
    } else {
      EXPECT_EQ(covered, area.width() * area.height());
      EXPECT_EQ(windows.back().topLeft(), QPoint(0, 0));  // the front one first
    }
  }
}

// The angles of a triangle measured on the real window system as the user
// measures them (three points selected, Measure > Angle from the menu bar):
// three measurements of the page's angle unit, one at each vertex, summing
// to 180, each written in its box (triangle_angles.png).
TEST(XvfbTest, TheAnglesOfATriangleAreMeasuredOnScreen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const auto [shot, report, output] =
      RunScene(xvfb, QStringLiteral("angles"), QStringLiteral("triangle_angles"));
  SCOPED_TRACE(output);
  QFile file(report);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "no report";
  QPoint view;
  std::vector<QStringList> measures;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.value(0) == QStringLiteral("view")) view = QPoint(f.value(1).toInt(), f.value(2).toInt());
    if (f.value(0) == QStringLiteral("measure")) measures.push_back(f.mid(1));
  }
  ASSERT_EQ(measures.size(), 3u);
  // The triangle of the probe, and the angle at each vertex in degrees.
  const QPointF vertex[3] = {{120, 300}, {460, 320}, {260, 80}};
  auto angleAt = [&](int i) {
    const QPointF u = vertex[(i + 2) % 3] - vertex[i], w = vertex[(i + 1) % 3] - vertex[i];
    return std::fabs(std::atan2(u.x() * w.y() - u.y() * w.x(), u.x() * w.x() + u.y() * w.y())) *
           180 / M_PI;
  };
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QStringList& m = measures[i];
    EXPECT_EQ(m.value(0).toInt(), kTypeAngle);
    EXPECT_EQ(m.value(1), QStringLiteral("1")) << "undefined";
    const double value = m.value(2).toDouble();
    EXPECT_NEAR(value, angleAt(i), 1e-9);
    sum += value;
    // Its text: dark pixels in its box.
    const QRect box(QPoint(m.value(3).toInt(), m.value(4).toInt()),
                    QPoint(m.value(5).toInt() - 1, m.value(6).toInt() - 1));
    ASSERT_FALSE(box.isEmpty());
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        ink += image.valid(view + QPoint(x, y)) && qGray(image.pixel(view + QPoint(x, y))) < 100;
    EXPECT_GT(ink, 20) << "nothing written in the box";
  }
  EXPECT_NEAR(sum, 180, 1e-9);
}

// The probe's derivative scene: f(x) = x^3 - 2x differentiated through
// Graph > Derivative, both plotted in the system the probe prints (origin
// and unit, sketch pixels), and both captions in their boxes.
TEST(XvfbTest, AFunctionAndItsDerivativeArePlottedWithTheirCaptions) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const auto [shot, report, output] =
      RunScene(xvfb, QStringLiteral("derivative"), QStringLiteral("function_derivative"));
  SCOPED_TRACE(output);
  double ox = 0, oy = 0, unit = 0;
  std::vector<QRect> captions;
  for (const QString& line : QString::fromStdString(output).split(QLatin1Char('\n'))) {
    const QStringList f = line.split(QLatin1Char(' '));
    if (f.value(0) == QStringLiteral("plots") && f.size() == 4) {
      ox = f.value(1).toDouble();
      oy = f.value(2).toDouble();
      unit = f.value(3).toDouble();
    }
    if (f.value(0) == QStringLiteral("caption") && f.size() == 5)
      captions.emplace_back(QPoint(f.value(1).toInt(), f.value(2).toInt()),
                            QPoint(f.value(3).toInt() - 1, f.value(4).toInt() - 1));
  }
  ASSERT_GT(unit, 0) << "no plots";
  ASSERT_EQ(captions.size(), 2u) << "no derivative";
  const auto r = ReadReport(report);
  ASSERT_TRUE(r.count(QStringLiteral("view"))) << "no report";
  const QStringList v = r.at(QStringLiteral("view"));
  const QPoint view(v.value(0).toInt(), v.value(1).toInt());
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  // The colour, anti-aliased or not, within 2 pixels of a point of the
  // system.
  auto near = [&](double x, double y, QRgb colour) {
    const QPoint at =
        view + QPoint(int(std::lround(ox + unit * x)), int(std::lround(oy - unit * y)));
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint p = at + QPoint(dx, dy);
        if (!image.valid(p)) continue;
        const QRgb c = image.pixel(p);
        if (std::max({std::abs(qRed(c) - qRed(colour)), std::abs(qGreen(c) - qGreen(colour)),
                      std::abs(qBlue(c) - qBlue(colour))}) < 64)
          return true;
      }
    return false;
  };
  const QRgb function = qRgb(0, 0, 192), derivative = qRgb(0, 128, 0);
  auto f = [](double x) { return x * x * x - 2 * x; };
  auto d = [](double x) { return 3 * x * x - 2; };
  // Points off the axes, where the two curves are far apart.
  for (const double x : {-1.8, -1.4, 1.2, 1.5, 1.8}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(near(x, f(x), function)) << "f";
    EXPECT_TRUE(near(x, d(x), derivative)) << "f'";
    EXPECT_FALSE(near(x, d(x), function)) << "f where f' is";
    EXPECT_FALSE(near(x, f(x), derivative)) << "f' where f is";
  }
  // The derivative's minimum is at x = 0, f's local minimum at its root.
  EXPECT_TRUE(near(0.5, d(0.5), derivative));
  EXPECT_TRUE(near(std::sqrt(2.0 / 3), f(std::sqrt(2.0 / 3)), function));
  // Each caption written in its box, the derivative's below the function's.
  EXPECT_GE(captions[1].top(), captions[0].bottom());
  for (const QRect& box : captions) {
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        ink += image.valid(view + QPoint(x, y)) && qGray(image.pixel(view + QPoint(x, y))) < 100;
    EXPECT_GT(ink, 40) << "nothing written in the caption box";
  }
}

// The captions scene's text box edited in place on the real window system:
// Greek and a fraction typed, the caret left after them, then the first word
// selected and made bold and red, then the edit ended. The screen shows the
// caret's line while editing, the selected word inverted, and neither after.
TEST(XvfbTest, AnEditedCaptionShowsItsCaretAndSelectionOnScreen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString caret = ProbeFile(QStringLiteral("caption_caret.png"));
  const QString selection = ProbeFile(QStringLiteral("caption_selection.png"));
  const QString after = ProbeFile(QStringLiteral("caption_after.png"));
  const QString report = ProbeFile(QStringLiteral("caption_after.txt"));
  for (const QString& f : {caret, selection, after, report}) QFile::remove(f);
  const std::string output =
      RunUnderXvfb(xvfb, after, report,
                   {{QStringLiteral("TRV_PROBE"), QStringLiteral("captions")},
                    {QStringLiteral("TRV_PROBE_EDIT"), QStringLiteral("1")},
                    {QStringLiteral("TRV_PROBE_CARET_SHOT"), caret},
                    {QStringLiteral("TRV_PROBE_SELECTION_SHOT"), selection}},
                   {});
  SCOPED_TRACE(output);
  // The shots taken while editing are kept beside the test program too.
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& shot : {caret, selection}) {
    const QString kept = dir + QLatin1Char('/') + QFileInfo(shot).fileName();
    QFile::remove(kept);
    QFile::copy(shot, kept);
  }
  const auto reported = ReadReport(report);
  ASSERT_TRUE(reported.count(QStringLiteral("view")));
  const QPoint view(reported.at(QStringLiteral("view")).value(0).toInt(),
                    reported.at(QStringLiteral("view")).value(1).toInt());
  std::map<std::string, std::vector<int>> lines;
  for (const QString& line : QString::fromStdString(output).split(QLatin1Char('\n'))) {
    const QStringList f = line.split(QLatin1Char(' '));
    if (f.size() == 5 && (f[0] == QStringLiteral("caret") || f[0] == QStringLiteral("selection")))
      for (int i = 1; i < 5; ++i) lines[f[0].toStdString()].push_back(f[i].toInt());
  }
  ASSERT_EQ(lines["caret"].size(), 4u);
  ASSERT_EQ(lines["selection"].size(), 4u);
  QImage caretShot(caret), selectionShot(selection), afterShot(after);
  ASSERT_FALSE(caretShot.isNull() || selectionShot.isNull() || afterShot.isNull());
  const auto dark = [](const QImage& image, QPoint at) {
    return image.valid(at) && qGray(image.pixel(at)) < 100;
  };
  // The caret: a dark line while editing, gone after.
  const std::vector<int>& c = lines["caret"];
  const QPoint top = view + QPoint(c[0], c[1]), bottom = view + QPoint(c[2], c[3]);
  ASSERT_GT(bottom.y() - top.y(), 6);
  int onLine = 0, afterOnLine = 0;
  for (int i = 1; i < 5; ++i) {
    const QPoint at = top + (bottom - top) * i / 5;
    onLine += dark(caretShot, at);
    afterOnLine += dark(afterShot, at);
  }
  EXPECT_EQ(onLine, 4) << "no caret on the screen";
  EXPECT_EQ(afterOnLine, 0) << "a caret left after editing";
  // The selected word: mostly dark (inverted) while selected, light after.
  const std::vector<int>& r = lines["selection"];
  const QRect word(view + QPoint(r[0], r[1]), view + QPoint(r[2] - 1, r[3] - 1));
  ASSERT_GT(word.width() * word.height(), 100);
  int selected = 0, afterSelected = 0;
  for (int y = word.top(); y <= word.bottom(); ++y)
    for (int x = word.left(); x <= word.right(); ++x) {
      selected += dark(selectionShot, QPoint(x, y));
      afterSelected += dark(afterShot, QPoint(x, y));
    }
  const int area = word.width() * word.height();
  EXPECT_GT(selected, area / 2) << "the selection is not shown";
  EXPECT_LT(afterSelected, area / 5) << "a selection left after editing";
}

// The tables scene: a table whose frame is drawn in its colour where its box
// is, with the live row's shadow along its bottom and right in the colour
// halfway to the page's.
TEST(XvfbTest, ATableShowsItsRowsOnScreen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const auto [shot, report, output] =
      RunScene(xvfb, QStringLiteral("tables"), QStringLiteral("program_tables"));
  SCOPED_TRACE(output);
  int l = 0, t = 0, r = 0, b = 0, rows = 0;
  const size_t at = output.find("table ");
  ASSERT_NE(at, std::string::npos) << "no table";
  ASSERT_EQ(std::sscanf(output.c_str() + at, "table %d %d %d %d %d", &l, &t, &r, &b, &rows), 5);
  EXPECT_EQ(rows, 6);  // headers, three frozen rows and the live row
  const auto found = ReadReport(report);
  ASSERT_TRUE(found.count(QStringLiteral("view"))) << "no report";
  const QStringList v = found.at(QStringLiteral("view"));
  const int vx = v.value(0).toInt(), vy = v.value(1).toInt();
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  auto distance = [&](int x, int y, QRgb colour) {
    const QRgb p = image.pixel(vx + x, vy + y);
    return std::max({std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                     std::abs(qBlue(p) - qBlue(colour))});
  };
  const int midY = (t + b) / 2, midX = (l + r) / 2;
  EXPECT_LT(distance(l, midY, qRgb(0, 0, 0)), 64) << "the frame's left edge";
  EXPECT_LT(distance(midX, t, qRgb(0, 0, 0)), 64) << "the frame's top edge";
  EXPECT_LT(distance(l - 3, midY, qRgb(255, 255, 255)), 16) << "the page left of the table";
  EXPECT_LT(distance(midX, b, qRgb(127, 127, 127)), 40) << "the live colour along the bottom";
  EXPECT_LT(distance(r, midY, qRgb(127, 127, 127)), 40) << "the live colour along the right";
}

TEST(XvfbTest, ACopyInOneRunningCopyPastesInAnother) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString dir = QCoreApplication::applicationDirPath();
  const QString copied = ProbeFile(QStringLiteral("clip_copied.txt"));
  const QString pasted = ProbeFile(QStringLiteral("clip_pasted.txt"));
  const QString done = ProbeFile(QStringLiteral("clip_done"));
  for (const QString& f : {copied, pasted, done}) QFile::remove(f);
  QProcess both;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  if (!asan.isEmpty())
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":strict_string_checks=0"));
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/xvfb-config"));
  env.insert(QStringLiteral("TRV_PROBE_DONE"), done);
  env.insert(QStringLiteral("TRV_COPIED"), copied);
  env.insert(QStringLiteral("TRV_PASTED"), pasted);
  both.setProcessEnvironment(env);
  // Both copies on one display: the first copies and waits, the second pastes.
  const QString script = QStringLiteral(
      "TRV_PROBE=clipcopy TRV_PROBE_KINDS=\"$TRV_COPIED\" \"$0\" & "
      "TRV_PROBE=clippaste TRV_PROBE_KINDS=\"$TRV_PASTED\" \"$0\"; s=$?; wait $!; exit $s");
  both.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"),
                    QStringLiteral("-screen 0 1024x768x24"), QStringLiteral("sh"),
                    QStringLiteral("-c"), script, dir + QStringLiteral("/trivarium_probe")});
  ASSERT_TRUE(both.waitForStarted(10000));
  ASSERT_TRUE(both.waitForFinished(120000)) << "the copies did not finish";
  const std::string output =
      (both.readAllStandardOutput() + both.readAllStandardError()).toStdString();
  ASSERT_EQ(both.exitCode(), 0) << output;
  // The kinds of the objects, sorted: a paste makes the givens first.
  auto read = [](const QString& path) {
    QFile file(path);
    QStringList kinds;
    if (file.open(QIODevice::ReadOnly))
      kinds = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& k : kinds) k = k.trimmed();
    kinds.removeAll(QString());
    std::sort(kinds.begin(), kinds.end());
    return kinds.join(QLatin1Char(' ')).toStdString();
  };
  const std::string kinds = read(copied);
  EXPECT_FALSE(kinds.empty());
  EXPECT_EQ(read(pasted), kinds) << output;
}

}  // namespace

namespace {

// The print preview of a page with a coordinate system (axes and grid), a
// triangle's interior, an arc, a text and a button, on the real window
// system: the sheet shows the interior's yellow, the axes' blue and the
// button's grey face, all inside the sheet's white.
TEST(XvfbTest, ThePrintPreviewShowsEveryKindOnTheSheet) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh test)";
  const QString shot = ProbeFile(QStringLiteral("print_preview.png"));
  QFile::remove(shot);
  const std::string output =
      RunUnderXvfb(xvfb, shot, ProbeFile(QStringLiteral("print_preview.txt")),
                   {{QStringLiteral("TRV_PROBE"), QStringLiteral("printing")},
                    {QStringLiteral("TRV_PROBE_PREVIEW"), QStringLiteral("1")}},
                   {});
  SCOPED_TRACE(output);
  QImage image(shot);
  ASSERT_FALSE(image.isNull()) << "no screenshot";
  image = image.convertToFormat(QImage::Format_RGB32);
  // The sheet: the largest run of white on the middle row.
  const int row = image.height() / 3;
  int left = -1, right = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixel(x, row) == qRgb(255, 255, 255) || qGray(image.pixel(x, row)) > 150) {
      if (left < 0) left = x;
      right = x;
    }
  }
  ASSERT_GT(right - left, 200) << "no sheet";
  auto count = [&](auto match) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = left; x <= right; ++x) n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count([](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80; }), 500)
      << "the triangle's interior";
  EXPECT_GT(count([](QRgb p) { return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100; }), 40)
      << "the axes";
  EXPECT_GT(count([](QRgb p) { return qGreen(p) > 90 && qRed(p) < 60 && qBlue(p) < 60; }), 5)
      << "the arc";
}

}  // namespace
