// Action buttons in the program's window: made from the Edit menu, pressed
// with the mouse in the view, drawn pressed while they run; a link to a web
// address shows its target and opens nothing on Cancel; the link opener
// refuses programs and resolves the document's own links once it is saved.
// With TRV_BUTTONS_PNG set the view with three buttons is saved there.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "engine/commands/table_commands.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "platform/host.h"
#include "shell/host/desktop_host.h"
#include "tests/app/app_fixture_qt.h"
#include "text/captions.h"

namespace apptest {
namespace {

std::vector<QUrl>& OpenedUrls() {
  static std::vector<QUrl> urls;
  return urls;
}

bool SeeUrl(const QUrl& url) {
  OpenedUrls().push_back(url);
  return true;
}

class ButtonsAppTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    OpenedUrls().clear();
    Host_SetUrlOpenerForTests(SeeUrl);
  }
  void TearDown() override {
    Host_SetUrlOpenerForTests(nullptr);
    EndToEndTest::TearDown();
  }

  // The item of a submenu of the Edit menu, brought up to date as opening
  // them does.
  QAction* EditSubmenuItem(const char* submenu, const char* item) const {
    QAction* edit = m_app->MainFrame()->GetMenuBarWidget()->actions().value(kEditMenu);
    if (!edit || !edit->menu()) return nullptr;
    emit edit->menu()->aboutToShow();
    emit edit->menu()->aboutToHide();
    QAction* sub = ItemOf(edit->menu(), submenu);
    if (!sub || !sub->menu()) return nullptr;
    emit sub->menu()->aboutToShow();
    emit sub->menu()->aboutToHide();
    return ItemOf(sub->menu(), item);
  }

  SketchObject* Button(int32_t action, std::initializer_list<SketchObject*> targets, int16_t option,
                       const char* url, int16_t x, int16_t y) {
    DocSketchScope scope(Page());
    ButtonKindData d{action, 0, option, 0, nullptr, x, y};
    if (url) {
      d.url = static_cast<char*>(Mem_Alloc(std::strlen(url) + 1, 0));
      std::memcpy(d.url, url, std::strlen(url) + 1);
    }
    ObjList list = 0;
    for (SketchObject* p : targets) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, list, 0, 1, 0, &status);
    if (b) {
      Obj_RelayoutText(b, 1);
      Sketch_InvalidateObject(b);
    }
    return b;
  }

  // The middle of the button's press area, in the view's client pixels.
  QPoint PressPoint(SketchObject* b) const {
    const ShortRect& p = Obj_KindRecord<ButtonObject>(b)->pressRect;
    const ShortPoint origin = View()->Context()->scrollOrigin;
    return QPoint(b->bounds.left + (p.left + p.right) / 2 - origin.x,
                  b->bounds.top + (p.top + p.bottom) / 2 - origin.y);
  }

  static int32_t Action(SketchObject* b) { return Obj_KindRecord<ButtonObject>(b)->actionKind; }
};

// A hide button made from the Edit menu over two selected points: a click
// hides them and turns it into a show button, the next click shows them
// again; what the view shows is what the page holds.
TEST_F(ButtonsAppTest, AButtonFromTheEditMenuIsPressedInTheView) {
  SketchObject* a = FreePoint(100, 200);
  SketchObject* b = FreePoint(220, 240);
  {
    DocSketchScope scope(Page());
    Sel_Add(a);
    Sel_Add(b);
  }
  QAction* item = EditSubmenuItem("Κουμπιά ενεργειών", "Απόκρυψη/Εμφάνιση");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  RunUntilIdle();
  SketchObject* button = Objects().back();
  ASSERT_EQ(button->kind, kKindButton);
  EXPECT_GT(button->bounds.right - button->bounds.left, 20);

  Click(PressPoint(button));
  EXPECT_NE(a->hiddenState, kHiddenShown);
  EXPECT_NE(b->hiddenState, kHiddenShown);
  EXPECT_EQ(Action(button), kButtonShow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->IsIdleScheduled(); }, kFrameWaitMs));
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));

  Click(PressPoint(button));
  EXPECT_EQ(a->hiddenState, kHiddenShown);
  EXPECT_EQ(Action(button), kButtonHide);
}

// A document saved with a hide button, a link button that presses itself
// and a link to an address selected opens normally: the hide button runs,
// the links are left alone; pressed afterwards the page link only shows its
// page again.
TEST_F(ButtonsAppTest, ADocumentWithSelectedLinkButtonsOpensAndRuns) {
  SketchObject* p = FreePoint(200, 200);
  SketchObject* hide = Button(kButtonHide, {p}, 0, nullptr, 40, 40);
  SketchObject* link = Button(kButtonLinkPage, {}, 0, nullptr, 40, 80);
  // Performed as the document opens, it would ask (no answer is scripted).
  SketchObject* web = Button(kButtonLinkUrl, {}, 0, "https://example.org/", 40, 120);
  {
    DocSketchScope scope(Page());
    auto* k = Obj_KindRecord<ButtonObject>(link);
    k->buttonId = 1;
    k->second = 1;  // presses itself
    k->targetPage = static_cast<int16_t>(Page()->pageId);
    Sel_Add(hide);
    Sel_Add(link);
    Sel_Add(web);
  }
  SaveAs(Path("selected.trv"));
  Front()->GetActiveView()->GetParentFrame()->SendCommand(ID_FILE_CLOSE);
  RunUntilIdle();
  CScribbleDoc* doc = Open(Path("selected.trv"));
  ASSERT_NE(doc, nullptr);
  const std::vector<SketchObject*> objects = Objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_NE(objects[0]->hiddenState, kHiddenShown);  // the hide button ran
  SketchObject* opened = objects[2];
  ASSERT_EQ(Action(opened), kButtonLinkPage);
  Click(PressPoint(opened));
  EXPECT_EQ(Front(), doc);
  EXPECT_EQ(Page(), doc->GetCurrentPage());
  EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? "" : m_alerts[0].text.toStdString());
}

