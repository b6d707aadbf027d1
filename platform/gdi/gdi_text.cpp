// Text: realising fonts on a DC's engine, metrics and extents, and the
// layout of Gdi_TextOut and Gdi_DrawText that every backend draws from.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_objects_internal.h"

namespace {

// The farthest a text is placed from the device origin (2^27 pixels), and
// the largest font a device gets (2^16 pixels high or wide).
constexpr int32_t kTextPlaceLimit = 1 << 27;
constexpr int32_t kFontSizeLimit = 1 << 16;

// Halves round up, so -12.5 gives -12 while 12.5 gives 13. The sign is kept because a negative
// font height asks for the em height and a positive one for the cell height.
int32_t HoldFontSize(double v) {
  if (!(v > -kFontSizeLimit)) return v != v ? 0 : -kFontSizeLimit;  // NaN too
  return v > kFontSizeLimit ? kFontSizeLimit : static_cast<int32_t>(std::floor(v + 0.5));
}

// Rounded to the nearest integer, held to the 32-bit range (NaN gives 0).
int32_t Round(double v) {
  const double r = std::floor(v + 0.5);
  // The limits are tested on the double before the cast, because casting a double outside the
  // int32_t range is undefined. The negated test also catches NaN, which fails every ordered
  // comparison.
  if (!(r > INT32_MIN)) return r != r ? 0 : INT32_MIN;
  return r >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
}

// Device sizes to logical ones and back.
int32_t ToLogicalX(const GdiDc* dc, int32_t v) {
  // Only the size of the scale counts, so an axis that runs backwards still gives positive widths.
  // With a scale of 1.5, 15 device pixels become 10 logical units.
  const double s = std::fabs(GdiBackend_ScaleX(dc));
  return s == 1 ? v : Round(v / s);
}
int32_t ToLogicalY(const GdiDc* dc, int32_t v) {
  const double s = std::fabs(GdiBackend_ScaleY(dc));
  return s == 1 ? v : Round(v / s);
}
// A negative length means the text ends at its NUL. Null text counts as empty whatever length was
// passed.
int32_t TextLength(const char* text, int32_t length) {
  if (!text) return 0;
  return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

// Reports a call that draws nothing to backends that have a note hook. `a0` carries the call's one
// number, such as the maximum extent or the text flags.
void Note(GdiDc* dc, int32_t kind, const char* text, int32_t length, int32_t a0 = 0) {
  if (!dc->backend->note) return;
  GdiCall call{kind, {a0, 0, 0, 0}, nullptr, text, length};
  dc->backend->note(dc, &call);
}

// Device advances of a text; false without a font.
bool Advances(GdiDc* dc, const char* text, int32_t length, std::vector<int32_t>* out,
              const GdiRealizedFont** font) {
  *font = GdiBackend_Font(dc);
  // The length must not be negative here, since it is cast to size_t. Callers either resolve it
  // with TextLength first or reject negative values.
  out->assign(static_cast<size_t>(length), 0);
  if (!*font) return false;
  if (length > 0) (*font)->engine->advances((*font)->handle, text, length, out->data());
  return true;
}

int32_t Sum(const std::vector<int32_t>& v, size_t from, size_t to) {
  int32_t s = 0;
  for (size_t i = from; i < to; ++i) s += v[i];
  return s;
}

// One line of Gdi_DrawText after prefix processing.
struct Line {
  // `underline` is an index into `text` as shown, after the '&' marks are gone, or -1 for none.
  // `advances` holds one device width per char of `text`.
  std::string text;
  int32_t underline = -1;
  int32_t width = 0;  // device
  std::vector<int32_t> advances;
};

// "Save &As" becomes "Save As" with underline 5, and "a&&b" becomes "a&b" with none. When several
// characters are marked, the last one wins.
void ApplyPrefixes(const std::string& in, bool prefixes, Line* line) {
  line->text.clear();
  line->underline = -1;
  for (size_t i = 0; i < in.size(); ++i) {
    if (prefixes && in[i] == '&') {
      if (i + 1 >= in.size()) break;  // a lone '&' at the end shows nothing
      ++i;
      if (in[i] != '&') line->underline = static_cast<int32_t>(line->text.size());
    }
    line->text.push_back(in[i]);
  }
}

void MeasureLine(GdiDc* dc, const GdiRealizedFont* font, Line* line) {
  line->advances.assign(line->text.size(), 0);
  if (!line->text.empty()) {
    font->engine->advances(font->handle, line->text.data(), static_cast<int32_t>(line->text.size()),
                           line->advances.data());
  }
  line->width = Sum(line->advances, 0, line->advances.size());
  (void)dc;
}

// Splits the text into lines by the flags; widths in device pixels.
void BreakLines(GdiDc* dc, const GdiRealizedFont* font, const char* text, int32_t length,
                uint32_t flags, int32_t maxWidth, std::vector<Line>* lines) {
  const bool prefixes = !(flags & kDtNoPrefix);
  std::vector<std::string> paragraphs;
  if (flags & kDtSingleLine) {
    paragraphs.emplace_back(text, static_cast<size_t>(length));
  } else {
    std::string current;
    for (int32_t i = 0; i < length; ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        paragraphs.push_back(current);
        current.clear();
        // A CR LF pair counts as one break, so the LF is skipped here.
        if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      } else {
        current.push_back(c);
      }
    }
    // The last paragraph is added even when empty. Empty text therefore gives one line, and "a\n"
    // gives two, the second of them empty.
    paragraphs.push_back(current);
  }
  for (std::string& p : paragraphs) {
    if (flags & kDtExpandTabs) {
      std::string expanded;
      for (char c : p) {
        if (c == '\t') {
          // Tab stops lie 8 characters apart within the paragraph: after "ab" a tab adds 6 spaces,
          // and at column 8 it adds 8.
          expanded.append(8 - expanded.size() % 8, ' ');
        } else {
          expanded.push_back(c);
        }
      }
      p = expanded;
    }
    Line whole;
    ApplyPrefixes(p, prefixes, &whole);
    MeasureLine(dc, font, &whole);
    if (!(flags & kDtWordBreak) || (flags & kDtSingleLine) || whole.width <= maxWidth) {
      lines->push_back(whole);
      continue;
    }
    // Word breaking: cut after the last space that keeps the line inside,
    // or after the first word when even that is too wide.
    size_t start = 0;
    const std::string& t = whole.text;
    while (start < t.size()) {
      // With advances of 10 and a maxWidth of 80, "one two three" is scanned up to end = 8 with
      // lastBreak = 7. The first piece is "one two", the space is skipped, and "three" follows as
      // the second piece.
      int32_t width = 0;
      size_t end = start, lastBreak = std::string::npos;
      while (end < t.size() && width + whole.advances[end] <= maxWidth) {
        width += whole.advances[end];
        if (t[end] == ' ') lastBreak = end;
        ++end;
      }
      // When the scan reached the end of the text, the rest fits and this cut stands.
      size_t cut = end;
      if (end < t.size()) {
        if (lastBreak != std::string::npos && lastBreak >= start) {
          cut = lastBreak;
        } else {
          while (cut < t.size() && t[cut] != ' ') ++cut;
          // Cut can still equal start only when a space stands there that is itself wider than the
          // box. The piece then takes that one space.
          if (cut == start) cut = start + 1;
        }
      }
      Line piece;
      piece.text = t.substr(start, cut - start);
      // The underline index moves from the whole paragraph to the piece that holds the character.
      // An index of -1 fails the first test, so the piece keeps its own -1.
      if (whole.underline >= int32_t(start) && whole.underline < int32_t(cut)) {
        piece.underline = whole.underline - int32_t(start);
      }
      MeasureLine(dc, font, &piece);
      lines->push_back(piece);
      // The spaces at the break are passed over, so they belong to neither line and do not shift
      // centred or right-aligned text.
      start = cut;
      while (start < t.size() && t[start] == ' ') ++start;
    }
  }
}

// Copies the DC's text state into the layout. Runs and advances are left to the caller, and
// clipping starts off, which Gdi_DrawText then sets from its flags.
void StartLayout(GdiDc* dc, const GdiRealizedFont* font, GdiTextLayout* layout) {
  layout->opaque = dc->state.bkMode == kBkOpaque;
  layout->color = dc->state.textColor;
  layout->bkColor = dc->state.bkColor;
  layout->font = font;
  layout->underlined = dc->state.font && dc->state.font->font.underline;
  layout->clipped = 0;
}

}  // namespace

