/*
 * Stands in for a desktop with plain data held in one object, g_host. A test fills its queues and
 * settings, the engine calls the services below, and a service typically notes its name through
 * Called, takes the front answer of its queue or a default, and stores what it was given for the
 * test to check. Resource overrides follow a side path: they are merged into a substitute module
 * that Host_GetResourceModule hands out. A listener resets the engine and then this state before
 * each test, so a script must be set inside the test that uses it.
 */
#include "tests/support/fake_host.h"

#include <algorithm>
#include <cstring>

#include "docio/files/prefs_file.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/doc/mark_animation.h"
#include "engine/model/interact_hooks.h"
#include "engine/pending/stand_in.h"
#include "engine/sketch/mark.h"
#include "engine/start/engine.h"
#include "interact/cmd_exec.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/script_view.h"
#include "interact/ui_items.h"
#include "platform/colors.h"
#include "platform/cp1253.h"
#include "platform/menus/menu_build.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "text/text_module.h"

namespace fake {
namespace {

// The object is reset by assignment and not replaced, so references from Fake(), such as the
// fixture's host member, stay valid across resets.
Host g_host;

// The module handed out while overrides exist.
std::vector<ResourceString> g_strings;
std::vector<ResourceData> g_data;
ResourceModule g_module = {};
// While false, lookups go to the program's own module. RebuildModule sets it, and only Reset
// clears it.
bool g_overridden = false;

// Builds the substitute module afresh from the program's module and all current overrides, so
// repeated changes do not pile up. With base ids 10, 11, 12 and an override of 11, the base entry
// 11 is skipped, the override is appended, and sorting gives 10, 11, 12 again. If 11 is marked as
// removed, the result is 10, 12.
void RebuildModule() {
  const ResourceModule* base = Res_ProgramModule();
  g_strings.clear();
  for (uint32_t i = 0; i < base->stringCount; ++i) {
    // An id that is merely present in the map hides the base entry, even when its value is empty.
    // That is how a removal works.
    if (!g_host.stringOverrides.count(base->strings[i].id)) g_strings.push_back(base->strings[i]);
  }
  for (const auto& [id, text] : g_host.stringOverrides) {
    // Only the pointer is stored: the text stays in g_host.stringOverrides. Map nodes do not move
    // when others are added, so it holds until this override changes, and then the module is
    // rebuilt.
    if (text) g_strings.push_back({id, text->c_str()});
  }
  std::sort(g_strings.begin(), g_strings.end(),
            [](const ResourceString& a, const ResourceString& b) { return a.id < b.id; });
  g_data.clear();
  for (uint32_t i = 0; i < base->dataCount; ++i) {
    if (!g_host.dataOverrides.count(base->data[i].id)) g_data.push_back(base->data[i]);
  }
  for (const auto& [id, bytes] : g_host.dataOverrides) {
    // The test is on the optional, not on the length, so an empty byte vector gives a resource of
    // size 0, not a missing one. The bytes are borrowed from the map, like the texts above.
    if (bytes) g_data.push_back({id, bytes->data(), static_cast<uint32_t>(bytes->size())});
  }
  std::sort(g_data.begin(), g_data.end(),
            [](const ResourceData& a, const ResourceData& b) { return a.id < b.id; });
  // Taken last, because growing the vectors may move their storage, and the module keeps raw
  // pointers into them.
  g_module = {g_strings.data(), static_cast<uint32_t>(g_strings.size()), g_data.data(),
              static_cast<uint32_t>(g_data.size())};
  g_overridden = true;
}

// Services call this before they do their work, so an onCall hook runs ahead of the effect. In
// Host_ShowAlert, for example, the hook runs while the new alert is not yet in the list.
void Called(const char* name) {
  g_host.calls.emplace_back(name);
  if (g_host.onCall) g_host.onCall(g_host.calls.back());
}

// What the interaction layer reports of its own services.
void SeeInvalidation(int32_t group) {
  Called("Ui_InvalidateGroup");
  g_host.invalidatedGroups.push_back(group);
}

void SeeModeCancel(int32_t mask) {
  Called("Motion_CancelModesExcept");
  g_host.cancelledModeMasks.push_back(mask);
}

// Makes null and "" look the same in a record. Where the difference matters, the caller keeps it
// apart, as Host_SetMenuItem does with its relabelled flag.
std::string Text(const char* text) {
  return text ? std::string(text) : std::string();
}

// Resets before every test, whether or not it uses the fixture.
class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // The engine goes first: host calls made while it shuts down land in the old records, which
    // Reset then wipes.
    ResetEngine();
    Reset();
  }
};

// Runs during static initialisation, so linking this code is enough to install the listener.
// GoogleTest takes ownership of the appended object.
const bool g_listenerInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  return true;
}();

}  // namespace

Host& Fake() {
  return g_host;
}

