// The Preferences sheet's controller through the fake host: the page it
// opens on, each page's load and apply, where OK sends the result (current
// sketch, new sketches, both), the System page's bounds, units and restart
// alerts, Reset all, the custom colours of the colour choosers, Cancel, a
// build that runs out of memory, and the deferred reopening.
#include "interact/pref_sheet.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "docio/files/prefs_file.h"
#include "engine/base/idle.h"
#include "engine/doc/doc_modified.h"
#include "engine/model/sketch_record.h"
#include "platform/colors.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"

namespace {

class PrefSheetTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Doc_ActivateSketch();
    g_Prefs.resolution = 96;
    g_Prefs.storedResolution = 96;
    Prefs_Validate(&g_Prefs);
    g_Prefs.normalSpeed = 1.0;
    page->prefs.distanceUnit = 0;  // pixels: the System page shows pixels per inch
  }
  // The next sheet: edit runs on its record as the user's editing would.
  void Answer(int32_t result, std::function<void(PrefSheetRecord*)> edit = nullptr) {
    fake::DialogAnswer a;
    a.result = result;
    a.edit = [edit](void* record, HostApplyCallback) {
      if (edit) edit(static_cast<PrefSheetRecord*>(record));
    };
    host.dialogAnswers.push_back(a);
  }
  // What the sheet showed on a page when it opened.
  std::vector<BoundField> Shown(int32_t mode, int32_t pageType) {
    std::vector<BoundField> seen;
    Answer(0, [&](PrefSheetRecord* r) {
      if (r->pages[pageType]) {
        seen.assign(r->pages[pageType], r->pages[pageType] + PrefSheet_PageFieldCount(pageType));
      }
    });
    PrefSheet_Run(mode);
    return seen;
  }
  // Idle rounds until the reopening ran (or a generous number of them).
  static void RunIdle() {
    for (int32_t i = 0; i < 200 && PrefSheet_ReopenPending() >= 0; ++i) Idle_RunRound();
  }
  static int32_t Restarts(const fake::Host& h, int32_t code) {
    int32_t n = 0;
    for (const fake::Alert& a : h.alerts) n += a.code == code;
    return n;
  }
};

TEST_F(PrefSheetTest, TheScopeBoxesAlwaysKeepOneChecked) {
  struct Case {
    int32_t scope, current, newSketches;
  };
  const Case cases[] = {{kPrefScopeCurrent, 1, 0}, {kPrefScopeNew, 0, 1}, {kPrefScopeBoth, 1, 1}};
  for (const Case& c : cases) {
    int32_t current = -1, newSketches = -1;
    PrefSheet_ScopeToChecks(c.scope, &current, &newSketches);
    EXPECT_EQ(current, c.current) << c.scope;
    EXPECT_EQ(newSketches, c.newSketches) << c.scope;
    EXPECT_EQ(PrefSheet_ChecksToScope(c.current, c.newSketches), c.scope);
  }
  // The desktop never lets both go; were they both off, new sketches win.
  EXPECT_EQ(PrefSheet_ChecksToScope(0, 0), kPrefScopeNew);
}

TEST_F(PrefSheetTest, OpensOnTheRememberedPageOfItsKind) {
  struct Step {
    int32_t mode, leaveOn, opened;
  };
  // The plain sheet never opens on an application page, the advanced one
  // opens on Export unless one was shown last, the reopening on System.
  const Step steps[] = {
      {kPrefModePlain, kPrefPageText, kPrefPageUnits},
      {kPrefModePlain, -1, kPrefPageText},
      {kPrefModeAdvanced, kPrefPageSample, kPrefPageExport},
      {kPrefModeAdvanced, -1, kPrefPageSample},
      {kPrefModePlain, -1, kPrefPageUnits},
      {kPrefModeSystem, kPrefPageColor, kPrefPageSystem},
      {kPrefModeAdvanced, -1, kPrefPageExport},
  };
  int32_t index = 0;
  for (const Step& s : steps) {
    int32_t opened = -1, shown = 0;
    Answer(1, [&](PrefSheetRecord* r) {
      opened = r->page;
      for (BoundField* f : r->pages) shown += f != nullptr;
      if (s.leaveOn >= 0) r->page = s.leaveOn;
    });
    ASSERT_EQ(PrefSheet_Run(s.mode), 1);
    EXPECT_EQ(opened, s.opened) << "step " << index;
    EXPECT_EQ(shown, s.mode == kPrefModePlain ? 3 : 6) << "step " << index;
    ++index;
  }
  for (BoundField* f : g_PrefSheet.pages) EXPECT_EQ(f, nullptr);
}

