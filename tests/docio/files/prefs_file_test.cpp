#include "docio/files/prefs_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docio/files/prefs_records.h"
#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/start/engine.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/support/fake_host.h"

namespace {

class PrefsFileTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    Prefs_SetDefaults(&defaults, 1);
  }
  void TearDown() override {
    Prefs_SetFilePath("");
    Stream_TestFailFileOpsReset();
    HostTest::TearDown();
  }

  static Bytes Written(const Preferences& p, const ColorPalette* palette = nullptr) {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    EXPECT_EQ(Prefs_WriteFile(h, &p, palette), kErrNone);
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    void* block = Stream_TakeMemory(h, &length);
    Bytes out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    Mem_Free(block);
    return out;
  }

  // Reads bytes as a preferences file into a copy of the defaults.
  // colors, when given, receives the palette read (empty without one).
  ErrorCode Read(const Bytes& bytes, Preferences* p, std::vector<ColorRef>* colors = nullptr) {
    *p = defaults;
    void* block = Mem_Alloc(bytes.size() + 1, 0);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
    ColorPalette* palette = nullptr;
    const ErrorCode status = Prefs_ReadFile(h, p, &palette);
    Stream_FreeMemory(h);
    if (colors) {
      colors->clear();
      if (palette) colors->assign(palette->colors, palette->colors + palette->count);
    }
    if (palette) Win_FreePalette(palette);
    return status;
  }

  Preferences defaults{};
  TempFolder folder;
};

Bytes Word(int32_t v) {
  return Body({static_cast<uint16_t>(v)});
}

Bytes Long(int32_t v) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(v));
  return w.Get();
}

}  // namespace

// The file of the default preferences, written out record by record.
TEST_F(PrefsFileTest, DefaultFileIsByteExact) {
  ByteWriter w;
  w.Record(kTagPrefsFirst)
      .Record(kTagPrefLabelMeasured, Word(1))
      .Record(kTagPrefLabelPoints, Word(0))
      .Record(kTagPrefTextPalette, Word(1));
  for (int i = 0; i < kDisplayColorCount; ++i) {
    const ColorRef c = defaults.display.colors[i];
    Bytes colour = {static_cast<uint8_t>(i),       0,
                    static_cast<uint8_t>(c),       static_cast<uint8_t>(c >> 8),
                    static_cast<uint8_t>(c >> 16), 0};
    w.Record(kTagPrefColour, colour);
  }
  w.Record(kTagPrefTraceFading, Word(0)).Record(kTagPrefAutoColours, Word(1));
  for (int i = 0; i < 3; ++i) w.Record(kTagPrefPrecision, Word((i << 8) | 2));
  w.Record(kTagPrefDistanceUnit, Word(1)).Record(kTagPrefAngleUnit, Word(1));
  ByteWriter speed;
  speed.F64(0.6);
  w.Record(kTagPrefSlowRedraw, Word(1))
      .Record(kTagPrefNormalSpeed, speed.Get())
      .Record(kTagPrefResolution, Word(defaults.resolution));
  for (int slot = 0; slot < 5; ++slot) {
    ByteWriter style;
    style.U16(slot).U16(0).U16(1).U16(slot == 4 ? 10 : 12);
    for (int f = 2; f < 10; ++f) style.U16(1);  // explicit: plain, black
    uint8_t ref[300] = {};
    const int32_t answer = Font_GetStoredRef(nullptr, 1);
    if (answer >= 5) {
      Font_GetStoredRef(ref, 1);
      style.Raw(Bytes(ref, ref + ((answer - 2 + 1) & ~1)));
    }
    style.U32(0);
    w.Record(kTagPrefTextStyle, style.Get());
  }
  Bytes face(256, 0);
  std::memcpy(face.data(), "Symbol", 6);
  w.Record(kTagPrefLocusSamples, Long(300))
      .Record(kTagPrefPlotSamples, Long(600))
      .Record(kTagPrefMaxSamples, Long(10000))
      .Record(kTagPrefIterationSamples, Long(4000))
      .Record(kTagPrefExportArrows, Word(1))
      .Record(kTagPrefExportQuality, Word(5))
      .Record(kTagPrefClipboardScale, Word(1))
      .Record(kTagPrefSmoothGraphics, Word(2))
      .Record(kTagPrefSymbolFont, face)
      .Record(kTagPrefStartCount, Long(0));
  EXPECT_EQ(Written(defaults), w.Get());

  // And it reads back to the same record, palette included.
  Preferences changed = defaults;
  changed.display.traceFading = 9;
  changed.locusSamples = 77;
  std::strcpy(changed.symbolFont, "Math");
  changed.defaultTextStyles[2].bold = kStyleOn;
  ColorPalette* palette = Win_NewPalette(3);
  palette->colors[1] = Win_Rgb(1, 2, 3);
  const Bytes bytes = Written(changed, palette);
  Win_FreePalette(palette);
  Preferences back{};
  ASSERT_EQ(Read(bytes, &back), kErrNone);
  EXPECT_EQ(Written(back), Written(changed));
  EXPECT_EQ(back.locusSamples, 77);
  EXPECT_STREQ(back.symbolFont, "Math");
  EXPECT_EQ(back.defaultTextStyles[2].bold, kStyleOn);
}

