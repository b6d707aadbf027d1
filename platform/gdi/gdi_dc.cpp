// Device contexts: their life, the state and its stack, mapping, clipping,
// and the drawing calls handed to the backends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/mem.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_objects_internal.h"
#include "platform/gdi/gdi_recording.h"

namespace {

// Keeps the drawing state of device contexts and passes drawing on to a backend's table of
// functions. A DC has one current state and a stack of saved ones; the setters change the current
// state and then report the call through Note, while the drawing calls check their arguments and
// go straight to the backend, which can ask back for device coordinates, target and clip. Selected
// objects are held while a state names them, so states are copied and dropped together with their
// holds. The counter here covers DCs in use, not the screen DC kept for reuse.
int32_t g_liveDcs = 0;
GdiScreenDcFactory g_screenFactory = nullptr;
// The screen DC last given back, kept for the next request: making one (a
// raster DC and its painter, at the screen's resolution) costs more than
// the text it is mostly asked to measure. Not counted live while kept;
// dropped when another factory makes the screen's DCs.
GdiDc* g_keptScreenDc = nullptr;

// Reports a state change to a backend that wants such reports; note may be null. Callers store the
// new state first, so the backend sees the DC as it now is. The call record lives on the stack and
// is gone once Note returns, so a backend that logs calls has to copy it.
void Note(GdiDc* dc, int32_t kind, int32_t a0 = 0, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0,
          GdiObject* object = nullptr) {
  if (!dc->backend->note) return;
  GdiCall call{kind, {a0, a1, a2, a3}, object, nullptr, 0};
  dc->backend->note(dc, &call);
}

// Takes one hold for each object slot of the state. A state copied by assignment has the pointers
// but no holds of its own, so a copy that lives beside its original must pass through here, or one
// hold would be dropped twice.
void HoldState(GdiDcState& s, GdiDc* dc) {
  GdiObj_Hold(s.pen, dc);
  GdiObj_Hold(s.brush, dc);
  GdiObj_Hold(s.font, dc);
  GdiObj_Hold(s.bitmap, dc);
}

// Undoes HoldState but leaves the pointers in place, so the state must be overwritten or discarded
// before its objects are used again.
void DropState(GdiDcState& s) {
  GdiObj_Drop(s.pen);
  GdiObj_Drop(s.brush);
  GdiObj_Drop(s.font);
  GdiObj_Drop(s.bitmap);
}

// Overwrites the object pointers without dropping the old ones or holding the new ones: release
// the old state before this call and run HoldState after it. The extents start at 1 by 1 rather
// than 0 because Scales divides by them.
void DefaultState(GdiDcState& s, int32_t kind) {
  s.pen = GdiObj_Stock(kStockBlackPen);
  s.brush = GdiObj_Stock(kStockWhiteBrush);
  s.font = GdiObj_Stock(kStockSystemFont);
  s.bitmap = kind == kGdiDcMemory ? GdiObj_StockBitmap() : nullptr;
  s.textColor = Win_Rgb(0, 0, 0);
  s.bkColor = Win_Rgb(255, 255, 255);
  s.bkMode = kBkOpaque;
  s.rop2 = kR2CopyPen;
  s.polyFillMode = kFillAlternate;
  s.stretchMode = kStretchBlackOnWhite;
  s.textAlign = kTaLeft | kTaTop;
  s.mapMode = kMmText;
  s.brushOrg = {0, 0};
  s.currentPos = {0, 0};
  s.windowOrg = {0, 0};
  s.viewportOrg = {0, 0};
  s.windowExt = {1, 1};
  s.viewportExt = {1, 1};
  s.hasClip = 0;
  s.clip.clear();
}

// The scales in effect: 1 in text mode; in isotropic mode the smaller of
// the two, with each axis keeping its sign.
void Scales(const GdiDcState& s, double* sx, double* sy) {
  // Text mode answers before looking at the extents. The other modes divide by the window extent,
  // which stays nonzero because it starts at 1 and Gdi_SetWindowExtEx refuses 0.
  if (s.mapMode == kMmText) {
    *sx = 1;
    *sy = 1;
    return;
  }
  *sx = double(s.viewportExt.cx) / s.windowExt.cx;
  *sy = double(s.viewportExt.cy) / s.windowExt.cy;
  if (s.mapMode == kMmIsotropic) {
    // A window of 1000 by 1000 on a viewport of 200 by -100 gives 0.2 and -0.1; the smaller size
    // is 0.1, so the scales become 0.1 and -0.1 and y still runs the other way.
    const double m = std::min(std::fabs(*sx), std::fabs(*sy));
    *sx = *sx < 0 ? -m : m;
    *sy = *sy < 0 ? -m : m;
  }
}

int32_t RoundToInt(double v) {
  // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2. Shapes therefore round the
  // same way on both sides of the origin.
  v = std::floor(v + 0.5);
  // Out-of-range values are clamped before the cast, since converting a double that does not fit
  // an int32_t is undefined.
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// Cuts each rectangle to r and keeps the order of those that remain. The result may be empty,
// which callers read as nothing visible.
std::vector<GdiRect> Intersect(const std::vector<GdiRect>& a, const GdiRect& r) {
  std::vector<GdiRect> out;
  for (const GdiRect& q : a) {
    const GdiRect i{std::max(q.left, r.left), std::max(q.top, r.top), std::min(q.right, r.right),
                    std::min(q.bottom, r.bottom)};
    // Right and bottom are exclusive, so rectangles that merely touch share nothing: 0..10 and
    // 10..20 meet in 10..10, which is left out.
    if (i.left < i.right && i.top < i.bottom) out.push_back(i);
  }
  return out;
}

void ClipChanged(GdiDc* dc) {
  // Tells a backend that remembers the serial that its prepared clip is stale. Code that changes
  // the clip of a DC in use has to call this, or such a backend could go on drawing through the
  // old clip.
  ++dc->clipSerial;
}

bool SameClip(const GdiDcState& a, const GdiDcState& b) {
  // Rectangles are compared in order, so the same area cut up differently counts as changed. That
  // costs a needless refresh but misses no real change.
  if (a.hasClip != b.hasClip) return false;
  if (!a.hasClip) return true;
  if (a.clip.size() != b.clip.size()) return false;
  for (size_t i = 0; i < a.clip.size(); ++i) {
    const GdiRect& p = a.clip[i];
    const GdiRect& q = b.clip[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) {
      return false;
    }
  }
  return true;
}

// Checks shared by the drawing calls.
bool CanDraw(const GdiDc* dc) {
  return dc && dc->backend;
}

void ReleaseStates(GdiDc* dc) {
  // Drops the holds of the current state and of the saved states below depth. Slots from depth
  // upward may still exist in the vector, but Gdi_RestoreDC has already dropped or handed on their
  // holds, so they must not be dropped again.
  DropState(dc->state);
  for (int32_t i = 0; i < dc->depth; ++i) DropState(dc->saved[i]);
  dc->saved.clear();
  dc->depth = 0;
}

}  // namespace

// ------------------------------------------------------------------ DCs

GdiDc* GdiBackend_NewDc(const GdiBackend* backend, int32_t kind, const char* name,
                        const GdiDeviceCaps* caps, const GdiFontEngine* fontEngine) {
  // The object is built by placement new in a block from Mem_Alloc, so it has to be ended by
  // GdiBackend_FreeDc, not by delete. Without a block nothing is counted and the caller gets null.
  void* block = Mem_Alloc(sizeof(GdiDc), kMemZero | kMemNoReserve);
  if (!block) return nullptr;
  GdiDc* dc = new (block) GdiDc();
  dc->backend = backend;
  dc->kind = kind;
  // A name longer than the field is cut short and still ends in a zero.
  std::snprintf(dc->name, sizeof dc->name, "%s", name ? name : "");
  if (caps) dc->caps = *caps;
  dc->fontEngine = fontEngine ? fontEngine : GdiFixedFont_Engine();
  DefaultState(dc->state, kind);
  // The default state holds its stock objects like any others, so that ReleaseStates can treat
  // every state alike.
  HoldState(dc->state, dc);
  ++g_liveDcs;
  return dc;
}

void GdiBackend_FreeDc(GdiDc* dc) {
  if (!dc) return;
  // Holds go first, while the state and the saved stack still exist; then the destructor frees the
  // vectors, and last the raw block is returned. The backend's destroy is not called here, that is
  // the job of Gdi_DeleteDC.
  ReleaseStates(dc);
  dc->~GdiDc();
  Mem_Free(dc);
  --g_liveDcs;
}

GdiDc* Gdi_CreateCompatibleDC(GdiDc* dc) {
  GdiDc* desktop = nullptr;
  // Without a DC the screen is the model. It is borrowed for the length of this call, and desktop
  // remembers that it has to be given back.
  if (!dc) dc = desktop = Gdi_GetDesktopDC();
  if (!dc) return nullptr;
  GdiDc* memory = dc->backend->createCompatible(dc);
  if (memory) {
    memory->caps = dc->caps;
    // A memory DC draws on a bitmap even when its model is a metafile, so it reports a raster
    // display while keeping the model's resolution and sizes.
    if (memory->caps.technology == kDtMetafile) memory->caps.technology = kDtRasDisplay;
    memory->fontEngine = dc->fontEngine;
  }
  // Given back last, because the caps and font engine are read from it above and the release may
  // delete it.
  if (desktop) Gdi_ReleaseDesktopDC(desktop);
  return memory;
}

int32_t Gdi_DeleteDC(GdiDc* dc) {
  if (!dc) return 0;
  // The backend cleans up first, while the state and its selected objects are still there to be
  // looked at.
  if (dc->backend->destroy) dc->backend->destroy(dc);
  GdiBackend_FreeDc(dc);
  return 1;
}

int32_t Gdi_DcKind(const GdiDc* dc) {
  return dc ? dc->kind : kGdiDcScreen;
}

const char* Gdi_DcName(const GdiDc* dc) {
  return dc ? dc->name : "";
}

int32_t Gdi_LiveDcCount() {
  return g_liveDcs;
}

int32_t Gdi_GetDeviceCaps(const GdiDc* dc, int32_t index) {
  if (!dc) return 0;
  const GdiDeviceCaps& c = dc->caps;
  switch (index) {
    case kCapTechnology:
      return c.technology;
    case kCapHorzSize:
      return c.widthMm;
    case kCapVertSize:
      return c.heightMm;
    case kCapHorzRes:
      return c.widthPixels;
    case kCapVertRes:
      return c.heightPixels;
    case kCapBitsPixel:
      // A memory DC has the depth of its selected bitmap, which can differ from that of the device
      // it was modelled on.
      if (dc->kind == kGdiDcMemory && dc->state.bitmap) return dc->state.bitmap->bitsPixel;
      return c.bitsPixel;
    case kCapPlanes:
      return 1;
    case kCapNumColors:
      // Up to 8 bits the count is a power of two, so 1 bit gives 2 and 8 bits give 256; deeper
      // devices answer -1. The device's depth counts here, also for a memory DC.
      return c.bitsPixel > 8 ? -1 : 1 << c.bitsPixel;
    case kCapLineCaps:
      return c.lineCaps;
    case kCapRasterCaps:
      return c.rasterCaps;
    case kCapLogPixelsX:
      return c.logPixelsX;
    case kCapLogPixelsY:
      return c.logPixelsY;
    default:
      return 0;
  }
}

// --------------------------------------------------------------- states

int32_t Gdi_SaveDC(GdiDc* dc) {
  if (!dc) return 0;
  // Restoring lowers depth but leaves the vector's size alone, so an old slot is reused where
  // there is one and its clip vector can keep its storage.
  if (dc->depth < static_cast<int32_t>(dc->saved.size())) {
    dc->saved[dc->depth] = dc->state;
  } else {
    dc->saved.push_back(dc->state);
  }
  // From here the current state and the saved copy both name the same objects, so the copy needs
  // holds of its own.
  HoldState(dc->saved[dc->depth], dc);
  ++dc->depth;
  Note(dc, kGdiCallSaveDC);
  // The new depth doubles as the level that Gdi_RestoreDC takes to come back to exactly this
  // state.
  return dc->depth;
}

int32_t Gdi_RestoreDC(GdiDc* dc, int32_t level) {
  if (!dc || level == 0) return 0;
  const int32_t depth = dc->depth;
  // Positive levels count from the bottom, negative ones from the top. At depth 3, level -1 gives
  // 3 + -1 + 1 = 3, the newest save, and level -2 gives 2, which throws the newest away.
  const int32_t target = level > 0 ? level : depth + level + 1;  // the depth restored from
  if (target < 1 || target > depth) return 0;
  DropState(dc->state);
  // Saves above the target are discarded along with their holds. The target itself, at index
  // target - 1, is not dropped, because its holds pass to the current state.
  for (int32_t i = depth - 1; i >= target; --i) DropState(dc->saved[i]);
  // A clip that comes back unchanged keeps its serial, so backends need not
  // set it again after every object's save and restore.
  const bool sameClip = SameClip(dc->state, dc->saved[target - 1]);
  // Copied, not moved: both keep their clip vectors' room for the next save.
  dc->state = dc->saved[target - 1];
  // The slot just copied now lies above depth and counts as free. Its holds belong to the current
  // state, so HoldState must not run again here.
  dc->depth = target - 1;
  if (!sameClip) ClipChanged(dc);
  Note(dc, kGdiCallRestoreDC, level);
  return 1;
}

int32_t Gdi_SaveDepth(const GdiDc* dc) {
  return dc ? dc->depth : 0;
}

// ------------------------------------------------------------- selection

GdiObject* Gdi_SelectObject(GdiDc* dc, GdiObject* object) {
  if (!dc || !object) return nullptr;
  GdiObject** slot = nullptr;
  switch (object->kind) {
    case kGdiObjPen:
      slot = &dc->state.pen;
      break;
    case kGdiObjBrush:
      slot = &dc->state.brush;
      break;
    case kGdiObjFont:
      slot = &dc->state.font;
      break;
    case kGdiObjBitmap:
      // Bitmaps go into memory DCs alone; other kinds draw on their surface instead.
      if (dc->kind != kGdiDcMemory) return nullptr;
      // A bitmap owned by one DC cannot be selected into a second one; stock bitmaps are exempt.
      if (!object->stock && object->ownerDc && object->ownerDc != dc) return nullptr;
      slot = &dc->state.bitmap;
      break;
    case kGdiObjRegion:
      // A region has no slot: its rectangles are copied into the clip. The answer is therefore the
      // region itself on success, not a previous object to select back later.
      return Gdi_SelectClipRgn(dc, object) ? object : nullptr;
    default:
      return nullptr;
  }
  GdiObject* previous = *slot;
  if (previous != object) {
    // The new object is held before the old one is dropped. Selecting the object that is already
    // current changes no holds, though it is still reported below.
    GdiObj_Hold(object, dc);
    *slot = object;
    GdiObj_Drop(previous);
  }
  Note(dc, kGdiCallSelectObject, 0, 0, 0, 0, object);
  return previous;
}

GdiObject* Gdi_GetCurrentObject(const GdiDc* dc, int32_t kind) {
  if (!dc) return nullptr;
  switch (kind) {
    case kGdiObjPen:
      return dc->state.pen;
    case kGdiObjBrush:
      return dc->state.brush;
    case kGdiObjFont:
      return dc->state.font;
    case kGdiObjBitmap:
      return dc->state.bitmap;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------- modes

ColorRef Gdi_SetTextColor(GdiDc* dc, ColorRef color) {
  if (!dc) return 0;
  const ColorRef previous = dc->state.textColor;
  // The low 24 bits, the three colour channels, are kept; anything in the top byte is cut off in
  // both the state and the report.
  dc->state.textColor = color & 0xFFFFFF;
  Note(dc, kGdiCallSetTextColor, static_cast<int32_t>(color & 0xFFFFFF));
  return previous;
}

ColorRef Gdi_GetTextColor(const GdiDc* dc) {
  return dc ? dc->state.textColor : 0;
}

ColorRef Gdi_SetBkColor(GdiDc* dc, ColorRef color) {
  if (!dc) return 0;
  const ColorRef previous = dc->state.bkColor;
  dc->state.bkColor = color & 0xFFFFFF;
  Note(dc, kGdiCallSetBkColor, static_cast<int32_t>(color & 0xFFFFFF));
  return previous;
}

ColorRef Gdi_GetBkColor(const GdiDc* dc) {
  return dc ? dc->state.bkColor : 0;
}

int32_t Gdi_SetBkMode(GdiDc* dc, int32_t mode) {
  // An unknown mode changes nothing and returns 0, so callers that restore the previous mode
  // should tell that 0 from a real one.
  if (!dc || (mode != kBkTransparent && mode != kBkOpaque)) return 0;
  const int32_t previous = dc->state.bkMode;
  dc->state.bkMode = mode;
  Note(dc, kGdiCallSetBkMode, mode);
  return previous;
}

int32_t Gdi_GetBkMode(const GdiDc* dc) {
  return dc ? dc->state.bkMode : 0;
}

int32_t Gdi_SetROP2(GdiDc* dc, int32_t rop2) {
  // Valid codes run from kR2Black up to but not including kR2Count.
  if (!dc || rop2 < kR2Black || rop2 >= kR2Count) return 0;
  const int32_t previous = dc->state.rop2;
  dc->state.rop2 = rop2;
  Note(dc, kGdiCallSetROP2, rop2);
  return previous;
}

int32_t Gdi_GetROP2(const GdiDc* dc) {
  return dc ? dc->state.rop2 : 0;
}

int32_t Gdi_SetPolyFillMode(GdiDc* dc, int32_t mode) {
  if (!dc || (mode != kFillAlternate && mode != kFillWinding)) return 0;
  const int32_t previous = dc->state.polyFillMode;
  dc->state.polyFillMode = mode;
  Note(dc, kGdiCallSetPolyFillMode, mode);
  return previous;
}

int32_t Gdi_SetStretchBltMode(GdiDc* dc, int32_t mode) {
  if (!dc || mode < kStretchBlackOnWhite || mode > kStretchHalftone) return 0;
  const int32_t previous = dc->state.stretchMode;
  dc->state.stretchMode = mode;
  Note(dc, kGdiCallSetStretchBltMode, mode);
  return previous;
}

int32_t Gdi_SetTextAlign(GdiDc* dc, int32_t align) {
  if (!dc) return 0;
  const int32_t previous = dc->state.textAlign;
  // Stored as given, without a check of the flags; whoever lays out the text has to interpret
  // them.
  dc->state.textAlign = align;
  Note(dc, kGdiCallSetTextAlign, align);
  return previous;
}

int32_t Gdi_GetTextAlign(const GdiDc* dc) {
  return dc ? dc->state.textAlign : 0;
}

int32_t Gdi_SetBrushOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.brushOrg;
  // The origin matters modulo 8, the size of a pattern cell, and the mask works for negative
  // values too: 9 becomes 1 and -1 becomes 7. The previous origin handed back is thus the reduced
  // one.
  dc->state.brushOrg = {x & 7, y & 7};
  Note(dc, kGdiCallSetBrushOrg, x & 7, y & 7);
  return 1;
}

// --------------------------------------------------------------- mapping

int32_t Gdi_SetMapMode(GdiDc* dc, int32_t mode) {
  if (!dc || (mode != kMmText && mode != kMmIsotropic && mode != kMmAnisotropic)) return 0;
  const int32_t previous = dc->state.mapMode;
  dc->state.mapMode = mode;
  // Going to text mode forgets the extents, so a later switch to a scaled mode starts at 1 by 1.
  // Switching between the two scaled modes keeps them.
  if (mode == kMmText) {
    dc->state.windowExt = {1, 1};
    dc->state.viewportExt = {1, 1};
  }
  Note(dc, kGdiCallSetMapMode, mode);
  return previous;
}

int32_t Gdi_GetMapMode(const GdiDc* dc) {
  return dc ? dc->state.mapMode : 0;
}

int32_t Gdi_SetWindowOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.windowOrg;
  dc->state.windowOrg = {x, y};
  Note(dc, kGdiCallSetWindowOrg, x, y);
  return 1;
}

int32_t Gdi_SetViewportOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.viewportOrg;
  dc->state.viewportOrg = {x, y};
  Note(dc, kGdiCallSetViewportOrg, x, y);
  return 1;
}

