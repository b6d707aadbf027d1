/*
 * Runs the preferences sheet on a working copy that joins the application's preferences with the
 * current sketch's display settings. PrefSheet_Run builds the page records, shows the dialog with
 * PrefSheet_LiveApply as its callback, finishes the pages and then commits to the preferences, the
 * current sketch or both, as the scope says. Each page has a row in kPrefPageTable whose exchange
 * function loads, applies or discards its fields. The pages share g_working and g_pageUnit, and
 * they must be finished before their records are freed. An idle task can open the sheet later,
 * once a sketch is active.
 */
#include "interact/pref_sheet.h"

#include <cmath>
#include <cstring>

#include "docio/files/prefs_file.h"
#include "engine/base/alert.h"
#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/strings.h"

PrefSheetRecord g_PrefSheet = {};

namespace {

constexpr int32_t kStrGroupDialogs = 17;
// With page unit 0, 1 or 2 the speed uses strings 20 to 22; the resolution adds 1 or 2 to its own
// base and uses 23 or 24.
constexpr int32_t kStrSpeedUnitFirst = 20;       // + the page unit
constexpr int32_t kStrResolutionUnitFirst = 22;  // + the unit, pixels counted as inches
constexpr int32_t kAlertRestartResolution = 137;
constexpr int32_t kAlertRestartFont = 138;
constexpr int32_t kAlertNoSymbolFont = 139;
constexpr int32_t kHighlightClassSelection = 6;
constexpr int32_t kHighlightClassBackground = 7;
constexpr double kSpeedPixelsPerSecond = 187.5;  // what normal speed 1 stands for
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kCentimetresPerInch = 2.54;
constexpr int32_t kReopenPriority = 5;

constexpr int32_t kExportQualities[] = {1, 5, 10};
constexpr int32_t kClipboardScales[] = {1, 2, 4, 8};

// The values under edit. Pages read and write this copy, and g_Prefs stays as it is until
// PrefSheet_Run commits.
Preferences g_working;
int32_t g_scope = kPrefScopeCurrent;
int32_t g_rememberedPage = kPrefPageUnits;
// The unit in which the System page's numbers stand at the moment: 0 pixels, 1 centimetres, 2
// inches. Loading and live conversion keep it in step, since applying converts back from it.
int32_t g_pageUnit = 0;
double g_loadedResolution = 0;  // pixels per inch, as the System page showed it
// The unit and font fields hold pointers to these buffers, so the text must outlive the function
// that loads it.
char g_speedUnitText[kPrefTextCapacity];
char g_resolutionUnitText[kPrefTextCapacity];
char g_fontName[kPrefTextCapacity];
IdleTask g_reopenTask = {};
int32_t g_reopenAlert = 0;

// In number fields p1 is the upper and p2 the lower limit; in text fields p1 is the capacity.
BoundField Field(int32_t type, int32_t p1 = 0, int32_t p2 = 0) {
  BoundField f = {};
  f.type = type;
  f.flags = kFieldEnabled | kFieldShown;
  f.p1 = p1;
  f.p2 = p2;
  return f;
}

int32_t Flag(int32_t v) {
  return v != 0 ? 1 : 0;
}

template <size_t N>
int32_t PositionIn(const int32_t (&list)[N], int32_t value) {
  // A value not in the list answers 0: an export quality of 7 shows as the first entry, and OK
  // then stores 1.
  int32_t position = 0;
  for (size_t i = 0; i < N; ++i) {
    if (list[i] == value) position = static_cast<int32_t>(i);
  }
  return position;
}

template <size_t N>
int32_t EntryAt(const int32_t (&list)[N], int32_t index) {
  if (index < 0) index = 0;
  if (index >= static_cast<int32_t>(N)) index = static_cast<int32_t>(N) - 1;
  return list[index];
}

double Bounded(double v, double low, double high) {
  if (!(v >= low)) return low;  // also NaN
  return v > high ? high : v;
}

// Pixels count as inches where a resolution is shown.
int32_t ResolutionUnit(int32_t unit) {
  return unit == 1 ? 1 : 2;
}

// ------------------------------------------------------------------ defaults

void UnitDefaults(BoundField* f) {
  for (int32_t i = 0; i < kPrefUnitFieldCount; ++i) f[i] = Field(kFieldListIndex2);
}

void ColorDefaults(BoundField* f) {
  f[kPrefColorFade] = Field(kFieldCheckBox);
  f[kPrefColorFadeSpeed] = Field(kFieldInteger, 15, 0);
  f[kPrefColorAutoUpdate] = Field(kFieldCheckBox);
  for (int32_t i = 0; i < kPrefColorCount; ++i) f[kPrefColorFirst + i] = Field(kFieldColor);
}

void TextDefaults(BoundField* f) {
  for (int32_t i = 0; i < kPrefTextFieldCount; ++i) f[i] = Field(kFieldCheckBox);
}

void ExportDefaults(BoundField* f) {
  f[kPrefExportArrows] = Field(kFieldCheckBox);
  f[kPrefExportQuality] = Field(kFieldListIndex2);
  f[kPrefExportClipboardScale] = Field(kFieldListIndex2);
}

void SampleDefaults(BoundField* f) {
  for (int32_t i = 0; i < kPrefSampleFieldCount; ++i) {
    f[i] = Field(kFieldInteger, kPrefSampleCeiling, kPrefSampleMinimum);
  }
}

void SystemDefaults(BoundField* f) {
  f[kPrefSysSpeed] =
      Field(kFieldReal, static_cast<int32_t>(kPrefSpeedMax), static_cast<int32_t>(kPrefSpeedMin));
  f[kPrefSysSpeedUnit] = Field(kFieldText, kPrefTextCapacity);
  f[kPrefSysResolution] = Field(kFieldReal, static_cast<int32_t>(kPrefResolutionMax),
                                static_cast<int32_t>(kPrefResolutionMin));
  f[kPrefSysResolutionUnit] = Field(kFieldText, kPrefTextCapacity);
  f[kPrefSysFont] = Field(kFieldText, kPrefTextCapacity - 1);
  f[kPrefSysPalette] = Field(kFieldHeapBlock);
  f[kPrefSysSmooth] = Field(kFieldListIndex);
}

// ----------------------------------------------------------------- exchanges

enum : int32_t { kLoad = 0, kApply = 1, kDiscard = 2 };

int32_t UnitExchange(int32_t op, BoundField* f) {
  DisplayPrefs& d = g_working.display;
  // The table must keep the order of the page's field indexes, because position alone ties a field
  // to its value.
  int32_t* const values[kPrefUnitFieldCount] = {&d.distanceUnit, &d.precision[0], &d.angleUnit,
                                                &d.precision[1], &d.precision[2]};
  for (int32_t i = 0; i < kPrefUnitFieldCount; ++i) {
    if (op == kLoad) f[i].value.i = *values[i];
    if (op == kApply) *values[i] = f[i].value.i;
  }
  return 0;
}

int32_t ColorExchange(int32_t op, BoundField* f) {
  DisplayPrefs& d = g_working.display;
  if (op == kLoad) {
    f[kPrefColorFade].value.i = d.traceFading > 0 ? 1 : 0;
    // The sign of traceFading tells on from off and its size is the speed reversed: 4 shows as
    // speed 12 ticked, -4 as speed 12 unticked, 0 as speed 9 unticked. The result is held to the
    // field's range of 0 to 15.
    int32_t speed = d.traceFading == 0 ? 9 : 16 - std::abs(d.traceFading);
    f[kPrefColorFadeSpeed].value.i = speed < 0 ? 0 : speed > 15 ? 15 : speed;
    f[kPrefColorAutoUpdate].value.i = Flag(d.autoUpdateColors);
    for (int32_t i = 0; i < kPrefColorCount; ++i) f[kPrefColorFirst + i].value.i = d.colors[i];
  } else if (op == kApply) {
    if (f[kPrefColorFade].value.i == 1) {
      d.traceFading = 16 - f[kPrefColorFadeSpeed].value.i;
    } else {
      // Switched off, the stored size is kept and the speed field is ignored: 4 becomes -4, and
      // switching on later offers speed 12 again.
      d.traceFading = -std::abs(d.traceFading);
    }
    d.autoUpdateColors = f[kPrefColorAutoUpdate].value.i == 1 ? 1 : 0;
    for (int32_t i = 0; i < kPrefColorCount; ++i) {
      d.colors[i] = static_cast<uint32_t>(f[kPrefColorFirst + i].value.i);
    }
  }
  return 0;
}

int32_t TextExchange(int32_t op, BoundField* f) {
  DisplayPrefs& d = g_working.display;
  int32_t* const values[kPrefTextFieldCount] = {&d.labelMeasured, &d.labelNewPoints,
                                                &d.showTextPalette};
  for (int32_t i = 0; i < kPrefTextFieldCount; ++i) {
    if (op == kLoad) f[i].value.i = Flag(*values[i]);
    if (op == kApply) *values[i] = f[i].value.i == 1 ? 1 : 0;
  }
  return 0;
}

int32_t ExportExchange(int32_t op, BoundField* f) {
  Preferences& p = g_working;
  if (op == kLoad) {
    f[kPrefExportArrows].value.i = Flag(p.exportArrows);
    f[kPrefExportQuality].value.i = PositionIn(kExportQualities, p.exportQuality);
    f[kPrefExportClipboardScale].value.i = PositionIn(kClipboardScales, p.clipboardScale);
  } else if (op == kApply) {
    p.exportArrows = f[kPrefExportArrows].value.i == 1 ? 1 : 0;
    p.exportQuality = EntryAt(kExportQualities, f[kPrefExportQuality].value.i);
    p.clipboardScale = EntryAt(kClipboardScales, f[kPrefExportClipboardScale].value.i);
  }
  return 0;
}

int32_t SampleExchange(int32_t op, BoundField* f) {
  Preferences& p = g_working;
  int32_t* const values[kPrefSampleFieldCount] = {&p.locusSamples, &p.plotSamples, &p.maxSamples,
                                                  &p.maxIterationSamples};
  for (int32_t i = 0; i < kPrefSampleFieldCount; ++i) {
    if (op == kLoad) f[i].value.i = *values[i];
    if (op == kApply) *values[i] = f[i].value.i;
  }
  if (op == kLoad) {
    // The locus and plot counts are limited by the maximum on the same page; PrefSheet_LiveApply
    // moves these limits while the user edits it.
    f[kPrefSampleLocus].p1 = p.maxSamples;
    f[kPrefSamplePlot].p1 = p.maxSamples;
    f[kPrefSampleMax].p1 = kPrefSampleCeiling;
    f[kPrefSampleIterations].p1 = kPrefSampleCeiling;
  }
  return 0;
}

void LoadUnitTexts(BoundField* f) {
  Win_LoadGroupStringN(kStrGroupDialogs, kStrSpeedUnitFirst + g_pageUnit, g_speedUnitText,
                       kPrefTextCapacity);
  Win_LoadGroupStringN(kStrGroupDialogs, kStrResolutionUnitFirst + ResolutionUnit(g_pageUnit),
                       g_resolutionUnitText, kPrefTextCapacity);
  f[kPrefSysSpeedUnit].value.p = g_speedUnitText;
  f[kPrefSysResolutionUnit].value.p = g_resolutionUnitText;
}

void FreePaletteCopy(BoundField* f) {
  Win_FreePalette(static_cast<ColorPalette*>(f[kPrefSysPalette].value.p));
  f[kPrefSysPalette].value.p = nullptr;
}

ColorPalette* CopyPalette(const ColorPalette* palette) {
  if (!palette) return nullptr;
  ColorPalette* copy = Win_NewPalette(palette->count);
  if (copy) std::memcpy(copy->colors, palette->colors, palette->count * sizeof(ColorRef));
  return copy;
}

void SystemLoad(BoundField* f) {
  Preferences& p = g_working;
  // A page can be loaded again over the same fields, so the palette copy of an earlier load goes
  // first. The user edits a copy, and the installed palette is replaced when the page is applied.
  FreePaletteCopy(f);
  f[kPrefSysPalette].value.p = CopyPalette(Win_GetColorPalette());
  g_pageUnit = p.display.distanceUnit;
  if (g_pageUnit < 0 || g_pageUnit > 2) g_pageUnit = 0;
  f[kPrefSysSpeed].value.d =
      Geom_ToDistanceUnit(p.normalSpeed * kSpeedPixelsPerSecond, g_pageUnit, p.pixelsPerUnit);
  g_loadedResolution = p.storedResolution;
  // The stored resolution is per inch, so in centimetres 96 shows as about 37.8.
  f[kPrefSysResolution].value.d =
      p.storedResolution * (ResolutionUnit(g_pageUnit) == 1 ? kInchesPerCentimetre : 1.0);
  LoadUnitTexts(f);
  Win_CopyString255(g_fontName, p.symbolFont);
  f[kPrefSysFont].value.p = g_fontName;
  f[kPrefSysSmooth].value.i = p.smoothGraphics;
}

void SystemApply(BoundField* f) {
  Preferences& p = g_working;
  // The typed values are bounded first: a speed or resolution of 0 would
  // stop animations or divide the unit factors by zero.
  const double speed = Bounded(f[kPrefSysSpeed].value.d, kPrefSpeedMin, kPrefSpeedMax);
  // Undoes the conversion of SystemLoad with the unit the page shows now, which may differ from
  // the one it was opened with.
  p.normalSpeed = Geom_FromDistanceUnit(speed, g_pageUnit, p.pixelsPerUnit) / kSpeedPixelsPerSecond;
  double r = Bounded(f[kPrefSysResolution].value.d, kPrefResolutionMin, kPrefResolutionMax);
  if (ResolutionUnit(g_pageUnit) == 1) r *= kCentimetresPerInch;
  // Only a change of what the page showed is stored, and it needs a restart
  // only when it differs from the resolution in force; comparing with the
  // effective value alone would alert again at every later OK.
  if (std::fabs(r - g_loadedResolution) > 1) {
    p.storedResolution = static_cast<int32_t>(r + 0.5);
    g_loadedResolution = p.storedResolution;
    if (p.storedResolution != p.resolution) Alert_Show(kAlertRestartResolution, 1);
  }
  char name[kPrefTextCapacity];
  Win_CopyString255(name, static_cast<const char*>(f[kPrefSysFont].value.p));
  if (std::strcmp(name, p.symbolFont) != 0) {
    Alert_Show(kAlertRestartFont, 1);
    std::memcpy(p.symbolFont, name, sizeof name);
  }
  const int32_t smooth = f[kPrefSysSmooth].value.i;
  // The setting is stored when the call accepts it; otherwise the old one stays.
  if (smooth != p.smoothGraphics && ViewBuf_InvalidateAllViews(smooth)) p.smoothGraphics = smooth;
  if (f[kPrefSysPalette].value.p) {
    // The copy is handed over here, so the field lets go of it; otherwise freeing the page records
    // would free the palette just installed.
    Win_SetColorPalette(static_cast<ColorPalette*>(f[kPrefSysPalette].value.p));
    f[kPrefSysPalette].value.p = nullptr;
  }
}

int32_t SystemExchange(int32_t op, BoundField* f) {
  if (op == kLoad) SystemLoad(f);
  if (op == kApply) SystemApply(f);
  if (op == kDiscard) FreePaletteCopy(f);
  return 0;
}

struct PrefPageRow {
  int32_t fieldCount;
  int32_t (*exchange)(int32_t op, BoundField* fields);
  void (*defaults)(BoundField* fields);
};

// Rows stand in the order of the page numbers, which index this table and g_PrefSheet.pages alike.
const PrefPageRow kPrefPageTable[kPrefPageCount] = {
    {kPrefUnitFieldCount, UnitExchange, UnitDefaults},
    {kPrefColorFieldCount, ColorExchange, ColorDefaults},
    {kPrefTextFieldCount, TextExchange, TextDefaults},
    {kPrefExportFieldCount, ExportExchange, ExportDefaults},
    {kPrefSampleFieldCount, SampleExchange, SampleDefaults},
    {kPrefSysFieldCount, SystemExchange, SystemDefaults},
};

// ------------------------------------------------------------------ commit

void ReapplyHighlightColors(int32_t colorClass) {
  if (colorClass != kHighlightClassSelection && colorClass != kHighlightClassBackground) return;
  ViewContext* context = nullptr;
  if (!g_CurrentSketch || !Host_GetCurrentViewContext(&context)) return;
  Win_ChooseHighlightColors(g_CurrentSketch, context);
  Host_InvalidateCurrentViews();
}

void RestartTraceRedraw(DocContainer*, Sketch* sketch, void*) {
  if (sketch && !Geom_RectIsEmpty(&sketch->traceBounds)) Sketch_StartRedrawTask(sketch);
}

void ApplyToCurrentSketch() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  const DisplayPrefs& w = g_working.display;
  // The comparisons with the old settings must precede the assignment below, which overwrites
  // them. fadingOn is true when the value changed from zero or negative, so -4 to 4 restarts the
  // trace redraw and 4 to 8 does not.
  const bool fadingOn =
      w.traceFading != sketch->prefs.traceFading && sketch->prefs.traceFading <= 0;
  bool changed[kPrefColorCount];
  for (int32_t i = 0; i < kPrefColorCount; ++i) {
    changed[i] = !Win_SameColor(w.colors[i], sketch->prefs.colors[i]);
  }
  sketch->prefs = w;
  for (int32_t i = 0; i < kPrefColorCount; ++i) {
    if (changed[i]) ReapplyHighlightColors(i);
  }
  Sketch_RecomputeAll(1);
  if (fadingOn) Host_ForEachOpenDocument(RestartTraceRedraw, nullptr);
  DocFile_SetModified(g_CurrentContainer, 1);
}

