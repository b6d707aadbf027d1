// The Preferences sheet run for real: the plain sheet's three tabs and the
// advanced sheet's six; every page changed as the user would (lists, boxes,
// the fading slider, a swatch through the colour chooser, typed samples,
// speed and resolution) and OK pressed, after which the preferences file is
// byte for byte the file of the same preferences set in code; the scope
// boxes keep one checked; the System page without the anti-aliased backend
// has no smooth-graphics row and its rows sit lower; Reset all shows the
// defaults. TRV_PREFS_<PAGE>_PNG save pictures of the pages.
#include "dialogs/pref_dlg_qt.h"

#include "dialogs/pref_templates.h"
#include "docio/files/prefs_file.h"
#include "engine/model/sketch_record.h"
#include "platform/colors.h"
#include "platform/gdi/font_catalog_qt.h"
#include "platform/gdi/font_table.h"
#include "platform/smooth/smooth.h"
#include "platform/strings.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <cstring>

namespace {

using namespace fw;

// Each test queues a sheet with Drive and then starts it with PrefSheet_Run; the queued act works
// in the live sheet and must end it. Results are read afterwards from locals, from g_Prefs and
// from the sketch's own preferences.
class PrefDlgTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Doc_ActivateSketch();
    desktop.Start();
    // Known figures for the System page: a normalSpeed of 1.0 means 187.5 pixels a second, and 96
    // pixels an inch is what turns that into inches.
    g_Prefs.resolution = 96;
    g_Prefs.storedResolution = 96;
    g_Prefs.normalSpeed = 1.0;
    Prefs_Validate(&g_Prefs);
    page->prefs.distanceUnit = 0;
    Win_SetColorPalette(Win_NewDefaultPalette());
    // The faces of this machine, for the symbol font list.
    Font_SetCatalog(Font_DesktopCatalog());
    // The table is built after the catalog is set, and a failure here keeps the test body from
    // running, since the font list would have nothing to show.
    ASSERT_EQ(Font_BuildTable(), 1);
  }
  void TearDown() override {
    // The font table is freed before its catalog is taken away, the reverse of the order in SetUp.
    Font_FreeTable();
    Font_SetCatalog(nullptr);
    Prefs_SetFilePath("");
    desktop.Stop();
    DocFileTest::TearDown();
  }
  // The next Preferences sheet is the real one, which act works in and
  // ends; the run answers what the sheet's loop answered.
  void Drive(int* shown, const std::function<void(CPrefDlg*)>& act) {
    // Captured by value because this runs later, inside PrefSheet_Run, when Drive has already
    // returned. Only the int behind shown must outlive it, so callers keep that in the test's
    // body.
    host.dialogRuns.push_back([=](void* record, HostApplyCallback apply) {
      *shown =
          DriveModal([&]() { return PrefDlg_Run(record, apply, kPrefHelpTopic) ? IDOK : IDCANCEL; },
                     [&](CTRVDialog* d) {
                       auto* sheet = dynamic_cast<CPrefDlg*>(d);
                       ASSERT_NE(sheet, nullptr);
                       act(sheet);
                     });
      // The sheet's caller expects 1 or 0, while shown keeps the button id for the test to
      // compare.
      return *shown == IDOK ? 1 : 0;
    });
  }
  static QStringList Tabs(CPrefDlg* sheet) {
    QStringList names;
    for (int i = 0; i < sheet->GetTabControl()->count(); ++i)
      names << sheet->GetTabControl()->tabText(i);
    return names;
  }
  static CTRVDialog* ShowTab(CPrefDlg* sheet, int index) {
    QTabBar* tabs = sheet->GetTabControl();
    // A real click on the tab switches the page as a user would. Control ids are then looked up on
    // the page returned, so a caller must take the new pointer after each switch.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    EXPECT_EQ(sheet->GetActiveIndex(), index);
    return sheet->GetActivePage();
  }
  static void Choose(CTRVDialog* page, unsigned id, int item) {
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(id));
    ASSERT_NE(combo, nullptr) << id;
    // An index past the end would only clear the selection in Qt, so a list that is too short is
    // stopped here.
    ASSERT_LT(item, combo->count()) << id;
    combo->setCurrentIndex(item);
  }
  static void Type(CTRVDialog* page, unsigned id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static bool Checked(CTRVDialog* page, unsigned id) { return page->IsDlgButtonChecked(id) == 1; }
  static Bytes SavedFile(const std::string& path) {
    // Saves whatever g_Prefs holds at this moment, so the caller must have the wanted preferences
    // in place. The path stays set until it is changed again.
    Prefs_SetFilePath(path.c_str());
    EXPECT_EQ(Prefs_SaveFile(), 1);
    return ReadWholeFile(path);
  }

  TestDesktop desktop;
  TempFolder folder;
};