// Each font object caches one realisation, keyed by engine and device size. A height of -12 at a
// scale of 2 is realised at -24. The returned pointer refers to that cache, so its contents change
// when the same font is next realised for another engine or scale.
const GdiRealizedFont* GdiBackend_Font(GdiDc* dc) {
  GdiObject* font = dc->state.font;
  if (!font || !dc->fontEngine) return nullptr;
  const int32_t height = HoldFontSize(font->font.height * std::fabs(GdiBackend_ScaleY(dc)));
  const int32_t width = HoldFontSize(font->font.width * std::fabs(GdiBackend_ScaleX(dc)));
  GdiRealizedFont& r = font->realized;
  if (r.engine == dc->fontEngine && r.handle && r.deviceHeight == height &&
      r.deviceWidth == width) {
    return &r;
  }
  // The cache has room for one handle, so the old one is released before the new one is stored
  // over it.
  GdiObj_ReleaseFont(font);
  GdiTextMetric metrics{};
  void* handle = dc->fontEngine->realize(&font->font, height, width, &metrics);
  if (!handle) return nullptr;
  // The engine is kept beside the handle because later measuring calls pass the handle back to the
  // engine that made it.
  r.engine = dc->fontEngine;
  r.handle = handle;
  r.deviceHeight = height;
  r.deviceWidth = width;
  r.metrics = metrics;
  return &r;
}

