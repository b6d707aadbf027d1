// The stored caption of text-like objects: a text box's caption written in
// each format version reads back (older versions as plain lines, which come
// back as a left-aligned paragraph); the trimmed name text of older
// measurement records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/graph/obj_fixture.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

class TextObjectsTest : public ObjTest {
 protected:
  static std::string TextOf(MarkupNode* tree) {
    const size_t n = Markup_Serialise(tree, nullptr, nullptr);
    std::string s(n, '\0');
    Markup_Serialise(tree, s.data(), nullptr);
    return s;
  }

  // The object's caption record in the version, as the writer makes it.
  static std::vector<uint8_t> Write(SketchObject* object, const RecContext& context) {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
    t.destination = Rec_MakeSide(kRecSideFile);
    t.destination.context = context;
    EXPECT_EQ(TextBox_StreamCaption(&t), kErrNone);
    std::vector<uint8_t> out(static_cast<size_t>(t.destination.length));
    t.mode = kRecModeTransfer;
    t.destination.data = out.data();
    EXPECT_EQ(TextBox_StreamCaption(&t), kErrNone);
    return out;
  }

  // The record read into a caption record, as the reader does.
  static CaptionRecord Read(std::vector<uint8_t>& bytes, const RecContext& context) {
    CaptionRecord record{};
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source =
        Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), &context);
    t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&record),
                                      static_cast<int32_t>(sizeof record), nullptr);
    EXPECT_EQ(TextBox_StreamCaption(&t), kErrNone);
    return record;
  }
};

TEST_F(TextObjectsTest, ACaptionReadsBackInEveryVersion) {
  SketchObject* box = Object(kKindTextBox, kClassCaption);
  ASSERT_NE(box, nullptr);
  TextPart* text = TextBox_Part(box);
  ASSERT_NE(text, nullptr);
  Markup_Destroy(text->caption);
  text->caption = nullptr;
  ASSERT_EQ(Markup_ParseString(&text->caption, "<VL<T3xone><T3xtwo>>", nullptr), kMarkupReadOk);
  box->bounds = {-15, 40, 80, 60};
  struct Case {
    int32_t version;
    size_t size;  // of the record: header, x and y, the counted text, padding
  };
  const Case cases[] = {{4, 12 + 4 + 24}, {2, 12 + 4 + 12}, {1, 4 + 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    const RecContext context{1, k.version, k.version};
    std::vector<uint8_t> record = Write(box, context);
    EXPECT_EQ(record.size(), k.size);
    CaptionRecord back = Read(record, context);
    EXPECT_EQ(back.x, -15);
    EXPECT_EQ(back.y, 40);
    ASSERT_NE(back.tree, nullptr);
    EXPECT_EQ(TextOf(back.tree), "<VL<T3xone><T3xtwo>>");
    Markup_Destroy(back.tree);
  }
}

TEST_F(TextObjectsTest, TheTrimmedNameOfAnOlderRecord) {
  struct Case {
    const char* text;
    int32_t given;
    int32_t ok;
    const char* trimmed;
  };
  const Case cases[] = {
      {"m AB = ", 7, 1, "m AB"},
      {"  = =", 5, 1, ""},
      {"len= 3.5 cm", 4, 1, "len"},
      {"AB", 3, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const std::string text = k.text;
    std::vector<uint8_t> record = {static_cast<uint8_t>(text.size()), 0};
    record.insert(record.end(), text.begin(), text.end());
    record.insert(record.begin(), 4, 0);  // x and y
    const RecContext compact{1, 1, 1};
    const RecSide side = Rec_MakeBytesSide(kRecSideFile, record.data(),
                                           static_cast<int32_t>(record.size()), &compact);
    int32_t length = k.given;
    const char* found = nullptr;
    ASSERT_EQ(TextBox_ReadTrimmedText(&side, &length, &found), k.ok);
    if (k.ok) EXPECT_EQ(std::string(found, static_cast<size_t>(length)), k.trimmed);
  }
}

}  // namespace
