// The Preferences sheet's engine side: a working copy of the program's
// preferences, the six pages' bound fields built from it, the live apply
// that keeps the System page's units in step with the Units page, Reset
// all, the commit on OK (to the current sketch, to new sketches or to both)
// and the deferred reopening on the System page that the font table asks
// for when no symbol font can be chosen.
//
// Rules: the page records live within one PrefSheet_Run; the module owns
// them (engine allocator) and frees them. The document pages (Units, Colour,
// Text) are always shown, the application pages (Export, Sampling, System)
// only in the advanced sheet. Only the remembered page outlives a run. Values
// typed into the System page are bounded before they are stored; the
// restart alert for the resolution comes only for a real change.
#pragma once

#include <cstdint>

#include "engine/base/prefs.h"
#include "platform/bound_field.h"

struct ColorPalette;

enum PrefPageType : int32_t {
  kPrefPageUnits = 0,
  kPrefPageColor = 1,
  kPrefPageText = 2,
  kPrefPageExport = 3,
  kPrefPageSample = 4,
  kPrefPageSystem = 5,
  kPrefPageCount = 6,
};
constexpr int32_t kPrefFirstAppPage = kPrefPageExport;
// Page ids (help topics) are the page type plus this.
constexpr int32_t kPrefPageIdBase = 21;
constexpr int32_t kDialogPreferences = 5;
constexpr int32_t kPrefHelpTopic = 20;

// Units page fields.
enum : int32_t {
  kPrefUnitDistance = 0,
  kPrefUnitDistancePrecision = 1,
  kPrefUnitAngle = 2,
  kPrefUnitAnglePrecision = 3,
  kPrefUnitOtherPrecision = 4,
  kPrefUnitFieldCount = 5,
};
// Colour page fields.
enum : int32_t {
  kPrefColorFade = 0,       // trace fading on
  kPrefColorFadeSpeed = 1,  // the slider, 0..15
  kPrefColorAutoUpdate = 2,
  kPrefColorFirst = 3,  // colours 0..8 of the document
  kPrefColorCount = 9,
  kPrefColorSwatchCount = 8,  // colour 8 has no swatch
  kPrefColorFieldCount = 12,
};
// Text page fields.
enum : int32_t {
  kPrefTextLabelMeasured = 0,
  kPrefTextLabelPoints = 1,
  kPrefTextPalette = 2,
  kPrefTextFieldCount = 3,
};
// Export page fields.
enum : int32_t {
  kPrefExportArrows = 0,
  kPrefExportQuality = 1,
  kPrefExportClipboardScale = 2,
  kPrefExportFieldCount = 3,
};
// Sampling page fields.
enum : int32_t {
  kPrefSampleLocus = 0,
  kPrefSamplePlot = 1,
  kPrefSampleMax = 2,
  kPrefSampleIterations = 3,
  kPrefSampleFieldCount = 4,
};
constexpr int32_t kPrefSampleMinimum = 10;
constexpr int32_t kPrefSampleCeiling = 200000;
// System page fields.
enum : int32_t {
  kPrefSysSpeed = 0,  // in the page unit per second
  kPrefSysSpeedUnit = 1,
  kPrefSysResolution = 2,  // pixels per the page unit (pixels counted as inches)
  kPrefSysResolutionUnit = 3,
  kPrefSysFont = 4,
  kPrefSysPalette = 5,  // a copy of the colour-menu palette
  kPrefSysSmooth = 6,
  kPrefSysFieldCount = 7,
};
// Bounds of the System page's reals (in the page unit).
constexpr double kPrefSpeedMin = 1, kPrefSpeedMax = 500;
constexpr double kPrefResolutionMin = 5, kPrefResolutionMax = 500;
constexpr int32_t kPrefTextCapacity = 256;

// Apply scopes.
enum : int32_t {
  kPrefScopeCurrent = 0,
  kPrefScopeNew = 1,
  kPrefScopeBoth = 2,
};
// Run modes.
enum : int32_t {
  kPrefModePlain = 0,
  kPrefModeAdvanced = 1,
  kPrefModeSystem = 2,  // advanced, opening on the System page
};

struct PrefSheetRecord {
  BoundField* pages[kPrefPageCount];  // null: the page is not shown
  int32_t page;                       // the page to open on; after the run, the last one
};
extern PrefSheetRecord g_PrefSheet;

// Runs the sheet and applies the result; 1 for OK. Executor of the
// Preferences command (argument 1: the advanced sheet).
int32_t PrefSheet_Run(int32_t mode);
int32_t PrefSheet_LiveApply(void* record);
// Default preferences into the open sheet; answers 1 (reload the pages).
int32_t PrefSheet_ResetAll(void* record);
// Reopens the advanced sheet on the System page once a sketch is open,
// after alert 139 when asked.
void PrefSheet_ReopenLater(int32_t showMissingFontAlert);
// Whether a reopening is pending: -1 none, else its alert flag.
int32_t PrefSheet_ReopenPending();
// The runner's steps; 0 when memory ran out.
int32_t PrefSheet_BuildPageRecords(int32_t mode);
void PrefSheet_FinishPageRecords(int32_t ok);
void PrefSheet_FreePageRecords();
int32_t PrefSheet_PageFieldCount(int32_t page);
// Back to the state of a fresh start: the Units page remembered, no
// reopening pending.
void PrefSheet_Reset();

// The working copy and the scope, as the pages see them.
Preferences* PrefSheet_Working();
int32_t PrefSheet_Scope();
void PrefSheet_SetScope(int32_t scope);
// The scope check boxes: what they show (current, new) and what they read.
void PrefSheet_ScopeToChecks(int32_t scope, int32_t* current, int32_t* newSketches);
int32_t PrefSheet_ChecksToScope(int32_t current, int32_t newSketches);
// The symbol font list: records 1 .. n - 1 of the font table as items 0 ..
// n - 2; the item to select for the face (the face's own record, else a
// symbol font named "Symbol", else the first symbol font, else 0).
int32_t PrefSheet_SymbolFontItem(const char* face);

// The colour chooser's 16 custom colours from a palette: its colours (at
// most 16), the boxes beyond its count white; answers how many came from it.
uint32_t PrefSheet_CustomColorsFrom(const ColorPalette* palette, uint32_t custom[16]);
// Back into the palette: only as many as it holds (at most 16).
void PrefSheet_CustomColorsTo(ColorPalette* palette, const uint32_t custom[16]);