int32_t Gdi_SetWindowExtEx(GdiDc* dc, int32_t cx, int32_t cy, GdiSize* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.windowExt;
  // In text mode the extents are fixed: the call succeeds but changes and reports nothing. Set the
  // map mode before the extents, or they are lost.
  if (dc->state.mapMode == kMmText) return 1;
  // A zero window extent would make Scales divide by zero. The previous extent has been handed out
  // by now even though the call fails.
  if (cx == 0 || cy == 0) return 0;
  dc->state.windowExt = {cx, cy};
  Note(dc, kGdiCallSetWindowExt, cx, cy);
  return 1;
}

int32_t Gdi_SetViewportExtEx(GdiDc* dc, int32_t cx, int32_t cy, GdiSize* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.viewportExt;
  if (dc->state.mapMode == kMmText) return 1;
  // A zero viewport extent would give a scale of 0, and Gdi_DPtoLP divides by the scale.
  if (cx == 0 || cy == 0) return 0;
  dc->state.viewportExt = {cx, cy};
  Note(dc, kGdiCallSetViewportExt, cx, cy);
  return 1;
}

GdiPoint Gdi_GetWindowOrg(const GdiDc* dc) {
  return dc ? dc->state.windowOrg : GdiPoint{0, 0};
}
GdiPoint Gdi_GetViewportOrg(const GdiDc* dc) {
  return dc ? dc->state.viewportOrg : GdiPoint{0, 0};
}
GdiSize Gdi_GetWindowExt(const GdiDc* dc) {
  return dc ? dc->state.windowExt : GdiSize{1, 1};
}
GdiSize Gdi_GetViewportExt(const GdiDc* dc) {
  return dc ? dc->state.viewportExt : GdiSize{1, 1};
}

