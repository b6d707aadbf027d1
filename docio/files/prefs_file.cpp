/*
 * Moves the global preferences between memory and a run of tagged records, and decides where on
 * disk that run is kept. Loading goes from Prefs_LoadFile to Prefs_ReadFile, which hands each
 * record to the document or the application reader by its tag. Saving goes from Prefs_SaveFile to
 * Prefs_WriteFile, into a temporary file first. The chosen path is file-level state, so
 * Prefs_SetFilePath must run before a load or save that should use it. Single records are checked
 * as they arrive, while limits that tie fields together wait for Prefs_Validate at the end.
 */
#include "docio/files/prefs_file.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "docio/codec.h"
#include "docio/files/prefs_records.h"
#include "docio/record.h"
#include "docio/safe_save.h"
#include "platform/colors.h"
#include "platform/cp1253.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/metrics.h"
#include "platform/host.h"
#include "platform/resource.h"

namespace {

constexpr uint32_t kStrPrefsFileName = 1378;
constexpr char kConfigFolder[] = "Trivarium";
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr int32_t kSamplesMinimum = 12;
constexpr uint32_t kStyleRecordFixed = 24;  // slot, 0, ten style fields
constexpr uint32_t kStyleRefLimit = 248;    // padded font references from here on are not stored
constexpr uint32_t kAppRecordLimit = 1024;  // no application record is longer
constexpr uint32_t kPaletteLimit = 16;

// "" none; empty string with g_pathSet false: the default.
std::string g_path;
bool g_pathSet = false;

ErrorCode WriteLong(StreamHandle h, int32_t value, uint32_t tag) {
  return Prefs_WriteLong(h, value, tag);
}

ErrorCode WriteStyle(StreamHandle h, int32_t slot, const TextStyle* style) {
  uint8_t body[kStyleRecordFixed + kStyleRefLimit + 4] = {};
  const int32_t answer = Font_GetStoredRef(nullptr, style->font);
  // The stored reference is the flags, face and NUL: two bytes fewer than
  // the answer counts.
  const uint32_t ref = answer >= 5 ? static_cast<uint32_t>(answer - 2) : 0;
  // Rounds up to even. An answer of 13 gives a reference of 11 bytes, padded to 12, and a record
  // of 24 + 12 + 4 = 40 bytes.
  const uint32_t padded = (ref + 1) & ~1u;
  // Leaving the style out counts as success. On reading, that slot then keeps the style it had
  // before.
  if (padded >= kStyleRefLimit) return kErrNone;
  Codec_PutU16(body, static_cast<uint16_t>(slot));
  for (int32_t f = 0; f < 10; ++f) {
    // Only the low 16 bits are kept. The reader extends the sign again, so -1 travels as 0xFFFF
    // and comes back as -1.
    Codec_PutU16(body + 4 + 2 * f, static_cast<uint16_t>(TextStyle_Get(style, f)));
  }
  if (ref) Font_GetStoredRef(body + kStyleRecordFixed, style->font);
  const uint32_t length = kStyleRecordFixed + padded + 4;
  return Stream_WriteRecord(h, length, kTagPrefTextStyle, body);
}

// What a read that stopped says of the file: the stream's own failure (other
// than its end) is a file that cannot be read, anything else damage.
ErrorCode Unread(StreamHandle h) {
  const ErrorCode stream = Stream_Status(h);
  return stream != kErrNone && stream != kErrEndOfStream ? kErrPrefsUnreadable : kErrPrefsReset;
}

}  // namespace

void Prefs_Validate(Preferences* p) {
  p->pixelsPerUnit[0] = 1.0;
  // Index 0 is pixels, 1 centimetres, 2 inches. A resolution of 96 gives about 37.8 pixels per
  // centimetre.
  p->pixelsPerUnit[1] = p->resolution * kInchesPerCentimetre;
  p->pixelsPerUnit[2] = p->resolution;
  // Must come before the clamping below, which uses it as the upper bound. With a maximum left at
  // 5, a count of 20 would come out as 5, under the minimum of 12.
  if (p->maxSamples < kSamplesMinimum) p->maxSamples = kSamplesMinimum;
  auto clamp = [&](int32_t v) {
    return v < kSamplesMinimum ? kSamplesMinimum : v > p->maxSamples ? p->maxSamples : v;
  };
  p->locusSamples = clamp(p->locusSamples);
  p->plotSamples = clamp(p->plotSamples);
  // Takes no record, so its effect reaches beyond p: validating a local copy, as Prefs_ReadFile
  // does, sets it as well.
  Prefs_SetDefaultLineWeight(1);
}