TEST_F(PrefSheetTest, TraceFadingRoundTripsThroughTheBoxAndTheSlider) {
  page->prefs.traceFading = 5;
  std::vector<BoundField> f = Shown(kPrefModePlain, kPrefPageColor);
  ASSERT_EQ(f.size(), static_cast<size_t>(kPrefColorFieldCount));
  EXPECT_EQ(f[kPrefColorFade].value.i, 1);
  EXPECT_EQ(f[kPrefColorFadeSpeed].value.i, 11);
  Answer(1, [](PrefSheetRecord* r) { r->pages[kPrefPageColor][kPrefColorFade].value.i = 0; });
  ASSERT_EQ(PrefSheet_Run(kPrefModePlain), 1);
  EXPECT_EQ(page->prefs.traceFading, -5);
  f = Shown(kPrefModePlain, kPrefPageColor);
  EXPECT_EQ(f[kPrefColorFade].value.i, 0);
  EXPECT_EQ(f[kPrefColorFadeSpeed].value.i, 11);
  // Back on at speed 13 of the slider: fading 3.
  Answer(1, [](PrefSheetRecord* r) {
    r->pages[kPrefPageColor][kPrefColorFade].value.i = 1;
    r->pages[kPrefPageColor][kPrefColorFadeSpeed].value.i = 13;
  });
  ASSERT_EQ(PrefSheet_Run(kPrefModePlain), 1);
  EXPECT_EQ(page->prefs.traceFading, 3);
  page->prefs.traceFading = 0;
  EXPECT_EQ(Shown(kPrefModePlain, kPrefPageColor)[kPrefColorFadeSpeed].value.i, 9);
  // A stored value past the slider's range shows at its end.
  page->prefs.traceFading = -40;
  EXPECT_EQ(Shown(kPrefModePlain, kPrefPageColor)[kPrefColorFadeSpeed].value.i, 0);
}

// Traces drawn before fading was turned on are redrawn so that they fade;
// other open sketches with traces too, sketches without traces not.
TEST_F(PrefSheetTest, TurningFadingOnRedrawsTheSketchesWithTraces) {
  struct Case {
    int32_t before;  // the sketch's fading
    bool turnOn;
    bool traces;
    bool redrawn;
  };
  const Case cases[] = {
      {0, true, true, true},   {-5, true, true, true},  // off, or off with a kept speed
      {0, true, false, false}, {3, true, true, false},  // no traces; already on
      {0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.turnOn << " " << c.traces);
    Sketch_StopRedrawTask(page);
    page->prefs.traceFading = c.before;
    page->traceBounds = c.traces ? ShortRect{0, 0, 20, 20} : ShortRect{0, 0, 0, 0};
    host.openDocuments = {{doc, page}};
    Answer(1, [&](PrefSheetRecord* r) {
      r->pages[kPrefPageColor][kPrefColorFade].value.i = c.turnOn || c.before > 0 ? 1 : 0;
    });
    ASSERT_EQ(PrefSheet_Run(kPrefModePlain), 1);
    EXPECT_EQ(Idle_IsListed(&page->redraw.task) != 0, c.redrawn);
  }
}