TEST_F(PrefDlgTest, ThePlainSheetHasTheDocumentPagesAndTheAdvancedAllSix) {
  struct Case {
    int32_t mode;
    QStringList tabs;
  };
  const Case cases[] = {
      {kPrefModePlain, {"Μονάδες", "Χρώμα", "Κείμενο"}},
      {kPrefModeAdvanced, {"Μονάδες", "Χρώμα", "Κείμενο", "Εξαγωγή", "Δειγματοληψία", "Σύστημα"}},
  };
  for (const Case& c : cases) {
    int shown = 0;
    QStringList tabs;
    QString title;
    Drive(&shown, [&](CPrefDlg* sheet) {
      tabs = Tabs(sheet);
      title = sheet->m_hWnd->windowTitle();
      sheet->EndDialog(IDCANCEL);
    });
    PrefSheet_Run(c.mode);
    EXPECT_EQ(shown, IDCANCEL);
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(title, QStringLiteral("Προτιμήσεις"));
  }
}

TEST_F(PrefDlgTest, EveryPageChangedReachesThePreferencesFileExactly) {
  // The boxes changed below are clicked, which flips them, so their starting states are fixed
  // here. The copies before and sketchBefore are taken after this and are the base of the expected
  // preferences.
  std::strcpy(g_Prefs.symbolFont, "Symbol");
  page->prefs.traceFading = 0;
  page->prefs.autoUpdateColors = 1;
  page->prefs.labelMeasured = 1;
  page->prefs.labelNewPoints = 0;
  g_Prefs.exportArrows = 0;
  const Preferences before = g_Prefs;
  const DisplayPrefs sketchBefore = page->prefs;
  // Queued ahead for the swatch click on the Color page, which takes this answer instead of
  // waiting for a user.
  desktop.modal->colorAnswers.push_back({IDOK, Win_Rgb(10, 20, 30)});
  const int32_t fonts = Font_Count();
  char face[256] = "Symbol";  // the face the font list leaves selected
  int shown = 0;
  Drive(&shown, [&](CPrefDlg* sheet) {
    // The advanced sheet opens on Export.
    ASSERT_EQ(sheet->GetActiveIndex(), kPrefPageExport);
    CTRVDialog* p = ShowTab(sheet, kPrefPageUnits);
    Choose(p, kPrefCtlDistanceUnit, 2);
    Choose(p, kPrefCtlDistancePrecision, 3);
    Choose(p, kPrefCtlAngleUnit, 0);
    Choose(p, kPrefCtlAnglePrecision, 5);
    Choose(p, kPrefCtlOtherPrecision, 0);
    EXPECT_TRUE(Checked(p, kPrefCtlScopeCurrent));
    EXPECT_FALSE(Checked(p, kPrefCtlScopeNew));
    // Adds new sketches to the current one, so OK must write the page settings to both the open
    // sketch and the stored defaults.
    ClickControl(p, kPrefCtlScopeNew);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_UNITS_PNG");

    p = ShowTab(sheet, kPrefPageColor);
    EXPECT_TRUE(Checked(p, kPrefCtlScopeNew));  // the scope is the sheet's, not the page's
    ClickControl(p, kPrefCtlFirstCheck);        // fading on
    auto* slider = qobject_cast<QSlider*>(p->GetDlgItemWidget(kPrefCtlFadeSlider));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(slider->maximum(), 15);
    // The stored number is not the slider's position: 12 is expected back as a traceFading of 4.
    slider->setValue(12);
    ClickControl(p, kPrefCtlAutoUpdate);       // off
    ClickControl(p, kPrefCtlSwatchFirst + 2);  // circles
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_COLOR_PNG");

    p = ShowTab(sheet, kPrefPageText);
    ClickControl(p, kPrefCtlLabelMeasured);
    ClickControl(p, kPrefCtlLabelPoints);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_TEXT_PNG");

    p = ShowTab(sheet, kPrefPageExport);
    // The same id as the fading box on the Color page; which box it means depends on the page it
    // is looked up on.
    ClickControl(p, kPrefCtlFirstCheck);
    // These lists store a value of their own, not the item's index: item 2 is saved as quality 10,
    // and item 3 of the next list as scale 8.
    Choose(p, kPrefCtlExportQuality, 2);
    Choose(p, kPrefCtlClipboardScale, 3);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_EXPORT_PNG");

    p = ShowTab(sheet, kPrefPageSample);
    Type(p, kPrefCtlMaxSamples, "20000");
    Type(p, kPrefCtlLocusSamples, "15000");  // above the old maximum
    Type(p, kPrefCtlPlotSamples, "700");
    Type(p, kPrefCtlIterationSamples, "5000");
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_SAMPLE_PNG");

    p = ShowTab(sheet, kPrefPageSystem);
    // The Units page switched to inches: the labels say so.
    EXPECT_EQ(p->GetDlgItemText(kPrefCtlSpeedUnit), QStringLiteral("ίντσες/δευτ"));
    EXPECT_EQ(p->GetDlgItemText(kPrefCtlResolutionUnit), QStringLiteral("εικονοστοιχεία/ίντσα"));
    Type(p, kPrefCtlSpeed, "3");         // inches a second
    Type(p, kPrefCtlResolution, "120");  // pixels an inch
    // The list has one item fewer than the table, so item 1 exists only with at least three fonts.
    ASSERT_GT(fonts, 2);
    Choose(p, kPrefCtlSymbolFont, 1);
    auto* list = qobject_cast<QComboBox*>(p->GetDlgItemWidget(kPrefCtlSymbolFont));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), fonts > 1 ? fonts - 1 : 0);
    // Item i stands for font record i + 1, as record 0 is left out of the list. Without a record
    // the face stays "Symbol".
    if (const FontRecord* r = Font_Record(list->currentIndex() + 1);
        r && list->currentIndex() >= 0) {
      Win_CopyString255(face, r->face);
    }
    SavePngOnRequest(sheet->m_hWnd, "TRV_PREFS_SYSTEM_PNG");
    ClickControl(sheet, IDOK);
  });
  ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
  ASSERT_EQ(shown, IDOK);
  // Must be saved before g_Prefs is overwritten with the expected values further down, or the file
  // would be compared with itself.
  const Bytes file = SavedFile(folder.File("sheet.dat"));

  // The same preferences set in code.
  Preferences expected = before;
  // A reference into expected, so each change below also lands in what is saved as code.dat.
  DisplayPrefs& d = expected.display;
  d = sketchBefore;
  d.distanceUnit = 2;
  d.precision[0] = 3;
  d.angleUnit = 0;
  d.precision[1] = 5;
  d.precision[2] = 0;
  d.traceFading = 4;
  d.autoUpdateColors = 0;
  d.colors[2] = Win_Rgb(10, 20, 30);
  d.labelMeasured = 0;
  d.labelNewPoints = 1;
  expected.exportArrows = 1;
  expected.exportQuality = 10;
  expected.clipboardScale = 8;
  expected.maxSamples = 20000;
  expected.locusSamples = 15000;
  expected.plotSamples = 700;
  expected.maxIterationSamples = 5000;
  // Typed as 3 inches a second: 3 * 96 = 288 pixels, over 187.5 gives 1.536. The old 96 counts
  // here, not the 120 typed beside it, which goes only to storedResolution.
  expected.normalSpeed = 3 * 96 / 187.5;
  expected.storedResolution = 120;
  Win_CopyString255(expected.symbolFont, face);
  EXPECT_EQ(std::memcmp(&page->prefs, &d, sizeof d), 0) << "the current sketch";
  g_Prefs = expected;
  const Bytes wanted = SavedFile(folder.File("code.dat"));
  EXPECT_EQ(file, wanted);
  // Restart alerts: the resolution, and the font when another was chosen.
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts[0].code, 137);
  // The resolution always changes and gives one alert; the second comes only if the chosen face
  // differs from the "Symbol" set at the start.
  EXPECT_EQ(host.alerts.size(), std::strcmp(face, "Symbol") != 0 ? 2u : 1u);
}

