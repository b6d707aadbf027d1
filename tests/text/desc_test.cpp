// Type names and object descriptions.
#include "text/desc.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/start/engine.h"
#include "platform/strings.h"
#include "resources/string_groups.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"
#include "text/fmt.h"
#include "text/text_module.h"

namespace {

constexpr double kPi = 3.1415926535898;

std::string TypeName(int32_t objectClass, int32_t plural, int32_t form, int32_t capacity = 256) {
  std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '#');
  Desc_GetTypeName(objectClass, plural, form, buffer.data(), capacity);
  EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '#');
  return fake::Utf8(buffer.data());
}

class DescTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    Text_ResetForTests();
    Engine_LoadUiSymbols();
  }
  void TearDown() override {
    for (SketchObject* bare : bare_) {
      ObjList_Free(&bare->parents);
      ObjList_Free(&bare->data);
      Mem_Free(bare);
    }
    Text_ResetForTests();
    ObjTest::TearDown();
  }

  static void Name(SketchObject* object, const std::string& utf8) {
    const std::string label = fake::Cp1253(utf8);
    ASSERT_LT(label.size(), sizeof object->label.text.inlineText);
    std::memset(object->label.text.inlineText, 0, sizeof object->label.text.inlineText);
    std::memcpy(object->label.text.inlineText, label.data(), label.size());
  }
  SketchObject* Named(SketchObject* object, const std::string& label) {
    Name(object, label);
    return object;
  }
  SketchObject* NamedPoint(const std::string& label, double x = 0, double y = 0) {
    return Named(Point(x, y), label);
  }

  static std::string Describe(SketchObject* object, int32_t option = 0) {
    char* text = Desc_GetObjectDescription(object, option);
    EXPECT_NE(text, nullptr);
    const std::string utf8 = text ? fake::Utf8(text) : "";
    Mem_Free(text);
    return utf8;
  }
  static std::string Resolve(SketchObject* object, char letter, int32_t form = 0) {
    DescContext context = {object, 0};
    char buffer[1024];
    const int32_t length = Desc_ResolvePlaceholder(static_cast<uint8_t>(letter), form, &context,
                                                   sizeof buffer, buffer);
    return fake::Utf8(std::string(buffer, static_cast<size_t>(length)));
  }

  // An object record of a type and kind outside the sketch, with parents.
  SketchObject* Bare(int32_t type, int32_t kind, std::initializer_list<SketchObject*> parents) {
    CreationDescriptor descriptor = {};
    descriptor.type = type;
    descriptor.kind = kind;
    SketchObject* object = Obj_AllocHeader(kind, &descriptor);
    const size_t size = ObjectKindTable[kind].size;
    std::memset(reinterpret_cast<char*>(object) + sizeof(SketchObject), 0,
                size - sizeof(SketchObject));
    object->type = type;
    object->parents = parents.size() ? List(parents) : 0;
    bare_.push_back(object);
    return object;
  }

 private:
  std::vector<SketchObject*> bare_;
};

TEST_F(DescTest, TypeNamesInEveryCaseForm) {
  const std::vector<std::string> point = {"Σημείο",     "σημείο",       "σημείου",   "σημείο",
                                          "ένα σημείο", "ενός σημείου", "Το σημείο", "του σημείου",
                                          "το σημείο",  "το σημείο",    "στο σημείο"};
  for (int32_t form = 0; form < kTypeFormCount; ++form)
    EXPECT_EQ(TypeName(4, 0, form), point[form]);
  EXPECT_EQ(TypeName(4, 1, 7), "των σημείων");
  EXPECT_EQ(TypeName(22, 0, 9), "τον κύκλο");
  EXPECT_EQ(TypeName(12, 1, 10), "στις ευθείες");
  Desc_InitTypeNameForms();
  EXPECT_EQ(TypeName(14, 0, 5), "ενός ευθύγραμμου τμήματος");
  EXPECT_EQ(TypeName(0, 0, 0), "");
  EXPECT_EQ(TypeName(75, 0, 0), "");
  EXPECT_EQ(TypeName(4, 0, 6, 6), "Το ση");  // cut to five bytes
}

TEST_F(DescTest, EveryClassHasElevenFormsBothWays) {
  for (int32_t c = 1; c <= kClassLast; ++c) {
    for (int32_t plural = 0; plural < 2; ++plural) {
      char name[kGroupStringSize];
      Win_LoadGroupString(kStrTypeNames, 2 * (c - 1) + plural, name);
      CaseFormSpan span;
      EXPECT_EQ(Desc_SplitCaseForm(name, 10, &span), 1) << c;
      EXPECT_GT(span.length, 0) << c;
      EXPECT_EQ(Desc_SplitCaseForm(name, 11, &span), 0) << c;
    }
  }
}