// Separators count too and give their own text, so positions in the result match positions in the
// menu. A null menu gives an empty list.
std::vector<std::string> MenuTitles(const HostMenu* menu) {
  std::vector<std::string> out;
  if (menu)
    for (const HostMenu::Item& item : menu->items) out.push_back(Utf8(item.text));
  return out;
}

// Finds the first popup whose whole title matches, the & included, as in "&Βοήθεια". Commands with
// the same text are passed over. The result is borrowed, and null means no match or no menu.
HostMenu* SubMenu(const HostMenu* menu, const std::string& utf8Title) {
  if (menu)
    for (const HostMenu::Item& item : menu->items)
      if (item.kind == kHostMenuPopup && Utf8(item.text) == utf8Title) return item.popup;
  return nullptr;
}

void Reset() {
  // The menus the builder knew go with the fake's desktop.
  Menu_ForgetBuild();
  // Takes every default from the initialisers in Host, so a field added there with an initialiser
  // needs no line here. It also destroys the override texts, which is why the module built on them
  // is dropped next.
  g_host = Host();
  g_strings.clear();
  g_data.clear();
  g_module = {};
  g_overridden = false;
}

// For a HostTest this runs three times: from the listener, from SetUp and from TearDown. Each step
// must therefore work on an engine that is already reset or was not started.
void ResetEngine() {
  // Failures a test has injected are switched off before anything else, so they cannot strike the
  // shutdown and the setup calls below.
  Engine_TestFailStep(0);
  Mem_TestFailReset();
  Engine_Shutdown();
  // A test that took the reserve by hand leaves none to the next.
  Mem_FreeReserve();
  Engine_TestObserveSteps(nullptr);
  Engine_ClearExitRequest();
  Engine_ForgetUiSymbols();
  Engine_ForgetTextScriptCode();
  Idle_ResetForTests();
  EngineStub_ResetForTests();
  Doc_ResetForTests();
  Prefs_SetMinimalDefaults(&g_Prefs, Win_Rgb(255, 255, 255));
  // Tests never read or write the user's own preferences file.
  Prefs_SetFilePath("");
  StandIn_SetObserver(nullptr);
  // Installing a default palette puts the default menu colours back.
  Win_SetColorPalette(Win_NewDefaultPalette());
  // The default palette is only a step on the way: the reset ends with none set.
  Win_SetColorPalette(nullptr);
  Win_SetSelectionColor(nullptr);
  Win_SetDecimalSeparator('.');
  Interact_Reset();
  Interact_InstallHooks();
  Mark_InstallAnimator(ViewBuf_AnimateMark);
  // The two observers fill invalidatedGroups and cancelledModeMasks. Without them GroupInvalidated
  // would find nothing.
  Ui_TestObserveInvalidations(SeeInvalidation);
  Mode_TestObserveCancels(SeeModeCancel);
  Text_ResetForTests();
}

namespace {

// Adds its name to calls directly and not through Called, so onCall does not run for the scripted
// motion functions.
int32_t ScriptedTick() {
  g_host.calls.emplace_back("Motion_Tick");
  auto& answers = g_host.motionTickAnswers;
  if (answers.empty()) return 0;
  const int32_t answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedStop(int32_t flags) {
  g_host.calls.emplace_back("Motion_Stop");
  g_host.motionStops.push_back(flags);
}

void ScriptedSync(Sketch* previous, Sketch* active) {
  g_host.calls.emplace_back("Motion_SyncModeWithSketch");
  g_host.modeSyncs.emplace_back(previous, active);
}

// Does nothing and leaves no record, so a test cannot tell from the fake that it was called.
void ScriptedStopOf(SketchObject*, int32_t, int32_t) {}

// Only passes the group on. The observer installed by ResetEngine does the recording, and a second
// record here would count the group twice.
void ScriptedInvalidate(int32_t group) {
  Ui_InvalidateGroup(group);
}

void ScriptedCancel(int32_t mask) {
  Motion_CancelModesExcept(mask);
}

// Records the tool and then runs the real function. Since viewTitles is filled only here, it stays
// empty in tests that have not called ScriptMotionHooks.
void ScriptedViewTitle(Sketch* tool, const char* name) {
  g_host.calls.emplace_back("Script_SetViewTitle");
  g_host.viewTitles.push_back(tool);
  Script_SetViewTitle(tool, name);
}

// No menu builder: the tests that script motions build no menu bar.
constexpr InteractHooks kScriptedMotionHooks = {.invalidateGroup = ScriptedInvalidate,
                                                .cancelModesExcept = ScriptedCancel,
                                                .motionTick = ScriptedTick,
                                                .stopMotions = ScriptedStop,
                                                .stopMotionsOf = ScriptedStopOf,
                                                .syncMotionMode = ScriptedSync,
                                                .hitTest = Mouse_HitTest,
                                                .buildMenuBar = nullptr,
                                                .programMenu = nullptr,
                                                .builtInMenu = nullptr,
                                                .scheduleLocusCheck = nullptr,
                                                .scriptObjectEvent = Script_OnObjectEvent,
                                                .setScriptViewTitle = ScriptedViewTitle,
                                                .forgetScriptTool = Script_ForgetTool};

}  // namespace

void ScriptMotionHooks() {
  InteractHook_Install(&kScriptedMotionHooks);
}

// Adds to the time and makes no entry in calls, unlike Host_Sleep.
void AdvanceClock(uint64_t milliseconds) {
  g_host.now += milliseconds;
}

void OverrideString(uint32_t id, const std::string& utf8) {
  g_host.stringOverrides[id] = utf8;
  RebuildModule();
}

void RemoveString(uint32_t id) {
  // Stores an empty value and does not erase the key: erasing would bring the program's own string
  // back.
  g_host.stringOverrides[id] = std::nullopt;
  RebuildModule();
}

void SetResourceData(uint32_t id, std::vector<uint8_t> bytes) {
  g_host.dataOverrides[id] = std::move(bytes);
  RebuildModule();
}

void RemoveResourceData(uint32_t id) {
  g_host.dataOverrides[id] = std::nullopt;
  RebuildModule();
}

std::string Utf8(const std::string& cp1253) {
  return Cp1253_ToUtf8String(cp1253);
}
std::string Cp1253(const std::string& utf8) {
  return Cp1253_FromUtf8String(utf8);
}

bool GroupInvalidated(int32_t group) {
  const auto& g = g_host.invalidatedGroups;
  return std::find(g.begin(), g.end(), group) != g.end();
}

// Counts names in calls, so it sees only functions that add one. Simple queries such as
// Host_GetTickCount and Host_IsShiftDown do not, and give 0 however often they ran.
int CallCount(const std::string& name) {
  return static_cast<int>(std::count(g_host.calls.begin(), g_host.calls.end(), name));
}

}  // namespace fake