TEST_F(PrefSheetTest, ExportListsShowThePositionAndStoreTheEntry) {
  struct Case {
    int32_t quality, scale, qualityItem, scaleItem;
    int32_t chosenQuality, chosenScale, storedQuality, storedScale;
  };
  const Case cases[] = {
      {7, 3, 0, 0, 0, 0, 1, 1},   // not in the lists: the first entry
      {10, 8, 2, 3, 1, 2, 5, 4},  // last entries, then others chosen
      {5, 2, 1, 1, 9, 9, 10, 8},  // an index past the end stores the last entry
  };
  for (const Case& c : cases) {
    g_Prefs.exportQuality = c.quality;
    g_Prefs.clipboardScale = c.scale;
    std::vector<BoundField> f = Shown(kPrefModeAdvanced, kPrefPageExport);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[kPrefExportQuality].value.i, c.qualityItem) << c.quality;
    EXPECT_EQ(f[kPrefExportClipboardScale].value.i, c.scaleItem) << c.scale;
    Answer(1, [&](PrefSheetRecord* r) {
      r->pages[kPrefPageExport][kPrefExportQuality].value.i = c.chosenQuality;
      r->pages[kPrefPageExport][kPrefExportClipboardScale].value.i = c.chosenScale;
    });
    ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
    EXPECT_EQ(g_Prefs.exportQuality, c.storedQuality) << c.quality;
    EXPECT_EQ(g_Prefs.clipboardScale, c.storedScale) << c.scale;
  }
}

// Where OK sends the edits: the document part by the scope boxes, the
// application part to the program's record in the advanced sheet.
TEST_F(PrefSheetTest, OkSendsTheEditsWhereTheScopeSays) {
  struct Case {
    int32_t mode, scope;
    bool sketchChanged, newSketchesChanged, appChanged;
  };
  const Case cases[] = {
      {kPrefModePlain, kPrefScopeCurrent, true, false, false},
      {kPrefModePlain, kPrefScopeNew, false, true, false},
      {kPrefModePlain, kPrefScopeBoth, true, true, false},
      {kPrefModeAdvanced, kPrefScopeCurrent, true, false, true},
      {kPrefModeAdvanced, kPrefScopeNew, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " scope " << c.scope);
    page->prefs.distanceUnit = 0;
    page->prefs.labelNewPoints = 0;
    g_Prefs.display.distanceUnit = 0;
    g_Prefs.display.labelNewPoints = 0;
    g_Prefs.exportArrows = 0;
    DocFile_SetModified(doc, 0);
    Answer(1, [&](PrefSheetRecord* r) {
      r->pages[kPrefPageUnits][kPrefUnitDistance].value.i = 2;
      r->pages[kPrefPageText][kPrefTextLabelPoints].value.i = 1;
      if (r->pages[kPrefPageExport]) r->pages[kPrefPageExport][kPrefExportArrows].value.i = 1;
      PrefSheet_SetScope(c.scope);
    });
    ASSERT_EQ(PrefSheet_Run(c.mode), 1);
    EXPECT_EQ(page->prefs.distanceUnit, c.sketchChanged ? 2 : 0);
    EXPECT_EQ(page->prefs.labelNewPoints, c.sketchChanged ? 1 : 0);
    EXPECT_EQ(DocFile_IsModified(doc) != 0, c.sketchChanged);
    EXPECT_EQ(g_Prefs.display.distanceUnit, c.newSketchesChanged ? 2 : 0);
    EXPECT_EQ(g_Prefs.display.labelNewPoints, c.newSketchesChanged ? 1 : 0);
    EXPECT_EQ(g_Prefs.exportArrows, c.appChanged ? 1 : 0);
  }
}

TEST_F(PrefSheetTest, CancelChangesNothing) {
  const Preferences before = g_Prefs;
  const DisplayPrefs sketchBefore = page->prefs;
  const ColorPalette* installed = Win_GetColorPalette();
  Answer(0, [](PrefSheetRecord* r) {
    r->pages[kPrefPageUnits][kPrefUnitDistance].value.i = 2;
    r->pages[kPrefPageSystem][kPrefSysResolution].value.d = 300;
    PrefSheet_SetScope(kPrefScopeBoth);
  });
  EXPECT_EQ(PrefSheet_Run(kPrefModeAdvanced), 0);
  EXPECT_EQ(std::memcmp(&page->prefs, &sketchBefore, sizeof sketchBefore), 0);
  EXPECT_EQ(g_Prefs.display.distanceUnit, before.display.distanceUnit);
  EXPECT_EQ(g_Prefs.storedResolution, before.storedResolution);
  EXPECT_EQ(Win_GetColorPalette(), installed);  // the copy was freed, not installed
  EXPECT_TRUE(host.alerts.empty());
  for (BoundField* f : g_PrefSheet.pages) EXPECT_EQ(f, nullptr);
}

