// Action buttons in documents: every kind saves and opens byte for byte,
// page links survive through the page's index, the handheld form leaves out
// what it cannot hold, a damaged counted URL is refused, and a document
// whose link buttons press each other opens, runs its selected buttons
// without following links, and presses without recursing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "docio/record_transfer.h"
#include "engine/base/geom_packed.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"
#include "interact/motion.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"

namespace {

class DocFileButtonsTest : public DocFileTest {
 protected:
  SketchObject* Button(int32_t action, std::initializer_list<SketchObject*> targets,
                       int16_t option = 0, int16_t second = 0, const char* url = nullptr) {
    ButtonKindData d{action, 0, option, second, nullptr, 40, 60};
    if (url) {
      d.url = static_cast<char*>(Mem_Alloc(std::strlen(url) + 1, 0));
      std::memcpy(d.url, url, std::strlen(url) + 1);
    }
    ObjCreationStatus status = -1;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, List(targets), 0, 1, 0, &status);
    EXPECT_NE(b, nullptr);
    return b;
  }

  static ButtonObject* B(SketchObject* o) { return Obj_KindRecord<ButtonObject>(o); }

  // As a seed of the document fuzz target (TRV_BUTTON_SEEDS names the
  // folder): the choice byte first, asking for a document read and both
  // round trips.
  static void WriteSeed(const char* name, const Bytes& document) {
    const char* folder = std::getenv("TRV_BUTTON_SEEDS");
    if (!folder) return;
    Bytes seed{2};
    seed.insert(seed.end(), document.begin(), document.end());
    WriteWholeFile(std::string(folder) + "/" + name, seed);
  }

  static std::vector<SketchObject*> Buttons(Sketch* s) {
    std::vector<SketchObject*> found;
    for (SketchObject* o : Objects(s))
      if (o->kind == kKindButton) found.push_back(o);
    return found;
  }
};

// One button of every kind: the document saves, opens and saves again to
// the same bytes, and each button comes back with its action, words, URL
// and place.
TEST_F(DocFileButtonsTest, EveryKindSavesAndOpensByteForByte) {
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 150);
  SketchObject* hide = Button(kButtonHide, {a, b}, 7);
  SketchObject* show = Button(kButtonShow, {a}, 5);
  Button(kButtonAnimate, {a});
  SketchObject* move = Button(kButtonMove, {a, b}, 2, 1);
  Button(kButtonScroll, {b}, 1);
  SketchObject* link = Button(kButtonLinkPage, {}, 0, 3);
  B(link)->targetPage = static_cast<int16_t>(Doc_GetPage(doc, 1)->pageId);
  Button(kButtonLinkUrl, {}, 0, 0, "https://example.org/ένα");
  Button(kButtonPresentation, {hide, show, move}, kPresentInSequence | kPresentDeselect, 10);
  B(hide)->buttonId = 4;

  const Bytes first = Saved(doc);
  Opened back = Open(first);
  ASSERT_EQ(back.status, kErrNone);
  EXPECT_EQ(Saved(back.doc), first);
  WriteSeed("buttons.trv", first);

  const std::vector<SketchObject*> before = Buttons(page);
  const std::vector<SketchObject*> after = Buttons(Doc_GetPage(back.doc, 0));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    const ButtonObject* x = B(before[i]);
    const ButtonObject* y = B(after[i]);
    EXPECT_EQ(y->actionKind, x->actionKind);
    EXPECT_EQ(y->option, x->option);
    EXPECT_EQ(y->second, x->second);
    EXPECT_EQ(y->buttonId, x->buttonId);
    EXPECT_EQ(after[i]->bounds.left, before[i]->bounds.left);
    EXPECT_EQ(after[i]->bounds.top, before[i]->bounds.top);
    EXPECT_EQ(std::string(y->url ? y->url : ""), std::string(x->url ? x->url : ""));
    // Lists resolve in their own page's pool.
    uint16_t n = 0, m = 0;
    ObjList_GetCount(before[i]->parents, &n);
    Doc_SetCurrentSketch(Doc_GetPage(back.doc, 0), nullptr);
    ObjList_GetCount(after[i]->parents, &m);
    Doc_SetCurrentSketch(page, nullptr);
    EXPECT_EQ(m, n);
  }
  // The link names the second page of the opened document by its id.
  EXPECT_EQ(B(after[5])->targetPage, static_cast<int16_t>(Doc_GetPage(back.doc, 1)->pageId));
  // The animate button's settings come back as eight words per target.
  uint16_t words = 0;
  Doc_SetCurrentSketch(Doc_GetPage(back.doc, 0), nullptr);
  ObjList_GetCount(after[2]->data, &words);
  Doc_SetCurrentSketch(page, nullptr);
  EXPECT_EQ(words, kAnimSettingsWords);
}

