/*
 * Turns a tick's step index into a number, formats it, measures it and draws it beside the tick.
 * Both public draw functions go through DrawLabel, which computes the value from the axis record,
 * calls Render_FormatTickValue and Render_MeasureTickLabel, and places the text from the measured
 * sizes. An empty exponent string marks a plain number throughout. Measuring and drawing select
 * the same two fonts, so a change of font in one must be made in the other.
 */
#include "platform/render/tick_labels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/model/kind_records.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/render/view_context.h"
#include "platform/resource.h"
#include "platform/services.h"

namespace {

constexpr uint32_t kStrTimesTen = 1426;
// Plain numbers are printed with six decimals, so 9.9e-7 still rounds to 0.000001, while much
// smaller values would come out as 0.
constexpr double kSmallest = 9.9e-7;
constexpr double kLargest = 9999999;
constexpr int32_t kExponentGap = 2;

// Drops trailing zeros after a decimal point, then the point itself.
void TrimZeros(char* text) {
  // Without a point the zeros are part of the number: 100 must not become 1.
  if (!std::strchr(text, '.')) return;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = 0;
  // 2.500000 has become 2.5 by now, and 3.000000 has become "3." and loses its point here.
  if (n > 0 && text[n - 1] == '.') text[--n] = 0;
}

// Must run after TrimZeros, which looks for a '.' and would miss a localised separator.
void LocalisePoint(char* text) {
  if (char* point = std::strchr(text, '.')) *point = Win_DecimalSeparator();
}

// Measures (calc) or draws one text in a rectangle from (x, y).
void Text(GdiDc* dc, const char* text, GdiRect* r, bool measure) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  if (measure) {
    Gdi_DrawText(dc, text, n, r, kDtCalcRect | kDtSingleLine | kDtNoPrefix);
  } else if (DrawTarget_IsWmf()) {
    Gdi_TextOut(dc, r->left, r->top, text, n);
  } else {
    Gdi_DrawText(dc, text, n, r, kDtNoPrefix | kDtSingleLine);
  }
}

void DrawLabel(ViewContext* context, SketchObject* axis, int32_t step, int32_t tickX, int32_t tickY,
               int32_t absolute, bool vertical) {
  GdiDc* dc = context ? DrawTarget_HolderDc(context) : nullptr;
  if (!dc || axis->kind != kKindAxis) return;
  const auto* a = Obj_KindRecord<AxisObject>(axis);
  // The unit length divides the step below. With a step of 50 and a unit length of 25, index 2
  // gives 4 on a vertical axis and -4 on a horizontal one.
  if (!(a->unitLength != 0)) return;
  // Values grow upward and to the right.
  double value = (vertical ? step : -step) * a->step / a->unitLength;
  if (absolute) value = std::fabs(value);
  char mantissa[kTickTextSize];
  char exponent[kTickTextSize];
  Render_FormatTickValue(mantissa, exponent, value);
  int32_t w = 0, h = 0, e = 0;
  Render_MeasureTickLabel(context, mantissa, exponent, &w, &h, &e);
  const int32_t gap = Win_Metric(kMetricTickLabelGap);
  // With w = 30, e = 10, a gap of 4 and tickX = 100, a vertical axis starts its label at 56 and a
  // horizontal one at 80, centred under the tick.
  const int32_t left = vertical ? tickX - gap - w - e : tickX - (w + e) / 2;
  const int32_t top = vertical ? tickY - h / 2 : tickY + gap;
  GdiObject* old = Win_NumberFont() ? Gdi_SelectObject(dc, Win_NumberFont()) : nullptr;
  GdiRect r{left, top, left + w, top + h};
  Text(dc, mantissa, &r, false);
  if (old) Gdi_SelectObject(dc, old);
  if (!exponent[0]) return;
  Gdi_SaveDC(dc);
  if (Win_SmallNumberFont()) Gdi_SelectObject(dc, Win_SmallNumberFont());
  // The exponent shares the mantissa's top edge, so in a smaller font it stands raised.
  GdiRect er{left + w + kExponentGap, top, left + w + kExponentGap + e, top + h};
  Text(dc, exponent, &er, false);
  Gdi_RestoreDC(dc, -1);
}

}  // namespace

void Render_FormatTickValue(char* mantissa, char* exponent, double v) {
  exponent[0] = 0;
  const double size = std::fabs(v);
  // Zero and infinite or undefined values take the plain branch, as they have no useful power of
  // ten.
  if (v != 0 && (size < kSmallest || size > kLargest) && std::isfinite(v)) {
    char text[64];
    // 12345678 prints as 1.234568e+07 and ends as the mantissa 1.234568 with the times-ten text,
    // and the exponent 7.
    std::snprintf(text, sizeof text, "%e", v);
    char* e = std::strchr(text, 'e');
    const char* power = e ? e + 1 : "";
    // Cutting the string here ends the mantissa; power still points behind the cut, and the
    // trimming below changes nothing there.
    if (e) *e = 0;
    TrimZeros(text);
    LocalisePoint(text);
    char times[kTickTextSize] = {};
    Res_LoadString(kStrTimesTen, times, sizeof times);
    std::snprintf(mantissa, kTickTextSize, "%s%s", text, times);
    const bool negative = *power == '-';
    if (*power == '+' || *power == '-') ++power;
    while (*power == '0' && power[1]) ++power;
    std::snprintf(exponent, kTickTextSize, "%s%s", negative ? "-" : "", power);
    return;
  }
  char text[400];
  // Negative zero compares equal to 0 and is replaced, so the label reads 0 and not -0.
  std::snprintf(text, sizeof text, "%f", v == 0 ? 0.0 : v);
  TrimZeros(text);
  LocalisePoint(text);
  std::snprintf(mantissa, kTickTextSize, "%s", text);
}

void Render_MeasureTickLabel(ViewContext* context, const char* mantissa, const char* exponent,
                             int32_t* width, int32_t* height, int32_t* exponentWidth) {
  *width = *height = *exponentWidth = 0;
  // A metafile or a missing context is measured on the desktop's device context, which has to be
  // released again at the end; a view's own context is not.
  const bool desktop = DrawTarget_IsWmf() || !context;
  GdiDc* dc = desktop ? Gdi_GetDesktopDC() : DrawTarget_HolderDc(context);
  if (!dc) return;
  GdiObject* old = Win_NumberFont() ? Gdi_SelectObject(dc, Win_NumberFont()) : nullptr;
  GdiRect r{0, 0, 0, 0};
  Text(dc, mantissa, &r, true);
  *width = r.right;
  *height = r.bottom;
  if (exponent[0]) {
    GdiObject* before =
        Win_SmallNumberFont() ? Gdi_SelectObject(dc, Win_SmallNumberFont()) : nullptr;
    GdiRect er{0, 0, 0, 0};
    Text(dc, exponent, &er, true);
    *exponentWidth = er.right;
    // Puts the number font back first, so that the last selection can return the context to the
    // font it came with.
    if (before) Gdi_SelectObject(dc, before);
  }
  if (old) Gdi_SelectObject(dc, old);
  if (desktop) Gdi_ReleaseDesktopDC(dc);
}

void Render_DrawVerticalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                  int32_t tickX, int32_t tickY, int32_t absolute) {
  DrawLabel(context, axis, step, tickX, tickY, absolute, true);
}

void Render_DrawHorizontalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                    int32_t tickX, int32_t tickBottom, int32_t absolute) {
  DrawLabel(context, axis, step, tickX, tickBottom, absolute, false);
}