using fake::Called;
using fake::g_host;
using fake::Text;

// ------------------------------------------------------------- clock, input

uint64_t Host_GetTickCount() {
  // The caller gets the time before the step. With now at 100 and tickAdvance at 50, three calls
  // return 100, 150 and 200. With tickAdvance at 0, repeated reads stand still.
  const uint64_t now = g_host.now;
  g_host.now += g_host.tickAdvance;
  return now;
}

void Host_RequestIdleTime() {
  Called("Host_RequestIdleTime");
}

void Host_Sleep(uint32_t milliseconds) {
  Called("Host_Sleep");
  // Returns at once; only the fake's clock moves.
  g_host.now += milliseconds;
}

// Uses up one scripted entry per call, whether or not it matches the bits asked for. An entry of 4
// polled with bits 3 gives 0, and the 4 is gone.
int32_t Host_PollInterrupt(int32_t bits) {
  Called("Host_PollInterrupt");
  if (g_host.interrupts.empty()) return 0;
  const int32_t taken = g_host.interrupts.front();
  g_host.interrupts.pop_front();
  return (taken & bits) ? 1 : 0;
}

int32_t Host_ReadArrowKeys(int32_t, int16_t* dx, int16_t* dy) {
  Called("Host_ReadArrowKeys");
  *dx = 0;
  *dy = 0;
  if (g_host.arrowKeys.empty()) return 0;
  *dx = g_host.arrowKeys.front().first;
  *dy = g_host.arrowKeys.front().second;
  g_host.arrowKeys.pop_front();
  // A scripted pair (0, 0) is used up but reports no key, so a script can place an idle poll
  // between two key presses.
  return *dx != 0 || *dy != 0;
}

int32_t Host_IsShiftDown() {
  return g_host.shiftDown ? 1 : 0;
}

void Host_Beep() {
  Called("Host_Beep");
  ++g_host.beeps;
}

void Host_SetCursorShape(int32_t cursor) {
  g_host.cursorShapes.push_back(cursor);
}

void Host_GetCursorLogicalPoint(HostPoint* out) {
  *out = g_host.cursor;
}

int32_t Host_IsPrimaryButtonDown() {
  if (g_host.primaryButtonAnswers.empty()) return g_host.primaryButtonDown ? 1 : 0;
  const int32_t down = g_host.primaryButtonAnswers.front();
  g_host.primaryButtonAnswers.pop_front();
  return down;
}

// ------------------------------------------------------ application, resources

const ResourceModule* Host_GetResourceModule() {
  // A module set by the test wins over the overrides, which then have no effect until it is null
  // again.
  if (g_host.resourceModule) return g_host.resourceModule;
  return fake::g_overridden ? &fake::g_module : Res_ProgramModule();
}

HostWindow* Host_GetMainWindow() {
  return g_host.mainWindow;
}

ColorRef Host_GetWindowColor() {
  return g_host.windowColor;
}

void Host_SendFrameCommand(uint32_t commandId) {
  Called("Host_SendFrameCommand");
  g_host.frameCommands.push_back(commandId);
}

// -------------------------------------------------------- alerts, questions