void Prefs_SetDefaults(Preferences* p, int32_t) {
  Prefs_SetMinimalDefaults(p, Host_GetWindowColor());
  Prefs_Validate(p);
  Win_GetScreenDpi(p);
  // Repeated because the pixels per unit worked out above used the resolution from before the
  // screen was asked.
  Prefs_Validate(p);
  // This field, not resolution, is the one Prefs_WriteAppRecords stores.
  p->storedResolution = p->resolution;
}

void Prefs_SetFilePath(const char* path) {
  // Null and "" both leave g_path empty, so only this flag tells the default path from no file at
  // all.
  g_pathSet = path != nullptr;
  g_path = path ? path : "";
}

int32_t Prefs_GetFilePath(char* out, size_t size) {
  std::string path = g_path;
  // The default is worked out on each call and never kept in g_path. With HOME=/home/u and no
  // XDG_CONFIG_HOME it is /home/u/.config/Trivarium/ and the name from the resources. A variable
  // set to nothing counts as not set.
  if (!g_pathSet) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config) {
      folder = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      folder = std::string(home) + "/.config";
    }
    if (folder.empty()) return 0;
    char name[kStreamPathSize] = {};
    Res_LoadString(kStrPrefsFileName, name, sizeof name);
    if (!name[0]) return 0;
    // The resource text is in code page 1253, so it is converted before it joins the path.
    path = folder + "/" + kConfigFolder + "/" + Cp1253_ToUtf8String(name);
  }
  // The size includes the closing zero: a path of 255 bytes needs 256. One that does not fit gives
  // 0 and leaves out untouched, never a shortened path.
  if (path.empty() || path.size() + 1 > size) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

ErrorCode Prefs_WriteAppRecords(StreamHandle h, const Preferences* p, const ColorPalette* palette) {
  ErrorCode status = kErrNone;
  // Folds each write's status into the running one. A true answer ends the writing there, and the
  // caller gets what was gathered so far.
  auto step = [&](ErrorCode code) { return Rec_KeepWorstStatus(&status, code) != 0; };
  if (step(Prefs_WriteWord(h, p->slowBackgroundRedraw ? 1 : 0, kTagPrefSlowRedraw))) return status;
  uint8_t speed[8];
  Codec_PutF64(speed, p->normalSpeed);
  if (step(Stream_WriteRecord(h, 8, kTagPrefNormalSpeed, speed))) return status;
  if (step(Prefs_WriteWord(h, p->storedResolution, kTagPrefResolution))) return status;
  for (int32_t i = 0; i < kPrefsTextStyleCount; ++i) {
    if (step(WriteStyle(h, i, &p->defaultTextStyles[i]))) return status;
  }
  if (step(WriteLong(h, p->locusSamples, kTagPrefLocusSamples))) return status;
  if (step(WriteLong(h, p->plotSamples, kTagPrefPlotSamples))) return status;
  if (step(WriteLong(h, p->maxSamples, kTagPrefMaxSamples))) return status;
  if (step(WriteLong(h, p->maxIterationSamples, kTagPrefIterationSamples))) return status;
  if (palette) {
    // The cap keeps the colours inside body. A palette of 20 is stored as its first 16, in a
    // record of 4 + 64 = 68 bytes.
    const uint32_t count = palette->count > kPaletteLimit ? kPaletteLimit : palette->count;
    uint8_t body[4 + 4 * kPaletteLimit] = {};
    Codec_PutU32(body, count);
    for (uint32_t i = 0; i < count; ++i) {
      const ColorRef c = palette->colors[i];
      // Red is the lowest byte of a colour, so 0x332211 is stored as 11 22 33. The fourth byte
      // stays zero from the initialisation.
      body[4 + 4 * i] = static_cast<uint8_t>(c);
      body[5 + 4 * i] = static_cast<uint8_t>(c >> 8);
      body[6 + 4 * i] = static_cast<uint8_t>(c >> 16);
    }
    if (step(Stream_WriteRecord(h, 4 + 4 * count, kTagPrefPalette, body))) return status;
  }
  if (step(Prefs_WriteWord(h, p->exportArrows ? 1 : 0, kTagPrefExportArrows))) return status;
  if (step(Prefs_WriteWord(h, p->exportQuality, kTagPrefExportQuality))) return status;
  if (step(Prefs_WriteWord(h, p->clipboardScale, kTagPrefClipboardScale))) return status;
  if (step(Prefs_WriteWord(h, p->smoothGraphics, kTagPrefSmoothGraphics))) return status;
  char face[kPrefsFaceSize] = {};
  // Cut to the field, which keeps its closing zero.
  std::memcpy(face, p->symbolFont, strnlen(p->symbolFont, kPrefsFaceSize - 1));
  if (step(Stream_WriteRecord(h, kPrefsFaceSize, kTagPrefSymbolFont, face))) return status;
  step(WriteLong(h, p->startCount, kTagPrefStartCount));
  return status;
}

