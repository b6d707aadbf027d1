// The Edit menu's clipboard commands in the program's window, over the
// system clipboard of the platform: a construction copied in one document
// pastes the same construction into another; its picture is the page's own
// pixels; bytes another program posts under the program's format names are
// read with care; the Color menu's items colour the selection.
// TRV_CLIPBOARD_PICTURE_PNG saves the copied picture.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdlib>
#include <vector>

#include "engine/base/codes.h"
#include "engine/doc/doc_modified.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/selection.h"
#include "interact/edit_commands.h"
#include "platform/colors.h"
#include "platform/menus/menu_build.h"
#include "shell/app/main_frame_clipboard.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/engine/kinds/emf_builder.h"

namespace {

using apptest::EndToEndTest;

class ClipboardAppTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    QGuiApplication::clipboard()->clear();
    RunUntilIdle();
  }

  void SelectOnly(std::initializer_list<SketchObject*> objects) {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
    RunUntilIdle();
  }

  static const QMimeData* Data() { return QGuiApplication::clipboard()->mimeData(); }
};

TEST_F(ClipboardAppTest, ACopiedConstructionPastesIntoAnotherDocument) {
  SketchObject* s = Make(kTypeSegment, {FreePoint(120, 120), FreePoint(260, 180)});
  SketchObject* m = Make(kTypeMidpoint, {s});
  const std::vector<int32_t> kinds = Kinds();
  SelectOnly({s, m});
  EXPECT_FALSE(Enabled("Επικόλληση"));
  Choose("Αντιγραφή");
  ASSERT_NE(Data(), nullptr);
  EXPECT_TRUE(Data()->hasFormat(trv::kMimeScriptFormat));
  EXPECT_TRUE(Data()->hasImage());
  // Beside the image, the same rectangle as an enhanced metafile, under the
  // registered type and the older name.
  const QByteArray emf = Data()->data(trv::kMimeEmf);
  EXPECT_EQ(Data()->data(trv::kMimeEmfOld), emf);
  EmfHeaderInfo info{};
  EXPECT_EQ(Emf_CheckBytes(reinterpret_cast<const uint8_t*>(emf.constData()),
                           static_cast<size_t>(emf.size()), &info),
            1);
  EXPECT_GT(info.records, 3u);

  // The picture is the page as the program draws it, around the selection,
  // without the selected look.
  const QImage picture =
      qvariant_cast<QImage>(Data()->imageData()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  if (const char* png = std::getenv("TRV_CLIPBOARD_PICTURE_PNG"))
    picture.save(QString::fromLocal8Bit(png));
  ShortRect rect;
  {
    DocSketchScope scope(Page());
    EditCmd_PictureRect(&rect);
  }
  SelectOnly({});
  const QRect area = View()->SketchRectToClient(rect).ToQRect();
  const QImage shown =
      apptest::FreshRendering(View()).copy(area).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), shown.size());
  EXPECT_EQ(picture, shown);
  EXPECT_GE(picture.width(), 140 + 20);

  // Another document pastes the same construction.
  Command(apptest::ID_FILE_NEW);
  ASSERT_TRUE(Objects().empty());
  ASSERT_TRUE(Enabled("Επικόλληση"));
  Choose("Επικόλληση");
  EXPECT_EQ(Kinds(), kinds);
  EXPECT_TRUE(m_alerts.empty());
}

// Whatever another program posts under the construction's MIME type is
// checked before use: a block that does not hold what it says pastes
// nothing. Its plain text and image are offered as text and picture.
TEST_F(ClipboardAppTest, BytesFromAnotherProgramAreReadWithCare) {
  FreePoint(50, 50);
  const std::vector<int32_t> kinds = Kinds();
  auto* data = new QMimeData;
  data->setData(trv::kMimeScriptFormat, QByteArray("\xff\xff\xff\xff junk", 9));
  QGuiApplication::clipboard()->setMimeData(data);
  RunUntilIdle();
  ASSERT_TRUE(Enabled("Επικόλληση"));  // the clipboard's change reached the commands
  Choose("Επικόλληση");
  EXPECT_EQ(Kinds(), kinds);

  // A picture another program copied pastes as a picture object.
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  QGuiApplication::clipboard()->setImage(image);
  RunUntilIdle();
  Choose("Επικόλληση");
  ASSERT_EQ(Kinds().size(), kinds.size() + 1);
  EXPECT_EQ(Kinds().back(), kKindPicture);

  // A metafile another program copied pastes as a metafile picture, drawn
  // from its records; one that fails the check leaves only its image.
  const std::vector<uint8_t> metafile = EmfBytes(2540, 2540, {16});
  auto* posted = new QMimeData;
  posted->setData(trv::kMimeEmfOld, QByteArray(reinterpret_cast<const char*>(metafile.data()),
                                               static_cast<qsizetype>(metafile.size())));
  QGuiApplication::clipboard()->setMimeData(posted);
  RunUntilIdle();
  ASSERT_TRUE(Enabled("Επικόλληση"));
  Choose("Επικόλληση");
  ASSERT_EQ(Kinds().size(), kinds.size() + 2);
  {
    DocSketchScope scope(Page());
    SketchObject* last = Objects().back();
    ASSERT_EQ(last->kind, kKindPicture);
    ASSERT_NE(Picture_Metafile(Picture_Of(last)), nullptr);
    EXPECT_EQ(Picture_Metafile(Picture_Of(last))->size, metafile.size());
  }
  std::vector<uint8_t> broken = metafile;
  broken[40] = 'X';  // no signature
  auto* junk = new QMimeData;
  junk->setData(trv::kMimeEmf, QByteArray(reinterpret_cast<const char*>(broken.data()),
                                          static_cast<qsizetype>(broken.size())));
  QGuiApplication::clipboard()->setMimeData(junk);
  RunUntilIdle();
  EXPECT_FALSE(Enabled("Επικόλληση"));

  // The bitmap the program reads is the image's, pixel for pixel.
  const QByteArray dib = trv::Clip_ImageToDib(image);
  const QImage back = trv::Clip_DibToImage(reinterpret_cast<const uint8_t*>(dib.constData()),
                                           static_cast<size_t>(dib.size()))
                          .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(back, image);
}

// A colour item colours every selected object, and only those, as the
// frame's command, and the document is marked changed.
TEST_F(ClipboardAppTest, AColourItemColoursTheSelection) {
  SketchObject* a = FreePoint(60, 60);
  SketchObject* b = FreePoint(160, 60);
  SketchObject* c = FreePoint(260, 60);
  const uint32_t before = c->colour;
  SelectOnly({a, b});
  Command(kMenuColorFirstId + 1);  // the second menu colour: red by default
  const ColorRef red = Win_MenuColors()[1];
  EXPECT_EQ(a->colour, red);
  EXPECT_EQ(b->colour, red);
  EXPECT_EQ(c->colour, before);
  EXPECT_TRUE(DocFile_IsModified(Front()->Container()));
}

}  // namespace
