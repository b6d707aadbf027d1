// The font table over the desktop's fonts: the faces the install scripts
// provide are there with their character sets, and the program's own
// Symbol face is offered and chosen.
#include <gtest/gtest.h>

#include "engine/pending/stand_in.h"
#include "platform/gdi/font_catalog_qt.h"
#include "platform/gdi/font_table.h"

namespace {

TEST(FontCatalogTest, InstalledFacesAndTheSymbolFaceFillTheTable) {
  Font_SetCatalog(Font_DesktopCatalog());
  ASSERT_EQ(Font_BuildTable(), 1);
  struct Case {
    const char* face;
    uint8_t charSet;
    uint16_t flags;
  };
  const Case cases[] = {
      {"DejaVu Sans", kGreekCharset, 0},
      {"DejaVu Serif", kGreekCharset, kFontRoman},
      {"DejaVu Sans Mono", kGreekCharset, kFontFixedPitch},
      {"Noto Sans Math", kOemCharset, 0},  // its Greek is not declared: either set
      {"Symbol", kSymbolCharset, kFontSymbol},
  };
  for (const Case& c : cases) {
    const int32_t i = Font_FindByName(c.face);
    ASSERT_GT(i, 0) << c.face;
    if (c.charSet != kOemCharset) {
      EXPECT_EQ(Font_Record(i)->charSet, c.charSet) << c.face;
    }
    EXPECT_EQ(Font_Record(i)->flags, c.flags) << c.face;
  }
  EXPECT_NE(Font_Record(0)->face[0], '\0');  // the desktop's general font
  Font_PickSymbolFont("Symbol");
  EXPECT_STREQ(Font_SymbolFace(), "Symbol");
  EXPECT_EQ(Font_SymbolRecord(), Font_FindByName("Symbol"));
  Font_SetCatalog(nullptr);
  Font_FreeTable();
  PlatformStandIn_Reset();
}

}  // namespace