ErrorCode Prefs_ReadAppRecord(StreamHandle h, Preferences* p, ColorPalette** palette) {
  // Looks at the tag without taking the record, so that one outside the range is still there for
  // another reader.
  const uint32_t next = Stream_PeekRecordTag(h);
  if (next == 0) return Stream_Status(h) != kErrNone ? Stream_Status(h) : kErrEndOfStream;
  if (next < kTagAppPrefFirst || next > kTagAppPrefLast) return kErrInvalidArgument;
  uint32_t tag = 0, length = 0;
  uint8_t b[kAppRecordLimit] = {};
  const ErrorCode status = Stream_ReadRecordInto(h, &tag, &length, b, kAppRecordLimit);
  // Only a fatal status is handed back. A milder one is dropped here, because Prefs_ReadFile gives
  // up on anything but kErrNone.
  if (Rec_IsFatalStatus(status)) return status;
  if (length > kAppRecordLimit) return kErrNone;  // none of ours: skipped
  // Decoded before the length is checked. Each case that uses word or wide tests for exactly 2 or
  // 4 bytes first, so a record of another size changes nothing.
  const int32_t word = static_cast<int16_t>(Codec_GetU16(b));
  const int32_t wide = Codec_GetI32(b);
  switch (tag) {
    case kTagPrefSlowRedraw:
      if (length == 2) p->slowBackgroundRedraw = word != 0;
      break;
    case kTagPrefExportArrows:
      if (length == 2) p->exportArrows = word != 0;
      break;
    case kTagPrefNormalSpeed:
      if (length == 8) p->normalSpeed = Codec_GetF64(b);
      break;
    case kTagPrefResolution:
      // A stored 40000 reads as -25536 and is ignored, which keeps the pixels per unit above zero.
      if (length == 2 && word > 0) p->resolution = p->storedResolution = word;
      break;
    case kTagPrefTextStyle:
      // 28 bytes is the fixed part plus the closing four, so the unsigned subtractions below
      // cannot wrap.
      if (length > 27 && Codec_GetU16(b) < kPrefsTextStyleCount) {
        TextStyle& style = p->defaultTextStyles[Codec_GetU16(b)];
        for (int32_t f = 0; f < 10; ++f) {
          TextStyle_Put(&style, f, static_cast<int16_t>(Codec_GetU16(b + 4 + 2 * f)));
        }
        // Replaces the font number just read among the ten fields with the one found for the
        // stored reference; 1 stands unless the lookup sets another. A record of 40 bytes passes
        // 12 bytes of reference, one of 28 passes null and 0.
        int32_t font = 1;
        Font_FindStoredRef(&font, length - 4 > kStyleRecordFixed ? b + kStyleRecordFixed : nullptr,
                           length - 4 - kStyleRecordFixed);
        style.font = static_cast<int16_t>(font);
      }
      break;
    case kTagPrefLocusSamples:
      if (length == 4) p->locusSamples = wide;
      break;
    case kTagPrefPlotSamples:
      if (length == 4) p->plotSamples = wide;
      break;
    case kTagPrefMaxSamples:
      if (length == 4) p->maxSamples = wide;
      break;
    case kTagPrefIterationSamples:
      if (length == 4) p->maxIterationSamples = wide;
      break;
    case kTagPrefStartCount:
      if (length == 4) p->startCount = wide < 0 ? 0 : wide;
      break;
    case kTagPrefExportQuality:
      if (length == 2) p->exportQuality = word;
      break;
    case kTagPrefClipboardScale:
      if (length == 2) p->clipboardScale = word;
      break;
    case kTagPrefSmoothGraphics:
      // A negative value keeps the current setting, while 7 becomes 2.
      if (length == 2 && word >= 0) p->smoothGraphics = word > 2 ? 2 : word;
      break;
    case kTagPrefSymbolFont:
      if (length > 0) {
        const uint32_t n = length < kPrefsFaceSize ? length : kPrefsFaceSize;
        // Cleared first so that a shorter name leaves no tail of the old one. The last byte is
        // forced to zero because a record that fills the field may lack its own.
        std::memset(p->symbolFont, 0, kPrefsFaceSize);
        std::memcpy(p->symbolFont, b, n);
        p->symbolFont[kPrefsFaceSize - 1] = 0;
      }
      break;
    case kTagPrefPalette:
      if (length >= 4 && palette) {
        // The count is signed in the file: a negative one holds no colours.
        const int32_t stored = static_cast<int32_t>(Codec_GetU32(b));
        uint32_t count = stored < 0 ? 0 : static_cast<uint32_t>(stored);
        if (count > kPaletteLimit) count = kPaletteLimit;
        // The count is also held to the colours that really came: a count of 16 in a record of 20
        // bytes gives (20 - 4) / 4 = 4.
        if (count > (length - 4) / 4) count = (length - 4) / 4;
        if (count == 0) break;
        // Made before the old palette is freed, so a failed allocation leaves *palette as it was.
        ColorPalette* made = Win_NewPalette(count);
        if (!made) return kErrOutOfMemory;
        for (uint32_t i = 0; i < count; ++i) {
          made->colors[i] = Win_Rgb(b[4 + 4 * i], b[5 + 4 * i], b[6 + 4 * i]);
        }
        // A repeated palette record replaces the earlier one. On entry *palette must therefore be
        // null or a palette that may be freed here.
        if (*palette) Win_FreePalette(*palette);
        *palette = made;
      }
      break;
    default:
      break;
  }
  return kErrNone;
}

