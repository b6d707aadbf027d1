/*
 * Stores a document container as four magic bytes, a header record, then pages, tools and menus as
 * items, and a closing record. An item is a prologue, a body and an end record; the prologue tells
 * a reader that does not know the item's kind or version what to do with it. Reading goes from
 * DocFile_OpenFile through DocFile_Read to ReadBody, which takes the number of items from the
 * header and sends each to the reader for its kind. Along both paths Rec_KeepWorstStatus gathers
 * one status: warnings let the work go on, fatal codes end it.
 */
#include "docio/files/doc_file.h"

#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/files/sketch_file.h"
#include "docio/record.h"
#include "docio/safe_save.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/button_hooks.h"
#include "engine/model/interact_hooks.h"
#include "platform/host.h"
#include "platform/progress.h"
#include "platform/strings.h"
#include "text/charset.h"

namespace {

// The array also holds a terminating NUL, so code that writes or compares the magic gives the
// length 4 itself.
constexpr char kMagic[] = "TRV4";
// The writer cuts longer messages to this length, and the reader calls a longer one damage, so
// both sides must use the same limit.
constexpr uint32_t kMessageLimit = 255;
constexpr int32_t kUiGroupDocument = 4;
constexpr int16_t kWindowMinimum = 50;
// A menu record is the bytes of a menu description.
constexpr uint32_t kMenuRecordLimit = 1u << 24;
// Size of the stack buffer a prologue is read into. The largest one written here is 16 + 3 * 258 =
// 790 bytes, with three messages of 255 characters.
constexpr uint32_t kPrologueLimit = 4096;
// Documents up to this size are read into memory at once, larger ones from
// the file as they go.
constexpr uint32_t kDocInMemoryLimit = 256u << 20;

// Items of string group 9.
enum : int32_t {
  kMsgPageNewer = 29,
  kMsgPageMayLose = 30,
  kMsgToolNewer = 31,
  kMsgToolMayFail = 32,
  kMsgMenusUnavailable = 67,
  kMsgMenusCannotOpen = 68,
  kMsgMenusMayFail = 69,
};
constexpr int32_t kStrFileMessages = 9;

// This program's version and oldest readable version of each item kind (0:
// not read).
const int32_t kItemVersion[kDocItemKindCount] = {4, 4, 4, 1, 0};

// Wraps the array so that a text can be returned by value. The writers keep these as locals
// because their message arrays point into them until the prologue is written.
struct GroupText {
  char text[kGroupStringSize];
};

GroupText Message(int32_t item) {
  GroupText t{};
  if (item > 0) Win_LoadGroupString(kStrFileMessages, item, t.text);
  return t;
}

// A counted string: {length 16 bits, bytes, NUL}, padded to even.
void PutCounted(std::vector<uint8_t>* out, const char* text) {
  // A null text is stored as an empty one.
  size_t n = text ? std::strlen(text) : 0;
  if (n > kMessageLimit) n = kMessageLimit;
  const size_t at = out->size();
  // Two length bytes, the text and a NUL, rounded up to even: 5 characters take 8 bytes, and an
  // empty text takes 4. The zero fill supplies the NUL and the padding. DocRec_ReadItemPrologue
  // steps with the same formula, so the two must change together.
  out->resize(at + ((n + 3 + 1) & ~size_t{1}), 0);
  Codec_PutU16(out->data() + at, static_cast<uint16_t>(n));
  if (n) std::memcpy(out->data() + at + 2, text, n);
}

// Passes over one whole record by its padded length, without looking inside the body. The stream
// must stand at the start of a record header.
ErrorCode SkipRecord(StreamHandle h) {
  uint32_t tag = 0, length = 0, padded = 0;
  const ErrorCode status = Stream_ReadRecordHeader(h, &tag, &length, &padded);
  if (status != kErrNone) return status;
  return Stream_Seek(h, padded, kStreamSeekRelative);
}

ErrorCode WriteItemEnd(StreamHandle h) {
  return Stream_WriteRecord(h, 0, kTagItemEnd, nullptr);
}

// Menus are kept as the container's extra records.
int32_t MenuCount(DocContainer* c) {
  return c->collections[kDocCollectionExtras].count;
}

ToolList* Tools(DocContainer* c) {
  return static_cast<ToolList*>(c->collections[kDocCollectionTools].items);
}

// Tools that can be written: an unavailable one has no sketch to store.
int32_t StoredToolCount(DocContainer* c) {
  ToolList* list = Tools(c);
  int32_t n = 0;
  for (int32_t i = 0; i < Script_ToolCount(list); ++i) n += list->entries[i].tool ? 1 : 0;
  return n;
}

// What ReadHeader learns and ReadBody acts on. The form is set only for older formats; for the
// current one the four counts add up to the number of items to read.
struct HeaderInfo {
  int32_t form;
  int32_t writerVersion;
  int32_t pages, tools, menus, reserved;
  int32_t currentPage;
  int32_t encoding;
};

// The first bytes of a document of this program or of the older formats:
// "TRV4", "TRVk", "TRVc", or the other platform's two zero bytes and a
// third below 64.
bool KnownMagic(const uint8_t* magic) {
  if (std::memcmp(magic, kMagic, 4) == 0 || std::memcmp(magic, "TRVk", 4) == 0 ||
      std::memcmp(magic, "TRVc", 4) == 0) {
    return true;
  }
  return magic[0] == 0 && magic[1] == 0 && (magic[2] & 0xC0) == 0;
}

ErrorCode CheckMagic(const uint8_t* head, uint32_t n) {
  // The length is tested first, so KnownMagic does not look beyond a head that is too short.
  return n >= kDocMagicBytes && KnownMagic(head) ? kErrNone : kErrNotDocument;
}

// Tells the formats apart by the magic. Older ones return kErrOlderFormat with the form filled in
// and no header record read; for the current format the fields go to info and, for flags and
// window size, straight into the container. A stream that ends inside the magic is no document,
// while other read failures pass through.
ErrorCode ReadHeader(StreamHandle h, DocContainer* c, HeaderInfo* info) {
  *info = HeaderInfo{};
  uint8_t magic[kDocMagicBytes] = {};
  ErrorCode status = Stream_Read(h, magic, kDocMagicBytes);
  if (status == kErrEndOfStream) return kErrNotDocument;
  if (status != kErrNone) return status;
  if (!KnownMagic(magic)) return kErrNotDocument;
  if (std::memcmp(magic, "TRVk", 4) == 0) {
    info->form = kDocFormOlder;
    info->pages = 1;
    info->encoding = kCharsetWindowsWestern;
    return kErrOlderFormat;
  }
  if (std::memcmp(magic, "TRVc", 4) == 0) {
    info->form = kDocFormOlderTool;
    info->tools = 1;
    return kErrOlderFormat;
  }
  if (std::memcmp(magic, kMagic, 4) != 0) {
    uint8_t more[2] = {};
    status = Stream_Read(h, more, 2);
    if (status == kErrEndOfStream) return kErrNotDocument;
    if (status != kErrNone) return status;
    // High byte first, unlike the little-endian codecs: bytes 0 and 11 give version 11. Versions
    // 10 to 12 are accepted for import.
    const int32_t version = (more[0] << 8) | more[1];
    if (version < 10) return kErrTooOld;
    if (version > 12) return kErrOtherVersion;
    info->form = kDocFormOlder;
    info->pages = 1;
    info->encoding = kCharsetMacRoman;
    return kErrOlderFormat;
  }
  uint8_t b[kDocHeaderBytes] = {};
  uint32_t tag = 0;
  status = Stream_ReadRecordInto(h, &tag, nullptr, b, kDocHeaderBytes);
  if (Rec_IsFatalStatus(status)) return status;
  if (tag != kTagDocHeader) return kErrOtherVersion;
  if (status == kErrShortRecord) status = kErrNone;  // missing fields read as 0
  info->writerVersion = Codec_GetU16(b);
  const int32_t oldest = Codec_GetU16(b + 14);
  info->encoding = Codec_GetU16(b + 22);
  // An unknown encoding falls back to 0, so later code gets a value below kCharsetCount.
  if (info->encoding >= kCharsetCount) info->encoding = 0;
  // The writer's own statement of the oldest version that can read the file. It refuses the file,
  // while a mere difference in writer version leaves only a warning in the status.
  if (oldest > kDocVersion) return kErrOtherVersion;
  if (info->writerVersion > kDocVersion) Rec_KeepWorstStatus(&status, kErrLongRecord);
  if (info->writerVersion < kDocVersion) Rec_KeepWorstStatus(&status, kErrOlderWriter);
  info->pages = Codec_GetU16(b + 2);
  info->tools = Codec_GetU16(b + 4);
  info->menus = Codec_GetU16(b + 6);
  info->reserved = Codec_GetU16(b + 8);
  c->flags = static_cast<int16_t>(Codec_GetU16(b + 12));
  info->currentPage = Codec_GetU16(b + 16);
  if (info->writerVersion > 1) {
    // Read as signed, so a stored 0xFFFF becomes -1 and is raised to the minimum like any other
    // size of 50 or less. Files of version 1 leave the container's sizes alone.
    int16_t width = static_cast<int16_t>(Codec_GetU16(b + 18));
    int16_t height = static_cast<int16_t>(Codec_GetU16(b + 20));
    c->windowWidth = width <= kWindowMinimum ? kWindowMinimum : width;
    c->windowHeight = height <= kWindowMinimum ? kWindowMinimum : height;
  }
  return status;
}

// Expects one menu record followed by a menu end record, and leaves the stream before the item end
// record, which ReadBody reads.
ErrorCode ReadMenuItem(StreamHandle h, DocContainer* c) {
  uint32_t tag = 0, length = 0, padded = 0;
  uint32_t position = 0;
  ErrorCode status = Stream_Tell(h, &position);
  if (status == kErrNone) status = Stream_ReadRecordHeader(h, &tag, &length, &padded);
  if (status != kErrNone) return status;
  // The header is looked at on its own so that a wrong tag or a length over 16 MiB is turned down
  // before the body is read. The seek below then goes back, because Stream_ReadRecord wants the
  // header again.
  if (tag != kTagMenuRecord || length > kMenuRecordLimit) return kErrDamaged;
  status = Stream_Seek(h, position, kStreamSeekSet);
  uint8_t* body = nullptr;
  if (status == kErrNone) status = Stream_ReadRecord(h, &tag, &length, &body);
  if (status != kErrNone) return status;
  if (Doc_AddExtraRecord(c, body, length) != 0) return kErrOutOfMemory;
  uint8_t* none = nullptr;
  status = Stream_ReadRecord(h, &tag, &length, &none);
  if (status != kErrNone) return status;
  return tag == kTagMenuEnd ? kErrNone : kErrDamaged;
}

void StepProgress(StreamHandle h, ProgressState* progress) {
  uint32_t position = 0;
  if (progress && Stream_Tell(h, &position) == kErrNone) {
    // Progress counts in steps of 16 bytes, matching the size / 16 total given to
    // Win_BeginProgress: byte 800 of a 1600-byte file is step 50 of 100. The division also makes
    // any 32-bit position fit an int32_t.
    Win_StepProgress(static_cast<int32_t>(position / 16), progress);
  }
}

}  // namespace