// Values out of range are clamped or ignored; unknown records of the ranges
// are skipped; anything that is not a preferences file is damage.
TEST_F(PrefsFileTest, ReadingRules) {
  auto file = [](std::initializer_list<std::pair<uint32_t, Bytes>> records) {
    ByteWriter w;
    w.Record(kTagPrefsFirst);
    for (const auto& r : records) w.Record(r.first, r.second);
    return w.Get();
  };
  Preferences p{};
  ASSERT_EQ(Read(file({{kTagPrefTraceFading, Word(20)}}), &p), kErrNone);
  EXPECT_EQ(p.display.traceFading, 16);
  ASSERT_EQ(Read(file({{kTagPrefPrecision, Word((3 << 8) | 5)}}), &p), kErrNone);
  EXPECT_EQ(p.display.precision[2], 2);
  ASSERT_EQ(Read(file({{kTagPrefPrecision, Word((1 << 8) | 5)}}), &p), kErrNone);
  EXPECT_EQ(p.display.precision[1], 5);
  ASSERT_EQ(Read(file({{kTagPrefSmoothGraphics, Word(5)}}), &p), kErrNone);
  EXPECT_EQ(p.smoothGraphics, 2);
  ASSERT_EQ(Read(file({{kTagPrefMaxSamples, Long(10)}}), &p), kErrNone);
  EXPECT_EQ(p.maxSamples, 12);
  ASSERT_EQ(Read(file({{kTagPrefLocusSamples, Long(20000)}}), &p), kErrNone);
  EXPECT_EQ(p.locusSamples, 10000);
  ASSERT_EQ(Read(file({{kTagPrefDistanceUnit, Word(3)}, {kTagPrefAngleUnit, Word(0)}}), &p),
            kErrNone);
  EXPECT_EQ(p.display.distanceUnit, 1);
  EXPECT_EQ(p.display.angleUnit, 0);
  ASSERT_EQ(Read(file({{20999, Word(1)}, {19999, Word(1)}, {kTagPrefResolution, Long(1)}}), &p),
            kErrNone);  // skipped; a record of the wrong size is ignored
  EXPECT_EQ(p.resolution, defaults.resolution);
  ASSERT_EQ(Read(file({{kTagPrefSymbolFont, Bytes(600, 'x')}}), &p), kErrNone);
  EXPECT_EQ(std::strlen(p.symbolFont), 255u);
  // A negative fading is written as 0.
  Preferences negative = defaults;
  negative.display.traceFading = -9;
  ASSERT_EQ(Read(Written(negative), &p), kErrNone);
  EXPECT_EQ(p.display.traceFading, 0);

  ByteWriter notFirst;
  notFirst.Record(kTagPrefTraceFading, Word(3)).Record(kTagPrefsFirst);
  ByteWriter cut;
  cut.Record(kTagPrefsFirst).U32(100).U32(kTagPrefSymbolFont);
  const Bytes cases[] = {
      {},
      notFirst.Get(),
      file({{21001, Word(1)}}),
      file({{kTagPrefTraceFading, Word(3)}, {5, Word(1)}}),
      cut.Get(),
  };
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    Preferences damaged{};
    EXPECT_EQ(Read(bytes, &damaged), kErrPrefsReset);
    EXPECT_EQ(std::memcmp(&damaged, &defaults, sizeof damaged), 0);  // untouched
  }
}