double GdiBackend_ScaleX(const GdiDc* dc) {
  double sx, sy;
  Scales(dc->state, &sx, &sy);
  return sx;
}

double GdiBackend_ScaleY(const GdiDc* dc) {
  double sx, sy;
  Scales(dc->state, &sx, &sy);
  return sy;
}

// Moves to the window origin, scales, then moves to the viewport origin. With window origin 10,
// scale 0.5 and viewport origin 100, x = 30 gives (30 - 10) * 0.5 + 100 = 110. The DC must not be
// null.
void GdiBackend_ToDeviceF(const GdiDc* dc, double x, double y, double* dx, double* dy) {
  const GdiDcState& s = dc->state;
  double sx, sy;
  Scales(s, &sx, &sy);
  *dx = (x - s.windowOrg.x) * sx + s.viewportOrg.x;
  *dy = (y - s.windowOrg.y) * sy + s.viewportOrg.y;
}

GdiPoint GdiBackend_ToDevice(const GdiDc* dc, GdiPoint p) {
  const GdiDcState& s = dc->state;
  // Text mode has a scale of 1, so integers are enough and no rounding comes in.
  if (s.mapMode == kMmText) {
    return {p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
  }
  double x, y;
  GdiBackend_ToDeviceF(dc, p.x, p.y, &x, &y);
  return {RoundToInt(x), RoundToInt(y)};
}

GdiRect GdiBackend_BoxToDevice(const GdiDc* dc, const GdiRect* box) {
  // Both corners are mapped and then sorted, since a negative scale swaps left with right or top
  // with bottom and Intersect needs them in order.
  const GdiPoint a = GdiBackend_ToDevice(dc, {box->left, box->top});
  const GdiPoint b = GdiBackend_ToDevice(dc, {box->right, box->bottom});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void Gdi_LPtoDP(const GdiDc* dc, GdiPoint* points, int32_t count) {
  if (!dc || !points) return;
  for (int32_t i = 0; i < count; ++i) points[i] = GdiBackend_ToDevice(dc, points[i]);
}

void Gdi_DPtoLP(const GdiDc* dc, GdiPoint* points, int32_t count) {
  if (!dc || !points) return;
  const GdiDcState& s = dc->state;
  double sx, sy;
  Scales(s, &sx, &sy);
  for (int32_t i = 0; i < count; ++i) {
    // The inverse of GdiBackend_ToDevice. With viewport origin 100, scale 0.5 and window origin
    // 10, x = 110 gives 10 / 0.5 + 10 = 30. Rounding makes the way there and back inexact when the
    // scale is small.
    points[i] = {RoundToInt((points[i].x - s.viewportOrg.x) / sx) + s.windowOrg.x,
                 RoundToInt((points[i].y - s.viewportOrg.y) / sy) + s.windowOrg.y};
  }
}

int32_t GdiBackend_PenDeviceWidth(const GdiDc* dc) {
  const GdiObject* pen = dc->state.pen;
  // Width 0 stays 0 at any scale, and a missing pen answers the same.
  if (!pen || pen->pen.width == 0) return 0;
  if (dc->state.mapMode == kMmText) return pen->pen.width;
  // The horizontal scale serves for both directions. Thin pens can round down to 0: at scale 0.2 a
  // width of 5 gives 1 and a width of 1 gives 0, so backends must be ready for 0.
  return std::max(0, RoundToInt(pen->pen.width * std::fabs(GdiBackend_ScaleX(dc))));
}

GdiObject* GdiBackend_Target(const GdiDc* dc) {
  if (!dc) return nullptr;
  // The result is null for a DC that is not a memory DC and has no surface; GdiBackend_ClipRects
  // then falls back to the size in the caps.
  if (dc->kind == kGdiDcMemory) return dc->state.bitmap;
  return dc->surface;
}

void GdiBackend_ClipRects(const GdiDc* dc, std::vector<GdiRect>* out) {
  const GdiObject* target = GdiBackend_Target(dc);
  const GdiRect bounds = target ? GdiRect{0, 0, target->width, target->height}
                                : GdiRect{0, 0, dc->caps.widthPixels, dc->caps.heightPixels};
  if (!dc->state.hasClip) {
    out->assign(1, bounds);
    // A target without area yields an empty list rather than an empty rectangle, so callers have
    // one test for nothing to draw.
    if (bounds.right <= 0 || bounds.bottom <= 0) out->clear();
    return;
  }
  *out = Intersect(dc->state.clip, bounds);
}

// -------------------------------------------------------------- clipping

int32_t Gdi_SelectClipRgn(GdiDc* dc, GdiObject* region) {
  if (!dc) return 0;
  if (region && region->kind != kGdiObjRegion) return 0;
  if (region) {
    dc->state.hasClip = 1;
    // The rectangles are copied, so the region may change or go away afterwards. They are taken as
    // device coordinates, without mapping. A region with no rectangles hides everything, whereas a
    // null region removes the clip.
    dc->state.clip = region->rects;
  } else {
    dc->state.hasClip = 0;
    dc->state.clip.clear();
  }
  ClipChanged(dc);
  Note(dc, kGdiCallSelectClipRgn, 0, 0, 0, 0, region);
  return 1;
}

int32_t Gdi_IntersectClipRect(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!dc) return 0;
  const GdiRect box{left, top, right, bottom};
  // The box comes in logical units and is mapped now, so later changes of the mapping do not move
  // the clip.
  const GdiRect device = GdiBackend_BoxToDevice(dc, &box);
  if (!dc->state.hasClip) {
    dc->state.hasClip = 1;
    // No clip means no limit, so a box far larger than a target stands in for it and the
    // intersection below needs no special case.
    dc->state.clip.assign(1, GdiRect{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30});
  }
  dc->state.clip = Intersect(dc->state.clip, device);
  ClipChanged(dc);
  // The report carries the logical box as the caller gave it, not the mapped one.
  Note(dc, kGdiCallIntersectClipRect, left, top, right, bottom);
  return 1;
}

int32_t Gdi_GetClipBox(const GdiDc* dc, GdiRect* out) {
  if (!dc || !out) return 0;
  std::vector<GdiRect> rects;
  GdiBackend_ClipRects(dc, &rects);
  // When nothing is visible the box is zeroed and the return value is 0, the same value as for a
  // null argument, but there out is left alone.
  if (rects.empty()) {
    *out = {0, 0, 0, 0};
    return 0;
  }
  GdiRect box = rects[0];
  for (const GdiRect& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  GdiPoint corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  // The box is collected in device units but returned in logical ones; a negative scale can swap
  // the corners, hence the sorting after it.
  Gdi_DPtoLP(dc, corners, 2);
  *out = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  return 1;
}

// ------------------------------------------------------- lines and shapes

int32_t Gdi_MoveToEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous) {
  if (!dc) return 0;
  if (previous) *previous = dc->state.currentPos;
  dc->state.currentPos = {x, y};
  Note(dc, kGdiCallMoveTo, x, y);
  return 1;
}

int32_t Gdi_LineTo(GdiDc* dc, int32_t x, int32_t y) {
  if (!CanDraw(dc)) return 0;
  const GdiPoint from = dc->state.currentPos;
  // The position moves before the backend runs, which is why the start of the line is passed along
  // separately.
  dc->state.currentPos = {x, y};
  dc->backend->lineTo(dc, from, {x, y});
  return 1;
}

GdiPoint Gdi_GetCurrentPosition(const GdiDc* dc) {
  return dc ? dc->state.currentPos : GdiPoint{0, 0};
}

int32_t Gdi_Polyline(GdiDc* dc, const GdiPoint* points, int32_t count) {
  if (!CanDraw(dc) || !points || count < 2) return 0;
  dc->backend->polyline(dc, points, count);
  return 1;
}

int32_t Gdi_Polygon(GdiDc* dc, const GdiPoint* points, int32_t count) {
  if (!CanDraw(dc) || !points || count < 2) return 0;
  dc->backend->polygon(dc, points, count);
  return 1;
}

int32_t Gdi_Rectangle(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!CanDraw(dc)) return 0;
  const GdiRect box{left, top, right, bottom};
  dc->backend->rectangle(dc, &box);
  return 1;
}