// ---- writing

ErrorCode DocRec_WriteItemPrologue(StreamHandle h, int32_t kind, int32_t version, int32_t oldest,
                                   const int32_t actions[3], const char* const messages[3]) {
  // Fixed part: kind at 0, version at 2, oldest reader at 4, the three actions at 6, 8 and 10, and
  // zeros from 12 to 15. The messages follow at 16. Action and message 0 serve a reader that does
  // not know the kind, 1 one that is too old for the item, 2 one that can read it although it is
  // newer.
  std::vector<uint8_t> body(16, 0);
  Codec_PutU16(body.data(), static_cast<uint16_t>(kind));
  Codec_PutU16(body.data() + 2, static_cast<uint16_t>(version));
  Codec_PutU16(body.data() + 4, static_cast<uint16_t>(oldest));
  for (int i = 0; i < 3; ++i)
    Codec_PutU16(body.data() + 6 + 2 * i, static_cast<uint16_t>(actions[i]));
  for (int i = 0; i < 3; ++i) PutCounted(&body, messages[i]);
  return Stream_WriteRecord(h, static_cast<uint32_t>(body.size()), kTagItemPrologue, body.data());
}

// Writes the magic and the header record. Without a container it describes a single page with no
// tools or menus; the handheld form announces no tools or menus either, as DocFile_Write leaves
// them out.
ErrorCode DocFile_WriteHeader(StreamHandle h, DocContainer* c, int32_t handheld) {
  ErrorCode status = Stream_Write(h, kMagic, 4);
  if (status != kErrNone) return status;
  uint8_t b[kDocHeaderBytes] = {};
  const int32_t version = handheld ? kDocHandheldVersion : kDocVersion;
  Codec_PutU16(b, static_cast<uint16_t>(version));
  Codec_PutU16(b + 2, static_cast<uint16_t>(c ? Doc_PageCount(c) : 1));
  // ReadBody loops by these counts, so they must equal the number of items DocFile_Write puts
  // after the header.
  Codec_PutU16(b + 4, static_cast<uint16_t>(c && !handheld ? StoredToolCount(c) : 0));
  Codec_PutU16(b + 6, static_cast<uint16_t>(c && !handheld ? MenuCount(c) : 0));
  // Nothing writes reserved items, so none are announced.
  Codec_PutU16(b + 8, 0);
  Codec_PutU16(b + 12, static_cast<uint16_t>(c ? c->flags : 0));
  // The oldest version that may read the file is the version written, so a reader with a lower
  // version refuses it.
  Codec_PutU16(b + 14, static_cast<uint16_t>(version));
  // An index below 0, for no current page, is stored as 0.
  Codec_PutU16(b + 16, static_cast<uint16_t>(
                           c ? Doc_CurrentPageIndex(c) < 0 ? 0 : Doc_CurrentPageIndex(c) : 0));
  if (c && !handheld) {
    Codec_PutU16(b + 18, static_cast<uint16_t>(c->windowWidth));
    Codec_PutU16(b + 20, static_cast<uint16_t>(c->windowHeight));
  }
  Codec_PutU16(b + 22, static_cast<uint16_t>(Host_GetTextScriptCode()));
  return Stream_WriteRecord(h, kDocHeaderBytes, kTagDocHeader, b);
}

