// The sketch body writer.
#include <cmath>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/files/doc_styles.h"
#include "docio/files/prefs_records.h"
#include "docio/files/sketch_file.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_record.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "platform/progress.h"
#include "text/labels.h"

namespace {

// The value is 1 / 2.54, so a per-inch figure times it gives a per-centimetre one: 96 gives 37.8,
// which lround makes 38.
constexpr double kCentimetresPerInch = 0.39370078740157477;
// Used as a bit mask, so it must stay one less than a power of two.
constexpr int32_t kProgressStride = 63;  // progress is stepped every 64 objects

// What one body's objects are written with.
struct BodyWriter {
  // Borrowed: the functions here seek and write on it but do not close it.
  StreamHandle h;
  Sketch* sketch;
  int32_t isPage;
  int32_t handheld;
  RecContext context;
  // Slot 0 holds null, so that an object's slot equals the number it is first given.
  std::vector<SketchObject*> objects;  // [1..n]
  // Shares its slots with objects; -1 stands where no style index has been filled in.
  std::vector<int32_t> styleIndex;     // [1..n]
  // Advances only for objects that were kept, so it falls behind the slot once one is left out.
  int32_t written;                     // numbers given so far
  ProgressState* progress;
};

// A plain string: its bytes and NUL, padded to even length.
ErrorCode WriteString(StreamHandle h, uint32_t tag, const char* text) {
  const size_t length = std::strlen(text);
  // Too long a text is refused before anything is written, not cut short.
  if (length >= 0xFFFF0) return kErrNotPossible;
  // The rounding leaves one or two zero bytes after the text: "abc" takes 4 bytes with one NUL,
  // "ab" takes 4 with two.
  std::vector<uint8_t> body((length + 2) & ~size_t{1}, 0);
  std::memcpy(body.data(), text, length);
  return Stream_WriteRecord(h, static_cast<uint32_t>(body.size()), tag, body.data());
}

// An out-of-range unit does not fail the write by itself: the fallback is stored and kErrClamped
// is noted in the status. An angle unit of 5 is stored as 0, a distance unit of 5 as 1.
int32_t ClampUnit(int32_t value, int32_t fallback, ErrorCode* status) {
  if (value >= 0 && value <= 2) return value;
  Rec_KeepWorstStatus(status, kErrClamped);
  return fallback;
}

// Writes a record of fixed size, which lets WriteBody call it a second time over the first header
// when the count has changed. Bytes not set below stay zero.
ErrorCode WriteHeader(const BodyWriter& w, int32_t count) {
  const Sketch* s = w.sketch;
  ErrorCode status = kErrNone;
  uint8_t b[kSketchHeaderBytes] = {};
  Codec_PutU16(b + 4, static_cast<uint16_t>(s->visibleRect.left));
  Codec_PutU16(b + 6, static_cast<uint16_t>(s->visibleRect.top));
  // Bytes 8 to 11 depend on the form: the handheld one holds the far corner of the visible
  // rectangle, the other the page id and the snap flag. Without an owner the size is 0 and both
  // corners coincide.
  if (w.handheld) {
    const int32_t width = s->owner ? s->owner->windowWidth : 0;
    const int32_t height = s->owner ? s->owner->windowHeight : 0;
    Codec_PutU16(b + 8, static_cast<uint16_t>(s->visibleRect.left + width));
    Codec_PutU16(b + 10, static_cast<uint16_t>(s->visibleRect.top + height));
  } else {
    Codec_PutU16(b + 8, s->pageId);
    Codec_PutU16(b + 10, s->snapPoints ? 1 : 0);
  }
  Codec_PutU16(b + 16, static_cast<uint16_t>(ClampUnit(s->prefs.angleUnit, 0, &status)));
  Codec_PutU16(b + 18, static_cast<uint16_t>(ClampUnit(s->prefs.distanceUnit, 1, &status)));
  // Fading that is off keeps its magnitude (negative); a running fade is
  // carried by the preference record.
  const int32_t fading = s->prefs.traceFading <= 0 ? s->prefs.traceFading : 0;
  Codec_PutU16(b + 20, static_cast<uint16_t>(fading));
  Codec_PutI32(b + 24, count);
  const uint32_t tag = w.isPage ? kTagPageHeader : kTagToolHeader;
  Rec_KeepWorstStatus(&status, Stream_WriteRecord(w.h, kSketchHeaderBytes, tag, b));
  return status;
}

// The handheld form puts the label counters in a single record; the other form gives each counter
// its own.
ErrorCode WriteLabelStates(const BodyWriter& w) {
  Sketch* s = w.sketch;
  ErrorCode status = kErrNone;
  if (w.handheld) {
    RecordTransfer t{};
    t.source = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(s->labelCounters));
    return SketchFile_WriteConverted(Label_StreamSequenceStates, &t, w.h, kTagHandheldLabelStates,
                                     &w.context);
  }
  // Runs one past the kinds: the last counter has a tag of its own instead of the next one after
  // the kind tags.
  for (int32_t k = 0; k <= kKindCount; ++k) {
    const uint32_t tag =
        k < kKindCount ? kTagSequenceBase + static_cast<uint32_t>(k) : kTagNineteenthSequence;
    RecordTransfer t{};
    t.source =
        Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(&s->labelCounters[k]));
    if (Rec_KeepWorstStatus(&status, SketchFile_WriteConverted(Label_StreamSequenceState, &t, w.h,
                                                               tag, &w.context))) {
      return status;
    }
  }
  return status;
}

