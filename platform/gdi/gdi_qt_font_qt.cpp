// The font engine over Qt's fonts.
#include "platform/gdi/gdi_qt_font_qt.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gdi/gdi_charset.h"
#include "platform/qt_text_qt.h"

namespace {

// What a realisation depends on.
struct FontKey {
  char face[kLfFaceSize];
  int32_t weight;
  int32_t deviceHeight;
  int32_t deviceWidth;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t pitchAndFamily;
  bool operator==(const FontKey& o) const {
    return std::memcmp(face, o.face, sizeof face) == 0 && weight == o.weight &&
           deviceHeight == o.deviceHeight && deviceWidth == o.deviceWidth && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut && charSet == o.charSet &&
           pitchAndFamily == o.pitchAndFamily;
  }
};

FontKey KeyOf(const GdiLogFont* lf, int32_t deviceHeight, int32_t deviceWidth) {
  FontKey k{};
  std::memcpy(k.face, lf->faceName, strnlen(lf->faceName, kLfFaceSize));
  k.weight = lf->weight;
  k.deviceHeight = deviceHeight;
  k.deviceWidth = deviceWidth;
  k.italic = lf->italic;
  k.underline = lf->underline;
  k.strikeOut = lf->strikeOut;
  k.charSet = lf->charSet;
  k.pitchAndFamily = lf->pitchAndFamily;
  return k;
}

// A realised font, shared by every font object asking for the same: the
// text port makes a font object for each text it draws, and realising one
// (with what it learns of each character) costs more than the text.
struct QtFont {
  FontKey key;
  int32_t users = 0;
  QFont font;
  QFontMetrics metrics{QFont()};
  GdiTextMetric textMetrics{};
  uint8_t charSet = 0;
  int32_t advances[256];
  bool known[256] = {};
  // Drawing: the face's glyph of each byte (0: the character is drawn as
  // text, see GlyphOf), once the face is opened.
  QRawFont raw;
  bool rawOpened = false;
  quint32 glyphs[256];
  bool glyphKnown[256] = {};
  // The pixels each glyph sets, from its origin on the baseline.
  GdiRect ink[256];
  bool inkKnown[256] = {};
};

// Larger than any coordinate: ink that cannot lie inside a rectangle.
constexpr int32_t kInkUnknown = 1 << 20;
// The largest em whose glyphs' ink is probed (an image of 4 ems a side).
constexpr int32_t kLargestProbedEm = 160;

// Realisations no font object uses any more, kept for the next, newest
// last; a few, as a font cache keeps them.
constexpr size_t kIdleFonts = 32;

// The realisations in use and the idle ones. They live to the end of the
// process and are never destroyed: Qt's fonts cannot be released once the
// application has gone.
struct FontCache {
  std::vector<QtFont*> inUse;
  std::vector<QtFont*> idle;
};

FontCache& Cache() {
  static FontCache* cache = new FontCache;
  return *cache;
}

QFont::StyleHint HintOf(uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case kFfRoman:
      return QFont::Serif;
    case kFfSwiss:
      return QFont::SansSerif;
    case kFfModern:
      return QFont::Monospace;
    case kFfScript:
      return QFont::Cursive;
    case kFfDecorative:
      return QFont::Decorative;
    default:
      return QFont::AnyStyle;
  }
}

QString FamilyOf(const GdiLogFont* lf) {
  const QString face =
      Cp1253_ToQString(std::string_view(lf->faceName, strnlen(lf->faceName, kLfFaceSize)));
  if (face.isEmpty()) return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  if (face == QLatin1String("Symbol")) return GdiQtFont_SymbolFamily();
  return face;
}

// A realisation handed out to one more font object.
QtFont* Take(QtFont* f, GdiTextMetric* m) {
  FontCache& cache = Cache();
  if (f->users++ == 0) {
    const auto idle = std::find(cache.idle.begin(), cache.idle.end(), f);
    if (idle != cache.idle.end()) cache.idle.erase(idle);
    cache.inUse.push_back(f);
  }
  *m = f->textMetrics;
  return f;
}