void Host_ShowAlert(const char* caption, const char* text, int32_t code, int32_t helpTopic,
                    int32_t allowIdle, int32_t okButton) {
  Called("Host_ShowAlert");
  g_host.alerts.push_back({Text(caption), Text(text), code, helpTopic, allowIdle, okButton});
}

int32_t Host_AskQuestion(const char* caption, const char* text, int32_t buttons, int32_t code,
                         int32_t allowIdle) {
  Called("Host_AskQuestion");
  int32_t answer = g_host.defaultQuestionAnswer;
  if (!g_host.questionAnswers.empty()) {
    answer = g_host.questionAnswers.front();
    g_host.questionAnswers.pop_front();
  }
  // Brings a scripted value to 0 or 1 before it is both recorded and returned, so an entry of 6 is
  // seen as 1.
  answer = answer ? 1 : 0;
  g_host.questions.push_back({Text(caption), Text(text), buttons, code, allowIdle, answer});
  return answer;
}

// ------------------------------------------------------------------- dialogs

int32_t Host_RunDialog(int32_t dialog, void* record, HostApplyCallback apply, int32_t helpTopic,
                       int32_t flags) {
  Called("Host_RunDialog");
  int32_t result = 0;
  // Kinds without a dialog never run a script.
  const bool hasDialog = dialog >= 0 && dialog <= 17 && dialog != 3 && dialog != 8;
  // While dialogRuns has entries, dialogAnswers is left untouched. Kind 3, which has no dialog,
  // uses neither queue and gives 0, yet the run is still recorded below.
  if (hasDialog && !g_host.dialogRuns.empty()) {
    // Moved out and popped before it runs, so a dialog opened from inside takes the next entry and
    // not this one again.
    auto run = std::move(g_host.dialogRuns.front());
    g_host.dialogRuns.pop_front();
    result = run(record, apply) ? 1 : 0;
  } else if (hasDialog && !g_host.dialogAnswers.empty()) {
    fake::DialogAnswer answer = std::move(g_host.dialogAnswers.front());
    g_host.dialogAnswers.pop_front();
    // Runs even when the result is 0, so a test can change the record and then cancel.
    if (answer.edit) answer.edit(record, apply);
    result = answer.result ? 1 : 0;
  }
  // Recorded after the run, since the result is part of the entry. A nested dialog therefore
  // stands before its outer one here, while calls has the outer one first.
  g_host.dialogs.push_back({dialog, record, apply, helpTopic, flags, result});
  return result;
}

int32_t Host_RunCalculatorDialog(int32_t, int32_t titleIndex) {
  Called("Host_RunCalculatorDialog");
  g_host.calculatorRuns.push_back(titleIndex);
  // Edits and answers are separate queues. An empty function in calculatorEdits keeps a place for
  // a run in which the user does nothing.
  if (!g_host.calculatorEdits.empty()) {
    const std::function<void()> edit = std::move(g_host.calculatorEdits.front());
    g_host.calculatorEdits.pop_front();
    if (edit) edit();
  }
  // Checked after the edit has run, so the edit itself may add the answer for this run.
  if (g_host.calculatorAnswers.empty()) return 0;
  const int32_t result = g_host.calculatorAnswers.front();
  g_host.calculatorAnswers.pop_front();
  return result ? 1 : 0;
}

int32_t Host_AskToolName(char* buffer, size_t capacity) {
  Called("Host_AskToolName");
  if (g_host.toolNameAnswers.empty()) return 1;  // OK on the name proposed
  fake::ToolNameAnswer answer = g_host.toolNameAnswers.front();
  g_host.toolNameAnswers.pop_front();
  // The name is copied whatever the result is, also on Cancel. The capacity check keeps capacity -
  // 1 from wrapping round at 0.
  if (answer.name && capacity > 0) {
    // Leaves room for the final zero: a capacity of 4 and the name "abcdef" give "abc".
    const size_t n = std::min(answer.name->size(), capacity - 1);
    std::memcpy(buffer, answer.name->data(), n);
    buffer[n] = '\0';
  }
  return answer.result ? 1 : 0;
}

// ---------------------------------------------------- views, drawing contexts

void Host_InvalidateDocViews(HostDoc* doc, int32_t dirtyAreaOnly, int32_t flush) {
  Called("Host_InvalidateDocViews");
  // A call without a document is counted in calls but adds no redraw.
  if (doc) g_host.redraws.push_back({fake::RedrawKind::kDocViews, doc, dirtyAreaOnly, flush});
}

int32_t Host_RedrawPendingRegion(HostDoc* doc, int32_t updateNow) {
  Called("Host_RedrawPendingRegion");
  if (!doc) return 0;
  g_host.redraws.push_back({fake::RedrawKind::kPendingRegion, doc, updateNow, 0});
  return g_host.redrawPendingResult;
}