ErrorCode Prefs_WriteFile(StreamHandle h, const Preferences* p, const ColorPalette* palette) {
  // Has to come first, since Prefs_ReadFile refuses a stream that begins with any other tag.
  ErrorCode status = Stream_WriteRecord(h, 0, kTagPrefsFirst, nullptr);
  if (Rec_IsFatalStatus(status)) return status;
  if (Rec_KeepWorstStatus(&status, Prefs_WriteDocRecords(h, &p->display))) return status;
  Rec_KeepWorstStatus(&status, Prefs_WriteAppRecords(h, p, palette));
  return status;
}

ErrorCode Prefs_ReadFile(StreamHandle h, Preferences* prefs, ColorPalette** palette) {
  *palette = nullptr;
  uint32_t tag = 0, length = 0;
  uint8_t none[1];
  ErrorCode status = Stream_ReadRecordInto(h, &tag, &length, none, 0);
  if (status != kErrNone || tag != kTagPrefsFirst) return Unread(h);
  // Everything is read into a copy, which replaces the record only whole.
  Preferences p = *prefs;
  for (;;) {
    const uint32_t next = Stream_PeekRecordTag(h);
    if (next == 0) {
      // A tag of 0 means either a proper end or a failed read, and only the stream's status tells
      // them apart.
      if (Stream_Status(h) == kErrEndOfStream) break;
      status = Unread(h);
      break;
    }
    if (next >= kTagDocPrefFirst && next <= kTagDocPrefLast) {
      status = Prefs_ReadDocRecord(h, &p.display);
    } else if (next >= kTagAppPrefFirst && next <= kTagAppPrefLast) {
      // The range includes 20001 itself, so a second opening record is skipped here as an unknown
      // tag.
      status = Prefs_ReadAppRecord(h, &p, palette);
    } else {
      status = kErrPrefsReset;
    }
    if (status != kErrNone) break;
  }
  if (status != kErrNone) {
    if (*palette) Win_FreePalette(*palette);
    *palette = nullptr;
    // Passed on as it is, because it says nothing about the state of the file.
    if (status == kErrOutOfMemory) return status;
    // The stream decides the final code: a foreign tag on a working stream gives kErrPrefsReset, a
    // failed read kErrPrefsUnreadable.
    return status == kErrPrefsUnreadable ? status : Unread(h);
  }
  // Waits for the last record because the sample counts precede their maximum in the file. Clamped
  // on arrival, a count of 500 would be cut by an old maximum of 200 even if the file goes on to
  // raise it to 1000.
  Prefs_Validate(&p);
  *prefs = p;
  return kErrNone;
}

ErrorCode Prefs_LoadFile() {
  char path[kStreamPathSize];
  if (!Prefs_GetFilePath(path, sizeof path)) return kErrNoSuchFile;
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenFileRead(path, &h);
  if (status != kErrNone) {
    if (h) Stream_Close(h, nullptr);
    // There, but not to be opened (permissions, a folder of that name).
    return status == kErrNoSuchFile || status == kErrOutOfMemory ? status : kErrPrefsUnreadable;
  }
  ColorPalette* palette = nullptr;
  status = Prefs_ReadFile(h, &g_Prefs, &palette);
  Stream_Close(h, nullptr);
  if (status != kErrNone) {
    // The failed read left g_Prefs alone, but it may hold earlier settings, so it is reset in
    // full. When the file could not be opened at all, g_Prefs stays as it is.
    Prefs_SetDefaults(&g_Prefs, 1);
    return status;
  }
  if (palette) Win_SetColorPalette(palette);
  return kErrNone;
}

int32_t Prefs_SaveFile() {
  char path[kStreamPathSize];
  if (!Prefs_GetFilePath(path, sizeof path)) return 0;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // With ec given, a failure is not thrown. It shows up when the temporary file cannot be opened.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  if (Stream_OpenTempForWrite(path, temp, &h) != kErrNone) return 0;
  const ErrorCode written = Prefs_WriteFile(h, &g_Prefs, Win_GetColorPalette());
  // The write status is passed on rather than returned at once, since the open stream and the
  // temporary file still have to be dealt with after a failed write.
  return Stream_FinishSafeSave(h, path, temp, written) == kErrNone ? 1 : 0;
}