// Record 2002: the parents by number; 10 when one of them was left out.
ErrorCode WriteParents(const BodyWriter& w, SketchObject* object) {
  uint16_t count = 0;
  SketchObject** parents = Obj_Parents(object, &count);
  // A 4-byte count, then 4 bytes for each parent: three parents make 16 bytes.
  std::vector<uint8_t> body(4 + 4 * size_t{count});
  Codec_PutU32(body.data(), count);
  for (uint16_t i = 0; i < count; ++i) {
    // For a parent already written the stamp is its final number. A parent that was left out has
    // stamp 0, so its child is left out too, and the loss passes down to later descendants.
    const uint32_t number = parents[i] ? parents[i]->visitStamp : 0;
    if (number == 0) return kErrCannotStore;
    Codec_PutU32(body.data() + 4 + 4 * i, number);
  }
  return Stream_WriteRecord(w.h, static_cast<uint32_t>(body.size()), kTagParents, body.data());
}

// A converter's answer for the written form: a record converter of a kind
// or type that is not built yet answers that it leaves the object unread,
// which here means the object cannot be stored.
ErrorCode StoredStatus(ErrorCode status) {
  return status == kErrDroppedObject ? kErrCannotStore : status;
}

// Writes the records of one object in a fixed order. The number passed in is the slot in
// w.objects, needed for styleIndex; it can differ from the number the object finally gets.
ErrorCode WriteObjectRecords(BodyWriter& w, SketchObject* object, int32_t number) {
  ErrorCode status = kErrNone;
  // True means stop: the object cannot be stored or the failure is fatal. Lesser statuses are
  // remembered and the remaining records still go out.
  auto step = [&](ErrorCode code) {
    Rec_KeepWorstStatus(&status, StoredStatus(code));
    return status == kErrCannotStore || Rec_IsFatalStatus(status);
  };
  const ObjectKind& kind = ObjectKindTable[object->kind];
  const bool native = !w.handheld;
  if (step(SketchFile_WriteObjectRecord(Obj_TransferHeader, object, w.h, kTagObjectHeader,
                                        &w.context))) {
    return status;
  }
  if (object->parents && step(WriteParents(w, object))) return status;
  if (object->data) {
    // Data without a converter makes the whole object unstorable, rather than storing it with its
    // data missing.
    const RecordConverterFn converter = ConstructionTypeTable[object->type].converter;
    if (!converter) return kErrCannotStore;
    if (step(SketchFile_WriteObjectRecord(converter, object, w.h, kTagTypeData, &w.context))) {
      return status;
    }
  }
  if (kind.variableRecord) {
    const uint32_t tag = kTagKindDataBase + static_cast<uint32_t>(kind.fileCode);
    if (step(SketchFile_WriteObjectRecord(kind.variableRecord, object, w.h, tag, &w.context))) {
      return status;
    }
  }
  const bool labelStored = object->label.state >= kLabelStoredState;
  if (labelStored) {
    RecordTransfer t{};
    t.source = Rec_MakeObjectSide(kRecAddrLabel, reinterpret_cast<uintptr_t>(&object->label));
    if (step(SketchFile_WriteConverted(Label_StreamLabelRecord, &t, w.h, kTagLabel, &w.context))) {
      return status;
    }
  }
  if (SketchFile_StoresStyle(object)) {
    const int32_t index = w.styleIndex[static_cast<size_t>(number)];
    const ErrorCode code =
        native ? SketchFile_WriteStyleIndex(w.h, object, index)
               : SketchFile_WriteShortStyle(w.h, SketchFile_ObjectStyle(object), index);
    if (step(code)) return status;
  }
  // Geometry is written here for free objects only.
  if (object->type == kTypeFree && kind.fixedRecord) {
    const uint32_t tag = kTagGeometryBase + static_cast<uint32_t>(kind.fileCode);
    if (step(SketchFile_WriteObjectRecord(kind.fixedRecord, object, w.h, tag, &w.context))) {
      return status;
    }
  }
  // The handheld form of an object ends here, without picture, selectability or end record.
  if (!native) return status;
  if (object->kind == kKindPicture) {
    const ErrorCode code = Render_WritePicture(w.h, Picture_Of(object));
    // A picture whose image cannot be stored leaves its object out, not the
    // whole save; a failing stream fails the save.
    const ErrorCode stream = Stream_Status(w.h);
    // The stream is checked first, so a code that gets past this line belongs to the picture alone
    // and can be lowered to kErrCannotStore.
    if (stream != kErrNone) return stream;
    if (code != kErrNone && step(Rec_IsFatalStatus(code) ? kErrCannotStore : code)) return status;
  }
  if (!object->selectable && step(Stream_WriteRecord(w.h, 0, kTagNotSelectable, nullptr))) {
    return status;
  }
  step(Stream_WriteRecord(w.h, 0, kTagObjectEnd, nullptr));
  return status;
}