int32_t Gdi_Ellipse(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!CanDraw(dc)) return 0;
  const GdiRect box{left, top, right, bottom};
  dc->backend->ellipse(dc, &box);
  return 1;
}

static int32_t ArcShape(GdiDc* dc, int32_t shape, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
  if (!CanDraw(dc)) return 0;
  const GdiRect box{left, top, right, bottom};
  // Arc, pie and chord share one backend entry and differ in the shape code alone. The start and
  // end points go on in logical units, like the box.
  dc->backend->arc(dc, shape, &box, {xs, ys}, {xe, ye});
  return 1;
}

int32_t Gdi_Arc(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd) {
  return ArcShape(dc, kGdiArc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

int32_t Gdi_Pie(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd) {
  return ArcShape(dc, kGdiPie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

int32_t Gdi_Chord(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t xStart, int32_t yStart, int32_t xEnd, int32_t yEnd) {
  return ArcShape(dc, kGdiChord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

int32_t Gdi_FillRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  if (!CanDraw(dc) || !rect || !brush || brush->kind != kGdiObjBrush) return 0;
  dc->backend->fillRect(dc, rect, brush);
  return 1;
}

int32_t Gdi_FrameRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  if (!CanDraw(dc) || !rect || !brush || brush->kind != kGdiObjBrush) return 0;
  dc->backend->frameRect(dc, rect, brush);
  return 1;
}

int32_t Gdi_PatBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
  if (!CanDraw(dc)) return 0;
  // A negative width or height leaves the edges in reverse order, and the box goes to the backend
  // that way.
  const GdiRect rect{x, y, x + width, y + height};
  dc->backend->patBlt(dc, &rect, rop);
  return 1;
}

int32_t Gdi_BitBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, GdiDc* source,
                   int32_t xSource, int32_t ySource, uint32_t rop) {
  if (!CanDraw(dc)) return 0;
  const GdiRect rect{x, y, x + width, y + height};
  const GdiRect sourceRect{xSource, ySource, xSource + width, ySource + height};
  // Without a source DC the source rectangle is null as well, for raster operations that need no
  // source. The final 0 marks a plain copy, where Gdi_StretchBlt passes 1.
  dc->backend->stretchBlt(dc, &rect, source, source ? &sourceRect : nullptr, rop, 0);
  return 1;
}

int32_t Gdi_StretchBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                       GdiDc* source, int32_t xSource, int32_t ySource, int32_t widthSource,
                       int32_t heightSource, uint32_t rop) {
  if (!CanDraw(dc)) return 0;
  const GdiRect rect{x, y, x + width, y + height};
  const GdiRect sourceRect{xSource, ySource, xSource + widthSource, ySource + heightSource};
  dc->backend->stretchBlt(dc, &rect, source, source ? &sourceRect : nullptr, rop, 1);
  return 1;
}

// ------------------------------------------------------------ smoothing

int32_t GdiSmooth_DrawLine(GdiDc* dc, double x1, double y1, double x2, double y2, float width,
                           ColorRef color, int32_t dashed) {
  if (!CanDraw(dc)) return 0;
  const GdiPointF points[2] = {{float(x1), float(y1)}, {float(x2), float(y2)}};
  // The smooth calls return the backend's own answer, unlike the plain shapes above, which report
  // success once the arguments pass.
  return dc->backend->smoothLines(dc, points, 2, 0, width, color, dashed);
}

int32_t GdiSmooth_DrawLines(GdiDc* dc, const GdiPointF* points, int32_t count, float width,
                            ColorRef color, int32_t dashed) {
  if (!CanDraw(dc) || !points || count < 2) return 0;
  return dc->backend->smoothLines(dc, points, count, 0, width, color, dashed);
}

int32_t GdiSmooth_DrawEllipse(GdiDc* dc, double x, double y, double w, double h, float width,
                              ColorRef color, int32_t dashed) {
  if (!CanDraw(dc)) return 0;
  return dc->backend->smoothEllipse(dc, x, y, w, h, width, color, dashed, 0);
}

int32_t GdiSmooth_DrawArc(GdiDc* dc, double x, double y, double w, double h, float start,
                          float sweep, float width, ColorRef color, int32_t dashed) {
  if (!CanDraw(dc)) return 0;
  return dc->backend->smoothArc(dc, x, y, w, h, start, sweep, width, color, dashed);
}

int32_t GdiSmooth_FillEllipse(GdiDc* dc, double x, double y, double w, double h, ColorRef color) {
  if (!CanDraw(dc)) return 0;
  // The final 1 asks for a filled ellipse, for which the line width and dash arguments are passed
  // as 0.
  return dc->backend->smoothEllipse(dc, x, y, w, h, 0, color, 0, 1);
}

int32_t GdiSmooth_DrawDisc(GdiDc* dc, double x, double y, double w, double h, ColorRef fill,
                           float width, ColorRef color) {
  if (!CanDraw(dc)) return 0;
  // A backend may draw the disc in one go; smoothDisc is optional.
  if (dc->backend->smoothDisc) return dc->backend->smoothDisc(dc, x, y, w, h, fill, width, color);
  // Otherwise the area is filled first and the outline drawn over it, since the other order would
  // cover the inner half of the line. If the fill fails, no outline is drawn.
  if (!dc->backend->smoothEllipse(dc, x, y, w, h, 0, fill, 0, 1)) return 0;
  return dc->backend->smoothEllipse(dc, x, y, w, h, width, color, 0, 0);
}

int32_t GdiSmooth_FillRect(GdiDc* dc, double x, double y, double w, double h, ColorRef color) {
  if (!CanDraw(dc)) return 0;
  // The far edges are added in double and narrowed afterwards, which loses less than adding two
  // floats.
  const GdiPointF points[4] = {{float(x), float(y)},
                               {float(x + w), float(y)},
                               {float(x + w), float(y + h)},
                               {float(x), float(y + h)}};
  return dc->backend->smoothFill(dc, points, 4, color);
}

int32_t GdiSmooth_FillPolygon(GdiDc* dc, const GdiPointF* points, int32_t count, ColorRef color) {
  if (!CanDraw(dc) || !points || count < 3) return 0;
  return dc->backend->smoothFill(dc, points, count, color);
}

// ------------------------------------------------------------ the screen

void Gdi_SetScreenDcFactory(GdiScreenDcFactory factory) {
  if (factory != g_screenFactory && g_keptScreenDc) {
    // The kept DC was taken out of the live count, and deleting it counts down once more, so it is
    // counted in again first. Setting the same factory again leaves it alone.
    ++g_liveDcs;
    Gdi_DeleteDC(g_keptScreenDc);
    g_keptScreenDc = nullptr;
  }
  g_screenFactory = factory;
}

GdiDc* Gdi_GetDesktopDC() {
  // The kept DC is handed over and the slot emptied, so a second request before the release gets a
  // DC of its own.
  if (g_keptScreenDc) {
    GdiDc* dc = g_keptScreenDc;
    g_keptScreenDc = nullptr;
    ++g_liveDcs;
    return dc;
  }
  if (g_screenFactory) return g_screenFactory();
  GdiRecOptions options = GdiRec_DefaultOptions("desktop");
  return GdiRec_CreateDc(&options);
}

void Gdi_ReleaseDesktopDC(GdiDc* dc) {
  // Kept: a DC of the factory's, reset to the state a new one starts with.
  // Not kept: the recording stand-in made without a factory (its log would
  // grow from one user to the next), and a DC given a surface to draw on
  // (the next user would draw there). Without a surface the backend draws
  // nothing, so its own caches need no reset.
  if (!dc || !g_screenFactory || g_keptScreenDc || dc->kind != kGdiDcScreen || dc->surface) {
    // Also reached with a null DC, which Gdi_DeleteDC ignores.
    Gdi_DeleteDC(dc);
    return;
  }
  // The order matters: the old holds must go before DefaultState overwrites the pointers, and the
  // new ones can be taken only after it.
  ReleaseStates(dc);
  DefaultState(dc->state, dc->kind);
  HoldState(dc->state, dc);
  // The clip is back to none, so a backend that remembers the serial must not reuse the last
  // user's clip.
  ClipChanged(dc);
  g_keptScreenDc = dc;
  --g_liveDcs;
}
