// The font engine over Qt's fonts.
#include "platform/gdi/gdi_qt_font_qt.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/gdi_charset.h"
#include "platform/qt_text_qt.h"

namespace {

struct QtFont {
  QFont font;
  QFontMetrics metrics{QFont()};
  uint8_t charSet = 0;
  int32_t advances[256];
  bool known[256] = {};
};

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

void* Realize(const GdiLogFont* lf, int32_t deviceHeight, int32_t deviceWidth, GdiTextMetric* m) {
  auto* f = new (std::nothrow) QtFont;
  if (!f) return nullptr;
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
  return f;
}

void Release(void* handle) {
  delete static_cast<QtFont*>(handle);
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

void Draw(void* handle, void* painter, int32_t x, int32_t y, const char* text, int32_t length,
          ColorRef color) {
  auto* f = static_cast<QtFont*>(handle);
  auto* p = static_cast<QPainter*>(painter);
  p->setFont(f->font);
  p->setPen(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    p->drawText(QPoint(x, y), QString(CharOf(f, byte)));
    x += AdvanceOf(f, byte);
  }
}

const GdiFontEngine kQtEngine = {"desktop", Realize, Release, Advances, Draw};

}  // namespace

const GdiFontEngine* GdiQtFont_Engine() {
  return &kQtEngine;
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