void Host_InvalidateCurrentViews() {
  Called("Host_InvalidateCurrentViews");
  g_host.redraws.push_back({fake::RedrawKind::kCurrentViews, nullptr, 0, 0});
}

void Host_ScrollSketchTo(int16_t x, int16_t y) {
  Called("Host_ScrollSketchTo");
  g_host.redraws.push_back({fake::RedrawKind::kScroll, nullptr, x, y});
}

void Host_FitViewsToPage(DocContainer* container) {
  Called("Host_FitViewsToPage");
  g_host.fittedContainers.push_back(container);
}

int32_t Host_UpdateVisibleRect(HostDoc*) {
  Called("Host_UpdateVisibleRect");
  return g_host.updateVisibleRectResult;
}

void Host_StepTraceFade(HostDoc*) {
  Called("Host_StepTraceFade");
}

ViewContext* Host_GetViewContext(Sketch* sketch) {
  const auto it = g_host.viewContexts.find(sketch);
  // An unregistered sketch gives null, and looking it up adds nothing to the map.
  return it == g_host.viewContexts.end() ? nullptr : it->second;
}

int32_t Host_GetCurrentViewContext(ViewContext** out) {
  *out = g_host.currentViewContext;
  return *out ? 1 : 0;
}

int32_t Host_FreeViewBuffers(Sketch*, int32_t, ViewContext*) {
  Called("Host_FreeViewBuffers");
  return g_host.freeViewBuffersResult;
}

HostWindow* Host_GetSketchViewWindow(Sketch* sketch) {
  const auto it = g_host.viewWindows.find(sketch);
  return it == g_host.viewWindows.end() ? nullptr : it->second;
}

void Host_ScheduleViewExtents() {
  Called("Host_ScheduleViewExtents");
  g_host.redraws.push_back({fake::RedrawKind::kViewExtents, nullptr, 0, 0});
}

// ------------------------------------------------------------ palettes, bars

void Host_SyncToolboxTool() {
  Called("Host_SyncToolboxTool");
}
int32_t Host_IsToolboxVisible() {
  return g_host.toolboxVisible ? 1 : 0;
}

void Host_ShowToolbox(int32_t hide) {
  Called("Host_ShowToolbox");
  // The argument means hide, so passing 0 shows the toolbox. The two palette functions below take
  // the opposite sense.
  g_host.toolboxVisible = !hide;
}

void Host_ShowMotionController(int32_t hide) {
  Called("Host_ShowMotionController");
  g_host.motionControllerVisible = !hide;
}

int32_t Host_IsMotionControllerVisible() {
  return g_host.motionControllerVisible ? 1 : 0;
}

void Host_RefreshMotionControl(int32_t index) {
  Called("Host_RefreshMotionControl");
  g_host.motionControlRefreshes.push_back(index);
}

int32_t Host_HasMotionControllerCommand() {
  return g_host.hasMotionControllerCommand ? 1 : 0;
}

int32_t Host_ShowSymbolPalette(int32_t show) {
  Called("Host_ShowSymbolPalette");
  // The state before the call is returned: on a hidden palette, showing it twice gives 0 and then
  // 1.
  const int32_t before = g_host.symbolPaletteVisible ? 1 : 0;
  g_host.symbolPaletteVisible = show != 0;
  return before;
}

int32_t Host_ShowTextPalette(int32_t show) {
  Called("Host_ShowTextPalette");
  const int32_t before = g_host.textPaletteVisible ? 1 : 0;
  g_host.textPaletteVisible = show != 0;
  return before;
}

int32_t Host_IsTextPaletteVisible() {
  return g_host.textPaletteVisible ? 1 : 0;
}

int32_t Host_SyncTextPaletteItem(UiItem* item, int32_t label, int32_t labelType,
                                 int32_t previousType, int32_t enabled, int32_t relabel) {
  Called("Host_SyncTextPaletteItem");
  g_host.paletteSyncs.push_back({item, label, labelType, previousType, enabled, relabel});
  return 1;
}

// ---------------------------------------------------------------- menu items

void Host_SetMenuItem(HostMenu* menu, int32_t position, const char* text, int32_t state) {
  Called("Host_SetMenuItem");
  // Recorded before the position is checked, so an update for a null menu or a position out of
  // range still shows up in the list.
  g_host.menuItemUpdates.push_back({menu, position, text != nullptr, Text(text), state});
  if (menu && position >= 0 && position < static_cast<int32_t>(menu->items.size())) {
    HostMenu::Item& item = menu->items[static_cast<size_t>(position)];
    // A null text keeps the old label, while the state below is replaced as a whole.
    if (text) item.text = text;
    item.state = state;
  }
}

