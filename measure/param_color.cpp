// The conversions of parametric colour.
#include "measure/param_color.h"

#include <algorithm>
#include <cmath>

#include "engine/base/codes.h"
#include "engine/model/object.h"

namespace {

// The last step of each conversion here. The clamp bounds the channel first, then the cast
// truncates: 0.5 gives 127.5 and so 127. A NaN would pass through the clamp, so the callers rely
// on ParamColor_Fraction having removed it.
uint8_t Byte(double channel) {
  return static_cast<uint8_t>(std::clamp(channel, 0.0, 1.0) * 255);
}

double Fraction(double value, double minimum, double maximum, int32_t mode) {
  double t = 0;
  ParamColor_Fraction(value, minimum, maximum, mode, &t);
  return t;
}

}  // namespace

void ParamColor_Fraction(double value, double minimum, double maximum, int32_t rangeMode,
                         double* fraction) {
  // Divides before the range is tested: an empty range gives an infinity or a NaN here, which the
  // next test discards. A reversed range (maximum below minimum) still works and simply runs the
  // other way.
  double t = (value - minimum) / (maximum - minimum);
  // An empty range or a value that is no number: the start of the range.
  if (!(maximum != minimum) || !std::isfinite(t)) {
    *fraction = 0;
    return;
  }
  // Splits t into a period number and a remainder. Over 0..10, 25 gives period 2 and 0.5, and -3
  // gives period -1 and 0.7.
  double n = std::floor(t);
  t -= n;
  if (rangeMode == kParamColorClamp) {
    // A value equal to the maximum has n = 1 and remainder 0, so it must be set to 1 here.
    // Clearing n afterwards keeps the period logic below from acting on a clamped value.
    if (n < 0) t = 0;
    if (n > 0) t = 1;
    n = 0;
  }
  // fmod keeps the sign of its first operand, so period -1 would give -1 and not count as odd.
  n = std::fabs(n);
  const bool odd = std::fmod(n, 2) == 1;
  bool oddPeriod = odd;
  // The top of an odd period is its end, not the start of the next.
  if (odd && t == 0) {
    t = 1;
    // Without this the bounce below would turn the peak into 0: over 0..10, the value 10 must stay
    // 1.
    oddPeriod = false;
  }
  // Odd periods run backwards: over 0..10, 12 has remainder 0.2 and becomes 0.8, and -3 has 0.7
  // and becomes 0.3.
  if (rangeMode == kParamColorBounce && oddPeriod) t = 1 - t;
  *fraction = std::clamp(t, 0.0, 1.0);
}

void ParamColor_SpectrumToRgb(double value, double minimum, double maximum, int32_t rangeMode,
                              int32_t spectrum, uint8_t rgb[3]) {
  const double t = Fraction(value, minimum, maximum, rangeMode);
  if (!spectrum) {
    rgb[0] = rgb[1] = rgb[2] = Byte(t);
    return;
  }
  // t in [0, 1] puts w between 3850 and 6750; the bands below meet at 4400, 5100 and 6450.
  const double w = 3850 + 2900 * t;
  double red = 0, green = 0, blue = 0, intensity = 1;
  if (w > 3800 && w < 4400) {
    blue = 1;
    red = (4400 - w) / 600;
  } else if (w >= 4400 && w < 5100) {
    // Both channels follow parabolas that meet their neighbours at the band's ends: green climbs
    // from 0 to 1 while blue falls from 1 to 0. Halfway, at 4750, both are 1 - 0.25 = 0.75, byte
    // 191.
    green = 1 - ((5100 - w) / 700) * ((5100 - w) / 700);
    blue = 1 - ((w - 4400) / 700) * ((w - 4400) / 700);
  } else if (w >= 5100 && w < 6450) {
    green = 1 - ((w - 5100) / 1350) * ((w - 5100) / 1350);
    red = 1 - ((6450 - w) / 1350) * ((6450 - w) / 1350);
  } else if (w >= 6450) {
    red = 1;
    if (w >= 7800) green = blue = 1;
  }
  if (w > 7000) intensity = 0.3 + (7800 - w) * 0.000875;
  rgb[0] = Byte(red * intensity);
  rgb[1] = Byte(green * intensity);
  rgb[2] = Byte(blue * intensity);
}

void ParamColor_TripleToRgb(double first, double second, double third, double minimum,
                            double maximum, int32_t rangeMode, int32_t rgbFlag, uint8_t rgb[3]) {
  const double t1 = Fraction(first, minimum, maximum, rangeMode);
  const double t2 = Fraction(second, minimum, maximum, rangeMode);
  const double t3 = Fraction(third, minimum, maximum, rangeMode);
  double red = t1, green = t2, blue = t3;
  if (!rgbFlag) {
    const double h = t1, s = t2, v = t3;
    if (s == 0) {
      red = green = blue = v;
    } else {
      const double h6 = 6 * h;
      const double i = std::floor(h6);
      const double f = h6 - i;
      // p is the lowest channel, q falls and u rises across the sector. With h = 0.25 and s = v =
      // 1, h6 is 1.5, so sector 1 with f = 0.5 gives red q = 0.5, green 1, blue 0: bytes 127, 255,
      // 0.
      const double p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
      switch (static_cast<int32_t>(i)) {
        case 0:
          red = v, green = u, blue = p;
          break;
        case 1:
          red = q, green = v, blue = p;
          break;
        case 2:
          red = p, green = v, blue = u;
          break;
        case 3:
          red = p, green = q, blue = v;
          break;
        case 4:
          red = u, green = p, blue = v;
          break;
        default:
          red = v, green = p, blue = q;
          break;
      }
    }
  }
  rgb[0] = Byte(red);
  rgb[1] = Byte(green);
  rgb[2] = Byte(blue);
}

SketchObject* ParamColor_TargetOf(SketchObject* object) {
  if (!object || object->type != kTypeParametricColour) return nullptr;
  // A damaged document could close a chain on itself; a chain longer than
  // the sketch is such a loop.
  for (int32_t guard = 0; object && object->type == kTypeParametricColour && guard < 1 << 20;
       ++guard) {
    object = Obj_Parent(object, 0);
  }
  // The loop also ends when the guard runs out, with the object still a copy; that case and a copy
  // without a parent both give null.
  return object && object->type != kTypeParametricColour ? object : nullptr;
}