TEST_F(PrefSheetTest, SystemValuesAreBoundedBeforeTheyAreStored) {
  struct Case {
    double speed, resolution;  // typed, in pixels
    double storedSpeed;        // what animation speed 1 stands for
    int32_t storedResolution;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {187.5, 96, 1.0, 96},      {375, 150, 2.0, 150},
      {0, 0, 1 / 187.5, 5},                                     // the minimums
      {-20, -300, 1 / 187.5, 5}, {1e9, 1e9, 500 / 187.5, 500},  // the maximums
      {nan, nan, 1 / 187.5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << ", " << c.resolution);
    g_Prefs.storedResolution = 96;
    g_Prefs.normalSpeed = 1.0;
    Answer(1, [&](PrefSheetRecord* r) {
      r->pages[kPrefPageSystem][kPrefSysSpeed].value.d = c.speed;
      r->pages[kPrefPageSystem][kPrefSysResolution].value.d = c.resolution;
    });
    ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
    EXPECT_DOUBLE_EQ(g_Prefs.normalSpeed, c.storedSpeed);
    EXPECT_EQ(g_Prefs.storedResolution, c.storedResolution);
    EXPECT_EQ(g_Prefs.resolution, 96);  // in force until the restart
  }
}

// The restart alert comes for a change of what the page showed that differs
// from the resolution in force, once, and not at later OKs of the run.
TEST_F(PrefSheetTest, TheRestartAlertComesOnlyForARealResolutionChange) {
  struct Step {
    double typed;  // pixels per inch; NaN leaves the field as loaded
    int32_t stored;
    int32_t alerts;  // alerts 137 so far
  };
  const double asShown = std::numeric_limits<double>::quiet_NaN();
  const Step steps[] = {
      {96.6, 96, 0},                   // within a pixel of the one shown: nothing
      {120, 120, 1},                   // a change: stored, alert
      {asShown, 120, 1},               // a later OK that changes nothing: no alert again
      {120.4, 120, 1},   {96, 96, 1},  // back to the one in force: stored, no restart needed
      {200, 200, 2},
  };
  int32_t index = 0;
  for (const Step& s : steps) {
    Answer(1, [&](PrefSheetRecord* r) {
      if (!std::isnan(s.typed)) r->pages[kPrefPageSystem][kPrefSysResolution].value.d = s.typed;
    });
    ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
    EXPECT_EQ(g_Prefs.storedResolution, s.stored) << "step " << index;
    EXPECT_EQ(Restarts(host, 137), s.alerts) << "step " << index;
    ++index;
  }
  EXPECT_EQ(g_Prefs.resolution, 96);
}

TEST_F(PrefSheetTest, TheSymbolFontChangeAsksForARestart) {
  std::strcpy(g_Prefs.symbolFont, "Symbol");
  std::vector<BoundField> f = Shown(kPrefModeAdvanced, kPrefPageSystem);
  ASSERT_FALSE(f.empty());
  EXPECT_STREQ(static_cast<const char*>(f[kPrefSysFont].value.p), "Symbol");
  Answer(1, [](PrefSheetRecord* r) {
    std::strcpy(static_cast<char*>(r->pages[kPrefPageSystem][kPrefSysFont].value.p), "Other");
  });
  ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
  EXPECT_STREQ(g_Prefs.symbolFont, "Other");
  EXPECT_EQ(Restarts(host, 138), 1);
  Answer(1);
  ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
  EXPECT_EQ(Restarts(host, 138), 1);
  EXPECT_EQ(Restarts(host, 137), 0);
}