ErrorCode DocFile_WritePageItem(StreamHandle h, DocContainer* c, int32_t index, int32_t handheld,
                                ProgressState* progress) {
  // True when the page is the file's only item. A reader that cannot use it must then refuse the
  // file, since skipping it would leave nothing to open; with two pages, or one page and a tool,
  // it may skip the page and open the rest as a copy.
  const bool single =
      Doc_PageCount(c) == 1 && (handheld || (MenuCount(c) == 0 && StoredToolCount(c) == 0));
  const int32_t a = single ? kItemActionRefuse : kItemActionCopy;
  const int32_t actions[3] = {a, a, kItemActionCopyUntitled};
  const GroupText newer = Message(kMsgPageNewer);
  const GroupText mayLose = Message(kMsgPageMayLose);
  const char* const messages[3] = {"", newer.text, mayLose.text};
  const int32_t version = handheld ? kDocHandheldVersion : kDocVersion;
  ErrorCode status = DocRec_WriteItemPrologue(h, kDocItemPage, version, version, actions, messages);
  if (Rec_IsFatalStatus(status)) return status;
  // Link buttons store the target page by its index.
  ButtonHook_MapPageLinks(c, Doc_GetPage(c, index), 1);
  if (Rec_KeepWorstStatus(
          &status, SketchFile_WritePage(h, Doc_GetPage(c, index), handheld, !handheld, progress))) {
    return status;
  }
  Rec_KeepWorstStatus(&status, WriteItemEnd(h));
  return status;
}