// The choosers always show 16 custom colours; a colour menu of three gets
// its three, the other boxes white, and only three come back: the System
// page's into its copy (installed on OK), the swatch's into the installed
// palette itself.
TEST_F(PrefDlgTest, TheChoosersCustomColoursStayWithinThePalette) {
  struct Case {
    int pageIndex;
    unsigned button;
  };
  const Case cases[] = {{kPrefPageSystem, kPrefCtlEditColorMenu},
                        {kPrefPageColor, kPrefCtlSwatchFirst}};
  const ColorRef mine[3] = {Win_Rgb(1, 2, 3), Win_Rgb(4, 5, 6), Win_Rgb(7, 8, 9)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ColorPalette* three = Win_NewPalette(3);
    ASSERT_NE(three, nullptr);
    std::memcpy(three->colors, mine, sizeof mine);
    Win_SetColorPalette(three);
    // Lets the real colour chooser open instead of taking a queued answer. It is switched off
    // again after each run.
    desktop.modal->passColorDialogs = true;
    std::vector<QColor> seen;
    int shown = 0;
    Drive(&shown, [&](CPrefDlg* sheet) {
      CTRVDialog* p = ShowTab(sheet, c.pageIndex);
      // The click blocks until the chooser closes, so a second driver, nested in the sheet's own,
      // works in the chooser meanwhile.
      DriveQtModal(
          [&]() {
            ClickControl(p, c.button);
            return 0;
          },
          [&](QWidget* w) {
            auto* chooser = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(chooser, nullptr);
            for (int i = 0; i < 16; ++i) {
              // Each box is read before it is overwritten. All 16 get a new colour, though only
              // the first three may reach the palette.
              seen.push_back(QColorDialog::customColor(i));
              QColorDialog::setCustomColor(i, QColor(200, 0, i));
            }
            chooser->accept();
          });
      ClickControl(sheet, IDOK);
    });
    ASSERT_EQ(PrefSheet_Run(kPrefModeAdvanced), 1);
    desktop.modal->passColorDialogs = false;
    // Stops the test if the chooser never opened, before seen is indexed.
    ASSERT_EQ(seen.size(), 16u);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(seen[i], i < 3 ? ColorOfRef(mine[i]) : QColor(Qt::white)) << i;
    }
    const ColorPalette* installed = Win_GetColorPalette();
    ASSERT_NE(installed, nullptr);
    ASSERT_EQ(installed->count, 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(installed->colors[i], Win_Rgb(200, 0, i)) << i;
  }
}