// Writes one object or takes it back: on kErrCannotStore the position returns to where the object
// began, and the next records overwrite the partial ones. Other statuses leave the position alone.
ErrorCode WriteObject(BodyWriter& w, SketchObject* object, int32_t slot) {
  uint32_t start = 0;
  ErrorCode status = Stream_Tell(w.h, &start);
  if (status != kErrNone) return status;
  status = WriteObjectRecords(w, object, slot);
  if (status == kErrCannotStore) {
    // What was written of it goes; a stream that cannot go back fails.
    const ErrorCode seek = Stream_Seek(w.h, start, kStreamSeekSet);
    if (seek != kErrNone) return seek;
  }
  return status;
}

// Must run after the object loop of WriteBody, when the stamps are the final numbers and 0 marks
// an object that was left out.
ErrorCode WriteSelection(const BodyWriter& w) {
  Sketch* s = w.sketch;
  ErrorCode status = kErrNone;
  std::vector<uint32_t> numbers;
  // The list may end in null or in kObjUnlinked; following the latter as a pointer would be wrong.
  for (SketchObject* o = s->selection; o && o != kObjUnlinked; o = o->nextSelected) {
    if (o->visitStamp != 0) numbers.push_back(o->visitStamp);
  }
  if (!numbers.empty()) {
    std::vector<uint8_t> body(4 * numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
      // The numbers are stored in reverse list order: a selection linked as 5, 3, 9 is written 9,
      // 3, 5.
      Codec_PutU32(body.data() + 4 * i, numbers[numbers.size() - 1 - i]);
    }
    if (Rec_KeepWorstStatus(&status, Stream_WriteRecord(w.h, static_cast<uint32_t>(body.size()),
                                                        kTagSelection, body.data()))) {
      return status;
    }
  }
  // The handheld header uses the page id's bytes for the rectangle, so a nonzero id gets its own
  // record.
  if (w.handheld && s->pageId != 0) {
    if (Rec_KeepWorstStatus(&status, Prefs_WriteWord(w.h, s->pageId, kTagPageId))) return status;
  }
  SketchObject* axes = s->marks[kSketchCoordSysMark].object;
  // Axes that were left out have no number to refer to, so no record is written for them.
  if (axes && axes->visitStamp != 0) {
    Rec_KeepWorstStatus(
        &status, Prefs_WriteLong(w.h, static_cast<int32_t>(axes->visitStamp), kTagCoordSystem));
  }
  return status;
}