ErrorCode DocFile_WriteToolItem(StreamHandle h, DocContainer* c, int32_t index,
                                ProgressState* progress) {
  ToolList* list = Tools(c);
  Sketch* tool = nullptr;
  // A tool that cannot be acquired is passed over without an error and writes nothing;
  // StoredToolCount likewise leaves entries without a tool out of the header.
  if (Script_AcquireTool(list, index, &tool) != kErrNone) return kErrNone;
  const int32_t actions[3] = {kItemActionCopy, kItemActionCopy, kItemActionMessage};
  const GroupText newer = Message(kMsgToolNewer);
  const GroupText mayFail = Message(kMsgToolMayFail);
  const char* const messages[3] = {"", newer.text, mayFail.text};
  ErrorCode status = DocRec_WriteItemPrologue(h, kDocItemTool, kItemVersion[kDocItemTool],
                                              kItemVersion[kDocItemTool], actions, messages);
  // Nested tests instead of early returns, so that Script_ReleaseTool below runs on every path
  // after the tool was acquired.
  if (!Rec_IsFatalStatus(status)) {
    if (!Rec_KeepWorstStatus(&status, SketchFile_WriteTool(h, tool, progress)))
      Rec_KeepWorstStatus(&status, WriteItemEnd(h));
  }
  Script_ReleaseTool(list, index);
  return status;
}

ErrorCode DocFile_WriteMenuItem(StreamHandle h, DocContainer* c, int32_t index) {
  const int32_t actions[3] = {kItemActionMessage, kItemActionCopy, kItemActionMessage};
  const GroupText m1 = Message(kMsgMenusUnavailable);
  const GroupText m2 = Message(kMsgMenusCannotOpen);
  const GroupText m3 = Message(kMsgMenusMayFail);
  const char* const messages[3] = {m1.text, m2.text, m3.text};
  ErrorCode status = DocRec_WriteItemPrologue(h, kDocItemMenus, kItemVersion[kDocItemMenus],
                                              kItemVersion[kDocItemMenus], actions, messages);
  if (Rec_IsFatalStatus(status)) return status;
  // The index must be below MenuCount. The record's bytes are written as they are held, between
  // the prologue and the menu end record that ReadMenuItem checks for.
  const auto* records =
      static_cast<const DocExtraRecord*>(c->collections[kDocCollectionExtras].items);
  const DocExtraRecord& r = records[index];
  if (Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, r.length, kTagMenuRecord, r.data)))
    return status;
  if (Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, 0, kTagMenuEnd, nullptr))) return status;
  Rec_KeepWorstStatus(&status, WriteItemEnd(h));
  return status;
}

// Writes the header, then pages, tools and menus, then the closing record, and stops at the first
// fatal status. Warnings are remembered but do not stop it.
ErrorCode DocFile_Write(StreamHandle h, DocContainer* c, int32_t handheld) {
  if (!c) return kErrNotPossible;
  if (c == g_ActiveContainer) InteractHook_InvalidateGroup(kUiGroupDocument);
  ProgressState* progress = nullptr;
  Win_BeginProgress(kProgressSaving, 0, 0, &progress);
  // Starting from this warning means a handheld save does not end with kErrNone, so the block near
  // the end that clears the change marks is not run and the full document still counts as changed.
  ErrorCode status = handheld ? kErrHandheldForm : kErrNone;
  Rec_KeepWorstStatus(&status, DocFile_WriteHeader(h, c, handheld));
  for (int32_t i = 0; i < Doc_PageCount(c) && !Rec_IsFatalStatus(status); ++i) {
    Rec_KeepWorstStatus(&status, DocFile_WritePageItem(h, c, i, handheld, progress));
  }
  if (!handheld) {
    for (int32_t i = 0; i < Script_ToolCount(Tools(c)) && !Rec_IsFatalStatus(status); ++i) {
      Rec_KeepWorstStatus(&status, DocFile_WriteToolItem(h, c, i, progress));
    }
    for (int32_t i = 0; i < MenuCount(c) && !Rec_IsFatalStatus(status); ++i) {
      Rec_KeepWorstStatus(&status, DocFile_WriteMenuItem(h, c, i));
    }
  }
  if (!Rec_IsFatalStatus(status)) {
    Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, 0, kTagDocEnd, nullptr));
  }
  if (status == kErrNone) {
    // The tools' changes are saved only once the whole file is: a save that
    // fails leaves them marked.
    for (int32_t i = 0; i < Script_ToolCount(Tools(c)); ++i)
      Script_ClearToolFlags(Tools(c), i, kToolChanged | kToolChangedLabels);
    DocFile_SetModified(c, 0);
  }
  Win_EndProgress(progress);
  return status;
}