// The colour list takes no more colours than the record holds, at most 16,
// and none for a count that is negative; its writer fills the fourth byte of
// each colour with 0 whatever the colour's high byte holds.
TEST_F(PrefsFileTest, ColourList) {
  auto file = [](int32_t count, int colours) {
    ByteWriter body;
    body.U32(static_cast<uint32_t>(count));
    for (int i = 0; i < colours; ++i) body.U32(0xAA000000u | static_cast<uint32_t>(i + 1));
    ByteWriter w;
    w.Record(kTagPrefsFirst).Record(kTagPrefPalette, body.Get());
    return w.Get();
  };
  struct Case {
    int32_t stored;
    int colours;
    size_t expected;
  } cases[] = {{3, 3, 3}, {20, 20, 16}, {5, 2, 2}, {-1, 4, 0}, {INT32_MIN, 16, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Preferences p{};
    std::vector<ColorRef> colors;
    ASSERT_EQ(Read(file(c.stored, c.colours), &p, &colors), kErrNone);
    ASSERT_EQ(colors.size(), c.expected);
    for (size_t i = 0; i < colors.size(); ++i) EXPECT_EQ(colors[i], Win_Rgb(uint8_t(i + 1), 0, 0));
  }

  ColorPalette* palette = Win_NewPalette(2);
  palette->colors[0] = 0xFF102030u;
  palette->colors[1] = 0x7F405060u;
  const Bytes bytes = Written(defaults, palette);
  Win_FreePalette(palette);
  ByteWriter expected;
  expected.U32(2).U32(0x00102030u).U32(0x00405060u);
  ByteWriter record;
  record.Record(kTagPrefPalette, expected.Get());
  const Bytes& want = record.Get();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), want.begin(), want.end()), bytes.end());
}

// At start a damaged file leaves the defaults and says so; a missing one
// says nothing. At exit the file is written through a temporary file beside
// it, and a failed save leaves the old one.
TEST_F(PrefsFileTest, LoadAndSaveTheFile) {
  const std::string path = folder.File("config/Trivarium/prefs.dat");
  Prefs_SetFilePath(path.c_str());
  EXPECT_EQ(Prefs_LoadFile(), kErrNoSuchFile);
  g_Prefs.locusSamples = 123;
  ASSERT_EQ(Prefs_SaveFile(), 1);
  const Bytes saved = ReadWholeFile(path);
  g_Prefs.locusSamples = 5;
  ASSERT_EQ(Prefs_LoadFile(), kErrNone);
  EXPECT_EQ(g_Prefs.locusSamples, 123);

  Stream_TestFailFileOps(kFileOpWrite, 1, -1, ENOSPC);
  g_Prefs.locusSamples = 456;
  EXPECT_EQ(Prefs_SaveFile(), 0);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(ReadWholeFile(path), saved);
  EXPECT_EQ(std::filesystem::directory_iterator(folder.File("config/Trivarium")) ==
                std::filesystem::directory_iterator(),
            false);

  WriteWholeFile(path, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  g_Prefs.locusSamples = 9;
  ASSERT_EQ(Engine_Start(), 1);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, kErrPrefsReset);
  EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Προτιμήσεις");
  EXPECT_EQ(g_Prefs.locusSamples, 300);
  Engine_Shutdown();
}