int32_t ReopenTask(IdleTask* task, int32_t finishing) {
  if (!g_ActiveSketch) return finishing ? 0 : 1;  // wait for a sketch
  // The task leaves the list before the alert and the sheet open, so it no longer counts as
  // pending while they are up.
  Idle_RemoveTask(task);
  Sketch* previous = nullptr;
  // The sheet works on the current sketch, so the active one is made current for its duration and
  // the previous one is put back.
  Doc_SetCurrentSketch(g_ActiveSketch, &previous);
  if (g_reopenAlert) Alert_Show(kAlertNoSymbolFont, 0);
  PrefSheet_Run(kPrefModeSystem);
  Doc_SetCurrentSketch(previous, nullptr);
  return 0;
}

}  // namespace

void PrefSheet_Reset() {
  PrefSheet_FreePageRecords();
  g_rememberedPage = kPrefPageUnits;
  g_scope = kPrefScopeCurrent;
  if (Idle_IsListed(&g_reopenTask)) Idle_RemoveTask(&g_reopenTask);
  g_reopenTask = {};
}

int32_t PrefSheet_PageFieldCount(int32_t page) {
  return page >= 0 && page < kPrefPageCount ? kPrefPageTable[page].fieldCount : 0;
}

Preferences* PrefSheet_Working() {
  return &g_working;
}

