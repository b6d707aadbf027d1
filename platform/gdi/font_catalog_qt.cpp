/*
 * Supplies the font table with desktop faces: the table calls Enumerate through kDesktopCatalog
 * once per character set, and each accepted family goes to the sink before the next is looked at.
 * The symbol pass makes up its one face without asking Qt, and a set other than symbol, Greek or
 * default yields nothing. Faces are built on the stack, so the sink must copy what it keeps.
 */
#include "platform/gdi/font_catalog_qt.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

#include "platform/qt_text_qt.h"

namespace {

// The families, the desktop's general font first.
QStringList Families() {
  const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  QStringList families = QFontDatabase::families();
  // Order matters: until one of its two preferred faces arrives, the table takes the first face
  // received as its default.
  if (families.removeAll(general) > 0) families.prepend(general);
  return families;
}

uint8_t PitchAndFamily(const QString& family) {
  const uint8_t pitch = QFontDatabase::isFixedPitch(family) ? kFixedPitch : kVariablePitch;
  // Mono is tested first, so "DejaVu Sans Mono" is modern; a name with both Sans and Serif ends as
  // swiss.
  if (family.contains(QLatin1String("Mono"))) return pitch | kFfModern;
  if (family.contains(QLatin1String("Serif")) && !family.contains(QLatin1String("Sans"))) {
    return pitch | kFfRoman;
  }
  if (family.contains(QLatin1String("Script"))) return pitch | kFfScript;
  return pitch | kFfSwiss;
}

void Enumerate(uint8_t charSet, FontFaceSink sink, void* context) {
  if (charSet == kSymbolCharset) {
    FontFace symbol{};
    std::snprintf(symbol.face, sizeof symbol.face, "Symbol");
    symbol.charSet = kSymbolCharset;
    symbol.pitchAndFamily = kVariablePitch | kFfDecorative;
    symbol.weight = kFwNormal;
    symbol.fontType = kFontTypeTrueType;
    sink(&symbol, context);
    return;
  }
  if (charSet != kGreekCharset && charSet != kDefaultCharset) return;
  for (const QString& family : Families()) {
    const bool greek = QFontDatabase::writingSystems(family).contains(QFontDatabase::Greek);
    if (charSet == kGreekCharset && !greek) continue;
    const std::string face = Cp1253_FromQString(family);
    // Too long means skipped, not cut: a name filling the whole array would leave no room for the
    // NUL.
    if (face.empty() || face.size() >= sizeof(FontFace::face)) continue;
    FontFace f{};
    std::snprintf(f.face, sizeof f.face, "%s", face.c_str());
    f.charSet = charSet == kGreekCharset ? kGreekCharset : kAnsiCharset;
    f.pitchAndFamily = PitchAndFamily(family);
    f.weight = kFwNormal;
    f.fontType = QFontDatabase::isSmoothlyScalable(family) ? kFontTypeTrueType : 0;
    sink(&f, context);
  }
}

const FontCatalog kDesktopCatalog = {Enumerate};

}  // namespace

const FontCatalog* Font_DesktopCatalog() {
  return &kDesktopCatalog;
}