void* Realize(const GdiLogFont* lf, int32_t deviceHeight, int32_t deviceWidth, GdiTextMetric* m) {
  const FontKey key = KeyOf(lf, deviceHeight, deviceWidth);
  for (const std::vector<QtFont*>* list : {&Cache().inUse, &Cache().idle}) {
    for (QtFont* f : *list) {
      if (f->key == key) return Take(f, m);
    }
  }
  auto* f = new (std::nothrow) QtFont;
  if (!f) return nullptr;
  f->key = key;
  QFont font(FamilyOf(lf));
  font.setStyleHint(HintOf(lf->pitchAndFamily));
  font.setKerning(false);
  const int32_t cell = deviceHeight == 0 ? 16 : deviceHeight;
  const int32_t em = cell < 0 ? -cell : cell;
  font.setPixelSize(std::max(1, em));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(lf->weight ? lf->weight : 400, 100, 900)));
  font.setItalic(lf->italic != 0);
  font.setUnderline(lf->underline != 0);
  font.setStrikeOut(lf->strikeOut != 0);
  if (cell > 0) {
    // A positive height asks for the cell: ascent and descent together.
    const QFontMetrics probe(font);
    const int32_t got = probe.ascent() + probe.descent();
    if (got > 0 && got != cell) font.setPixelSize(std::max(1, (em * cell + got / 2) / got));
  }
  if (deviceWidth > 0) {
    const int32_t average = QFontMetrics(font).averageCharWidth();
    if (average > 0)
      font.setStretch(std::clamp((100 * deviceWidth + average / 2) / average, 1, 4000));
  }
  f->font = font;
  f->metrics = QFontMetrics(font);
  f->charSet = lf->charSet;
  const QFontMetrics& fm = f->metrics;
  *m = GdiTextMetric{};
  m->ascent = fm.ascent();
  m->descent = fm.descent();
  m->height = m->ascent + m->descent;
  m->internalLeading = std::max(0, m->height - font.pixelSize());
  m->externalLeading = std::max(0, fm.leading());
  m->aveCharWidth = deviceWidth > 0 ? deviceWidth : fm.averageCharWidth();
  m->maxCharWidth = fm.maxWidth();
  m->weight = lf->weight ? lf->weight : kFwNormal;
  m->firstChar = 0x20;
  m->lastChar = 0xFF;
  m->defaultChar = '?';
  m->breakChar = ' ';
  m->italic = lf->italic;
  m->underlined = lf->underline;
  m->struckOut = lf->strikeOut;
  m->pitchAndFamily = lf->pitchAndFamily;
  m->charSet = lf->charSet;
  f->textMetrics = *m;
  return Take(f, m);
}

void Release(void* handle) {
  auto* f = static_cast<QtFont*>(handle);
  if (!f || --f->users > 0) return;
  FontCache& cache = Cache();
  cache.inUse.erase(std::find(cache.inUse.begin(), cache.inUse.end(), f));
  cache.idle.push_back(f);
  if (cache.idle.size() > kIdleFonts) {
    delete cache.idle.front();
    cache.idle.erase(cache.idle.begin());
  }
}

QChar CharOf(const QtFont* f, uint8_t byte) {
  return QChar(static_cast<char16_t>(Gdi_CharToUnicode(byte, f->charSet)));
}

int32_t AdvanceOf(QtFont* f, uint8_t byte) {
  if (!f->known[byte]) {
    f->advances[byte] = f->metrics.horizontalAdvance(CharOf(f, byte));
    f->known[byte] = true;
  }
  return f->advances[byte];
}

void Advances(void* handle, const char* text, int32_t length, int32_t* out) {
  auto* f = static_cast<QtFont*>(handle);
  for (int32_t i = 0; i < length; ++i) out[i] = AdvanceOf(f, static_cast<uint8_t>(text[i]));
}

// The face's glyph of the byte, or 0 when the character is to be drawn as
// text: the face lacks it (Qt's fallback fonts draw it), Qt's text drawing
// treats it apart (controls, format characters such as the soft hyphen,
// which it hides, and marks), or the font is underlined or struck out (Qt
// draws those lines under each character).
quint32 GlyphOf(QtFont* f, uint8_t byte) {
  if (!f->rawOpened) {
    f->rawOpened = true;
    if (!f->font.underline() && !f->font.strikeOut()) f->raw = QRawFont::fromFont(f->font);
  }
  if (!f->glyphKnown[byte]) {
    f->glyphKnown[byte] = true;
    f->glyphs[byte] = 0;
    const QChar c = CharOf(f, byte);
    if (f->raw.isValid() && c.isPrint() && !c.isMark()) {
      const QList<quint32> g = f->raw.glyphIndexesForString(QString(c));
      if (g.size() == 1) f->glyphs[byte] = g.front();
    }
  }
  return f->glyphs[byte];
}