TEST_F(DescTest, SplittingCaseForms) {
  CaseFormSpan span;
  EXPECT_EQ(Desc_SplitCaseForm("a|bb|c", 1, &span), 1);
  EXPECT_EQ(span.offset, 2);
  EXPECT_EQ(span.length, 2);
  EXPECT_EQ(Desc_SplitCaseForm("a|bb|c", 2, &span), 1);
  EXPECT_EQ(span.offset, 5);
  EXPECT_EQ(span.length, 1);
  EXPECT_EQ(Desc_SplitCaseForm("a|bb|c", 5, &span), 0);
  EXPECT_EQ(span.offset, 0);
  EXPECT_EQ(span.length, 1);
}

TEST_F(DescTest, TheCacheKeepsThreeNames) {
  EXPECT_EQ(TypeName(4, 0, 1), "σημείο");
  fake::OverrideString(StrId(0, 6), "Κουκκίδα|κουκκίδα");
  EXPECT_EQ(TypeName(4, 0, 1), "σημείο");  // still cached
  TypeName(12, 0, 1);
  TypeName(13, 0, 1);
  TypeName(14, 0, 1);
  EXPECT_EQ(TypeName(4, 0, 1), "κουκκίδα");
  // A form past the last separator is the first form; a smaller buffer
  // still cuts the cached text.
  EXPECT_EQ(TypeName(4, 0, 10), "Κουκκίδα");
  EXPECT_EQ(TypeName(4, 0, 10, 4), "Κου");
  fake::OverrideString(StrId(0, 6), "Μόνο");
  Text_ResetForTests();
  EXPECT_EQ(TypeName(4, 0, 10), "Μόνο");
}

TEST_F(DescTest, DescriptionsOfConstructedObjects) {
  SketchObject* a = NamedPoint("Α");
  SketchObject* b = NamedPoint("Β", 100, 0);
  SketchObject* segment = Named(Make(kTypeSegment, {a, b}), "j");
  ASSERT_TRUE(segment);
  EXPECT_EQ(Describe(a), "Το σημείο Α δεν εξαρτάται από άλλα αντικείμενα.");
  EXPECT_EQ(Describe(segment), "Το ευθύγραμμο τμήμα j έχει άκρα το σημείο Α και το σημείο Β.");
  SketchObject* middle = Named(Make(kTypeMidpoint, {segment}), "Μ");
  EXPECT_EQ(Describe(middle), "Το μέσο Μ είναι το μέσο του ευθύγραμμου τμήματος j.");
  SketchObject* on = Named(Make(kTypePointOnPath, {segment}, Doubles({0.5})), "Γ");
  EXPECT_EQ(Describe(on), "Το σημείο Γ βρίσκεται στο ευθύγραμμο τμήμα j.");
  SketchObject* c = NamedPoint("Γ", 0, 100);
  SketchObject* polygon = Named(Make(kTypePolygon, {a, b, c, a}), "p");
  ASSERT_TRUE(polygon);
  // Three different vertices make a triangle.
  EXPECT_EQ(Describe(polygon), "Το τρίγωνο p έχει 3 κορυφές.");
}

TEST_F(DescTest, StoredNumbersWithTheirUnits) {
  SketchObject* centre = NamedPoint("Ο");
  SketchObject* a = NamedPoint("Α", 10, 0);
  SketchObject* image =
      Named(Make(kTypeRotateByFixedAngle, {a, centre}, RotationData(kPi / 2)), "Α'");
  ASSERT_TRUE(image);
  EXPECT_EQ(Describe(image),
            "Το σημείο Α' είναι η εικόνα του σημείου Α με στροφή κατά Pi/2 ακτίνια γύρω από το "
            "σημείο Ο.");
  EXPECT_EQ(Describe(image, 1),
            "Το σημείο Α' είναι η εικόνα του σημείου Α με στροφή κατά π/2 ακτίνια γύρω από το "
            "σημείο Ο.");
  ObjList_SetWord(image->data, 6, 1);  // degrees
  ObjList_SetDouble(image->data, 4, 30);
  EXPECT_EQ(Resolve(image, '4'), "30.0°");
  EXPECT_EQ(Resolve(image, '7'), "-0.0");  // the cosine of the engine's pi / 2
  EXPECT_EQ(Resolve(image, '6'), "-1.0");  // the negated sine
  EXPECT_EQ(Resolve(image, '8'), "-100.0");
}

