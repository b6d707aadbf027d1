// Arcs by integer stepping.
#include "platform/gdi/raster_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How near a pixel centre may come to a slanted edge before the painter's
// rounding could decide otherwise, and the margin added to a pixel's own
// extent when asking whether an edge runs through it (1/64 pixel).
constexpr double kCloseCall = 2;
constexpr double kTouchMargin = 8;

struct Edge {
  int64_t dx, dy;  // from the apex outward
  double length;
  bool slanted;
};

Edge EdgeTo(const RasterArcSector* s, int64_t x, int64_t y) {
  Edge e;
  e.dx = x - s->apexX;
  e.dy = y - s->apexY;
  e.length = std::sqrt(double(e.dx) * double(e.dx) + double(e.dy) * double(e.dy));
  e.slanted = e.dx != 0 && e.dy != 0;
  return e;
}

// The sign of the point's side of the edge's line (negative: the side the
// sector turns away from, counter-clockwise on screen). A point on the line
// counts as moved a hair toward lower x, or toward lower y on a horizontal
// edge: the painter's clip takes a centre on an edge when the inside lies
// that way.
int64_t Side(const Edge& e, int64_t px, int64_t py) {
  const int64_t s = e.dx * py - e.dy * px;
  if (s != 0) return s;
  return e.dy != 0 ? e.dy : -e.dx;
}

// Whether the edge (from the apex on) runs through the pixel centred at
// (px, py), relative to the apex, or nearly.
bool Touches(const Edge& e, int64_t px, int64_t py, int64_t side) {
  if (e.dx * px + e.dy * py <= 0) return false;
  const double reach = 32.0 * double(std::llabs(e.dx) + std::llabs(e.dy)) + kTouchMargin * e.length;
  return std::fabs(double(side)) < reach;
}

bool CloseCall(const Edge& e, int64_t side) {
  return e.slanted && std::fabs(double(side)) < kCloseCall * e.length;
}

}  // namespace

int32_t RasterArc_Fits(int32_t width, int32_t height) {
  // Thin and flat ellipses end their steps differently; near-circles of
  // any working size step alike.
  if (width < 8 || height < 8 || width > 4096 || height > 4096) return 0;
  return 2 * std::max(width, height) <= 3 * std::min(width, height);
}

int64_t RasterArc_Fixed(double v) {
  return static_cast<int64_t>(std::floor(v * 64 + 0.5));
}

int32_t RasterArc_Pixels(const RasterArcSector* s, std::vector<int32_t>* out) {
  const int64_t w = s->width, h = s->height;
  const Edge start = EdgeTo(s, s->startX, s->startY);
  const Edge end = EdgeTo(s, s->endX, s->endY);
  const int64_t turn = start.dx * end.dy - start.dy * end.dx;
  if (!s->whole && turn == 0 && start.dx * end.dx + start.dy * end.dy > 0) return 0;
  const bool narrow = turn < 0;  // under half a turn: inside both edges
  bool close = false;
  auto keep = [&](int32_t x, int32_t y) {
    if (!s->whole && !close) {
      const int64_t px = 64 * int64_t(x) + 32 - s->apexX, py = 64 * int64_t(y) + 32 - s->apexY;
      const int64_t a = Side(start, px, py), b = Side(end, px, py);
      const bool nearA = Touches(start, px, py, a), nearB = Touches(end, px, py, b);
      bool in;
      if (nearA && nearB) {
        close = true;
      } else if (nearA) {
        close = CloseCall(start, a);
        in = a < 0;
      } else if (nearB) {
        close = CloseCall(end, b);
        in = b > 0;
      } else {
        in = narrow ? (a < 0 && b > 0) : (a < 0 || b > 0);
      }
      if (close || !in) return;
    }
    out->push_back(x);
    out->push_back(y);
  };
  // The four mirror images of the step (x, y) from the centre; an odd
  // width or height puts the centre between two pixels.
  auto plot = [&](int64_t x, int64_t y) {
    const int32_t xl = int32_t(s->left + w / 2 - x), xr = int32_t(s->left + (w + 1) / 2 + x);
    const int32_t yu = int32_t(s->top + (h + 1) / 2 - y), yd = int32_t(s->top + h / 2 + y);
    keep(xl, yu);
    keep(xr, yu);
    keep(xl, yd);
    keep(xr, yd);
  };
  // Midpoint stepping for semi-axes w/2 and h/2, the decision kept in
  // sixteenths: first along x while the outline is flatter than 45
  // degrees, then along y.
  const int64_t ww = 4 * w * w, hh = 4 * h * h;
  int64_t x = 0, y = (h + 1) / 2;
  int64_t d = 4 * h * h - 2 * w * w * h + w * w;
  while (ww * (2 * y - 1) > 2 * hh * (x + 1)) {
    plot(x, y);
    if (d < 0) {
      d += hh * (2 * x + 3);
    } else {
      d += hh * (2 * x + 3) + ww * (2 - 2 * y);
      --y;
    }
    ++x;
  }
  d = h * h * (2 * x + 1) * (2 * x + 1) + ww * (y - 1) * (y - 1) - w * w * h * h;
  while (y > 0) {
    plot(x, y);
    if (d < 0) {
      d += hh * (2 * x + 2) + ww * (3 - 2 * y);
      ++x;
    } else {
      d += ww * (3 - 2 * y);
    }
    --y;
  }
  // An even height has a middle row of its own; an odd one's two middle
  // rows are the last step's mirror images.
  if (!(h & 1)) plot(x, y);
  return close ? 0 : 1;
}
