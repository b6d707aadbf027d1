// The style a markup display lays its tree out in, taken from a recording
// DC: the font number of the DC's face (record + 1), the default font for a
// face the table does not have, and the DC's text height.
#include "dialogs/markup_display.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/base/text_style.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_recording.h"
#include "tests/support/fake_host.h"

namespace {

const char* const kFaces[] = {"Alpha", "Beta", "Gamma"};

void Enumerate(uint8_t charSet, FontFaceSink sink, void* context) {
  if (charSet != kGreekCharset) return;
  for (const char* name : kFaces) {
    FontFace face{};
    std::snprintf(face.face, sizeof face.face, "%s", name);
    face.charSet = kGreekCharset;
    face.pitchAndFamily = kVariablePitch | kFfSwiss;
    face.weight = 400;
    face.fontType = kFontTypeTrueType;
    sink(&face, context);
  }
}

const FontCatalog kCatalog = {Enumerate};

class MarkupDisplayStyleTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Font_SetCatalog(&kCatalog);
    ASSERT_EQ(Font_BuildTable(), 1);
    GdiRecOptions o = GdiRec_DefaultOptions("display");
    dc = GdiRec_CreateDc(&o);
  }
  void TearDown() override {
    Gdi_DeleteDC(dc);
    Font_SetCatalog(nullptr);
    Font_FreeTable();
    HostTest::TearDown();
  }
  // The style of the DC with a font of the face selected.
  TextStyle StyleWithFace(const char* face) {
    GdiLogFont lf{};
    lf.height = -14;
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", face);
    GdiObject* font = Gdi_CreateFontIndirect(&lf);
    EXPECT_NE(font, nullptr);
    GdiObject* old = Gdi_SelectObject(dc, font);
    TextStyle style{};
    MarkupDisplay_StyleOfDc(dc, &style);
    Gdi_SelectObject(dc, old);
    Gdi_DeleteObject(font);
    return style;
  }
  GdiDc* dc = nullptr;
};

}  // namespace

TEST_F(MarkupDisplayStyleTest, TheFontNumberNamesTheRecordOfTheDcsFace) {
  for (const char* face : kFaces) {
    SCOPED_TRACE(face);
    const TextStyle style = StyleWithFace(face);
    const FontRecord* record = Font_Record(style.font - 1);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->face, face);
    EXPECT_EQ(style.font, Font_FindByName(face) + 1);
    EXPECT_GT(style.pointSize, 0);
    EXPECT_EQ(style.scriptLevel, 0);
  }
  // A face the table does not have: the default font.
  EXPECT_EQ(StyleWithFace("Nowhere").font, 1);
}