int32_t PrefSheet_Scope() {
  return g_scope;
}

void PrefSheet_SetScope(int32_t scope) {
  g_scope = scope;
}

void PrefSheet_ScopeToChecks(int32_t scope, int32_t* current, int32_t* newSketches) {
  *current = scope != kPrefScopeNew ? 1 : 0;
  *newSketches = scope != kPrefScopeCurrent ? 1 : 0;
}

int32_t PrefSheet_ChecksToScope(int32_t current, int32_t newSketches) {
  // With neither box ticked the answer is still kPrefScopeNew.
  if (!current) return kPrefScopeNew;
  return newSketches ? kPrefScopeBoth : kPrefScopeCurrent;
}

// Allocates missing pages, loads the pages the mode shows and drops the application pages in plain
// mode. On 0 the pages built so far stay allocated, and PrefSheet_Run releases them.
int32_t PrefSheet_BuildPageRecords(int32_t mode) {
  for (int32_t page = 0; page < kPrefPageCount; ++page) {
    BoundField*& fields = g_PrefSheet.pages[page];
    const PrefPageRow& row = kPrefPageTable[page];
    if (page < kPrefFirstAppPage || mode > kPrefModePlain) {
      // A block that exists is reused, so a reset during the dialog refreshes the same fields in
      // place.
      if (!fields) {
        fields = static_cast<BoundField*>(Mem_Alloc(sizeof(BoundField) * row.fieldCount, 0));
        if (!fields) return 0;
        row.defaults(fields);
      }
      row.exchange(kLoad, fields);
    } else if (fields) {
      Mem_Free(fields);
      fields = nullptr;
    }
  }
  // The remembered page must suit the mode: plain mode falls back from an application page to
  // Units, advanced mode moves from a plain page to Export, and system mode opens at System
  // whatever was remembered.
  if (mode == kPrefModePlain && g_rememberedPage >= kPrefFirstAppPage) {
    g_rememberedPage = kPrefPageUnits;
  } else if (mode == kPrefModeSystem) {
    g_rememberedPage = kPrefPageSystem;
  } else if (mode == kPrefModeAdvanced && g_rememberedPage < kPrefFirstAppPage) {
    g_rememberedPage = kPrefPageExport;
  }
  g_PrefSheet.page = g_rememberedPage;
  return 1;
}

