// The font engine over the desktop's fonts (fontconfig through Qt). A face
// name is looked up as a font family; the empty face is the desktop's
// general font; the face "Symbol", which Linux lacks, is the program's own:
// its bytes are read in the symbol encoding and drawn with an installed font
// that covers mathematics. Text of other character sets is read as 1253.
// Characters are placed one by one at the advances the engine measured, so
// what is drawn matches what was measured; each is drawn as Qt draws it
// alone. Realisations of the same font at the same size are shared, and a
// few given back are kept for the next.
#pragma once

#include <QFont>
#include <QString>

#include "platform/gdi/gdi_font_engine.h"

const GdiFontEngine* GdiQtFont_Engine();

// The Qt font a realisation of this engine (its handle) draws with.
QFont GdiQtFont_FontOf(const void* handle);

// The installed family the "Symbol" face draws with: the first of Noto Sans
// Math, DejaVu Math TeX Gyre, DejaVu Sans, Noto Sans Symbols that is
// installed, else the general font's.
QString GdiQtFont_SymbolFamily();
