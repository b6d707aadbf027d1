// The preferences file: the program's Preferences record as tagged records,
// read at engine start and written when the program is quit through its own
// exit command. It lives in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config, then "Trivarium/" and the file name of
// string 1378), unless a path was given (the command line).
//
// Content (little-endian tagged records; reserved bytes 0):
//   20001  empty, always first
//   10002 ... 10042  the document records (docio/files/prefs_records.h)
//   20002  2  slow background redraw     20003  8  normal speed (double)
//   20004  2  screen resolution (ppi)
//   20013  per default text style slot 0..4: slot (2), 0 (2), the first ten
//          style fields (20; field 0 the font number), the font's stored
//          reference padded to even, 0 (4)
//   20006, 20007, 20008, 20018  4  locus samples, plot samples, maximum
//          samples, maximum iteration samples
//   20012  the colour palette: count (4), then red, green, blue, 0 per colour
//   20014  2  export arrows   20015  2  export quality   20016  2  clipboard
//          picture scale   20020  2  smooth graphics
//   20017  256  symbol font face name
//   20009  4  start counter
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/prefs.h"

struct ColorPalette;

enum : uint32_t {
  kTagPrefsFirst = 20001,
  kTagPrefSlowRedraw = 20002,
  kTagPrefNormalSpeed = 20003,
  kTagPrefResolution = 20004,
  kTagPrefLocusSamples = 20006,
  kTagPrefPlotSamples = 20007,
  kTagPrefMaxSamples = 20008,
  kTagPrefStartCount = 20009,
  kTagPrefPalette = 20012,
  kTagPrefTextStyle = 20013,
  kTagPrefExportArrows = 20014,
  kTagPrefExportQuality = 20015,
  kTagPrefClipboardScale = 20016,
  kTagPrefSymbolFont = 20017,
  kTagPrefIterationSamples = 20018,
  kTagPrefSmoothGraphics = 20020,
};
constexpr uint32_t kTagAppPrefFirst = 20000;
constexpr uint32_t kTagAppPrefLast = 20999;

// Every field to its default (the window colour from the host, the screen's
// resolution), validated.
void Prefs_SetDefaults(Preferences* prefs, int32_t clearPaths);
// Derived fields and limits: pixels per unit from the resolution, at least 12
// maximum samples, locus and plot samples within [12, maximum], line weight 1.
void Prefs_Validate(Preferences* prefs);

// The file's path: null the default in the user's configuration folder, ""
// no preferences file at all (nothing read or written), else that path.
void Prefs_SetFilePath(const char* path);
// The path into out (size bytes); 0 when there is no file to use.
int32_t Prefs_GetFilePath(char* out, size_t size);

// Reads the file into g_Prefs: kErrNone; kErrNoSuchFile when there is none
// (the defaults stay); kErrPrefsUnreadable when it is there but cannot be
// opened or read (permissions, a failing disk) and kErrPrefsReset when it is
// damaged (it does not begin with record 20001, or a record is cut or of a
// tag outside the ranges): the defaults are put back whole. A palette read
// is installed.
ErrorCode Prefs_LoadFile();
// Writes g_Prefs through a temporary file that then replaces the file (the
// folder is made when missing): 1 when written, 0 when the old file was left
// as it was (also when there is no file to use).
int32_t Prefs_SaveFile();

// The records of a whole preferences file on a stream (20001 first).
ErrorCode Prefs_WriteFile(StreamHandle h, const Preferences* prefs, const ColorPalette* palette);
// Reads a whole file from a stream into prefs; a palette, when the file
// holds one, is handed out (Win_FreePalette it). Damage: kErrPrefsReset; a
// stream that fails to read: kErrPrefsUnreadable; prefs untouched.
ErrorCode Prefs_ReadFile(StreamHandle h, Preferences* prefs, ColorPalette** palette);

ErrorCode Prefs_WriteAppRecords(StreamHandle h, const Preferences* prefs,
                                const ColorPalette* palette);
// The next record into the application part; a palette is handed out.
// Tags outside 20000 ... 20999: kErrInvalidArgument, the record unread.
ErrorCode Prefs_ReadAppRecord(StreamHandle h, Preferences* prefs, ColorPalette** palette);
