// The Preferences sheet's page templates, one per page type of the sheet's
// controller (interact/pref_sheet.h), and the ids of their controls.
#pragma once

#include <cstdint>

#include "resources/dialog_templates.h"

enum : uint16_t {
  kPrefTemplateUnits = 175,
  kPrefTemplateColor = 191,
  kPrefTemplateText = 174,
  kPrefTemplateExport = 239,
  kPrefTemplateSample = 238,
  kPrefTemplateSystem = 225,
};

// Controls.
enum : unsigned {
  kPrefCtlSwatchFirst = 1008,  // 1008 .. 1015: colours 0 .. 7
  kPrefCtlSwatchLast = 1015,
  kPrefCtlLabelMeasured = 1105,
  kPrefCtlLabelPoints = 1106,
  kPrefCtlDistancePrecision = 1108,
  kPrefCtlDistanceUnit = 1110,
  kPrefCtlAngleUnit = 1111,
  kPrefCtlAnglePrecision = 1112,
  kPrefCtlOtherPrecision = 1115,
  kPrefCtlFirstCheck = 1159,  // fading, the text palette, export arrows by page
  kPrefCtlFadeSlider = 1166,
  kPrefCtlSpeed = 1252,
  kPrefCtlResolution = 1253,
  kPrefCtlSpeedUnit = 1254,
  kPrefCtlResolutionUnit = 1255,
  kPrefCtlLocusSamples = 1256,
  kPrefCtlPlotSamples = 1257,
  kPrefCtlMaxSamples = 1258,
  kPrefCtlIterationSamples = 1259,
  kPrefCtlResetAll = 1260,
  kPrefCtlAutoUpdate = 1261,
  kPrefCtlEditColorMenu = 1262,
  kPrefCtlScopeCurrent = 1263,
  kPrefCtlScopeNew = 1264,
  kPrefCtlExportQuality = 1279,
  kPrefCtlClipboardScale = 1280,  // the Export page
  kPrefCtlSymbolFont = 1280,      // the System page
  kPrefCtlSmooth = 1281,
  kPrefCtlSmoothLabel = 1375,
  kPrefCtlFontLabel = 1377,
  kPrefCtlResolutionLabel = 1378,
};

// The template of a page type (0 .. 5), or null.
const DlgTemplate* Pref_PageTemplate(int32_t pageType);