void PrefSheet_FinishPageRecords(int32_t ok) {
  if (g_PrefSheet.page >= 0 && g_PrefSheet.page < kPrefPageCount &&
      g_PrefSheet.pages[g_PrefSheet.page]) {
    g_rememberedPage = g_PrefSheet.page;
  }
  for (int32_t page = kPrefPageCount - 1; page >= 0; --page) {
    if (BoundField* fields = g_PrefSheet.pages[page]) {
      // Discarding has an effect on the System page alone, which frees its palette copy; the other
      // exchanges ignore it.
      kPrefPageTable[page].exchange(ok ? kApply : kDiscard, fields);
    }
  }
}

void PrefSheet_FreePageRecords() {
  // The palette copy hangs on a field of the System page, so it has to go before the block that
  // points to it.
  if (BoundField* system = g_PrefSheet.pages[kPrefPageSystem]) FreePaletteCopy(system);
  for (BoundField*& fields : g_PrefSheet.pages) {
    Mem_Free(fields);
    fields = nullptr;
  }
}

int32_t PrefSheet_Run(int32_t mode) {
  if (!g_CurrentSketch) return 0;
  g_working = g_Prefs;
  g_scope = kPrefScopeCurrent;
  // The sheet shows the sketch's own display settings, not those kept for new sketches.
  g_working.display = g_CurrentSketch->prefs;
  if (!PrefSheet_BuildPageRecords(mode)) {
    PrefSheet_FinishPageRecords(0);
    PrefSheet_FreePageRecords();
    return 0;
  }
  const int32_t ok =
      Host_RunDialog(kDialogPreferences, &g_PrefSheet, PrefSheet_LiveApply, kPrefHelpTopic, 0) != 0;
  PrefSheet_FinishPageRecords(ok);
  if (!ok) {
    PrefSheet_FreePageRecords();
    return 0;
  }
  // Scope new or both replaces the preferences whole. With scope current, the modes that show
  // application pages store those but put the old display settings back, and plain mode leaves
  // g_Prefs alone.
  if (g_scope == kPrefScopeNew || g_scope == kPrefScopeBoth) {
    g_Prefs = g_working;
  } else if (mode != kPrefModePlain) {
    const DisplayPrefs kept = g_Prefs.display;
    g_Prefs = g_working;
    g_Prefs.display = kept;
  }
  if (g_scope != kPrefScopeNew) ApplyToCurrentSketch();
  PrefSheet_FreePageRecords();
  return 1;
}

