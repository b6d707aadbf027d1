// Coordinate systems at print scale: the kind slot that draws a grid for
// print, a stand-in while printing is not built.
#pragma once

struct SketchObject;
struct ViewContext;

// Drawing a grid for print (printing is not built).
void Grid_DrawForPrint(ViewContext* context, SketchObject* object);