// Switching the distance unit on the Units page converts the System page's
// values and labels the next time it loads.
TEST_F(PrefSheetTest, TheSystemPageFollowsTheUnitsPage) {
  page->prefs.distanceUnit = 1;  // centimetres
  g_Prefs.normalSpeed = 1.0;     // 187.5 pixels a second
  double speedCm = 0, resCm = 0, speedIn = 0, resIn = 0;
  std::string speedText, resText;
  Answer(0, [&](PrefSheetRecord* r) {
    BoundField* s = r->pages[kPrefPageSystem];
    speedCm = s[kPrefSysSpeed].value.d;
    resCm = s[kPrefSysResolution].value.d;
    EXPECT_EQ(fake::Utf8(static_cast<const char*>(s[kPrefSysSpeedUnit].value.p)), "εκ/δευτ");
    EXPECT_EQ(fake::Utf8(static_cast<const char*>(s[kPrefSysResolutionUnit].value.p)),
              "εικονοστοιχεία/εκ");
    r->pages[kPrefPageUnits][kPrefUnitDistance].value.i = 2;
    EXPECT_EQ(PrefSheet_LiveApply(r), 0);
    speedIn = s[kPrefSysSpeed].value.d;
    resIn = s[kPrefSysResolution].value.d;
    speedText = fake::Utf8(static_cast<const char*>(s[kPrefSysSpeedUnit].value.p));
    resText = fake::Utf8(static_cast<const char*>(s[kPrefSysResolutionUnit].value.p));
  });
  PrefSheet_Run(kPrefModeAdvanced);
  EXPECT_NEAR(speedCm, 187.5 / (96 * 0.39370078740157477), 1e-9);
  EXPECT_NEAR(resCm, 96 * 0.39370078740157477, 1e-9);
  EXPECT_NEAR(speedIn, 187.5 / 96, 1e-9);
  EXPECT_NEAR(resIn, 96, 1e-9);
  EXPECT_EQ(speedText, "ίντσες/δευτ");
  EXPECT_EQ(resText, "εικονοστοιχεία/ίντσα");
  // Pixels: speed in pixels, resolution still per inch.
  page->prefs.distanceUnit = 0;
  std::vector<BoundField> f = Shown(kPrefModeAdvanced, kPrefPageSystem);
  EXPECT_NEAR(f[kPrefSysSpeed].value.d, 187.5, 1e-9);
  EXPECT_NEAR(f[kPrefSysResolution].value.d, 96, 1e-9);
}

TEST_F(PrefSheetTest, RaisingTheMaximumSamplesRaisesTheLimitsOfTheOthers) {
  g_Prefs.maxSamples = 1000;
  g_Prefs.locusSamples = 200;
  int32_t before = 0, after = 0;
  Answer(1, [&](PrefSheetRecord* r) {
    BoundField* s = r->pages[kPrefPageSample];
    before = s[kPrefSampleLocus].p1;
    s[kPrefSampleMax].value.i = 20000;
    PrefSheet_LiveApply(r);
    after = s[kPrefSampleLocus].p1;
    EXPECT_EQ(s[kPrefSamplePlot].p1, 20000);
    EXPECT_EQ(s[kPrefSampleIterations].p1, kPrefSampleCeiling);
    EXPECT_EQ(s[kPrefSampleLocus].p2, kPrefSampleMinimum);
    s[kPrefSampleLocus].value.i = 15000;
  });
  ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
  EXPECT_EQ(before, 1000);
  EXPECT_EQ(after, 20000);
  EXPECT_EQ(g_Prefs.maxSamples, 20000);
  EXPECT_EQ(g_Prefs.locusSamples, 15000);
}

TEST_F(PrefSheetTest, ResetAllPutsTheDefaultsIntoTheOpenSheet) {
  ColorPalette* odd = Win_NewPalette(3);
  ASSERT_NE(odd, nullptr);
  Win_SetColorPalette(odd);
  page->prefs.precision[0] = 4;
  g_Prefs.maxSamples = 777;
  Answer(1, [&](PrefSheetRecord* r) {
    r->page = kPrefPageSystem;
    EXPECT_EQ(PrefSheet_ResetAll(r), 1);
    EXPECT_EQ(r->page, kPrefPageSystem);
    EXPECT_EQ(PrefSheet_Scope(), kPrefScopeBoth);
    auto* copy = static_cast<ColorPalette*>(r->pages[kPrefPageSystem][kPrefSysPalette].value.p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, kMenuColorCount);
    for (uint32_t i = 0; i < copy->count; ++i) {
      EXPECT_EQ(copy->colors[i], Win_DefaultPaletteColor(i));
    }
    EXPECT_NE(r->pages[kPrefPageSample][kPrefSampleMax].value.i, 777);
  });
  ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
  Preferences defaults;
  Prefs_SetDefaults(&defaults, 0);
  EXPECT_EQ(page->prefs.precision[0], defaults.display.precision[0]);
  EXPECT_EQ(g_Prefs.display.precision[0], defaults.display.precision[0]);
  EXPECT_EQ(g_Prefs.maxSamples, defaults.maxSamples);
  ASSERT_NE(Win_GetColorPalette(), nullptr);
  EXPECT_EQ(Win_GetColorPalette()->count, kMenuColorCount);
}