// Every character at its own advance from the last, as it is measured: the
// characters the face has as one run of its glyphs (no shaping, which
// would cost more than the drawing), the others one by one through Qt's
// fallback fonts.
void Draw(void* handle, void* painter, int32_t x, int32_t y, const char* text, int32_t length,
          ColorRef color) {
  auto* f = static_cast<QtFont*>(handle);
  auto* p = static_cast<QPainter*>(painter);
  p->setPen(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
  QVarLengthArray<quint32, 64> glyphs;
  QVarLengthArray<QPointF, 64> positions;
  bool fontSet = false;  // the run of glyphs carries its own
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (const quint32 glyph = GlyphOf(f, byte)) {
      glyphs.append(glyph);
      positions.append(QPointF(x, y));
    } else {
      if (!fontSet) p->setFont(f->font);
      fontSet = true;
      p->drawText(QPoint(x, y), QString(CharOf(f, byte)));
    }
    x += AdvanceOf(f, byte);
  }
  if (glyphs.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(f->raw);
  run.setRawData(glyphs.constData(), positions.constData(), glyphs.size());
  p->drawGlyphRun(QPointF(0, 0), run);
}

// The pixels a glyph sets when drawn with its origin at (0, 0), found by
// drawing it (black on white and white on black, as the raster backend
// draws it), so that no bound of the face is trusted for what hinting,
// antialiasing or a synthetic weight or slant add. None set: an empty
// rectangle. A glyph reaching the edge of the probe, or too large a font to
// probe cheaply: no answer (ink everywhere, so such text is clipped).
GdiRect MeasureInk(QtFont* f, quint32 glyph) {
  constexpr GdiRect kEverywhere{-kInkUnknown, -kInkUnknown, kInkUnknown, kInkUnknown};
  const int32_t em = std::max(1, f->font.pixelSize());
  if (em > kLargestProbedEm) return kEverywhere;
  const int32_t side = 4 * em + 16;
  const QPointF origin(side / 2, side / 2);
  QGlyphRun run;
  run.setRawFont(f->raw);
  run.setRawData(&glyph, &origin, 1);
  int32_t left = side, top = side, right = 0, bottom = 0;
  for (const bool dark : {true, false}) {
    QImage probe(side, side, QImage::Format_RGB32);
    if (probe.isNull()) return kEverywhere;
    const QColor ground = dark ? Qt::white : Qt::black;
    probe.fill(ground);
    {
      QPainter p(&probe);
      p.setPen(dark ? Qt::black : Qt::white);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
    const QRgb empty = ground.rgb() & 0xFFFFFF;
    for (int32_t y = 0; y < side; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
      for (int32_t x = 0; x < side; ++x) {
        if ((line[x] & 0xFFFFFF) == empty) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  if (left >= right) return GdiRect{0, 0, 0, 0};
  if (left == 0 || top == 0 || right == side || bottom == side) return kEverywhere;
  const int32_t o = side / 2;
  return GdiRect{left - o, top - o, right - o, bottom - o};
}

int32_t InkInside(void* handle, int32_t x, int32_t y, const char* text, int32_t length,
                  const GdiRect* rect) {
  auto* f = static_cast<QtFont*>(handle);
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    const quint32 glyph = GlyphOf(f, byte);
    // Drawn as text (see GlyphOf): its ink is not known here.
    if (!glyph) return 0;
    if (!f->inkKnown[byte]) {
      f->inkKnown[byte] = true;
      f->ink[byte] = MeasureInk(f, glyph);
    }
    const GdiRect& ink = f->ink[byte];
    if (ink.right > ink.left && (x + ink.left < rect->left || y + ink.top < rect->top ||
                                 x + ink.right > rect->right || y + ink.bottom > rect->bottom)) {
      return 0;
    }
    x += AdvanceOf(f, byte);
  }
  return 1;
}

const GdiFontEngine kQtEngine = {"desktop", Realize, Release, Advances, Draw, InkInside};

}  // namespace

const GdiFontEngine* GdiQtFont_Engine() {
  return &kQtEngine;
}

QFont GdiQtFont_FontOf(const void* handle) {
  return handle ? static_cast<const QtFont*>(handle)->font : QFont();
}

QString GdiQtFont_SymbolFamily() {
  static QString family;
  if (family.isEmpty()) {
    const QStringList installed = QFontDatabase::families();
    for (const char* name :
         {"Noto Sans Math", "DejaVu Math TeX Gyre", "DejaVu Sans", "Noto Sans Symbols"}) {
      if (installed.contains(QLatin1String(name))) {
        family = QLatin1String(name);
        break;
      }
    }
    if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }
  return family;
}