// ---- reading

ErrorCode DocFile_SkipToItemEnd(StreamHandle h) {
  // Leaves the end record itself unread. The caller has to consume it: ReadBody does so after each
  // item it reads, and DocRec_ReadItemPrologue does so after an item it skips.
  for (;;) {
    const uint32_t tag = Stream_PeekRecordTag(h);
    if (tag == kTagItemEnd) return kErrNone;
    // A record may carry tag 0: only a failed look is the end.
    if (tag == 0 && Stream_Status(h) != kErrNone) return Stream_Status(h);
    const ErrorCode status = SkipRecord(h);
    if (status != kErrNone) return status;
  }
}

ErrorCode DocRec_ReadItemPrologue(StreamHandle h, int32_t* kind, int32_t* version, int32_t* action,
                                  char** message) {
  *kind = -1;
  *version = 0;
  *action = kItemActionCopy;
  *message = nullptr;
  uint32_t tag = 0, length = 0;
  uint8_t b[kPrologueLimit];
  // A file that ends here, or inside the prologue, was cut short: the end of
  // the stream goes back to the caller, which keeps what was read. None of
  // the prologue's situations (and none of its messages) applies to it.
  ErrorCode status = Stream_ReadRecordInto(h, &tag, &length, b, kPrologueLimit);
  if (Rec_IsFatalStatus(status)) return status;
  // The length decides here, not a warning in the status: a prologue is normally much shorter than
  // the buffer. Below 16 bytes the fixed part would be incomplete.
  if (tag != kTagItemPrologue || length < 16 || length > kPrologueLimit) return kErrDamaged;
  // The three messages, each a counted string inside the body.
  const uint8_t* texts[3] = {};
  uint32_t lengths[3] = {};
  uint32_t at = 16;
  for (int i = 0; i < 3; ++i) {
    // Even an empty text needs its two length bytes and a NUL. The next test repeats this with the
    // text's length added, so texts and terminators stay inside the record.
    if (at + 3 > length) return kErrDamaged;
    const uint32_t n = Codec_GetU16(b + at);
    if (n > kMessageLimit || at + 3 + n > length) return kErrDamaged;
    texts[i] = b + at + 2;
    lengths[i] = n;
    // With an empty first text the next one starts at 20; with 5 characters it starts at 24.
    at += (n + 3 + 1) & ~1u;
  }
  const int32_t itemKind = Codec_GetU16(b);
  const int32_t itemVersion = Codec_GetU16(b + 2);
  const int32_t oldest = Codec_GetU16(b + 4);
  int32_t which = -1;
  ErrorCode result = kErrNone;
  // The kind is tested before it is used as an index. The order of the cases matters: for pages,
  // where this program's version is 4, an item of version 5 with oldest 5 takes the action at 8
  // and is not read, while version 5 with oldest 4 takes the action at 10 and is read.
  if (itemKind >= kDocItemKindCount || kItemVersion[itemKind] == 0) {
    *action = Codec_GetU16(b + 6);
    which = 0;
    result = kErrSkippedItem;
  } else if (oldest > kItemVersion[itemKind]) {
    *action = Codec_GetU16(b + 8);
    which = 1;
    result = *action == kItemActionRefuse || itemKind == kDocItemDocument ? kErrOtherVersion
                                                                          : kErrSkippedItem;
  } else if (itemVersion > kItemVersion[itemKind]) {
    *action = Codec_GetU16(b + 10);
    which = 2;
  } else {
    *action = kItemActionRead;
  }
  // An action number this program does not know is treated as a refusal.
  if (*action > kItemActionMessage) {
    *action = kItemActionRefuse;
    result = kErrOtherVersion;
  }
  if (*action == kItemActionRefuse) result = kErrOtherVersion;
  // Only refusals and the actions numbered above them carry a message out, and only when one of
  // the three situations applied. The caller owns the copy and frees it with Mem_Free; the NUL is
  // added here, not taken from the file.
  if (*action >= kItemActionRefuse && which >= 0 && lengths[which] > 0) {
    *message = static_cast<char*>(Mem_Alloc(lengths[which] + 1, 0));
    if (!*message) return kErrOutOfMemory;
    std::memcpy(*message, texts[which], lengths[which]);
    (*message)[lengths[which]] = 0;
  }
  // A skipped item is passed over together with its end record, so the next prologue follows.
  // Reaching the end of the stream is not returned as an error; ReadBody finds it in the stream's
  // status.
  if (result != kErrNone && result != kErrOtherVersion) {
    ErrorCode skip = DocFile_SkipToItemEnd(h);
    if (skip == kErrNone) skip = SkipRecord(h);
    if (skip != kErrNone && skip != kErrEndOfStream) return skip;
  }
  *kind = itemKind;
  *version = itemVersion;
  return result;
}

