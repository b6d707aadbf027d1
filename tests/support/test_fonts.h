// A font catalog of named TrueType faces for tests: installs the faces it is
// given (Greek character set, weight 400) and builds the font table from
// them; the fixture frees the table and removes the catalog when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/gdi/font_table.h"

struct TestFace {
  const char* name;
  uint8_t family;  // pitch and family
};

constexpr uint8_t kTestSwiss = kVariablePitch | kFfSwiss;
constexpr uint8_t kTestRoman = kVariablePitch | kFfRoman;

class TestFonts {
 public:
  // Installs the catalog and builds the table of the faces.
  static void Build(std::vector<TestFace> faces) {
    Faces() = std::move(faces);
    Font_SetCatalog(&kCatalog);
    ASSERT_EQ(Font_BuildTable(), 1);
  }
  static void Free() {
    Font_SetCatalog(nullptr);
    Font_FreeTable();
    Faces().clear();
  }

 private:
  static std::vector<TestFace>& Faces() {
    static std::vector<TestFace> faces;
    return faces;
  }
  static void Enumerate(uint8_t charSet, FontFaceSink sink, void* context) {
    if (charSet != kGreekCharset) return;
    for (const TestFace& f : Faces()) {
      FontFace face{};
      std::snprintf(face.face, sizeof face.face, "%s", f.name);
      face.charSet = kGreekCharset;
      face.pitchAndFamily = f.family;
      face.weight = 400;
      face.fontType = kFontTypeTrueType;
      sink(&face, context);
    }
  }
  static constexpr FontCatalog kCatalog = {Enumerate};
};
