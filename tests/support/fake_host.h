// The one scripted fake of the host services for engine tests. It stands
// where the desktop stands in the program: it defines every function of
// platform/host.h, keeps a manual clock, answers questions and dialogs from
// scripts, and records what the engine showed, asked and invalidated.
//
// Before every test the fake and the engine's process-wide state are reset
// (a test listener does it; the HostTest fixture does it again in SetUp), so
// no script or record leaks from one test into the next.
//
// Usage:
//   TEST_F(HostTest, Something) {
//     host.questionAnswers = {1, 0};        // next two questions: Yes, No
//     fake::AdvanceClock(600);              // the clock only moves when told
//     Alert_Show(100, 1);
//     ASSERT_EQ(host.alerts.size(), 1u);
//     EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Μνήμη");
//   }
//
// Texts the engine passes are recorded as they came (1253 bytes);
// fake::Utf8 and fake::Cp1253 convert for comparisons. Grow the fake here
// when the engine needs a new host service; do not make one per test file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geom.h"
#include "platform/host.h"
#include "platform/resource.h"

struct Sketch;
struct SketchObject;

// The fake's own desktop objects behind the host handles.
struct HostDoc {
  int32_t id = 0;
};
struct HostWindow {
  int32_t id = 0;
};
// A menu of the fake desktop: its items by position, as the menu builder
// and the item updates leave them.
struct HostMenu {
  int32_t id = 0;
  struct Item {
    int32_t kind;  // kHostMenuSeparator, kHostMenuCommand, kHostMenuPopup
    uint32_t commandId;
    HostMenu* popup;
    std::string text;  // 1253
    int32_t state;     // kHostMenu* bits of the last update
  };
  std::vector<Item> items;
};
struct HostProgressWindow {
  std::string message;  // 1253 bytes
  int32_t range = 0;
  int32_t cancellable = 0;
  std::vector<int32_t> positions;  // every Host_SetProgress
  bool open = true;
};
struct HostScriptViewBar {
  std::string title;
  std::string comment;
  int32_t stepCount = 0;
  // A desktop bar the services reach after the record is written (the
  // service's name and its arguments); none: only the record.
  std::function<void(const std::string& call, int32_t a, int32_t b)> desktop;
};

namespace fake {

struct Alert {
  std::string caption;  // 1253 bytes
  std::string text;
  int32_t code;
  int32_t helpTopic;
  int32_t allowIdle;
  int32_t okButton;
};

struct Question {
  std::string caption;
  std::string text;
  int32_t buttons;  // kHostButton* bits
  int32_t code;
  int32_t allowIdle;
  int32_t answer;  // what the fake answered
};

struct DialogRun {
  int32_t kind;
  void* record;
  HostApplyCallback apply;
  int32_t helpTopic;
  int32_t flags;
  int32_t result;
};

// The answer of one dialog run: edit (when given) runs first on the record,
// as the user's editing would, and may call the apply callback.
struct DialogAnswer {
  int32_t result = 0;
  std::function<void(void* record, HostApplyCallback apply)> edit;
};

struct ToolNameAnswer {
  int32_t result = 0;
  std::optional<std::string> name;  // 1253 bytes; none leaves the buffer
};

struct PageSwitch {
  DocContainer* container;
  int32_t oldPage;
  int32_t newPage;
};

enum class RedrawKind {
  kDocViews,       // Host_InvalidateDocViews(doc, a = dirty area only, b = flush)
  kPendingRegion,  // Host_RedrawPendingRegion(doc, a = update now)
  kCurrentViews,   // Host_InvalidateCurrentViews()
  kClearTraces,    // CScribbleDoc_ClearTraceLayers(doc)
  kScroll,         // Host_ScrollSketchTo(a, b)
  kViewExtents,    // Host_ScheduleViewExtents()
};

struct Redraw {
  RedrawKind kind;
  HostDoc* doc;
  int32_t a;
  int32_t b;
};

// One Host_SetMenuItem.
struct MenuItemUpdate {
  HostMenu* menu;
  int32_t position;
  bool relabelled;   // a text was given
  std::string text;  // 1253 bytes
  int32_t state;     // kHostMenu* bits
};

// One Host_SyncTextPaletteItem.
struct PaletteSync {
  UiItem* item;
  int32_t label;
  int32_t labelType;
  int32_t previousType;
  int32_t enabled;
  int32_t relabel;
};

struct Host {
  // ---- the clock: moves only through AdvanceClock, Host_Sleep (by the time
  // asked) or by setting now.
  uint64_t now = 0;
  // Added to now after each Host_GetTickCount: time a long engine operation
  // takes between its own checks of the clock.
  uint64_t tickAdvance = 0;