int32_t PrefSheet_LiveApply(void* record) {
  auto* r = static_cast<PrefSheetRecord*>(record);
  if (BoundField* sample = r->pages[kPrefPageSample]) {
    sample[kPrefSampleLocus].p1 = sample[kPrefSampleMax].value.i;
    sample[kPrefSamplePlot].p1 = sample[kPrefSampleMax].value.i;
  }
  BoundField* system = r->pages[kPrefPageSystem];
  BoundField* units = r->pages[kPrefPageUnits];
  // A new distance unit converts the numbers now on the System page, because reloading them from
  // g_working would lose what was typed. The resolution is divided by the old unit's pixels and
  // multiplied by the new one's, so 96 per inch becomes about 37.8 per centimetre when the two
  // stand in the ratio 2.54 to 1.
  if (system && units && units[kPrefUnitDistance].value.i != g_pageUnit) {
    const int32_t to = units[kPrefUnitDistance].value.i;
    const double* ppu = g_working.pixelsPerUnit;
    system[kPrefSysSpeed].value.d = Geom_ToDistanceUnit(
        Geom_FromDistanceUnit(system[kPrefSysSpeed].value.d, g_pageUnit, ppu), to, ppu);
    system[kPrefSysResolution].value.d = system[kPrefSysResolution].value.d /
                                         ppu[ResolutionUnit(g_pageUnit)] * ppu[ResolutionUnit(to)];
    g_pageUnit = to < 0 || to > 2 ? 0 : to;
    LoadUnitTexts(system);
  }
  return 0;
}