ErrorCode WriteToolGivens(const BodyWriter& w) {
  Sketch* s = w.sketch;
  ErrorCode status = kErrNone;
  // A missing array counts as no givens, whatever the stored count says. The record is still
  // written then, holding just a zero count.
  const int32_t count = s->toolGivens ? s->toolGivenCount : 0;
  std::vector<uint8_t> body(4 + 4 * static_cast<size_t>(count < 0 ? 0 : count));
  Codec_PutU32(body.data(), static_cast<uint32_t>(count < 0 ? 0 : count));
  for (int32_t i = 0; i < count; ++i) {
    const SketchObject* given = s->toolGivens[i].object;
    // A null or left-out given keeps its place as 0, so later givens do not shift: stamps 2, none,
    // 5 are stored as 2, 0, 5.
    Codec_PutU32(body.data() + 4 + 4 * i, given ? given->visitStamp : 0);
  }
  if (Rec_KeepWorstStatus(&status, Stream_WriteRecord(w.h, static_cast<uint32_t>(body.size()),
                                                      kTagToolGivens, body.data()))) {
    return status;
  }
  if (s->toolComment && s->toolComment[0]) {
    Rec_KeepWorstStatus(&status, WriteString(w.h, kTagToolComment, s->toolComment));
  }
  return status;
}

// Writes header, fonts and styles, objects, then the selection or the tool givens, and an end
// record. The header comes first with a provisional count, which is corrected at the end if
// objects were left out.
ErrorCode WriteBody(BodyWriter& w) {
  Sketch* s = w.sketch;
  ErrorCode status = kErrNone;
  auto step = [&](ErrorCode code) { return Rec_KeepWorstStatus(&status, code) != 0; };
  uint32_t start = 0;
  if (step(Stream_Tell(w.h, &start))) return status;
  const int32_t n = static_cast<int32_t>(w.objects.size()) - 1;
  if (step(WriteHeader(w, n))) return status;
  if (s->name && s->name[0] && step(WriteString(w.h, kTagSketchName, s->name))) return status;
  if (w.isPage) {
    if (step(WriteLabelStates(w))) return status;
    if (step(WriteString(w.h, kTagBuildString, kSketchBuildString))) return status;
    const int32_t perCm =
        static_cast<int32_t>(std::lround(g_Prefs.resolution * kCentimetresPerInch));
    if (step(Prefs_WriteLong(w.h, perCm, kTagResolution))) return status;
  }
  // Precedes the objects, whose style records refer to styles by index.
  if (step(DocRec_WriteFontsAndStyles(w.h, w.handheld))) return status;
  if (w.isPage && w.context.docVersion >= 2 && step(Prefs_WriteDocRecords(w.h, &s->prefs))) {
    return status;
  }
  int32_t dropped = 0;
  for (int32_t i = 1; i <= n; ++i) {
    SketchObject* object = w.objects[static_cast<size_t>(i)];
    // With the mask of 63 this steps at objects 64, 128 and so on.
    if (w.progress && (i & kProgressStride) == 0) Win_StepProgress(i, w.progress);
    const ErrorCode code = WriteObject(w, object, i);
    if (code == kErrCannotStore) {
      // Clearing the stamp is what tells WriteParents, WriteSelection and WriteToolGivens that the
      // object is absent.
      object->visitStamp = 0;
      ++dropped;
      // The result is ignored on purpose: one lost object does not end the loop, yet the caller
      // still learns of it from the status.
      Rec_KeepWorstStatus(&status, kErrCannotStore);
      continue;
    }
    // Replaces the slot number with a gapless one. If the second of three objects is left out, the
    // stamps become 1, 0, 2, and references written later use these.
    object->visitStamp = static_cast<uint32_t>(++w.written);
    if (step(code)) return status;
  }
  s->objectCount = n - dropped;
  if (w.isPage) {
    if (step(WriteSelection(w))) return status;
  } else if (step(WriteToolGivens(w))) {
    return status;
  }
  if (step(Stream_WriteRecord(w.h, 0, w.isPage ? kTagPageEnd : kTagToolEnd, nullptr))) {
    return status;
  }
  if (dropped > 0) {
    // The header goes back with the count of what was written.
    uint32_t end = 0;
    if (step(Stream_Tell(w.h, &end))) return status;
    if (step(Stream_Seek(w.h, start, kStreamSeekSet))) return status;
    if (step(WriteHeader(w, n - dropped))) return status;
    // Returns to the end of the body, so that what is written next follows it instead of
    // overwriting its objects.
    step(Stream_Seek(w.h, end, kStreamSeekSet));
  }
  return status;
}

}  // namespace