HostMenu* Host_GetProgramMenu() {
  Called("Host_GetProgramMenu");
  if (g_host.noProgramMenu) return nullptr;
  if (!g_host.programMenu) {
    g_host.programMenu = std::make_unique<HostMenu>();
    for (const char* title : {"&Αρχείο", "&Επεξεργασία", "&Προβολή", "&Παράθυρο", "&Βοήθεια"}) {
      // The popups belong to g_host.menus, and the bar's items only point at them. Growing the
      // vector moves the unique_ptrs, not the menus, so popup stays valid.
      g_host.menus.push_back(std::make_unique<HostMenu>());
      HostMenu* popup = g_host.menus.back().get();
      // Read before this title is added, so the size is 0, 1 and 2 for the first three menus,
      // which get a separator. At 3 and 4 the menus stay empty.
      const bool placeholder = g_host.programMenu->items.size() < 3;
      if (placeholder) popup->items.push_back({kHostMenuSeparator, 0, nullptr, "", 0});
      g_host.programMenu->items.push_back({kHostMenuPopup, 0, popup, fake::Cp1253(title), 0});
    }
  }
  return g_host.programMenu.get();
}

int32_t Host_GetMenuItemCount(HostMenu* menu) {
  return menu ? static_cast<int32_t>(menu->items.size()) : 0;
}

int32_t Host_GetMenuItem(HostMenu* menu, int32_t position, char* text, int32_t size,
                         HostMenu** popup) {
  // -1 marks a null menu or a bad position, and then neither text nor popup is written.
  if (!menu || position < 0 || position >= static_cast<int32_t>(menu->items.size())) return -1;
  const HostMenu::Item& item = menu->items[static_cast<size_t>(position)];
  if (size > 0) {
    // A size of 4 turns "Edit" into "Edi" and the final zero. A size of 0 leaves the buffer alone,
    // so a caller can ask for the kind only.
    const size_t n = std::min(item.text.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, item.text.data(), n);
    text[n] = 0;
  }
  if (popup) *popup = item.popup;
  return item.kind;
}

HostMenu* Host_CreatePopupMenu() {
  Called("Host_CreatePopupMenu");
  g_host.menus.push_back(std::make_unique<HostMenu>());
  return g_host.menus.back().get();
}

int32_t Host_InsertMenuItem(HostMenu* menu, int32_t position, int32_t kind, uint32_t commandId,
                            HostMenu* popup, const char* text) {
  if (!menu) return 0;
  // A negative position or one past the end appends. With three items, -1, 3 and 9 all insert at
  // 3.
  const size_t at = position < 0 || position > static_cast<int32_t>(menu->items.size())
                        ? menu->items.size()
                        : static_cast<size_t>(position);
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at),
                     {kind, commandId, popup, text ? text : "", 0});
  return 1;
}

void Host_RemoveMenuItem(HostMenu* menu, int32_t position) {
  if (!menu || position < 0 || position >= static_cast<int32_t>(menu->items.size())) return;
  // Takes only the item away. A popup it opened stays in g_host.menus until Host_DestroyMenu is
  // called for it.
  menu->items.erase(menu->items.begin() + position);
}

void Host_DestroyMenu(HostMenu* menu) {
  Called("Host_DestroyMenu");
  for (auto& m : g_host.menus) {
    if (m.get() == menu) {
      // Empties the slot and keeps it, so code walking g_host.menus must expect null entries.
      // Submenus have slots of their own and are not destroyed along with it. The program's bar is
      // not in this list.
      m.reset();
      return;
    }
  }
}

void Host_SetMenuAccelerators(const HostAccel* entries, int32_t count) {
  Called("Host_SetMenuAccelerators");
  // Replaces the whole table, so a count of 0 leaves it empty.
  g_host.accelerators.assign(entries, entries + count);
}

void Host_DrawMenuBar() {
  ++g_host.menuBarRedraws;
}

void Host_GetCursorScreenPoint(HostPoint* out) {
  *out = g_host.cursorScreen;
}

void Host_GetMenuMetrics(HostPoint, int32_t* textHeight, int32_t workArea[4]) {
  *textHeight = g_host.menuTextHeight;
  for (int i = 0; i < 4; ++i) workArea[i] = g_host.workArea[i];
}

uint32_t Host_TrackPopupMenu(HostMenu* menu, HostPoint at, int32_t flags) {
  Called("Host_TrackPopupMenu");
  // Copies the items before onTrackPopup can change the menu. The answer is read after that hook,
  // so the hook may look at the popup and then queue the choice.
  g_host.trackedPopups.push_back({at, flags, menu ? menu->items : std::vector<HostMenu::Item>{}});
  if (g_host.onTrackPopup) g_host.onTrackPopup(menu);
  if (g_host.popupAnswers.empty()) return 0;
  const uint32_t chosen = g_host.popupAnswers.front();
  g_host.popupAnswers.pop_front();
  return chosen;
}

void Host_SetTextStyleMenuState(int32_t enabled) {
  Called("Host_SetTextStyleMenuState");
  g_host.textStyleMenuStates.push_back(enabled);
}

// ---------------------------------------------------------------- status bar

void Host_SetStatusText(const char* text) {
  Called("Host_SetStatusText");
  g_host.statusText = Text(text);
}