// Record 2310 as a reader meets it: the counted URL must lie inside the
// variable part with its NUL, else the record is damaged and no URL is
// kept; a short fixed part is damaged, an unknown action drops the object,
// and the handheld form holds no link to a URL.
TEST_F(DocFileButtonsTest, StoredRecordsAreChecked) {
  auto record = [](uint16_t action, std::vector<uint8_t> variable, uint32_t fixed = 12) {
    ByteWriter w;
    w.U32(kButtonRecordTag).U32(12 + fixed + static_cast<uint32_t>(variable.size())).U32(fixed);
    w.U16(action).U16(0).U16(0).U16(0).U16(10).U16(20);
    for (uint32_t i = 12; i < fixed; ++i) w.Raw({0});
    w.Raw(variable);
    return w.Get();
  };
  struct Case {
    const char* what;
    Bytes body;
    int32_t status;
    const char* url;  // null: none
  };
  const Case cases[] = {
      {"a counted URL", record(6, {3, 0, 'a', 'b', 'c', 0, 0, 0}), kErrNone, "abc"},
      {"a count past the part", record(6, {9, 0, 'a', 'b', 'c', 0, 0, 0}), kErrDamaged, nullptr},
      {"no NUL after the text", record(6, {3, 0, 'a', 'b', 'c', 'd'}), kErrDamaged, nullptr},
      {"a part too short for a count", record(6, {1}), kErrDamaged, nullptr},
      {"an empty URL", record(6, {0, 0, 0, 0}), kErrNone, nullptr},
      {"a longer fixed part", record(0, {}, 16), kErrLongRecord, nullptr},
      {"an unknown action", record(8, {}), kErrDroppedObject, nullptr},
      {"a short fixed part", record(0, {}, 10), kErrDamaged, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes body = c.body;
    ButtonKindData image{};
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    const RecContext context{1, 3, 3};
    t.source =
        Rec_MakeBytesSide(kRecSideFile, body.data(), static_cast<int32_t>(body.size()), &context);
    t.destination =
        Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&image), sizeof image, nullptr);
    EXPECT_EQ(Button_TransferKindData(&t), c.status);
    EXPECT_EQ(std::string(image.url ? image.url : "<none>"), std::string(c.url ? c.url : "<none>"));
    Button_InitKindData(nullptr, &image);
  }
}