int32_t PrefSheet_ResetAll(void* record) {
  auto* r = static_cast<PrefSheetRecord*>(record);
  const bool advanced = r->pages[kPrefPageSystem] != nullptr;
  const int32_t page = r->page;
  // Discarding frees the palette copy before the pages are loaded anew from the defaults. The
  // record passed in is expected to be g_PrefSheet, because finishing and building work on that
  // global.
  PrefSheet_FinishPageRecords(0);
  Prefs_SetDefaults(&g_working, 0);
  // With this scope, OK carries the reset to the current sketch as well as to the preferences.
  g_scope = kPrefScopeBoth;
  PrefSheet_BuildPageRecords(advanced ? kPrefModeAdvanced : kPrefModePlain);
  r->page = page;  // the sheet stays on the page it shows
  if (BoundField* system = r->pages[kPrefPageSystem]; system && system[kPrefSysPalette].value.p) {
    // The reload copied the palette in force; a reset shows the default one instead.
    FreePaletteCopy(system);
    system[kPrefSysPalette].value.p = Win_NewDefaultPalette();
  }
  return 1;
}

void PrefSheet_ReopenLater(int32_t showMissingFontAlert) {
  g_reopenAlert = showMissingFontAlert;
  Idle_AddTask(&g_reopenTask, ReopenTask, kReopenPriority);
}