// A file that is there but cannot be opened or read is said to be unreadable,
// one whose bytes are wrong to be damaged; either way the defaults are used.
TEST_F(PrefsFileTest, TheStartTellsAnUnreadableFileFromADamagedOne) {
  const std::string path = folder.File("prefs.dat");
  Prefs_SetFilePath(path.c_str());
  g_Prefs.locusSamples = 123;
  ASSERT_EQ(Prefs_SaveFile(), 1);
  const Bytes good = ReadWholeFile(path);
  enum Content { kGood, kDamaged, kFolder, kNone };
  struct Case {
    const char* name;
    Content content;
    uint32_t failing;  // file operations that fail, with err
    int err;
    int32_t alert;  // 0: none
  };
  const Case cases[] = {
      {"missing", kNone, 0, 0, 0},
      {"damaged", kDamaged, 0, 0, kErrPrefsReset},
      {"not to be opened", kGood, kFileOpOpen, EACCES, kErrPrefsUnreadable},
      {"a failing disk", kGood, kFileOpRead, EIO, kErrPrefsUnreadable},
      {"a folder of its name", kFolder, 0, 0, kErrPrefsUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.alerts.clear();
    std::filesystem::remove_all(path);
    if (c.content == kGood) WriteWholeFile(path, good);
    if (c.content == kDamaged) WriteWholeFile(path, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    if (c.content == kFolder) std::filesystem::create_directory(path);
    g_Prefs.locusSamples = 9;
    if (c.failing) Stream_TestFailFileOps(c.failing, 1, -1, c.err);
    ASSERT_EQ(Engine_Start(), 1);
    Stream_TestFailFileOpsReset();
    EXPECT_EQ(g_Prefs.locusSamples, 300);  // the defaults
    if (c.alert) {
      ASSERT_EQ(host.alerts.size(), 1u);
      EXPECT_EQ(host.alerts[0].code, c.alert);
      EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Προτιμήσεις");
    } else {
      EXPECT_TRUE(host.alerts.empty());
    }
    Engine_Shutdown();
  }
  // The two are told apart in what the user reads.
  const AlertRow* unreadable = Alert_Find(kErrPrefsUnreadable);
  const AlertRow* damaged = Alert_Find(kErrPrefsReset);
  EXPECT_EQ(unreadable->titleItem, damaged->titleItem);
  EXPECT_NE(unreadable->messageItem, damaged->messageItem);
}

// A save at exit that cannot be made is told, as a document's is, and leaves
// the old file; without a file to use nothing is written or told.
TEST_F(PrefsFileTest, AFailedSaveAtExitIsTold) {
  const std::string path = folder.File("prefs.dat");
  const Bytes old = {1, 2, 3};
  struct Case {
    const char* name;
    const char* path;
    uint32_t failing;
    int err;
    bool saved;
  };
  const Case cases[] = {
      {"written", path.c_str(), 0, 0, true},
      {"a read-only file", path.c_str(), kFileOpCheck, EACCES, false},
      {"a read-only folder", path.c_str(), kFileOpOpen, EACCES, false},
      {"a full disk", path.c_str(), kFileOpWrite, ENOSPC, false},
      {"no file to use", "", kFileOpAll, EACCES, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    WriteWholeFile(path, old);
    Prefs_SetFilePath(c.path);
    ASSERT_EQ(Engine_Start(), 1);
    host.alerts.clear();  // the start found the old file damaged
    Engine_RequestExit(1, 1);
    if (c.failing) Stream_TestFailFileOps(c.failing, 1, -1, c.err);
    Engine_Shutdown();
    Stream_TestFailFileOpsReset();
    EXPECT_EQ(ReadWholeFile(path) != old, c.saved);
    const bool told = !c.saved && *c.path;
    ASSERT_EQ(host.alerts.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(host.alerts[0].code, kErrPrefsNotSaved);
      EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Προτιμήσεις");
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"prefs.dat"});  // no temporary left
  }
}

// Each start counts itself on what the file holds; a count at its top stays
// there, and a negative one stored by a damaged file starts again.
TEST_F(PrefsFileTest, TheStartCounterStopsAtItsTop) {
  const std::string path = folder.File("prefs.dat");
  Prefs_SetFilePath(path.c_str());
  struct Case {
    int32_t stored;
    int32_t afterStart;
  };
  const Case cases[] = {
      {41, 42},
      {INT32_MAX - 1, INT32_MAX},
      {INT32_MAX, INT32_MAX},
      {-3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());  // the last exit freed them
    Preferences stored = defaults;
    stored.startCount = c.stored;
    WriteWholeFile(path, Written(stored));
    ASSERT_EQ(Engine_Start(), 1);
    EXPECT_EQ(g_Prefs.startCount, c.afterStart);
    EXPECT_TRUE(host.alerts.empty());
    Engine_Shutdown();
  }
}

// Without a path of its own, the file lives in the user's configuration
// folder under its Greek name.
TEST_F(PrefsFileTest, DefaultLocation) {
  Prefs_SetFilePath(nullptr);
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string before = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  char path[kStreamPathSize];
  ASSERT_EQ(Prefs_GetFilePath(path, sizeof path), 1);
  EXPECT_STREQ(path, "/somewhere/config/Trivarium/Προτιμήσεις του Trivarium.dat");
  if (saved) {
    setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  Prefs_SetFilePath("");
  EXPECT_EQ(Prefs_GetFilePath(path, sizeof path), 0);
}