int32_t Gdi_GetTextMetrics(GdiDc* dc, GdiTextMetric* out) {
  if (!dc || !out) return 0;
  // Noted before the font lookup, so the call is reported even when it then answers 0.
  Note(dc, kGdiCallGetTextMetrics, nullptr, 0);
  const GdiRealizedFont* font = GdiBackend_Font(dc);
  if (!font) return 0;
  *out = font->metrics;
  out->height = ToLogicalY(dc, out->height);
  out->ascent = ToLogicalY(dc, out->ascent);
  out->descent = ToLogicalY(dc, out->descent);
  out->internalLeading = ToLogicalY(dc, out->internalLeading);
  out->externalLeading = ToLogicalY(dc, out->externalLeading);
  out->aveCharWidth = ToLogicalX(dc, out->aveCharWidth);
  out->maxCharWidth = ToLogicalX(dc, out->maxCharWidth);
  return 1;
}

// `size` counts the terminating NUL, while the result is the full name length without it. With
// "Arial" and size 4, `face` receives "Ari" and the result is 5. A null `face` just asks for the
// length.
int32_t Gdi_GetTextFace(GdiDc* dc, int32_t size, char* face) {
  if (!dc || !dc->state.font) return 0;
  const char* name = dc->state.font->font.faceName;
  const int32_t length = static_cast<int32_t>(strnlen(name, kLfFaceSize));
  if (face && size > 0) {
    const int32_t n = std::min(length, size - 1);
    std::memcpy(face, name, static_cast<size_t>(n));
    face[n] = '\0';
  }
  return length;
}

int32_t Gdi_GetTextExtentPoint32(GdiDc* dc, const char* text, int32_t length, GdiSize* size) {
  if (!dc || !size || (!text && length > 0)) return 0;
  length = TextLength(text, length);
  Note(dc, kGdiCallGetTextExtent, text, length);
  std::vector<int32_t> advances;
  const GdiRealizedFont* font;
  if (!Advances(dc, text, length, &advances, &font)) return 0;
  // The advances are summed in device pixels and converted once, so rounding errors do not add up.
  // At a scale of 1.5, three advances of 5 give 10, where converting each one first would give 9.
  size->cx = ToLogicalX(dc, Sum(advances, 0, advances.size()));
  size->cy = ToLogicalY(dc, font->metrics.height);
  return 1;
}

int32_t Gdi_GetTextExtentExPoint(GdiDc* dc, const char* text, int32_t length, int32_t maxExtent,
                                 int32_t* fit, int32_t* dx, GdiSize* size) {
  if (!dc || (!text && length > 0)) return 0;
  length = TextLength(text, length);
  Note(dc, kGdiCallGetTextExtentEx, text, length, maxExtent);
  std::vector<int32_t> advances;
  const GdiRealizedFont* font;
  if (!Advances(dc, text, length, &advances, &font)) return 0;
  int32_t total = 0, fits = 0;
  for (int32_t i = 0; i < length; ++i) {
    total += advances[static_cast<size_t>(i)];
    const int32_t extent = ToLogicalX(dc, total);
    // `dx` needs room for `length` entries, each the extent from the start of the text through
    // that character.
    if (dx) dx[i] = extent;
    // The count grows only while all earlier characters fitted. With advances of 10, a scale of 1
    // and a maxExtent of 25, the extents are 10, 20 and 30, and the fit is 2.
    if (extent <= maxExtent && fits == i) fits = i + 1;
  }
  if (fit) *fit = fits;
  if (size) *size = {ToLogicalX(dc, total), ToLogicalY(dc, font->metrics.height)};
  return 1;
}