TEST_F(DescTest, WhyAnObjectDoesNotExist) {
  SketchObject* a = NamedPoint("Α");
  SketchObject* b = NamedPoint("Β", 100, 0);
  SketchObject* segment = Named(Make(kTypeSegment, {a, b}), "j");
  const std::string described = "Το ευθύγραμμο τμήμα j έχει άκρα το σημείο Α και το σημείο Β.";
  segment->exists = 0;
  a->exists = 0;
  EXPECT_EQ(Describe(segment),
            described + " Αυτή τη στιγμή δεν υπάρχει, επειδή δεν υπάρχει το σημείο Α.");
  b->exists = 0;
  EXPECT_EQ(Describe(segment), described +
                                   " Αυτή τη στιγμή δεν υπάρχει, επειδή δεν υπάρχουν ορισμένα "
                                   "από τα αντικείμενα από τα οποία εξαρτάται.");
  a->exists = b->exists = 1;
  EXPECT_EQ(Describe(segment), described +
                                   " Αυτή τη στιγμή δεν υπάρχει, επειδή τα σημεία από τα οποία "
                                   "ορίζεται συμπίπτουν.");
  // Inside a custom tool the reasons are not told.
  sketch->toolObjectCount = 1;
  EXPECT_EQ(Describe(segment), described);
  sketch->toolObjectCount = 0;
}

TEST_F(DescTest, ListsCountsAndCommonClasses) {
  std::vector<SketchObject*> points;
  for (int i = 0; i < 13; ++i) points.push_back(NamedPoint("P" + std::to_string(i), i, i * i));
  SketchObject* polygon = Bare(kTypePolygon, kKindPolygon, {});
  polygon->parents = 0;
  for (SketchObject* p : points) ObjList_Append(&polygon->parents, p);
  EXPECT_EQ(Resolve(polygon, 'W', 1), "σημεία P0, P2, P4, P6, P8, P10...");
  EXPECT_EQ(Resolve(polygon, 'w', 7), "των σημείων P1, P3, P5, P7, P9, P11");
  EXPECT_EQ(Resolve(polygon, 'x'), "13");
  EXPECT_EQ(Resolve(polygon, 'Y', 1), "σημεία");
  SketchObject* pair =
      Bare(kTypePolygon, kKindPolygon, {points[0], points[1], points[2], points[3]});
  EXPECT_EQ(Resolve(pair, 'w', 1), "σημεία P1, P3");
  SketchObject* one = Bare(kTypePolygon, kKindPolygon, {points[0]});
  EXPECT_EQ(Resolve(one, 'w', 1), "");  // no parent after the start
  EXPECT_EQ(Resolve(one, 'W', 1), "σημείο P0");
  EXPECT_EQ(Resolve(one, 'Y', 2), "σημείου");
  // Parents the object does not have expand to nothing.
  EXPECT_EQ(Resolve(one, 'C'), "");
  EXPECT_EQ(Resolve(one, 'c'), "");
  EXPECT_EQ(Resolve(one, 'b'), "P0");
  EXPECT_EQ(Resolve(one, 'B', 9), "το σημείο P0");
  EXPECT_EQ(Resolve(one, '?'), "");
}

TEST_F(DescTest, IterationRuleLists) {
  std::vector<SketchObject*> points;
  for (int i = 0; i < 5; ++i)
    points.push_back(NamedPoint(std::string(1, static_cast<char>('A' + i))));
  SketchObject* rule =
      Bare(kTypeIterationRule, kKindIterRule, {points[0], points[1], points[2], points[3]});
  auto* record = Obj_KindRecord<IterRuleObject>(rule);
  record->preImageCount = 2;
  record->mapCount = 1;
  record->depth = 4;
  EXPECT_EQ(Resolve(rule, 'I', 9), "τα σημεία A, B");
  EXPECT_EQ(Resolve(rule, 'i', 10), "στα σημεία C, D");
  EXPECT_EQ(Resolve(rule, ':'), "1");
  EXPECT_EQ(Resolve(rule, ';'), "4");
  EXPECT_EQ(Desc_ChooseTemplate(rule, 0), 14);
  SketchObject* withDepth = Bare(kTypeIterationRuleWithDepth, kKindIterRule,
                                 {points[4], points[0], points[1], points[2], points[3]});
  Obj_KindRecord<IterRuleObject>(withDepth)->preImageCount = 2;
  Obj_KindRecord<IterRuleObject>(withDepth)->mapCount = 2;
  EXPECT_EQ(Resolve(withDepth, 'I', 1), "σημεία A, B");
  EXPECT_EQ(Desc_ChooseTemplate(withDepth, 0), 17);
}

