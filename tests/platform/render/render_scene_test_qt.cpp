// A sketch of every kind built so far, rendered through the view buffers
// into a raster back buffer in each look (plain, selected, hot, dimmed,
// fading), with and without anti-aliasing, on a white and on a black page.
// The expected pixels follow from the drawing conventions: boxes with their
// right and bottom edges left out, the highlight offsets and widths, the
// fade formula, the interior raster operations and the selection hatch; the
// texts of a measurement and a text box from the font's metrics (the fixed
// engine draws each character as a box) inside their boxes' margins.
// The same scene on the recording backend shows the order of the layers.
//
// With TRV_RENDER_SCENE_PNG=path the test also writes every rendering of
// the scene into one PNG, to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "measure/table.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi_font_engine.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/metrics.h"
#include "platform/render/picture_render.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/smooth/smooth.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/support/fake_host.h"
#include "tests/support/gdi_balance.h"
#include "tests/support/obj_lists.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 360;

constexpr ColorRef kWhite = Win_Rgb(255, 255, 255);
constexpr ColorRef kBlack = Win_Rgb(0, 0, 0);
constexpr ColorRef kHighlight = Win_Rgb(255, 0, 255);

// The colours of the scene, one per object so that the recording tells
// them apart.
constexpr ColorRef kPointColor = Win_Rgb(0, 0, 255);
constexpr ColorRef kSegmentColor = Win_Rgb(0, 0, 128);
constexpr ColorRef kRayColor = Win_Rgb(128, 0, 0);
constexpr ColorRef kLineColor = Win_Rgb(128, 0, 128);
constexpr ColorRef kPerpendicularColor = Win_Rgb(0, 100, 0);
constexpr ColorRef kParallelColor = Win_Rgb(100, 0, 100);
constexpr ColorRef kBisectorColor = Win_Rgb(0, 0, 200);
constexpr ColorRef kAxisColor = Win_Rgb(90, 90, 90);
constexpr ColorRef kCircleColor = Win_Rgb(0, 128, 0);
constexpr ColorRef kDiscColor = Win_Rgb(0, 255, 255);
constexpr ColorRef kPolygonColor = Win_Rgb(255, 255, 0);
constexpr ColorRef kArcColor = Win_Rgb(255, 128, 0);
constexpr ColorRef kSectorColor = Win_Rgb(128, 255, 128);
constexpr ColorRef kArc2Color = Win_Rgb(200, 100, 0);
constexpr ColorRef kSegmentInteriorColor = Win_Rgb(255, 160, 160);
constexpr ColorRef kPictureColor = Win_Rgb(0, 128, 128);
constexpr ColorRef kLocusColor = Win_Rgb(150, 0, 50);
constexpr ColorRef kDotsColor = Win_Rgb(0, 150, 150);
constexpr ColorRef kMeasureColor = Win_Rgb(160, 0, 40);
constexpr ColorRef kTextColor = Win_Rgb(0, 90, 160);
constexpr ColorRef kButtonColor = Win_Rgb(30, 140, 60);
constexpr ColorRef kTableColor = Win_Rgb(90, 40, 0);

enum Look { kPlain, kSelected, kHot, kDimmed, kFading, kLookCount };
const char* const kLookNames[kLookCount] = {"plain", "selected", "hot", "dimmed", "fading"};
constexpr int32_t kFadeLevel = 10;

// Each byte (L b + (20 - L) c) / 20.
ColorRef Fade(ColorRef c, int32_t level, ColorRef page) {
  auto f = [&](uint32_t cc, uint32_t bb) { return (level * bb + (20 - level) * cc) / 20; };
  return Win_Rgb(f(Win_Red(c), Win_Red(page)), f(Win_Green(c), Win_Green(page)),
                 f(Win_Blue(c), Win_Blue(page)));
}

int32_t Distance(ColorRef a, ColorRef b) {
  const int32_t r = std::abs(int32_t(Win_Red(a)) - int32_t(Win_Red(b)));
  const int32_t g = std::abs(int32_t(Win_Green(a)) - int32_t(Win_Green(b)));
  const int32_t bl = std::abs(int32_t(Win_Blue(a)) - int32_t(Win_Blue(b)));
  return std::max(r, std::max(g, bl));
}

struct Probe {
  std::string what;
  int32_t x;
  int32_t y;
  ColorRef expected;
  int32_t tolerance;  // largest channel difference allowed
};

class RenderSceneTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Render_ResetState();
    ViewBuf_ResetForTests();
    Smooth_ResetForTests();
    Win_SetDrawingMetrics();
    TextPort_Install(Port_Ops());
    // Texts are laid out on the screen as the views draw them: the same
    // resolution and font engine.
    Gdi_SetScreenDcFactory([] {
      GdiRasterOptions options = GdiRaster_DefaultOptions("desktop");
      options.fontEngine = GdiFixedFont_Engine();
      return GdiRaster_CreateDc(nullptr, &options);
    });
    sketch = Sketch_Create(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    BuildScene();
  }
  void TearDown() override {
    Render_ResetState();
    Doc_SetCurrentSketch(nullptr, nullptr);
    Sketch_Free(sketch);
    Port_ReleaseCaches();
    Gdi_SetScreenDcFactory(nullptr);
    TextPort_Install(nullptr);
    Smooth_ResetForTests();
    ViewBuf_ResetForTests();
    HostTest::TearDown();
  }

  // ---- the scene

  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents, void* init = nullptr,
                     ObjList data = 0) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, init, list, data, 1, 0, &status);
    EXPECT_NE(o, nullptr) << type;
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }
  // A free point; construction points are hidden, so that only the point
  // of the scene shows.
  SketchObject* Point(double x, double y, bool shown = false) {
    SketchObject* p = Make(kTypeFree, {});
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    if (!shown) p->hiddenState = kHiddenByUser;
    return p;
  }
  SketchObject* Hidden(SketchObject* o) {
    if (o) o->hiddenState = kHiddenByUser;
    return o;
  }
  // The locus of the midpoint of a driver on the path and a fixed point,
  // with n samples; only the locus shows.
  SketchObject* MidpointLocus(SketchObject* path, std::initializer_list<double> at,
                              SketchObject* fixed, int32_t n) {
    SketchObject* driver = Hidden(Make(kTypePointOnPath, {path}, nullptr, TestDoubleList(at)));
    SketchObject* s = Hidden(Make(kTypeSegment, {driver, fixed}));
    SketchObject* m = Hidden(Make(kTypeMidpoint, {s}));
    SketchObject* locus = Make(kTypeLocus, {m, path, driver, s, m});
    EXPECT_EQ(Locus_SetSampleCount(locus, n), 1);
    return locus;
  }
  SketchObject* Coloured(SketchObject* o, ColorRef c) {
    o->colour = c;
    subjects.push_back(o);
    return o;
  }

  void BuildScene() {
    point = Coloured(Point(30, 40, true), kPointColor);
    segment = Coloured(Make(kTypeSegment, {Point(140, 40), Point(220, 40)}), kSegmentColor);
    Coloured(Make(kTypeRay, {Point(470, 330), Point(470, 300)}), kRayColor);
    Coloured(Make(kTypeLine, {Point(20, 350), Point(60, 350)}), kLineColor);
    Coloured(Make(kTypePerpendicular, {Point(10, 200), segment}), kPerpendicularColor);
    Coloured(Make(kTypeParallel, {Point(100, 10), segment}), kParallelColor);
    Coloured(Make(kTypeAngleBisector, {Point(420, 310), Point(440, 330), Point(460, 310)}),
             kBisectorColor);
    int32_t horizontal = 1;
    axis = Coloured(Make(kTypeAxisFromPoints, {Point(200, 300), Point(240, 300)}, &horizontal),
                    kAxisColor);
    circle =
        Coloured(Make(kTypeCircleByCentreAndPoint, {Point(80, 100), Point(80, 60)}), kCircleColor);
    Coloured(Make(kTypeCircleInterior, {circle}), kDiscColor);
    Coloured(Make(kTypePolygon, {Point(160, 70), Point(260, 70), Point(260, 130), Point(160, 130)}),
             kPolygonColor);
    const double d = 40 / std::sqrt(2.0);
    SketchObject* arc = Coloured(
        Make(kTypeArcThroughPoints, {Point(300, 140), Point(340 + d, 140 - d), Point(380, 140)}),
        kArcColor);
    Coloured(Make(kTypeSector, {arc}), kSectorColor);
    SketchObject* arc2 = Coloured(
        Make(kTypeArcThroughPoints, {Point(300, 260), Point(340 + d, 260 - d), Point(380, 260)}),
        kArc2Color);
    Coloured(Make(kTypeArcSegment, {arc2}), kSegmentInteriorColor);
    // Loci of points: a circle of radius 25 about (200, 200) as a curve,
    // traced by the midpoint of the centre and a point on a circle of
    // radius 50; and 11 dots 5 pixels apart from (325, 185) to (375, 185),
    // the midpoints of (360, 200) and a point on a segment, with a square
    // at each end.
    SketchObject* path =
        Hidden(Make(kTypeCircleByCentreAndPoint, {Point(200, 200), Point(250, 200)}));
    Coloured(MidpointLocus(path, {1, 0}, Point(200, 200), 200), kLocusColor);
    SketchObject* track = Hidden(Make(kTypeSegment, {Point(290, 170), Point(390, 170)}));
    SketchObject* dots = Coloured(MidpointLocus(track, {0}, Point(360, 200), 11), kDotsColor);
    // Drawn as dots it moves to the layer of point families.
    Obj_RemoveFromLayerRing(dots);
    Obj_KindRecord<LocusObject>(dots)->drawnAsPoints = 1;
    Locus_UpdateLayer(dots);
    Obj_AddToLayerRing(dots);
    // A free picture of one colour.
    const CreationDescriptor pd{kTypeFree, 0, 0, kKindPicture, 1, kClassPicture, 0};
    int16_t size[4] = {80, 80, 80, 80};
    ObjCreationStatus status;
    picture = Obj_CreateFromDescriptor(&pd, size, 0, 0, nullptr, &status, 0);
    ASSERT_NE(picture, nullptr);
    picture->bounds = {40, 200, 120, 280};
    Picture_UpdateSize(picture);
    std::vector<uint32_t> colors(80 * 80, kPictureColor);
    const std::vector<uint8_t> dib = DibBuilder::Info(80, 80, 24).Pixels(colors.data()).Bytes();
    Picture_Of(picture)->dib = PictureBlock_New(dib.data(), dib.size());
    Coloured(picture, kWhite);
    // A distance's caption and a text box, their texts in their own colours.
    measure = Coloured(Make(kTypeDistance, {Point(150, 150), Point(250, 150)}), kMeasureColor);
    // Below the locus circle, clear of the picture and the arcs.
    measure->bounds.left = 130;
    measure->bounds.top = 232;
    TextColour(measure, kMeasureColor);
    textBox = Caption_CreateTextAt(ShortPoint{130, 262}, 0, 0);
    ASSERT_NE(textBox, nullptr);
    MarkupNode* tree = nullptr;
    ASSERT_EQ(Markup_ParseString(&tree, "<T5xText.>", nullptr), kMarkupReadOk);
    ASSERT_EQ(Caption_CommitNewText(textBox, tree, 0), 0);
    Coloured(textBox, kTextColor);
    TextColour(textBox, kTextColor);
    // An action button above the arcs, over the scene's point.
    ButtonKindData hide{kButtonHide, 0, 0, 0, nullptr, 300, 20};
    button = Coloured(Make(kTypeActionButton, {point}, &hide), kButtonColor);
    Obj_RelayoutText(button, 0);
    // A table of the distance, between the text box and the lower arc.
    table = Coloured(Make(kTypeTable, {measure}), kTableColor);
    table->bounds.left = 232;
    table->bounds.top = 232;
    Table_LayoutBox(table);
    for (SketchObject* o : subjects) ASSERT_TRUE(o->exists) << o->type;
  }

  static void TextColour(SketchObject* o, ColorRef c) {
    TextStyle style = *TextBox_CaptionStyle(o);
    Win_ColorToStyleChannels(&c, &style.red, &style.green, &style.blue);
    TextBox_SetCaptionStyle(o, &style);
    Obj_RelayoutText(o, 0);
  }

  // The caption's characters as the fixed engine draws them: boxes one
  // advance apart from the left margin, from the baseline (the top margin
  // plus the ascent) up by the ascent, one pixel apart; blanks not drawn.
  // Around them the box's background, and the box itself sized from the
  // metrics inside the margins.
  void TextProbes(std::vector<Probe>* p, SketchObject* o, ColorRef ink, ColorRef background) const {
    TextPart* text = TextBox_Part(o);
    DrawPort port{};
    port.holder = Port_GetDrawDC(nullptr);  // the screen's, as for layout
    port.style = text->captionStyle;
    int32_t ascent = 0, descent = 0, leading = 0, advance = 0;
    Port_Push(&port);
    Port_SelectStyleFont(&port);
    Port_GetFontMetrics(&port, &ascent, &descent, &leading);
    Port_TextWidth(&port, "x", 1, &advance);
    Port_Pop(&port);
    Port_ReleaseDrawDC(port.holder);
    MarkupWriteOptions plain{};
    plain.flags = kMarkupWritePlain;
    std::string chars(Markup_Serialise(text->caption, nullptr, &plain), '\0');
    Markup_Serialise(text->caption, chars.data(), &plain);
    const int32_t n = static_cast<int32_t>(chars.size());
    // The value texts' margins (4 and 2) and the text boxes' are the same
    // on screen.
    const ShortRect& b = o->bounds;
    EXPECT_EQ(b.right, b.left + 2 * 4 + n * advance) << chars;
    EXPECT_EQ(b.bottom, b.top + 2 * 2 + ascent + descent) << chars;
    const int32_t baseline = b.top + 2 + ascent;
    const int32_t y = baseline - ascent / 2;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = b.left + 4 + i * advance;
      const std::string what = "'" + chars.substr(i, 1) + "' of " + chars;
      p->push_back({what, x + (advance - 1) / 2, y, chars[i] == ' ' ? background : ink, 0});
      p->push_back({what + " gap", x + advance - 1, y, background, 0});
    }
    p->push_back({"above " + chars, b.left + 4, baseline - ascent - 1, background, 0});
    p->push_back({"below " + chars, b.left + 4, baseline + descent - 1, background, 0});
  }

  void ApplyLook(Look look) {
    Sel_Clear();
    Render_SetFadeLevel(look == kFading ? kFadeLevel : 0);
    for (SketchObject* o : subjects) {
      o->colourState = 0;
      if (look == kSelected) Sel_Add(o);
      if (look == kHot) o->colourState = kRenderHot;
      if (look == kDimmed) o->colourState = kRenderDimmed;
      if (look == kFading) o->colourState = kRenderFading;
    }
  }

  // ---- the view

  void MakeView(ColorRef page, bool smooth) {
    sketch->prefs.colors[kRenderBackgroundColorClass] = page;
    surface = Gdi_CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("view");
    options.fontEngine = GdiFixedFont_Engine();
    window = GdiRaster_CreateDc(surface, &options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = window;
    context.clientRect = {0, 0, kWidth, kHeight};
    context.paintArea = context.clientRect;
    context.lineClip = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
    Win_ChooseHighlightColors(sketch, &context);
    g_Prefs.smoothGraphics = smooth ? 2 : 0;
    if (smooth) Smooth_Start();
    ViewBuf_EnsureBuffers(&context);
    ASSERT_NE(context.backDc, nullptr);
  }
  void FreeView() {
    ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
    Gdi_DeleteDC(window);
    Gdi_DeleteObject(surface);
    Smooth_Stop();
  }

  void Paint() {
    const ShortRect area = {0, 0, kWidth, kHeight};
    GdiBalance balance(context.backDc);
    const int32_t live = Gdi_LiveObjectCount();
    ViewBuf_BeginPaint(&context, &area, nullptr);
    Sketch_Draw(&context, &area);
    ViewBuf_EndPaint(&context, &area);
    EXPECT_TRUE(balance.Check());
    EXPECT_EQ(Gdi_LiveObjectCount(), live);
  }

  QImage Back() const {
    return GdiRaster_Image(Gdi_GetCurrentObject(context.backDc, kGdiObjBitmap)).copy();
  }
  static ColorRef At(const QImage& image, int32_t x, int32_t y) {
    const QRgb p = image.pixel(x, y);
    return Win_Rgb(qRed(p), qGreen(p), qBlue(p));
  }

  // ---- what each look shows

  std::vector<Probe> Probes(Look look, ColorRef page, bool smooth) const {
    const ColorRef hot = context.hotColor;
    const ColorRef contrast = context.contrastColor;
    const int32_t exact = smooth ? 2 : 0;
    const int32_t edge = smooth ? 64 : 0;  // anti-aliased outlines of curves
    // The colour of a pen in the look. Circles and arcs start from their
    // object colour, which is faded already when they fade, and their pen
    // fades it again; straight objects start from their own colour.
    auto pen = [&](ColorRef c, bool fadedTwice = false) {
      switch (look) {
        case kHot:
          return hot;
        case kDimmed:
          return Fade(c, 15, page);
        case kFading: {
          const ColorRef once = Fade(c, kFadeLevel, page);
          return fadedTwice ? Fade(once, kFadeLevel, page) : once;
        }
        default:
          return c;
      }
    };
    // The fill of an interior: drawn through the masking (white page) or
    // merging (black page) operation, which leaves a colour on its page
    // background as it is.
    auto fill = [&](ColorRef c, bool fadedTwice) {
      if (look == kDimmed) return Fade(c, 15, page);
      if (look == kFading) {
        const ColorRef once = Fade(c, kFadeLevel, page);
        return fadedTwice ? Fade(once, kFadeLevel, page) : once;
      }
      return c;
    };
    auto hatch = [&](ColorRef c) {
      return Win_Rgb(Win_Red(c) & 0xFF, Win_Green(c) & 0x00, Win_Blue(c) & 0xFF);  // c & magenta
    };
    std::vector<Probe> p;
    auto add = [&](const std::string& what, int32_t x, int32_t y, ColorRef c, int32_t tolerance) {
      p.push_back({what, x, y, c, tolerance});
    };

    // Points: radius 2 in the contrast colour; hot radius 4 with a 3-pixel
    // hot outline; selected, a radius-4 disc outlined in the highlight
    // under the point.
    const ColorRef pointFill = look == kFading ? Fade(kPointColor, kFadeLevel, page) : kPointColor;
    add("point centre", 30, 40, pointFill, exact);
    if (look == kHot) {
      add("hot point outline", 26, 40, hot, edge);
    } else {
      const ColorRef outline = look == kFading ? Fade(contrast, kFadeLevel, page) : contrast;
      add("point outline", 28, 40, outline, edge);
      add("outside the point", 26, 40, look == kSelected ? kHighlight : page, edge);
      if (look == kSelected) add("emphasised disc", 27, 40, kPointColor, edge);
    }
    add("beyond the point", 37, 40, page, exact);

    // Straight objects: thin, 2 pixels when hot; selected, thin highlight
    // copies 2 pixels to either side.
    struct Straight {
      const char* what;
      int32_t x, y;
      ColorRef colour;
      bool vertical;
    } straights[] = {
        {"segment", 180, 40, kSegmentColor, false},
        {"line", 400, 350, kLineColor, false},
        {"parallel", 300, 10, kParallelColor, false},
        {"perpendicular", 10, 150, kPerpendicularColor, true},
        {"ray", 470, 200, kRayColor, true},
        {"bisector", 440, 200, kBisectorColor, true},
    };
    for (const Straight& s : straights) {
      add(s.what, s.x, s.y, pen(s.colour), exact);
      const int32_t tx = s.vertical ? s.x - 2 : s.x, ty = s.vertical ? s.y : s.y - 2;
      add(std::string(s.what) + " twin", tx, ty, look == kSelected ? kHighlight : page, exact);
      add(std::string(s.what) + " beside", s.vertical ? s.x + 4 : s.x, s.vertical ? s.y : s.y + 4,
          page, exact);
    }
    add("ray before its start", 470, 340, page, exact);

    // The axis: its line, and thin ticks in its own colour whatever the
    // look; a tick at the origin.
    const AxisObject* a = Obj_KindRecord<AxisObject>(axis);
    const int32_t between = 200 + Geom_ToPixel(a->step / 2);
    add("axis line", between, 300, pen(kAxisColor), exact);
    add("axis twin", between, 298, look == kSelected ? kHighlight : page, exact);
    add("axis tick", 200, 297, kAxisColor, exact);
    add("above the tick", 200, 295, page, exact);
    add("beside the tick", 201, 297, page, exact);

    // The circle: its box from 40 to 121 wide; selected, circles of radius
    // 38 and 42.
    add("circle left", 40, 100, pen(kCircleColor, true), edge);
    add("circle right", 120, 100, pen(kCircleColor, true), edge);
    if (look == kSelected) {
      add("inner highlight", 42, 100, kHighlight, edge);
      add("outer highlight", 38, 100, kHighlight, edge);
    }
    // Interiors: the disc, the polygon, the sector, the arc segment.
    struct Interior {
      const char* what;
      int32_t x, y;    // a pixel inside away from anything else
      int32_t hx, hy;  // a pixel of the hatch, the next one to the right a gap
      ColorRef colour;
      bool fadedTwice;
    } interiors[] = {
        {"disc", 60, 100, 56, 100, kDiscColor, true},
        {"polygon", 210, 100, 200, 102, kPolygonColor, false},
        {"sector", 340, 125, 340, 124, kSectorColor, true},
        {"arc segment", 340, 245, 340, 244, kSegmentInteriorColor, true},
    };
    for (const Interior& i : interiors) {
      add(i.what, i.x, i.y, fill(i.colour, i.fadedTwice), exact);
      if (look == kSelected) {
        add(std::string(i.what) + " hatch", i.hx, i.hy, hatch(i.colour), exact);
        add(std::string(i.what) + " hatch gap", i.hx + 1, i.hy, i.colour, exact);
      }
    }
    add("polygon edge", 160, 100, look == kHot ? hot : fill(kPolygonColor, false), exact);
    // Arcs on their circles of radius 40: the tops at y = 100 and 220.
    add("arc top", 340, 100, pen(kArcColor, true), edge);
    add("second arc top", 340, 220, pen(kArc2Color, true), edge);
    if (look == kSelected) {
      add("arc outer highlight", 340, 98, kHighlight, edge);
      add("arc inner highlight", 340, 102, kHighlight, edge);
    }

    // The picture: its colour, ANDed on a white page and ORed on a black
    // one; dimmed and faded at level 10 through the dither mask; selected a
    // 5-pixel highlight frame with a handle; hot a 7-pixel hot frame.
    uint8_t rows[8];
    Render_DitherMaskRows(10, rows);
    const bool dithered = look == kDimmed || look == kFading;
    for (int32_t y = 236; y < 244; ++y) {
      for (int32_t x = 76; x < 84; ++x) {
        const bool keepsPage = dithered && ((rows[y & 7] >> (7 - (x & 7))) & 1);
        add("picture " + std::to_string(x) + "," + std::to_string(y), x, y,
            keepsPage ? page : kPictureColor, 0);
      }
    }
    if (look == kSelected) {
      add("picture frame", 42, 240, kHighlight, 0);
      add("picture frame inside", 44, 240, kHighlight, 0);
      add("picture inside the frame", 45, 240, kPictureColor, 0);
      add("picture handle", 42, 202, page, 0);
    } else if (look == kHot) {
      add("hot frame", 46, 240, hot, 0);
      add("inside the hot frame", 47, 240, kPictureColor, 0);
    } else {
      add("picture edge", 40, 240, dithered ? At240(rows, page) : kPictureColor, 0);
    }
    add("left of the picture", 39, 240, page, 0);

    // The locus curve: thin, 2 pixels when hot; selected, thin highlight
    // copies 2 pixels to either side (anti-aliased, a band 2 pixels out).
    for (const int32_t x : {175, 225}) {
      add("locus at " + std::to_string(x), x, 200, pen(kLocusColor), edge);
      add("locus twin outside", x + (x - 200) / 25 * 2, 200, look == kSelected ? kHighlight : page,
          edge);
      add("locus twin inside", x - (x - 200) / 25 * 2, 200, look == kSelected ? kHighlight : page,
          edge);
      add("beside the locus", x + (x - 200) / 25 * 4, 200, page, exact);
    }
    add("locus top", 200, 175, pen(kLocusColor), edge);
    add("inside the locus", 200, 200, page, exact);
    // The dots: 3 pixels in the pen colour, hot 4 with a hot outline; the
    // ends have a 3-pixel square in the object colour over the dot.
    // Selected, 9-pixel highlight squares under every dot.
    for (const int32_t x : {325, 350}) {
      const bool end = x == 325;
      const ColorRef dot = look == kHot && end ? kDotsColor : pen(kDotsColor);
      add("dot " + std::to_string(x), x, 185, dot, exact);
      add("dot edge " + std::to_string(x), x + 1, 186, dot, exact);
    }
    const ColorRef around = look == kSelected ? kHighlight : page;
    add("hot dot outline", 352, 185, look == kHot ? hot : around, smooth ? 128 : exact);
    // Anti-aliased, the next hot dot covers half of this pixel.
    add("between the dots", 353, 185, around, look == kHot && smooth ? 128 : exact);
    add("dot highlight top", 350, 181, around, exact);
    add("above the dot highlight", 350, 180, page, exact);
    // Texts: their ink faded like a pen (dimmed at 15, fading at the
    // running level); selected over a fill of the mean of highlight and
    // page, framed thinly in the contrast colour, a text box with its 5 x 5
    // handle; hot a 3-pixel frame 2 pixels outside.
    const ColorRef fillColour = Win_Rgb((Win_Red(kHighlight) + Win_Red(page)) / 2,
                                        (Win_Green(kHighlight) + Win_Green(page)) / 2,
                                        (Win_Blue(kHighlight) + Win_Blue(page)) / 2);
    for (SketchObject* o : {measure, textBox}) {
      const ColorRef ink = o == measure ? kMeasureColor : kTextColor;
      const ShortRect& b = o->bounds;
      const int32_t mid = (b.top + b.bottom) / 2;
      const std::string name = o == measure ? "measurement" : "text box";
      TextProbes(&p, o, look == kHot || look == kSelected ? ink : pen(ink),
                 look == kSelected ? fillColour : page);
      if (look == kSelected) {
        add(name + " frame", b.left - 1, mid, contrast, 0);
        add(name + " fill edge", b.left, mid, page, 0);
        add(name + " margin", b.left + 2, mid, fillColour, 0);
        add(name + " corner", b.right - 2, b.bottom - 2, o == textBox ? contrast : fillColour, 0);
        add(name + " beyond the handle", b.right + 1, b.bottom + 1, page, 0);
      } else if (look == kHot) {
        add(name + " hot frame", b.left - 2, mid, hot, 0);
        add(name + " hot frame inside", b.left - 1, mid, hot, 0);
        add(name + " inside the hot frame", b.left + 1, mid, page, 0);
        add(name + " outside the hot frame", b.left - 4, mid, page, 0);
      } else {
        add(name + " left edge", b.left - 1, mid, page, 0);
      }
    }
    // The action button: a colour box, a light grey face with a white
    // bevel at top, faded with the look (dimmed at 15, fading at the
    // running level); hot a 3-pixel frame 2 pixels outside, selected a
    // 2-pixel highlight frame.
    {
      const ShortRect& b = button->bounds;
      const int32_t mid = (b.top + b.bottom) / 2;
      auto faded = [&](ColorRef c) {
        return look == kDimmed   ? Fade(c, 15, page)
               : look == kFading ? Fade(c, kFadeLevel, page)
                                 : c;
      };
      add("button face", b.right - 3, b.bottom - 4, faded(0xC0C0C0), exact);
      add("button bevel", b.right - 3, b.top + 1, faded(kWhite), exact);
      if (look != kFading) add("button colour box", b.left + 2, mid, faded(kButtonColor), exact);
      add("button below", b.left + 2, b.bottom + 6, page, exact);
      if (look == kHot) {
        add("button hot frame", b.left - 2, mid, hot, exact);
        add("outside the button's hot frame", b.left - 4, mid, page, exact);
      } else if (look == kSelected) {
        add("button highlight frame", b.left - 2, mid, kHighlight, exact);
        add("outside the button's highlight", b.left - 4, mid, page, exact);
      } else {
        add("button left edge", b.left - 2, mid, page, exact);
      }
    }
    // A table: its frame in its colour (faded like a pen, the hot colour
    // when hot); selected, a highlight frame 2 pixels outside and one 2
    // inside.
    {
      const ShortRect& b = table->bounds;
      const int32_t mid = (b.top + b.bottom) / 2;
      const ColorRef frame = look == kHot        ? hot
                             : look == kSelected ? kTableColor
                                                 : pen(kTableColor);
      add("table frame", b.left, mid, frame, exact);
      add("table top frame", (b.left + b.right) / 2, b.top, frame, exact);
      add("outside the table", b.left - 1, mid, page, exact);
      add("table highlight outside", b.left - 2, mid, look == kSelected ? kHighlight : page, exact);
      if (look == kSelected) add("table highlight inside", b.left + 2, mid, kHighlight, exact);
      EXPECT_GT(b.right - b.left, 20);
      EXPECT_LE(b.right, 299) << "the table runs into the arc";
    }
    return p;
  }
  // The picture's left column at y = 240 when dithered.
  static ColorRef At240(const uint8_t rows[8], ColorRef page) {
    return ((rows[240 & 7] >> (7 - (40 & 7))) & 1) ? page : kPictureColor;
  }

  Sketch* sketch = nullptr;
  std::vector<SketchObject*> subjects;
  SketchObject* point = nullptr;
  SketchObject* segment = nullptr;
  SketchObject* axis = nullptr;
  SketchObject* circle = nullptr;
  SketchObject* picture = nullptr;
  SketchObject* measure = nullptr;
  SketchObject* textBox = nullptr;
  SketchObject* button = nullptr;
  SketchObject* table = nullptr;
  GdiObject* surface = nullptr;
  GdiDc* window = nullptr;
  ViewContext context{};
};