int32_t Gdi_TextOut(GdiDc* dc, int32_t x, int32_t y, const char* text, int32_t length) {
  if (!dc || (!text && length > 0) || length < 0) return 0;
  GdiTextLayout layout;
  const GdiRealizedFont* font;
  if (!Advances(dc, text, length, &layout.advances, &font)) return 0;
  StartLayout(dc, font, &layout);
  const int32_t align = dc->state.textAlign;
  const bool updateCp = align & kTaUpdateCp;
  // With kTaUpdateCp the x and y arguments are ignored. The position is copied, so the backend
  // still gets the starting point after the current position moves below.
  const GdiPoint at = updateCp ? dc->state.currentPos : GdiPoint{x, y};
  // Held far outside any device, so that the layout's sums cannot overflow.
  const GdiPoint mapped = GdiBackend_ToDevice(dc, at);
  const GdiPoint device = {std::clamp(mapped.x, -kTextPlaceLimit, kTextPlaceLimit),
                           std::clamp(mapped.y, -kTextPlaceLimit, kTextPlaceLimit)};
  const int32_t width = Sum(layout.advances, 0, layout.advances.size());
  const GdiTextMetric& m = font->metrics;
  int32_t left = device.x;
  // The masked value is compared whole because kTaCenter (6) contains the bit of kTaRight (2). The
  // vertical codes below overlap in the same way.
  switch (align & kTaHorizontalMask) {
    case kTaRight:
      left -= width;
      break;
    case kTaCenter:
      left -= width / 2;
      break;
    default:
      break;
  }
  // For y = 100, ascent 12 and descent 3, the baseline is 112 for top alignment, 100 for baseline
  // and 97 for bottom.
  int32_t baseline = device.y + m.ascent;
  if ((align & kTaVerticalMask) == kTaBaseline) baseline = device.y;
  if ((align & kTaVerticalMask) == kTaBottom) baseline = device.y - m.descent;
  GdiTextRun run{left,
                 baseline,
                 text,
                 length,
                 layout.advances.data(),
                 {left, baseline - m.ascent, left + width, baseline + m.descent},
                 -1};
  layout.runs.push_back(run);
  if (updateCp && (align & kTaHorizontalMask) == kTaLeft) {
    dc->state.currentPos.x = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{dc->state.currentPos.x} + ToLogicalX(dc, width), INT32_MIN, INT32_MAX));
  }
  dc->backend->textOut(dc, at, text, length, &layout);
  return 1;
}

int32_t Gdi_DrawText(GdiDc* dc, const char* text, int32_t length, GdiRect* rect, uint32_t flags) {
  if (!dc || !rect || (!text && length > 0)) return 0;
  length = TextLength(text, length);
  const GdiRealizedFont* font = GdiBackend_Font(dc);
  if (!font) return 0;
  const GdiRect device = GdiBackend_BoxToDevice(dc, rect);
  std::vector<Line> lines;
  BreakLines(dc, font, text, length, flags, device.right - device.left, &lines);
  const int32_t lineHeight = font->metrics.height;
  int32_t widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  const int32_t totalHeight = lineHeight * static_cast<int32_t>(lines.size());
  // Measuring only: left and top stay, right and bottom are set to enclose the lines, and nothing
  // is drawn.
  if (flags & kDtCalcRect) {
    Note(dc, kGdiCallMeasureText, text, length, static_cast<int32_t>(flags));
    rect->right = rect->left + ToLogicalX(dc, widest);
    rect->bottom = rect->top + ToLogicalY(dc, totalHeight);
    return ToLogicalY(dc, totalHeight);
  }
  GdiTextLayout layout;
  StartLayout(dc, font, &layout);
  layout.clipped = !(flags & kDtNoClip);
  layout.clip = device;
  size_t count = 0;
  for (const Line& l : lines) count += l.advances.size();
  // The runs keep pointers into this vector, so it must not reallocate while lines are appended.
  // Reserving the full count up front guarantees that.
  layout.advances.reserve(count);
  int32_t top = device.top;
  const bool single = flags & kDtSingleLine;
  if (single && (flags & kDtVCenter))
    top = device.top + (device.bottom - device.top - totalHeight) / 2;
  // Bottom overrides vertical centring when both flags are set, as right overrides centre in the
  // loop below.
  if (single && (flags & kDtBottom)) top = device.bottom - totalHeight;
  for (const Line& l : lines) {
    int32_t left = device.left;
    if (flags & kDtCenter) left = device.left + (device.right - device.left - l.width) / 2;
    if (flags & kDtRight) left = device.right - l.width;
    const size_t at = layout.advances.size();
    layout.advances.insert(layout.advances.end(), l.advances.begin(), l.advances.end());
    layout.runs.push_back({left,
                           top + font->metrics.ascent,
                           nullptr,
                           static_cast<int32_t>(l.text.size()),
                           nullptr,
                           {left, top, left + l.width, top + lineHeight},
                           l.underline});
    layout.runs.back().advances = layout.advances.data() + at;
    top += lineHeight;
  }
  // The runs' texts after prefix processing live in `lines`.
  for (size_t i = 0; i < lines.size(); ++i) layout.runs[i].text = lines[i].text.data();
  dc->backend->drawText(dc, text, length, rect, flags, &layout);
  // The height drawn, or for centred and bottom lines the distance from the
  // rectangle's top to the text's bottom.
  return ToLogicalY(dc, top - device.top);
}