TEST_F(DescTest, TemplateChoice) {
  SketchObject* p = NamedPoint("Α");
  SketchObject* q = NamedPoint("Β");
  SketchObject* r = NamedPoint("Γ");
  SketchObject* s = NamedPoint("Δ");
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeRatio, kKindMeasurement, {p, q, r}), 0), 53);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeRatio, kKindMeasurement, {p, q}), 0), 52);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcLength, kKindMeasurement, {p, q, r, s}), 0), 49);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcLength, kKindMeasurement, {p, q, r}), 0), 48);
  SketchObject* arc = Bare(kTypeArcOnCircle, kKindArc, {});
  arc->objClass = kClassArc;
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcLength, kKindMeasurement, {arc}), 0), 92);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcLength, kKindMeasurement, {p}), 0), 94);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcAngle, kKindMeasurement, {p, q, r, s}), 0), 47);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcAngle, kKindMeasurement, {p, q, r}), 0), 46);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeArcAngle, kKindMeasurement, {arc}), 0), 93);

  SketchObject* move = Bare(kTypeActionButton, kKindButton, {p, q, r});
  Obj_KindRecord<ButtonObject>(move)->actionKind = 3;
  EXPECT_EQ(Desc_ChooseTemplate(move, 1), 82);
  EXPECT_EQ(Desc_ChooseTemplate(move, 0), 77);
  SketchObject* toggle = Bare(kTypeActionButton, kKindButton, {p});
  Obj_KindRecord<ButtonObject>(toggle)->actionKind = 0;
  Obj_KindRecord<ButtonObject>(toggle)->option = 4;
  EXPECT_EQ(Desc_ChooseTemplate(toggle, 1), 83);
  EXPECT_EQ(Desc_ChooseTemplate(toggle, 0), 74);

  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeFree, kKindTextBox, {}), 0), 99);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeFree, kKindPicture, {}), 0), 98);
  EXPECT_EQ(Desc_ChooseTemplate(p, 0), 0);
  SketchObject* link = Bare(kTypeFree, kKindButton, {});
  Obj_KindRecord<ButtonObject>(link)->actionKind = 5;
  EXPECT_EQ(Desc_ChooseTemplate(link, 0), 79);
  Obj_KindRecord<ButtonObject>(link)->actionKind = 6;
  EXPECT_EQ(Desc_ChooseTemplate(link, 0), 80);
  SketchObject* function = Bare(kTypeFree, kKindCalculation, {});
  Obj_KindRecord<CalcObject>(function)->expressionType = 0;
  EXPECT_EQ(Desc_ChooseTemplate(function, 0), 100);
  Obj_KindRecord<CalcObject>(function)->expressionType = 4;
  EXPECT_EQ(Desc_ChooseTemplate(function, 0), 101);

  SketchObject* calculation = Bare(kTypeCalculation, kKindCalculation, {});
  Obj_KindRecord<CalcObject>(calculation)->tokenCount = 0;
  EXPECT_EQ(Desc_ChooseTemplate(calculation, 1), 113);
  EXPECT_EQ(Desc_ChooseTemplate(calculation, 0), 54);
  Obj_KindRecord<CalcObject>(calculation)->tokenCount = 3;
  EXPECT_EQ(Desc_ChooseTemplate(calculation, 1), 54);

  SketchObject* plot = Bare(kTypeFunctionPlot, kKindLocus, {});
  plot->label.state = 5;
  EXPECT_EQ(Desc_ChooseTemplate(plot, 1), 114);
  plot->label.state = 6;
  EXPECT_EQ(Desc_ChooseTemplate(plot, 1), 69);

  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeParametricColour, kKindPoint, {p, q}), 0), 84);
  SketchObject* rgb = Bare(kTypeParametricColour, kKindPoint, {p, q, r, s});
  ObjList_AppendWord(&rgb->data, 0x23);
  EXPECT_EQ(Desc_ChooseTemplate(rgb, 0), 85);
  ObjList_SetWord(rgb->data, 0, 0x21);
  EXPECT_EQ(Desc_ChooseTemplate(rgb, 0), 86);
  EXPECT_EQ(Desc_ChooseTemplate(Bare(kTypeSegment, kKindStraight, {p, q}), 0), 2);
}

TEST_F(DescTest, TemplatesNameObjectsWithTheirLabels) {
  SketchObject* a = NamedPoint("Α");
  TemplateArg args[2] = {};
  args[0].kind = kArgTypeAndLabel;
  args[0].value.object = a;
  args[0].extra = 1;
  args[1].kind = kArgLabel;
  args[1].value.object = a;
  char out[64];
  Fmt_ExpandTemplate(fake::Cp1253("Ιδιότητες ^A|h (^B)").c_str(), out, args, 2, sizeof out);
  EXPECT_EQ(fake::Utf8(out), "Ιδιότητες του σημείου Α (Α)");
}

TEST_F(DescTest, DescriptionsOutOfMemory) {
  SketchObject* a = NamedPoint("Α");
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Desc_GetObjectDescription(a, 0), nullptr);
  Mem_TestFailReset();
}

}  // namespace