TEST_F(PrefDlgTest, UncheckingTheOnlyScopeBoxChecksTheOther) {
  int shown = 0;
  struct Step {
    unsigned click;
    bool current, newSketches;
  };
  // The sheet opens with only the current sketch checked. The steps then give: new only, both,
  // current only, and new only again, so a state with neither box checked never appears.
  const Step steps[] = {
      {kPrefCtlScopeCurrent, false, true},  // the only one checked: the other takes over
      {kPrefCtlScopeCurrent, true, true},
      {kPrefCtlScopeNew, true, false},
      {kPrefCtlScopeCurrent, false, true},
  };
  Drive(&shown, [&](CPrefDlg* sheet) {
    CTRVDialog* p = sheet->GetActivePage();
    int index = 0;
    for (const Step& s : steps) {
      ClickControl(p, s.click);
      EXPECT_EQ(Checked(p, kPrefCtlScopeCurrent), s.current) << "step " << index;
      EXPECT_EQ(Checked(p, kPrefCtlScopeNew), s.newSketches) << "step " << index;
      ++index;
    }
    Choose(p, kPrefCtlDistanceUnit, 2);
    ClickControl(sheet, IDOK);
  });
  // Drive has only queued the sheet, so these zeros are in place before it opens. Item 2 is then
  // chosen with only the new-sketches box checked, and must reach g_Prefs but not the open sketch.
  page->prefs.distanceUnit = 0;
  g_Prefs.display.distanceUnit = 0;
  ASSERT_EQ(PrefSheet_Run(kPrefModePlain), 1);
  // Only "new sketches" was left checked.
  EXPECT_EQ(page->prefs.distanceUnit, 0);
  EXPECT_EQ(g_Prefs.display.distanceUnit, 2);
}