void Host_ShowStatusHint(const char* text) {
  Called("Host_ShowStatusHint");
  // Shares statusText with Host_SetStatusText, so the later call wins. Only calls shows which of
  // the two wrote it.
  g_host.statusText = Text(text);
}

void Host_RefreshStatusHint(int32_t now) {
  Called("Host_RefreshStatusHint");
  g_host.statusRefreshes.push_back(now);
}

// ----------------------------------------------------------------- documents

void Host_ForEachOpenDocument(HostDocVisitor visit, void* data) {
  Called("Host_ForEachOpenDocument");
  // A copy: a visitor may change the list.
  const auto documents = g_host.openDocuments;
  for (const auto& [container, sketch] : documents) visit(container, sketch, data);
}

void Host_GetDocumentTitle(DocContainer* container, char* buffer, int32_t size) {
  Called("Host_GetDocumentTitle");
  // Without room for even the final zero the buffer is left as it is. An unknown container gives
  // an empty title.
  if (size <= 0) return;
  const auto found = g_host.documentTitles.find(container);
  const std::string title = found == g_host.documentTitles.end() ? "" : found->second;
  const size_t n = std::min(title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, title.data(), n);
  buffer[n] = 0;
}

int32_t Host_IsDocNameFree(const char* name) {
  Called("Host_IsDocNameFree");
  for (const std::string& open : g_host.openDocumentNames) {
    // Letter case is ignored, so a name that differs from an open document's only in case is
    // taken.
    if (Cp1253_CompareNoCase(open.c_str(), name) == 0) return 0;
  }
  return 1;
}

int32_t Host_IsDocPathWritable() {
  return g_host.docPathWritable;
}
// As the desktop does: the formats present go to the engine.
void Host_RefreshClipboardState() {
  Called("Host_RefreshClipboardState");
  int32_t flags[kHostClipFormatCount];
  Host_GetClipboardFormats(flags);
  EditCmd_SetClipboardState(flags);
}

int32_t Host_WriteClipboard(const HostClipItem* items, int32_t count,
                            const ShortRect* pictureRect) {
  Called("Host_WriteClipboard");
  // A clipboard that cannot be opened keeps its old contents. Once it opens, all earlier formats
  // go, even those this write does not bring.
  if (!g_host.clipboardOpens) return kErrNotPossible;
  g_host.clipboard.clear();
  for (int32_t i = 0; i < count; ++i) {
    const auto* bytes = static_cast<const uint8_t*>(items[i].bytes);
    g_host.clipboard[items[i].format].assign(bytes, bytes + items[i].size);
  }
  // Adds one entry per successful write, with nullopt for no rectangle, so the entries line up
  // with the writes.
  g_host.clipboardPictureRects.push_back(pictureRect ? std::optional<ShortRect>(*pictureRect)
                                                     : std::nullopt);
  return 0;
}

int32_t Host_ReadClipboard(int32_t format, void** bytes, uint32_t* size) {
  Called("Host_ReadClipboard");
  *bytes = nullptr;
  *size = 0;
  if (!g_host.clipboardOpens) return kErrNotPossible;
  const auto found = g_host.clipboard.find(format);
  if (found == g_host.clipboard.end()) return kErrNotPossible;
  // Asks for at least one byte, so a format that is present but empty gives a non-null pointer
  // with size 0. The copy is handed over to the caller.
  void* copy = Mem_Alloc(found->second.empty() ? 1 : found->second.size(), 0);
  if (!copy) return kErrOutOfMemory;
  if (!found->second.empty()) std::memcpy(copy, found->second.data(), found->second.size());
  *bytes = copy;
  *size = static_cast<uint32_t>(found->second.size());
  return 0;
}

void Host_GetClipboardFormats(int32_t flags[kHostClipFormatCount]) {
  // Formats are used as indexes from 0, and one that holds no bytes still counts as present.
  for (int32_t i = 0; i < kHostClipFormatCount; ++i) flags[i] = g_host.clipboard.count(i) ? 1 : 0;
}

int32_t Host_ChooseColor(ColorRef* colour) {
  Called("Host_ChooseColor");
  // Noted before an answer can overwrite it. On Cancel the caller's colour stays unchanged.
  g_host.colorsOffered.push_back(*colour);
  if (g_host.colorAnswers.empty()) return 0;
  const std::optional<ColorRef> answer = g_host.colorAnswers.front();
  g_host.colorAnswers.pop_front();
  if (!answer) return 0;
  *colour = *answer;
  return 1;
}

void CScribbleDoc_ClearTraceLayers(HostDoc* doc) {
  Called("CScribbleDoc_ClearTraceLayers");
  g_host.redraws.push_back({fake::RedrawKind::kClearTraces, doc, 0, 0});
}

void CScribbleDoc_ShowPage(DocContainer* container, int32_t oldPage, int32_t newPage) {
  Called("CScribbleDoc_ShowPage");
  g_host.pageSwitches.push_back({container, oldPage, newPage});
}