namespace {

ErrorCode ReadPageItem(StreamHandle h, DocContainer* c, HostDoc* host, const RecContext& context,
                       ProgressState* progress, int32_t* encoding) {
  Sketch* page = nullptr;
  const ErrorCode status = SketchFile_Read(h, &page, c, host, 0, &context, progress, encoding);
  // A page may come back together with a warning or an end of stream; it is kept whenever there is
  // one, and the status is passed on.
  if (!page) return status;
  if (Doc_InsertItem(c, page, kDocCollectionPages, host) != 0) {
    // The page did not get into the container, so it is detached from it before being freed.
    page->owner = nullptr;
    Sketch_Free(page);
    return kErrOutOfMemory;
  }
  // Id 0 counts as no id. It and an id already in use are replaced, so pages of one container can
  // be told apart.
  if (page->pageId == 0 || Doc_PageIdInUse(page, c)) page->pageId = Doc_NewPageId(c);
  // The first page becomes the current one for now; ReadBody may replace it with the page the
  // header names.
  if (!c->currentPage) c->currentPage = page;
  page->owner = c;
  return status;
}

// A tool body appended to the container's tool list; an item older than the
// tools this program reads is passed over with 11.
ErrorCode ReadToolItem(StreamHandle h, DocContainer* c, HostDoc* host, const RecContext& context,
                       ProgressState* progress, int32_t* encoding, int32_t* read) {
  // The item's records are skipped but its end record is left, as ReadBody expects from every item
  // reader.
  if (context.itemVersion < kItemVersion[kDocItemTool]) {
    const ErrorCode skip = DocFile_SkipToItemEnd(h);
    return skip == kErrNone ? kErrSkippedItem : skip;
  }
  Sketch* tool = nullptr;
  const ErrorCode status =
      SketchFile_Read(h, &tool, nullptr, host, 0, &context, progress, encoding);
  if (!tool) return status;
  if (!tool->toolObjects) {
    // Cut short before its givens: a tool that cannot be applied is left out.
    Sketch_Free(tool);
    return status != kErrNone ? status : kErrSkippedItem;
  }
  ToolListEntry entry = {tool, 0, 0, 0};
  if (Doc_InsertItem(c, &entry, kDocCollectionTools, host) != 0) {
    Sketch_Free(tool);
    return kErrOutOfMemory;
  }
  // Counted only once the tool is in the list.
  ++*read;
  return status;
}

// An older-format document: one page, imported, opened as a copy. What the
// import dropped or met cut short is a warning; the page stays.
ErrorCode ReadOlderPage(StreamHandle h, DocContainer* c, HostDoc* host, int32_t* openAsCopy) {
  const RecContext context{kDocItemPage, 0, 0};
  int32_t encoding = 0;
  Sketch* page = nullptr;
  uint32_t size = 0;
  Stream_Size(h, &size);
  ProgressState* progress = nullptr;
  Win_BeginProgress(kProgressOpening, static_cast<int32_t>(size / 16), 0, &progress);
  ErrorCode status = SketchFile_Read(h, &page, c, host, 1, &context, progress, &encoding);
  // Ended before the status is looked at, so every return below leaves no progress display open.
  Win_EndProgress(progress);
  if (!page) return status;
  if (Doc_InsertItem(c, page, kDocCollectionPages, host) != 0) {
    page->owner = nullptr;
    Sketch_Free(page);
    return kErrOutOfMemory;
  }
  // A fresh id is given without looking at the page's own, unlike in ReadPageItem.
  page->pageId = Doc_NewPageId(c);
  if (!c->currentPage) c->currentPage = page;
  page->owner = c;
  *openAsCopy = 1;
  Rec_KeepWorstStatus(&status, kErrOlderFormat);
  return status;
}

// Reads the header and then as many items as it announces. Item 0 in the reports is the header, so
// the items count from 1. A file that ends early keeps what was read, provided at least one page
// exists when pages are wanted.
ErrorCode ReadBody(StreamHandle h, DocContainer* c, HostDoc* host, int32_t toolsOnly,
                   int32_t* openAsCopy, char** message) {
  HeaderInfo info{};
  SketchFile_SetReportItem(0);
  ErrorCode status = ReadHeader(h, c, &info);
  SketchFile_Report(h, 0, kTagDocHeader, status);
  if (status == kErrOlderFormat) {
    // An older tool file holds nothing this program can apply.
    if (toolsOnly || info.form != kDocFormOlder) return toolsOnly ? status : kErrOtherVersion;
    return ReadOlderPage(h, c, host, openAsCopy);
  }
  // A header cut short leaves nothing to open: the file is damaged.
  if (status == kErrEndOfStream) return kErrDamaged;
  if (Rec_IsFatalStatus(status)) return status;
  // ReadHeader only warns about a newer writer; here the file is refused, even when its header
  // names an older version as able to read it.
  if (info.writerVersion > kDocVersion) return kErrOtherVersion;
  uint32_t size = 0;
  Stream_Size(h, &size);
  ProgressState* progress = nullptr;
  Win_BeginProgress(toolsOnly ? kProgressPreparingTools : kProgressOpening,
                    static_cast<int32_t>(size / 16), 0, &progress);
  // Each count is at most 65535, so the sum cannot overflow.
  const int32_t items = info.pages + info.tools + info.menus + info.reserved;
  ErrorCode worstPrologue = kErrNone;
  int32_t read = 0;
  int32_t encoding = info.encoding;
  // The file ended before the reader was done: what was read stays, and the
  // document is reported as cut (9) whatever step ran into the end.
  bool cut = false;
  for (int32_t i = 0; i < items && !cut && !Rec_IsFatalStatus(status); ++i) {
    StepProgress(h, progress);
    int32_t kind = 0, version = 0, action = 0;
    char* text = nullptr;
    SketchFile_SetReportItem(i + 1);
    const ErrorCode prologue = DocRec_ReadItemPrologue(h, &kind, &version, &action, &text);
    SketchFile_Report(h, 0, kTagItemPrologue, prologue);
    if (prologue == kErrEndOfStream) {
      cut = true;
      break;
    }
    // Keeps the message that belongs to the worst prologue so far. Among equal ones a later text
    // replaces an earlier one, and a prologue without text changes nothing: skipped items with
    // texts A, none and B leave B.
    if (prologue >= worstPrologue && (text || prologue != worstPrologue)) {
      worstPrologue = prologue;
      if (text) {
        Mem_Free(*message);
        *message = text;
        // The string now belongs to the caller's message, so the Mem_Free below must not get it.
        text = nullptr;
      }
    }
    Mem_Free(text);
    Rec_KeepWorstStatus(&status, prologue);
    if (action == kItemActionCopy) *openAsCopy = 1;
    // An item that was not accepted has already been skipped, end record included, so the loop
    // goes straight on to the next prologue.
    if (prologue != kErrNone) {
      cut = Stream_Status(h) == kErrEndOfStream;  // the skip ran into the end
      continue;
    }
    const RecContext context{kind, version, info.writerVersion};
    ErrorCode item = kErrNone;
    switch (kind) {
      case kDocItemPage:
        if (toolsOnly) {
          item = DocFile_SkipToItemEnd(h);
        } else {
          // The last page before and after the read are compared to see whether one was added,
          // because the status alone does not tell: a warning can come with or without a page.
          Sketch* before = Doc_PageCount(c) > 0 ? Doc_GetPage(c, Doc_PageCount(c) - 1) : nullptr;
          item = ReadPageItem(h, c, host, context, progress, &encoding);
          Sketch* page = Doc_PageCount(c) > 0 ? Doc_GetPage(c, Doc_PageCount(c) - 1) : nullptr;
          if (page != before) ++read;
          if (action == kItemActionCopyUntitled || action == kItemActionCopy) *openAsCopy = 1;
          if (action == kItemActionCopyUntitled && page && page != before) {
            // Dropping the stored name leaves the page untitled, as the action asks.
            Mem_Free(page->name);
            page->name = nullptr;
          }
        }
        break;
      case kDocItemTool:
        // Tools are read in both modes; with toolsOnly, pages and menus are skipped instead.
        item = ReadToolItem(h, c, host, context, progress, &encoding, &read);
        break;
      case kDocItemMenus:
        item = toolsOnly ? DocFile_SkipToItemEnd(h) : ReadMenuItem(h, c);
        if (!toolsOnly && item == kErrNone) ++read;
        break;
      default:
        item = DocFile_SkipToItemEnd(h);
        break;
    }
    if (kind != kDocItemPage) SketchFile_Report(h, 0, 0, item);  // a page reports its own
    if (Stream_Status(h) == kErrEndOfStream) {
      // What the item read before the cut stays (a page's objects, a menu
      // record); damage found before it still refuses the document.
      cut = true;
      if (item != kErrEndOfStream) Rec_KeepWorstStatus(&status, item);
      break;
    }
    if (Rec_KeepWorstStatus(&status, item)) break;
    uint32_t tag = 0, length = 0;
    uint8_t* body = nullptr;
    // The item reader must have stopped exactly before the end record. Any other tag here means
    // the item was not laid out as expected, and the document counts as damaged.
    const ErrorCode end = Stream_ReadRecord(h, &tag, &length, &body);
    if (end == kErrEndOfStream) {
      SketchFile_Report(h, 0, kTagItemEnd, end);
      cut = true;
      break;
    }
    if (end != kErrNone) {
      Rec_KeepWorstStatus(&status, end);
      break;
    }
    if (tag != kTagItemEnd) Rec_KeepWorstStatus(&status, kErrDamaged);
  }
  if (cut) Rec_KeepWorstStatus(&status, kErrDroppedObject);
  Win_EndProgress(progress);
  if (Rec_IsFatalStatus(status)) return status;
  if (!toolsOnly) {
    // Turns the stored page indexes back into links. It waits until all pages are read, because a
    // link may point to a page that comes later in the file.
    for (int32_t i = 0; i < Doc_PageCount(c); ++i) ButtonHook_MapPageLinks(c, Doc_GetPage(c, i), 0);
    // Index 0 needs no work, as the first page read is already current, and an index past the last
    // page is ignored.
    if (info.currentPage != 0 && info.currentPage < Doc_PageCount(c)) {
      c->currentPage = Doc_GetPage(c, info.currentPage);
    }
    // Cut before any page began: there is nothing to open.
    if (Doc_PageCount(c) == 0 && cut) return kErrDamaged;
    if (Doc_PageCount(c) == 0 && info.tools > 0) return kErrNoPages;
    // A document without a page to show does not open: its pages were
    // skipped (a newer version), or it has none.
    if (Doc_PageCount(c) == 0) return status != kErrNone ? kErrOtherVersion : kErrNoPages;
    if (status != kErrNone) {
      *openAsCopy = 1;
      if (!*message && read == 0) status = kErrOtherVersion;
    }
  }
  // The message explains the worst prologue only. If the final status came from something else,
  // such as a cut file, the text would not fit it and is dropped.
  if (status != worstPrologue && *message) {
    Mem_Free(*message);
    *message = nullptr;
  }
  return status;
}

}  // namespace

