// The font catalogue over the desktop's fonts (fontconfig through Qt): the
// general font first, then every family in the font database's order; faces
// that have Greek in the Greek pass, every face in the default pass in the
// ANSI set, and the program's own "Symbol" face in the symbol pass.
#pragma once

#include "platform/gdi/font_table.h"

const FontCatalog* Font_DesktopCatalog();