void CScribbleDoc_RebuildPageTabs(DocContainer*) {
  Called("CScribbleDoc_RebuildPageTabs");
}

// --------------------------------------------------------------------- links

int32_t Host_OpenLink(const char* link) {
  Called("Host_OpenLink");
  g_host.links.push_back(Text(link));
  return g_host.openLinkResult;
}

// ----------------------------------------------------------- progress window

void Host_BeginProgress(HostProgressWindow** window, const char* message, int32_t range,
                        int32_t cancellable) {
  Called("Host_BeginProgress");
  *window = nullptr;
  // The caller then holds a null window and must not pass it to Host_SetProgress or
  // Host_EndProgress, which use it unchecked.
  if (!g_host.progressWindowOpens) return;
  auto w = std::make_unique<HostProgressWindow>();
  w->message = Text(message);
  w->range = range;
  w->cancellable = cancellable;
  *window = w.get();
  // The fake owns the window until the next Reset, so a test can read its positions after the
  // engine has ended it.
  g_host.progressWindows.push_back(std::move(w));
}

void Host_SetProgress(HostProgressWindow* window, int32_t position) {
  Called("Host_SetProgress");
  window->positions.push_back(position);
  // The position is already stored, so a value of 3 cancels during the third call for a window.
  // Equality makes that happen once per window, and a window that is not cancellable ignores it.
  if (g_host.cancelAtProgressStep > 0 &&
      static_cast<int32_t>(window->positions.size()) == g_host.cancelAtProgressStep &&
      window->cancellable) {
    Win_CancelProgress();
  }
}

void Host_EndProgress(HostProgressWindow* window) {
  Called("Host_EndProgress");
  window->open = false;
}

// ------------------------------------------------------------ script view bar

HostScriptViewBar* Host_GetScriptViewBar() {
  return g_host.scriptViewBar.get();
}

int32_t Host_IsScriptViewVisible() {
  // The flag alone is not enough: without a bar the view counts as hidden.
  return g_host.scriptViewBar && g_host.scriptViewVisible ? 1 : 0;
}

void Host_ShowScriptView(int32_t show) {
  Called("Host_ShowScriptView");
  if (!g_host.scriptViewBar) return;
  g_host.scriptViewVisible = show != 0;
  // Called after the flag is set, so a desktop that reads the state back sees the new one.
  if (g_host.scriptViewBar->desktop) g_host.scriptViewBar->desktop("Host_ShowScriptView", show, 0);
}

void Host_SetScriptViewTitle(const char* text) {
  Called("Host_SetScriptViewTitle");
  if (g_host.scriptViewBar) g_host.scriptViewBar->title = Text(text);
}

void Host_SetScriptViewContent(int32_t stepCount, const char* comment) {
  Called("Host_SetScriptViewContent");
  if (!g_host.scriptViewBar) return;
  g_host.scriptViewBar->stepCount = stepCount;
  g_host.scriptViewBar->comment = Text(comment);
  if (g_host.scriptViewBar->desktop) {
    g_host.scriptViewBar->desktop("Host_SetScriptViewContent", stepCount, 0);
  }
}

char* Host_GetScriptComment() {
  if (!g_host.scriptViewBar) return nullptr;
  const std::string& comment = g_host.scriptViewBar->comment;
  // One byte more for the final zero, so an empty comment gives "" and not null. Null means that
  // there is no bar or that the allocation failed. The caller owns the copy.
  auto* copy = static_cast<char*>(Mem_Alloc(comment.size() + 1, 0));
  if (copy) std::memcpy(copy, comment.c_str(), comment.size() + 1);
  return copy;
}

void Host_RefreshScriptStatus() {
  Called("Host_RefreshScriptStatus");
  if (g_host.scriptViewBar && g_host.scriptViewBar->desktop) {
    g_host.scriptViewBar->desktop("Host_RefreshScriptStatus", 0, 0);
  }
}

void Host_UpdateScriptSteps(int32_t stepCount, int32_t row) {
  Called("Host_UpdateScriptSteps");
  if (!g_host.scriptViewBar) return;
  // A count of 0 means no change: after 5, a call with 0 and row 2 leaves 5 but still passes 0 and
  // 2 on to the desktop.
  if (stepCount) g_host.scriptViewBar->stepCount = stepCount;
  if (g_host.scriptViewBar->desktop) {
    g_host.scriptViewBar->desktop("Host_UpdateScriptSteps", stepCount, row);
  }
}

// --------------------------------------------------------- command executors

void Host_CmdCloseWindow() {
  Called("Host_CmdCloseWindow");
}
void Host_CmdArcInterior() {
  Called("Host_CmdArcInterior");
}

// ---------------------------------------------------- interface update groups

// ------------------------------------------- interaction layer, for the pages

void Toolbox_DropCustomToolEntry() {
  Called("Toolbox_DropCustomToolEntry");
}