// A link to a web address shows the address and asks: Cancel opens
// nothing, OK opens it through the desktop.
TEST_F(ButtonsAppTest, ALinkToAWebAddressAsksFirst) {
  SketchObject* web = Button(kButtonLinkUrl, {}, 0, "https://example.org/trv", 40, 40);
  ASSERT_NE(web, nullptr);
  RunUntilIdle();
  m_modal->dialogAnswers.push_back(IDCANCEL);
  Click(PressPoint(web));
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_TRUE(m_alerts[0].text.contains(QStringLiteral("https://example.org/trv")));
  EXPECT_TRUE(OpenedUrls().empty());

  m_modal->dialogAnswers.push_back(IDOK);
  Click(PressPoint(web));
  ASSERT_EQ(OpenedUrls().size(), 1u);
  EXPECT_EQ(OpenedUrls()[0], QUrl(QStringLiteral("https://example.org/trv")));
}

// The opener refuses programs and desktop entries; a document's own link
// needs the document saved, then opens the file beside it.
TEST_F(ButtonsAppTest, TheOpenerRefusesProgramsAndResolvesDocumentLinks) {
  Write("tool.sh", QByteArray("#!/bin/sh\n"));
  QFile::setPermissions(Path("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Write("entry.desktop", QByteArray("[Desktop Entry]\n"));
  Write("notes.htm", QByteArray("<html/>"));
  struct Case {
    QString link;
    int32_t result;
  };
  const Case cases[] = {
      {QUrl::fromLocalFile(Path("tool.sh")).toString(), kErrUrlNotOpened},
      {QUrl::fromLocalFile(Path("entry.desktop")).toString(), kErrUrlNotOpened},
      {QStringLiteral("trvdoc://notes.htm"), kErrDocLinkUnsaved},
      {QStringLiteral("javascript:alert(1)"), kErrUrlNotOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.toStdString());
    const QByteArray link = c.link.toUtf8();
    DocSketchScope scope(Page());
    EXPECT_EQ(Host_OpenLink(link.constData()), c.result);
  }
  EXPECT_TRUE(OpenedUrls().empty());

  SaveAs(Path("links.trv"));
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Host_OpenLink("trvdoc://notes.htm"), 0);
    EXPECT_EQ(Host_OpenLink("trvdoc://../notes.htm"), kErrUrlNotOpened);
  }
  ASSERT_EQ(OpenedUrls().size(), 1u);
  EXPECT_EQ(OpenedUrls()[0], QUrl::fromLocalFile(QFileInfo(Path("notes.htm")).absoluteFilePath()));
}

// Three buttons beside a segment and a table of its length: a hide button,
// a running animate button (drawn pressed) and a link; a click on the
// animate button stops it and it is drawn raised again.
TEST_F(ButtonsAppTest, ThreeButtonsAreDrawnAndARunningOneLooksPressed) {
  SketchObject* p = FreePoint(120, 260);
  SketchObject* q = FreePoint(420, 260);
  SketchObject* s = Make(kTypeSegment, {p, q});
  SketchObject* hide = Button(kButtonHide, {s}, kButtonFade | kButtonToggle, nullptr, 30, 30);
  SketchObject* animate = Button(kButtonAnimate, {q}, 0, nullptr, 30, 70);
  SketchObject* link = Button(kButtonLinkUrl, {}, 0, "https://example.org/", 30, 110);
  ASSERT_TRUE(hide && animate && link);
  SketchObject* length = Make(kTypeDistance, {p, q});
  SketchObject* table = Make(kTypeTable, {length});
  ASSERT_TRUE(length && table);
  {
    DocSketchScope scope(Page());
    table->bounds.left = 300;
    table->bounds.top = 30;
    ASSERT_EQ(Table_AddEntry(table), 0);
    Obj_RecomputeAndInvalidate(table);
  }
  RunUntilIdle();
  Click(PressPoint(animate));
  EXPECT_EQ(Button_IsRunning(animate), 1);
  View()->m_hWnd->repaint();
  const QImage running = View()->WindowSurface().convertToFormat(QImage::Format_RGB32);
  // The running face is the dark grey of a pressed button.
  const QPoint inside(animate->bounds.right - 4 - View()->Context()->scrollOrigin.x,
                      animate->bounds.bottom - 4 - View()->Context()->scrollOrigin.y);
  EXPECT_EQ(running.pixel(inside) & 0xFFFFFF, 0x808080u);
  if (const char* png = std::getenv("TRV_BUTTONS_PNG")) {
    View()->m_hWnd->window()->grab().save(QString::fromLocal8Bit(png));
  }
  Click(PressPoint(animate));
  EXPECT_EQ(Button_IsRunning(animate), 0);
  View()->m_hWnd->repaint();
  const QImage raised = View()->WindowSurface().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(raised.pixel(inside) & 0xFFFFFF, 0xC0C0C0u);
}

}  // namespace
}  // namespace apptest