// The choosers always have 16 custom boxes; a palette holds what it holds.
TEST_F(PrefSheetTest, CustomColorsNeverRunPastThePalette) {
  struct Case {
    uint32_t count, used;
  };
  const Case cases[] = {{0, 0}, {3, 3}, {16, 16}, {20, 16}};
  for (const Case& c : cases) {
    ColorPalette* palette = Win_NewPalette(c.count);
    ASSERT_NE(palette, nullptr);
    for (uint32_t i = 0; i < c.count; ++i) palette->colors[i] = 0x010101 * (i + 1);
    uint32_t custom[16];
    EXPECT_EQ(PrefSheet_CustomColorsFrom(palette, custom), c.used) << c.count;
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(custom[i], i < c.used ? 0x010101 * (i + 1) : 0xFFFFFFu) << c.count << " " << i;
      custom[i] = 0x00ABCDEF;
    }
    PrefSheet_CustomColorsTo(palette, custom);
    for (uint32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(palette->colors[i], i < 16 ? 0x00ABCDEFu : 0x010101 * (i + 1)) << c.count;
    }
    Win_FreePalette(palette);
  }
  uint32_t custom[16];
  EXPECT_EQ(PrefSheet_CustomColorsFrom(nullptr, custom), 0u);
  PrefSheet_CustomColorsTo(nullptr, custom);
}

TEST_F(PrefSheetTest, TheReopeningWaitsForASketchThenOpensOnSystem) {
  PrefSheet_ReopenLater(1);
  EXPECT_EQ(PrefSheet_ReopenPending(), 1);
  Doc_SetCurrentSketch(nullptr, nullptr);
  Doc_ActivateSketch();
  RunIdle();
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(PrefSheet_ReopenPending(), 1);
  Doc_SetCurrentSketch(page, nullptr);
  Doc_ActivateSketch();
  Doc_SetCurrentSketch(nullptr, nullptr);
  int32_t opened = -1;
  Answer(0, [&](PrefSheetRecord* r) { opened = r->page; });
  RunIdle();
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogPreferences);
  EXPECT_EQ(host.dialogs[0].helpTopic, kPrefHelpTopic);
  EXPECT_EQ(opened, kPrefPageSystem);
  EXPECT_EQ(Restarts(host, 139), 1);
  EXPECT_EQ(g_CurrentSketch, nullptr);  // the previous current sketch again
  EXPECT_EQ(PrefSheet_ReopenPending(), -1);
  // Without the alert.
  Doc_SetCurrentSketch(page, nullptr);
  PrefSheet_ReopenLater(0);
  RunIdle();
  EXPECT_EQ(host.dialogs.size(), 2u);
  EXPECT_EQ(Restarts(host, 139), 1);
}

class PrefSheetMemoryTest : public PrefSheetTest {};

TEST_F(PrefSheetMemoryTest, ABuildOutOfMemoryOpensNothingAndCleansUp) {
  const int64_t failures =
      ForEachFailingAllocation([&] { host.dialogAnswers.clear(); },
                               [&] {
                                 Answer(1);
                                 return PrefSheet_Run(kPrefModeAdvanced) == 1 ? 0 : 1;
                               },
                               [&](int32_t) {
                                 EXPECT_EQ(host.dialogAnswers.size(), 1u);  // no sheet
                                 for (BoundField* f : g_PrefSheet.pages) EXPECT_EQ(f, nullptr);
                               });
  EXPECT_GE(failures, 1);
}

}  // namespace