// The handheld form keeps hide, show, move, scroll and page links, and
// animate buttons of points with their settings in the short form; it
// leaves out links to URLs, presentations and animate buttons of anything
// but points. What it keeps opens again.
TEST_F(DocFileButtonsTest, TheHandheldFormLeavesOutWhatItCannotHold) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 150);
  SketchObject* hide = Button(kButtonHide, {a}, 7);
  Button(kButtonMove, {a, b}, 3, 0);
  Button(kButtonLinkUrl, {}, 0, 0, "https://example.org/");
  Button(kButtonPresentation, {hide}, 0, 600);
  SketchObject* animate = Button(kButtonAnimate, {a, b});
  // Back and forth at a speed nearest the fast preset.
  ObjList_SetWord(animate->data, 0, uint32_t{kAnimBackAndForth} << kAnimDirectionShift);
  ObjList_SetWord(animate->data, 1, Geom_PackFloat32(4.5));
  Button(kButtonAnimate, {Make(kTypeSegment, {a, b})});
  Bytes bytes;
  EXPECT_EQ(Save(doc, 1, &bytes), kErrCannotStore);  // objects were left out
  WriteSeed("buttons.tr4", bytes);
  Opened back = Open(bytes);
  ASSERT_FALSE(Rec_IsFatalStatus(back.status));
  std::vector<int32_t> kinds;
  const std::vector<SketchObject*> buttons = Buttons(Doc_GetPage(back.doc, 0));
  for (SketchObject* o : buttons) kinds.push_back(B(o)->actionKind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{kButtonHide, kButtonMove, kButtonAnimate}));
  ASSERT_EQ(buttons.size(), 3u);
  Doc_SetCurrentSketch(Doc_GetPage(back.doc, 0), nullptr);
  const ObjList settings = buttons[2]->data;
  uint16_t words = 0;
  ObjList_GetCount(settings, &words);
  EXPECT_EQ(words, 2 * kAnimSettingsWords);
  EXPECT_EQ(ObjList_GetWord(settings, 0), uint32_t{kAnimBackAndForth} << kAnimDirectionShift);
  EXPECT_EQ(Geom_UnpackFloat32(ObjList_GetWord(settings, 1)), 5.0);
  EXPECT_EQ(Geom_UnpackFloat32(ObjList_GetWord(settings, kAnimSettingsWords + 1)), 3.0);
  Doc_SetCurrentSketch(page, nullptr);
}

// Two link buttons that press each other across two pages, saved while
// both are selected: the document opens, performing the selection leaves
// the links alone, and pressing one changes pages without recursing.
TEST_F(DocFileButtonsTest, LinkButtonsThatPressEachOtherOpenAndRun) {
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch* second = Doc_GetPage(doc, 1);
  SketchObject* there = Button(kButtonLinkPage, {}, 0, 2);
  B(there)->buttonId = 1;
  B(there)->targetPage = static_cast<int16_t>(second->pageId);
  SketchObject* self = Button(kButtonLinkPage, {}, 0, 3);
  B(self)->buttonId = 3;
  B(self)->targetPage = static_cast<int16_t>(page->pageId);
  Sel_Add(there);
  Sel_Add(self);
  Doc_SetCurrentSketch(second, nullptr);
  SketchObject* back = Button(kButtonLinkPage, {}, 0, 1);
  B(back)->buttonId = 2;
  B(back)->targetPage = static_cast<int16_t>(page->pageId);
  Doc_SetCurrentSketch(page, nullptr);

  const Bytes saved = Saved(doc);
  WriteSeed("link_loop.trv", saved);
  Opened opened = Open(saved);
  ASSERT_EQ(opened.status, kErrNone);
  DocContainer* c = opened.doc;
  Sketch* first = Doc_GetPage(c, 0);
  c->currentPage = first;
  Doc_SetCurrentSketch(first, nullptr);
  ASSERT_EQ(Sel_Count(), 2u);
  EXPECT_EQ(Button_PerformSelected(), 1);
  EXPECT_EQ(c->currentPage, first);  // no link followed

  // A press of the first jumps to the second page and presses its button,
  // which only changes the page back.
  std::vector<SketchObject*> links = Buttons(first);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(Button_Perform(links[0]), kErrNone);
  EXPECT_EQ(c->currentPage, Doc_GetPage(c, 0));
  // One that presses itself on its own page ends too.
  Doc_SetCurrentSketch(first, nullptr);
  EXPECT_EQ(Button_Perform(links[1]), kErrNone);
  EXPECT_EQ(c->currentPage, first);
  Doc_SetCurrentSketch(page, nullptr);
}

}  // namespace