TEST_F(RenderSceneTest, EveryLookOnWhiteAndBlackWithAndWithoutAntialiasing) {
  const char* png = std::getenv("TRV_RENDER_SCENE_PNG");
  QImage sheet;
  if (png) {
    sheet = QImage(kWidth * kLookCount, kHeight * 4, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
  }
  int32_t row = 0;
  for (const bool smooth : {false, true}) {
    for (const ColorRef page : {kWhite, kBlack}) {
      MakeView(page, smooth);
      for (int32_t look = 0; look < kLookCount; ++look) {
        SCOPED_TRACE(std::string(kLookNames[look]) + (page == kWhite ? " on white" : " on black") +
                     (smooth ? " anti-aliased" : ""));
        ApplyLook(Look(look));
        Paint();
        const QImage image = Back();
        for (const Probe& probe : Probes(Look(look), page, smooth)) {
          const ColorRef got = At(image, probe.x, probe.y);
          EXPECT_LE(Distance(got, probe.expected), probe.tolerance)
              << probe.what << " at " << probe.x << "," << probe.y << ": " << std::hex << got
              << " for " << probe.expected;
        }
        if (png) {
          QPainter p(&sheet);
          p.drawImage(look * kWidth, row * kHeight, image);
        }
      }
      FreeView();
      ++row;
    }
  }
  if (png) {
    ASSERT_TRUE(sheet.save(QString::fromUtf8(png)));
  }
}

// The same scene on the recording backend: pictures, then interiors, axes,
// paths and points, each drawn in its layer's turn; nothing is left alive.
TEST_F(RenderSceneTest, LayersInOrderOnTheRecordingBackend) {
  std::map<std::string, int32_t> layerOf;
  auto hex = [](ColorRef c) {
    char b[8];
    std::snprintf(b, sizeof b, "%02x%02x%02x", Win_Red(c), Win_Green(c), Win_Blue(c));
    return std::string(b);
  };
  for (SketchObject* o : subjects) layerOf[hex(o->colour)] = Obj_GetLayer(o);
  layerOf.erase(hex(kWhite));  // the page

  GdiRecOptions options = GdiRec_DefaultOptions("view");
  options.width = kWidth;
  options.height = kHeight;
  options.pixels = 1;
  window = GdiRec_CreateDc(&options);
  ViewContext_Init(&context);
  context.windowDc = context.currentDc = window;
  context.clientRect = context.paintArea = {0, 0, kWidth, kHeight};
  context.lineClip = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
  Win_ChooseHighlightColors(sketch, &context);
  const int32_t dcs = Gdi_LiveDcCount();
  const int32_t live = Gdi_LiveObjectCount();
  ViewBuf_EnsureBuffers(&context);
  GdiRec_ClearLog(window);
  Paint();

  std::vector<int32_t> layers;
  for (const std::string& line : GdiRec_Drawing(window)) {
    int32_t layer = 0;
    if (line.find("BitBlt(40,200,80,80,memory") != std::string::npos) layer = 1;
    for (const char* key : {"pen=SOLID/0/", "pen=DOT/0/", "brush=SOLID/"}) {
      const size_t at = line.find(key);
      if (layer || at == std::string::npos) continue;
      const auto found = layerOf.find(line.substr(at + std::strlen(key), 6));
      if (found != layerOf.end()) layer = found->second;
    }
    if (layer && (layers.empty() || layers.back() != layer)) layers.push_back(layer);
  }
  EXPECT_EQ(layers, (std::vector<int32_t>{1, 2, 5, 6, 9, 10, 11}));

  ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
  EXPECT_EQ(Gdi_LiveObjectCount(), live);
  Gdi_DeleteDC(window);
}

// On a coloured page the interiors are first painted white, so that their
// masked colours stay true; on white they need no underlay.
TEST_F(RenderSceneTest, InteriorsKeepTheirColoursOnAColouredPage) {
  const ColorRef pale = Win_Rgb(255, 255, 192);
  MakeView(pale, false);
  ApplyLook(kPlain);
  Paint();
  QImage image = Back();
  EXPECT_EQ(At(image, 60, 100), kDiscColor);      // not cyan & pale yellow
  EXPECT_EQ(At(image, 210, 100), kPolygonColor);  // yellow
  EXPECT_EQ(At(image, 340, 125), kSectorColor);
  EXPECT_EQ(At(image, 5, 150), pale);
  FreeView();
}

// A caption drawn into a box narrower than its text (laid out for another
// device) stops at the box's right edge.
TEST_F(RenderSceneTest, ATextIsClippedToItsBox) {
  MakeView(kWhite, false);
  ApplyLook(kPlain);
  const int16_t right = textBox->bounds.right;
  textBox->bounds.right = static_cast<int16_t>(textBox->bounds.left + 12);
  Paint();
  const QImage image = Back();
  const int32_t y = (textBox->bounds.top + textBox->bounds.bottom) / 2;
  EXPECT_EQ(At(image, textBox->bounds.left + 5, y), kTextColor);
  for (int32_t x = textBox->bounds.right; x < right; ++x) EXPECT_EQ(At(image, x, y), kWhite) << x;
  textBox->bounds.right = right;
  FreeView();
}

}  // namespace