  // ---- scripts, consumed front first; when a queue is empty the default
  // answer is used.
  std::deque<int32_t> questionAnswers;  // 1 OK/Yes, 0 otherwise
  int32_t defaultQuestionAnswer = 0;
  std::deque<DialogAnswer> dialogAnswers;  // Host_RunDialog; default Cancel
  // Before the answers: dialogs run for real in desktop tests, each
  // answering the result.
  std::deque<std::function<int32_t(void* record, HostApplyCallback apply)>> dialogRuns;
  std::deque<int32_t> calculatorAnswers;  // default Cancel
  // What the user does in the calculator before it closes (each run takes
  // the front one, if any).
  std::deque<std::function<void()>> calculatorEdits;
  std::deque<ToolNameAnswer> toolNameAnswers;         // Host_AskToolName; default OK, name kept
  std::deque<int32_t> interrupts;                     // Host_PollInterrupt results; default 0
  std::deque<std::pair<int16_t, int16_t>> arrowKeys;  // Host_ReadArrowKeys
  int32_t openLinkResult = 0;
  bool shiftDown = false;
  // Host_IsPrimaryButtonDown: one answer per call while any are left (a
  // tracking loop's presses and release), then primaryButtonDown.
  std::deque<int32_t> primaryButtonAnswers;
  bool primaryButtonDown = false;
  ColorRef windowColor = Win_Rgb(255, 255, 255);
  HostPoint cursor = {0, 0};
  HostWindow* mainWindow = nullptr;

  // ---- documents and views the desktop would have.
  std::map<DocContainer*, std::string> documentTitles;           // 1253, for Host_GetDocumentTitle
  std::vector<std::string> openDocumentNames;                    // 1253, for Host_IsDocNameFree
  std::vector<std::pair<DocContainer*, Sketch*>> openDocuments;  // Host_ForEachOpenDocument
  int32_t docPathWritable = 1;
  std::map<Sketch*, ViewContext*> viewContexts;  // Host_GetViewContext
  ViewContext* currentViewContext = nullptr;     // Host_GetCurrentViewContext
  std::map<Sketch*, HostWindow*> viewWindows;    // Host_GetSketchViewWindow
  int32_t freeViewBuffersResult = 0;
  int32_t updateVisibleRectResult = 1;
  int32_t redrawPendingResult = 1;

  // ---- progress windows.
  bool progressWindowOpens = true;
  // Presses Cancel (Win_CancelProgress) during the n-th Host_SetProgress of
  // the open window, as the window's message pump would; 0 never.
  int32_t cancelAtProgressStep = 0;
  std::vector<std::unique_ptr<HostProgressWindow>> progressWindows;

  // ---- bars and palettes.
  bool toolboxVisible = false;
  bool motionControllerVisible = false;
  bool symbolPaletteVisible = false;
  bool textPaletteVisible = false;
  bool hasMotionControllerCommand = false;
  std::unique_ptr<HostScriptViewBar> scriptViewBar;  // null: never created
  bool scriptViewVisible = false;

  // ---- the clipboard: the bytes of each format (absent: not there), and
  // whether it can be opened. A picture rectangle the engine asked for is
  // recorded; the fake makes no picture of it.
  std::map<int32_t, std::vector<uint8_t>> clipboard;
  bool clipboardOpens = true;
  std::vector<std::optional<ShortRect>> clipboardPictureRects;  // each write's
  // Host_ChooseColor: each call takes the front answer (nullopt: Cancel);
  // none left: Cancel. The colours offered are recorded.
  std::deque<std::optional<ColorRef>> colorAnswers;
  std::vector<ColorRef> colorsOffered;

