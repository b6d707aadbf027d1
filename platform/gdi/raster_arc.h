// Arcs by integer stepping, for the raster backend: the outline pixels of
// an ellipse in an integer box, exactly those the painter gives for a
// one-pixel aliased outline of the same box, and the part of them that a
// sector path (an apex and two straight edges out to far beyond the
// ellipse) lets through as a clip. The backend clips its arcs with such a
// path; stepping only the outline and testing each pixel against the two
// edges costs a fraction of the painter's whole outline through a path
// clip.
//
// Rules: RasterArc_Fits says which boxes the stepping covers (the painter
// steps thin and flat ellipses differently); RasterArc_Pixels answers 0 for
// a close call, a pixel centre within a fraction of a pixel of a slanted
// edge or both edges through one pixel, where the painter's own arithmetic
// decides: the caller then draws the general way. Coordinates of the path
// are in 1/64 pixel, as the painter keeps them; pixel (x, y) is sampled at
// its centre (64x + 32, 64y + 32).
#pragma once

#include <cstdint>
#include <vector>

struct RasterArcSector {
  // The outline runs on pixels left .. left + width and top .. top + height.
  int32_t left, top, width, height;
  int32_t whole;  // 1: the whole outline, no cut
  // The apex and a point on each edge beyond the ellipse, in 1/64 pixel;
  // the sector runs counter-clockwise on screen from the start edge to the
  // end edge.
  int64_t apexX, apexY;
  int64_t startX, startY;
  int64_t endX, endY;
};

// 1 when the stepping gives the painter's outline for a box of this width
// and height (in pixels between the first and last outline pixel).
int32_t RasterArc_Fits(int32_t width, int32_t height);

// A coordinate in 1/64 pixel, rounded as the painter rounds path points.
int64_t RasterArc_Fixed(double v);

// Appends the pixels of the sector's part of the outline to `out` as x, y
// pairs (a pixel may come twice) and answers 1; 0 on a close call, `out`
// then holding an unfinished list.
int32_t RasterArc_Pixels(const RasterArcSector* sector, std::vector<int32_t>* out);