// Numbers the objects, collects their styles and writes the body. The visit stamps serve as object
// numbers throughout, so nothing else may restamp the objects meanwhile.
ErrorCode SketchFile_WriteSketch(StreamHandle h, Sketch* sketch, int32_t isPage, int32_t handheld,
                                 int32_t markSaved, ProgressState* progress) {
  if (!sketch) return kErrNotPossible;
  DocSketchScope scope(sketch);
  BodyWriter w{};
  w.h = h;
  w.sketch = sketch;
  w.isPage = isPage;
  w.handheld = handheld;
  w.context =
      RecContext{isPage ? kSketchItemPage : kSketchItemTool, handheld ? 1 : 4, handheld ? 1 : 4};
  w.progress = progress;
  w.objects.push_back(nullptr);
  for (SketchObject* o = sketch->firstObject; o; o = o->next) o->visitStamp = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    w.objects.push_back(o);
    o->visitStamp = static_cast<uint32_t>(w.objects.size() - 1);
  }
  const int32_t n = static_cast<int32_t>(w.objects.size()) - 1;
  sketch->objectCount = n;
  // Keeps the counter from being lower than a stamp just given out.
  if (sketch->visitCounter < static_cast<uint32_t>(n))
    sketch->visitCounter = static_cast<uint32_t>(n);
  w.styleIndex.assign(w.objects.size(), -1);
  ErrorCode status = SketchFile_CollectStyles(w.objects.data(), n, w.styleIndex.data());
  if (status == kErrNone) status = WriteBody(w);
  // Reached after a failure as well, so the font references and the transfer buffer are released
  // on each path past the null check.
  SketchFile_EndFontRefs();
  SketchFile_FreeTransferBuffer();
  // Needs a fully clean status: a clamped unit or a left-out object keeps the saved mark where it
  // was.
  if (markSaved && status == kErrNone) sketch->undoSavedDone = sketch->undoNewestDone;
  return status;
}

ErrorCode SketchFile_WritePage(StreamHandle h, Sketch* page, int32_t handheld, int32_t markSaved,
                               ProgressState* progress) {
  // A handheld copy leaves the saved mark alone, even when the caller asks for it.
  return SketchFile_WriteSketch(h, page, 1, handheld, markSaved && !handheld, progress);
}

ErrorCode SketchFile_WriteTool(StreamHandle h, Sketch* tool, ProgressState* progress) {
  return SketchFile_WriteSketch(h, tool, 0, 0, 0, progress);
}