  // ---- records of what the engine did.
  std::vector<Alert> alerts;
  std::vector<Question> questions;
  std::vector<DialogRun> dialogs;
  std::vector<int32_t> calculatorRuns;     // title indexes
  std::vector<int32_t> invalidatedGroups;  // Ui_InvalidateGroup, in order (seen by a hook)
  std::vector<MenuItemUpdate> menuItemUpdates;
  std::vector<int32_t> textStyleMenuStates;  // Host_SetTextStyleMenuState
  std::vector<PaletteSync> paletteSyncs;
  std::vector<PageSwitch> pageSwitches;
  std::vector<Redraw> redraws;
  std::vector<std::string> links;       // Host_OpenLink
  std::vector<uint32_t> frameCommands;  // Host_SendFrameCommand
  std::vector<int32_t> cursorShapes;    // Host_SetCursorShape
  std::vector<int32_t> motionControlRefreshes;
  std::string statusText;                // last Host_SetStatusText / ShowStatusHint
  std::vector<int32_t> statusRefreshes;  // Host_RefreshStatusHint(now)
  int32_t beeps = 0;
  std::vector<DocContainer*> fittedContainers;
  std::vector<std::string> calls;  // the name of every host call, in order
  // Runs after each recorded host call (a desktop's side effects, such as
  // time passing while a window repaints).
  std::function<void(const std::string& name)> onCall;

  // ---- the interaction layer, until it exists.
  std::deque<int32_t> motionTickAnswers;               // scripted Motion_Tick; default 0
  std::vector<int32_t> cancelledModeMasks;             // Motion_CancelModesExcept (seen by a hook)
  std::vector<std::pair<Sketch*, Sketch*>> modeSyncs;  // scripted Motion_SyncModeWithSketch
  std::vector<int32_t> motionStops;                    // scripted Motion_Stop flags
  std::vector<Sketch*> viewTitles;                     // Script_SetViewTitle

  // ---- menus: the program's menu bar (the base bar: File, Edit and
  // Display with a separator each, Window, Help), made on first use unless
  // noProgramMenu; popups made by the builder, live until destroyed.
  bool noProgramMenu = false;
  std::unique_ptr<HostMenu> programMenu;
  std::vector<std::unique_ptr<HostMenu>> menus;
  std::vector<HostAccel> accelerators;  // the last Host_SetMenuAccelerators
  int32_t menuBarRedraws = 0;

  // ---- popups: the pointer on the screen, the menu font's text height and
  // the work area; every Host_TrackPopupMenu with a copy of its items,
  // answered from popupAnswers (0, nothing chosen, when none is left) after
  // onTrackPopup has seen the open popup.
  HostPoint cursorScreen = {200, 300};
  int32_t menuTextHeight = 13;
  int32_t workArea[4] = {0, 0, 1024, 768};
  struct TrackedPopup {
    HostPoint at;
    int32_t flags;
    std::vector<HostMenu::Item> items;
  };
  std::vector<TrackedPopup> trackedPopups;
  std::deque<uint32_t> popupAnswers;
  std::function<void(HostMenu* popup)> onTrackPopup;

  // ---- resources: overrides on top of the program's module.
  std::map<uint32_t, std::optional<std::string>> stringOverrides;  // UTF-8; none removes
  std::map<uint32_t, std::optional<std::vector<uint8_t>>> dataOverrides;
  const ResourceModule* resourceModule = nullptr;  // replaces the whole module when set
};

Host& Fake();

// Resets the fake (scripts, records, clock 0, program resources).
void Reset();
// Resets the engine's process-wide state: stops a started engine, forgets
// idle tasks, test hooks and stand-in state, restores the menu colours.
void ResetEngine();

// The layers below the interaction layer reach the motion engine through its
// hooks; this installs scripted ones instead for tests of those layers: the
// tick answers host.motionTickAnswers, stops and mode syncs are recorded in
// host.motionStops and host.modeSyncs (the next reset installs the real ones).
void ScriptMotionHooks();

void AdvanceClock(uint64_t milliseconds);

// Resource changes seen by the next lookup.
void OverrideString(uint32_t id, const std::string& utf8);
void RemoveString(uint32_t id);
void SetResourceData(uint32_t id, std::vector<uint8_t> bytes);
void RemoveResourceData(uint32_t id);

// Conversions for comparing recorded texts.
std::string Utf8(const std::string& cp1253);
std::string Cp1253(const std::string& utf8);

// The titles of the menu bar's items (UTF-8), and the menu under a title.
std::vector<std::string> MenuTitles(const HostMenu* menu);
HostMenu* SubMenu(const HostMenu* menu, const std::string& utf8Title);

// Whether the group was invalidated since the last reset.
bool GroupInvalidated(int32_t group);
// How many times a host function was called since the last reset.
int CallCount(const std::string& name);

}  // namespace fake

// Fixture for tests that use the host: `host` is the fake.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetEngine();
    fake::Reset();
  }
  // What the test left in the engine goes, so the next test finds it as the
  // process started.
  void TearDown() override { fake::ResetEngine(); }
  fake::Host& host = fake::Fake();
};
