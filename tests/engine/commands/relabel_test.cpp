// Label Multiple Objects: the label sequences, the dialog's record and its
// live check, the labels given to the selection in order, and the
// automatic counters that advance only when the given labels are theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/commands/relabel.h"
#include "tests/interact/cmd_fixture.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

class RelabelTest : public CommandTest {
 protected:
  void TearDown() override {
    host.dialogAnswers.clear();
    CommandTest::TearDown();
  }
  static std::vector<std::string> Sequence(const char* first, int count) {
    std::string working = first;
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) out.push_back(Relabel_NextLabel(&working));
    return out;
  }
  static std::string Label(SketchObject* o) {
    int32_t length = 0;
    const char* text = Label_GetText(o, 0, &length);
    return std::string(text, static_cast<size_t>(length));
  }
  static std::string Auto(SketchObject* o) {
    int32_t length = 0;
    const char* text = Label_GetText(o, 6, &length);
    return std::string(text, static_cast<size_t>(length));
  }
  // The dialog answers OK after typing the label.
  void Answer(const std::string& typed, int32_t result = 1) {
    host.dialogAnswers.push_back({result, [=](void* record, HostApplyCallback apply) {
                                    auto* r = static_cast<RelabelRecord*>(record);
                                    std::snprintf(static_cast<char*>(r->fields[1].value.p),
                                                  kRelabelBufferSize, "%s", typed.c_str());
                                    apply(record);
                                  }});
  }
};

TEST_F(RelabelTest, Sequences) {
  struct Row {
    const char* first;
    std::vector<std::string> labels;
  };
  const Row rows[] = {
      {"A", {"A", "B", "C"}},
      {"A9", {"A9", "A10", "A11"}},
      {"A99", {"A99", "A100"}},
      {"Y", {"Y", "Z1", "Z2"}},
      {"Z", {"Z1", "Z2"}},
      {"P[1]", {"P[1]", "P[2]"}},
      {"P[9]", {"P[9]", "P[10]"}},
      {"x", {"x", "y", "z1"}},
      {"A1", {"A1", "A2"}},
      {"9", {"9", "10"}},
      {"", {"1", "2"}},
      {"\xD1", {"\xD1", "\xD3"}},  // Ρ, Σ: no letter between
      {"\xD8",
       {"\xD8",
        "\xD9"
        "1",
        "\xD9"
        "2"}},  // Ψ, then Ω1
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Sequence(row.first, static_cast<int>(row.labels.size())), row.labels) << row.first;
  }
}

// The selection in the order it was selected, a long first label cut to
// 75 characters, hidden labels shown.
TEST_F(RelabelTest, LabelsTheSelectionInOrder) {
  SketchObject* p = Point(10, 10);
  SketchObject* q = Point(20, 10);
  SketchObject* r = Point(30, 10);
  Select({q, r, p});
  Answer("Q9");
  ASSERT_EQ(Relabel_LabelSelection(), 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogLabelMultiple);
  EXPECT_EQ(host.dialogs[0].helpTopic, kHelpLabelMultiple);
  EXPECT_EQ(Label(q), "Q9");
  EXPECT_EQ(Label(r), "Q10");
  EXPECT_EQ(Label(p), "Q11");
  for (SketchObject* o : {p, q, r}) EXPECT_TRUE(Label_IsShown(o));

  Answer(std::string(80, 'K'));
  ASSERT_EQ(Relabel_LabelSelection(), 1);
  EXPECT_EQ(Label(q), std::string(75, 'K'));
  EXPECT_EQ(Label(r), std::string(74, 'K') + "L");
}

// A blank label disables OK; every label already shown leaves the check
// box shown but disabled; Cancel changes nothing.
TEST_F(RelabelTest, TheRecordAndCancel) {
  SketchObject* p = Point(10, 10);
  SketchObject* q = Point(20, 10);
  Label_SetShown(p, 1, nullptr, 0);
  Label_SetShown(q, 1, nullptr, 0);
  Select({p, q});
  const std::string before = Label(p);
  host.dialogAnswers.push_back({0, [](void* record, HostApplyCallback apply) {
                                  auto* r = static_cast<RelabelRecord*>(record);
                                  EXPECT_EQ(r->fields[2].flags, kFieldShown);
                                  EXPECT_EQ(r->fields[2].value.i, 1);
                                  std::snprintf(static_cast<char*>(r->fields[1].value.p), 8, "   ");
                                  EXPECT_EQ(apply(record), 1);
                                  EXPECT_EQ(r->fields[0].flags & kFieldEnabled, 0);
                                  EXPECT_EQ(apply(record), 0);  // unchanged
                                  std::snprintf(static_cast<char*>(r->fields[1].value.p), 8, "M");
                                  EXPECT_EQ(apply(record), 1);
                                  EXPECT_NE(r->fields[0].flags & kFieldEnabled, 0);
                                }});
  ASSERT_EQ(Relabel_LabelSelection(), 1);
  EXPECT_EQ(Label(p), before);
}

// Labels the automatic sequence would give move its counter on; others
// leave it where it was.
TEST_F(RelabelTest, AutomaticCountersFollowOnlyTheirOwnLabels) {
  SketchObject* p = Point(10, 10);
  SketchObject* q = Point(20, 10);
  Select({p, q});
  Answer("K");
  ASSERT_EQ(Relabel_LabelSelection(), 1);
  // The dialog's first label took Α from the counter; K and L did not.
  EXPECT_EQ(Label(p), "K");
  EXPECT_EQ(fake::Utf8(Auto(Point(30, 10))), "Β");
  // Γ and Δ are the counter's own: it goes on after them.
  Select({p, q});
  Answer(fake::Cp1253("Γ"));
  ASSERT_EQ(Relabel_LabelSelection(), 1);
  EXPECT_EQ(fake::Utf8(Label(q)), "Δ");
  EXPECT_EQ(fake::Utf8(Auto(Point(40, 10))), "Ε");
}

// The example shows the first five labels.
TEST_F(RelabelTest, TheExample) {
  MarkupNode* sample = Relabel_MakeSampleCaption("A9");
  ASSERT_NE(sample, nullptr);
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(sample, nullptr, &length);
  const std::string form = text ? std::string(text, length) : std::string();
  Mem_Free(text);
  Markup_Destroy(sample);
  for (const char* label : {"A9", "A10", "A11", "A12", "A13"}) {
    EXPECT_NE(form.find(label), std::string::npos) << form;
  }
}

}  // namespace