TEST_F(PrefDlgTest, WithoutSmoothGraphicsTheSystemRowsSitLower) {
  const bool wasAvailable = Smooth_Available() != 0;
  // Indexed by the bool smooth: element 1 is measured with the backend and element 0 without it.
  int fontY[2] = {}, resolutionY[2] = {}, speedY[2] = {};
  bool smoothShown[2] = {};
  for (bool smooth : {true, false}) {
    if (smooth) {
      // The skip leaves the whole test at once, in the first pass, before a sheet is queued.
      if (!Smooth_Start()) GTEST_SKIP() << "no anti-aliased backend here";
    } else {
      Smooth_Stop();
    }
    int shown = 0;
    Drive(&shown, [&](CPrefDlg* sheet) {
      CTRVDialog* p = ShowTab(sheet, kPrefPageSystem);
      fontY[smooth] = p->GetDlgItemWidget(kPrefCtlSymbolFont)->y();
      resolutionY[smooth] = p->GetDlgItemWidget(kPrefCtlResolution)->y();
      speedY[smooth] = p->GetDlgItemWidget(kPrefCtlSpeed)->y();
      smoothShown[smooth] = p->GetDlgItemWidget(kPrefCtlSmooth)->isVisible();
      if (smooth) {
        auto* list = qobject_cast<QComboBox*>(p->GetDlgItemWidget(kPrefCtlSmooth));
        EXPECT_EQ(list->count(), 3);
      }
      SavePngOnRequest(sheet->m_hWnd,
                       smooth ? "TRV_PREFS_SYSTEM_SMOOTH_PNG" : "TRV_PREFS_SYSTEM_PLAIN_PNG");
      sheet->EndDialog(IDCANCEL);
    });
    PrefSheet_Run(kPrefModeSystem);
  }
  EXPECT_TRUE(smoothShown[1]);
  EXPECT_FALSE(smoothShown[0]);
  // A positive difference means lower on the page without the backend: the font row drops by 20,
  // the resolution row by 10, and the speed row stays.
  EXPECT_EQ(fontY[0] - fontY[1], 20);
  EXPECT_EQ(resolutionY[0] - resolutionY[1], 10);
  EXPECT_EQ(speedY[0], speedY[1]);
  // The last pass stopped the backend, so it is started again if it was there before the test.
  if (wasAvailable) Smooth_Start();
}

TEST_F(PrefDlgTest, ResetAllShowsTheDefaultsAndChecksBothScopes) {
  // Set to values the test can tell apart from what the reset shows; they must also survive the
  // Cancel at the end.
  g_Prefs.maxSamples = 777;
  g_Prefs.normalSpeed = 2.0;
  Preferences defaults;
  Prefs_SetDefaults(&defaults, 0);
  int shown = 0;
  QString speed, unitsSpeed;
  bool current = false, newSketches = false;
  Drive(&shown, [&](CPrefDlg* sheet) {
    CTRVDialog* p = ShowTab(sheet, kPrefPageSystem);
    ClickControl(p, kPrefCtlResetAll);
    speed = p->GetDlgItemText(kPrefCtlSpeed);
    p = ShowTab(sheet, kPrefPageSample);
    // The button was pressed on the System page, yet the Sample page shows the default too: the
    // reset covers the whole sheet.
    EXPECT_EQ(p->GetDlgItemText(kPrefCtlMaxSamples), QString::number(defaults.maxSamples));
    p = ShowTab(sheet, kPrefPageUnits);
    current = Checked(p, kPrefCtlScopeCurrent);
    newSketches = Checked(p, kPrefCtlScopeNew);
    sheet->EndDialog(IDCANCEL);
  });
  PrefSheet_Run(kPrefModeAdvanced);
  EXPECT_TRUE(current);
  EXPECT_TRUE(newSketches);
  EXPECT_NE(speed, QString());
  EXPECT_NE(speed, QStringLiteral("375"));  // 2.0 in pixels a second was 375
  EXPECT_EQ(g_Prefs.maxSamples, 777);       // cancelled: nothing stored
}

}  // namespace