int32_t PrefSheet_ReopenPending() {
  // An answer of -1 means that nothing is pending; otherwise it is the alert choice given to
  // PrefSheet_ReopenLater.
  return Idle_IsListed(&g_reopenTask) ? g_reopenAlert : -1;
}

int32_t PrefSheet_SymbolFontItem(const char* face) {
  const int32_t n = Font_Count();
  int32_t own = 0, named = 0, first = 0;
  char symbol[kPrefTextCapacity] = "Symbol";
  // Walking down lets the lowest matching index win, and 0 can mean not found because record 0 is
  // left out. The exact face is preferred, then a symbol font named Symbol, then the first symbol
  // font. Record 5 answers item 4, since the items start at record 1.
  for (int32_t i = n - 1; i >= 1; --i) {
    const FontRecord* r = Font_Record(i);
    const bool isSymbol = (r->flags & kFontSymbol) != 0;
    if (face && std::strcmp(r->face, face) == 0) own = i;
    if (isSymbol && std::strcmp(r->face, symbol) == 0) named = i;
    if (isSymbol) first = i;
  }
  const int32_t chosen = own ? own : named ? named : first;
  return chosen > 0 ? chosen - 1 : 0;
}

uint32_t PrefSheet_CustomColorsFrom(const ColorPalette* palette, uint32_t custom[16]) {
  const uint32_t count = palette ? (palette->count < 16 ? palette->count : 16) : 0;
  // Slots past the palette's end are filled with white; the count returned tells how many came
  // from the palette.
  for (uint32_t i = 0; i < 16; ++i) custom[i] = i < count ? palette->colors[i] : 0xFFFFFF;
  return count;
}

void PrefSheet_CustomColorsTo(ColorPalette* palette, const uint32_t custom[16]) {
  if (!palette) return;
  const uint32_t count = palette->count < 16 ? palette->count : 16;
  // Palette entries past the sixteenth keep their colors.
  for (uint32_t i = 0; i < count; ++i) palette->colors[i] = custom[i];
}
