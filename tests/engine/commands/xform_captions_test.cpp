// Captions of marked items for the transform dialogs: the marked objects'
// labels, alone or in their templates, and none while a group is open.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/mem.h"
#include "engine/commands/xform_command.h"
#include "engine/start/engine.h"
#include "tests/engine/sketch/mark_test_util.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"
#include "text/labels.h"
#include "text/markup_format.h"
#include "text/text_module.h"

namespace {

class XformCaptionTest : public MarkTest {
 protected:
  void SetUp() override {
    MarkTest::SetUp();
    Text_ResetForTests();
    Engine_LoadUiSymbols();
  }
  void TearDown() override {
    Text_ResetForTests();
    MarkTest::TearDown();
  }
  SketchObject* Named(SketchObject* o, const char* utf8) {
    Label_SetUserText(o, fake::Cp1253(utf8).c_str(), 0);
    return o;
  }
  std::string Caption(int32_t kind) {
    return Markup_TakeForm(Xform_MarkedItemCaption(kind, nullptr));
  }
};

TEST_F(XformCaptionTest, MarkedItemsAreCaptionedByTheirLabels) {
  for (int32_t kind = 0; kind < kXformCaptionCount; ++kind)
    EXPECT_EQ(Caption(kind), "null") << kind;
  SketchObject* c = Named(Point(10, 10), "Κ");
  ASSERT_EQ(Mark_Set(kMarkCentre, c, 0), 1);
  EXPECT_EQ(Caption(kXformCaptionCentre), "<H<T13xγύρω από το κέντρο ><T1xΚ>>");
  SketchObject* head = Named(Point(30, 40), "Β");
  SketchObject* tail = Named(Point(0, 0), "Α");
  Mark_Set(3, head, 0);
  EXPECT_EQ(Caption(kXformCaptionVectorHead), "null");  // the vector is not complete yet
  Mark_Set(4, tail, 0);
  EXPECT_EQ(Caption(kXformCaptionVectorHead), "<T1xΒ>");
  EXPECT_EQ(Caption(kXformCaptionVectorTail), "<T1xΑ>");
  // An angle by three marked points: the angle sign and the three labels.
  SketchObject* p = Named(Point(50, 0), "Γ");
  Mark_Set(6, p, 0);
  Mark_Set(7, tail, 0);
  Mark_Set(8, head, 0);
  EXPECT_EQ(Caption(kXformCaptionAngle), "<H<!D0><T1xΒ><T1xΑ><T1xΓ>>");
}

}  // namespace