// A result other than kErrNone can still come with a document: only a fatal status leaves out
// null. The caller then owns the container and, when one is set, the message. After a fatal status
// both have been freed and openAsCopy is 0.
ErrorCode DocFile_Read(StreamHandle h, DocContainer** out, int32_t* openAsCopy,
                       HostDoc* hostDocument, char** message, int32_t toolsOnly) {
  *out = nullptr;
  *openAsCopy = 0;
  *message = nullptr;
  DocContainer* c = nullptr;
  if (Doc_CreateContainer(&c, hostDocument) != 0) return kErrOutOfMemory;
  const ErrorCode status = ReadBody(h, c, hostDocument, toolsOnly, openAsCopy, message);
  if (Rec_IsFatalStatus(status)) {
    Mem_Free(*message);
    *message = nullptr;
    *openAsCopy = 0;
    Doc_FreeContainer(c);
    return status;
  }
  // A document read with a warning, or to be opened as a copy, starts out as modified.
  DocFile_SetModified(c, status != kErrNone || *openAsCopy ? 1 : 0);
  *out = c;
  Host_FitViewsToPage(c);
  return status;
}

// Writes to a temporary file first and leaves it to Stream_FinishSafeSave to turn that into the
// file at path.
ErrorCode DocFile_SaveFile(const char* path, DocContainer* container, int32_t handheld) {
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenTempForWrite(path, temp, &h);
  if (status != kErrNone) return status;
  status = DocFile_Write(h, container, handheld);
  // Called even when the writing failed: it is given that status and is the only step here that
  // finishes with the stream and the temporary file.
  const ErrorCode finished = Stream_FinishSafeSave(h, path, temp, status);
  // A failure after a clean write: the document still needs saving.
  if (Rec_IsFatalStatus(finished) && status == kErrNone) DocFile_SetModified(container, 1);
  return finished;
}

// The outputs are cleared before the file is opened, so a failed open leaves them null and 0 as
// well.
ErrorCode DocFile_OpenFile(const char* path, DocContainer** out, int32_t* openAsCopy,
                           HostDoc* hostDocument, char** message, int32_t toolsOnly) {
  *out = nullptr;
  *openAsCopy = 0;
  *message = nullptr;
  StreamHandle h = 0;
  ErrorCode status = DocFile_OpenReadStream(path, &h);
  if (status != kErrNone) return status;
  status = DocFile_Read(h, out, openAsCopy, hostDocument, message, toolsOnly);
  DocFile_CloseReadStream(h);
  return status;
}

// The stream may be a memory or a file stream, depending on the document's size, so it must be
// closed with DocFile_CloseReadStream. CheckMagic is passed along to turn down files that do not
// start like a document.
ErrorCode DocFile_OpenReadStream(const char* path, StreamHandle* h) {
  return Stream_OpenFileInMemory(path, kDocInMemoryLimit, kDocMagicBytes, CheckMagic, h);
}

void DocFile_CloseReadStream(StreamHandle h) {
  if (Stream_Kind(h) == kStreamMemory) {
    Stream_FreeMemory(h);
  } else {
    Stream_Close(h, nullptr);
  }
}
