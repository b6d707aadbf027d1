// Document files: one DocContainer - its pages and its menu records - as a
// file. The outer layer: the magic, the header record, items each with a
// version prologue, and the end record; the reading decisions that let older
// and newer programs open each other's documents (refusing, skipping an item,
// or opening the document as a copy with a message). The same writer makes
// the handheld form (".tr4"): version 1 items, no tools and no menus.
//
// Layout (little-endian):
//   "TRV4"; record 900 (28 bytes, below); pages, tools, menu records and
//   reserved items, in that order, each = record 902 (prologue), the item's
//   body, record 903 (empty); record 901 (empty).
//
// Record 900, fourteen 16-bit fields:
//    0 writer's version (4; handheld 1)   14 oldest reader version (4; 1)
//    2 pages                              16 current page index
//    4 custom tools (0 handheld)          18 window width (signed, 0 handheld)
//    6 menu records (0 handheld)          20 window height
//    8 reserved items                     22 text encoding of the writer
//   10 0   12 document flags              24, 26 0
//
// Record 902: item kind, item version, oldest reader version, the actions
// when the reader does not know the kind, is older than the oldest version,
// or is older than the item but may read it (16 bits each), 4 bytes 0, then
// three counted strings: the messages of those three situations.
// Actions: 0 read; 1 refuse the document; 2 read it, open as a copy and
// clear the page's title; 3 skip or read the item and open as a copy; 4 read
// or skip with the message only.
//
// A page item is a sketch body (docio/files/sketch_file.h); a menu item is
// record 1004 with the menu record's bytes, then an empty 1005.
#pragma once

#include <cstdint>

#include "docio/status.h"
#include "docio/stream.h"
#include "engine/doc/doc_modified.h"

struct DocContainer;
struct HostDoc;
struct ProgressState;

enum : uint32_t {
  kTagDocHeader = 900,
  kTagDocEnd = 901,
  kTagItemPrologue = 902,
  kTagItemEnd = 903,
  kTagMenuRecord = 1004,
  kTagMenuEnd = 1005,
};

constexpr uint32_t kDocMagicBytes = 4;
constexpr uint32_t kDocHeaderBytes = 28;
constexpr int32_t kDocVersion = 4;
constexpr int32_t kDocHandheldVersion = 1;

// Item kinds of a document.
enum : int32_t {
  kDocItemDocument = 0,
  kDocItemPage = 1,
  kDocItemTool = 2,
  kDocItemMenus = 3,
  kDocItemReserved = 4,
  kDocItemKindCount = 5,
};

// Actions of a prologue.
enum : int32_t {
  kItemActionRead = 0,
  kItemActionRefuse = 1,
  kItemActionCopyUntitled = 2,
  kItemActionCopy = 3,
  kItemActionMessage = 4,
};

// What DocFile_ReadHeader found besides the native form.
enum : int32_t {
  kDocFormNative = 0,
  kDocFormOlder = 1,      // "TRVk" or the other platform's older form
  kDocFormOlderTool = 2,  // "TRVc"
};

// Writes the whole document; a clean write (0) clears the modified flag.
// The handheld form answers at least warning 8 and leaves the flag.
ErrorCode DocFile_Write(StreamHandle h, DocContainer* container, int32_t handheld);

// Reads a document into a new container for the host document. A fatal
// status frees it (*out null); a warning opens it as a copy (*openAsCopy 1,
// modified). A file cut short opens with what was read before the cut (9);
// one cut before any page began is damaged (35). *message, when not null, is a prologue's message
// (Mem_Alloc) that the caller shows and frees. toolsOnly: only custom tools are read.
ErrorCode DocFile_Read(StreamHandle h, DocContainer** out, int32_t* openAsCopy,
                       HostDoc* hostDocument, char** message, int32_t toolsOnly);

// Saving to and opening a path, as the desktop does: the save always goes
// through a temporary file beside the target that replaces it only when the
// whole document is written, so a failure at any step leaves the old file as
// it was (and no temporary file behind).
ErrorCode DocFile_SaveFile(const char* path, DocContainer* container, int32_t handheld);
ErrorCode DocFile_OpenFile(const char* path, DocContainer** out, int32_t* openAsCopy,
                           HostDoc* hostDocument, char** message, int32_t toolsOnly);
// The stream DocFile_OpenFile reads from: the file read into memory at once,
// so that reading it makes no system call per record (a file too large to
// hold is read from the file itself). Its first bytes are looked at first:
// a file that does not start as a document is refused at once (33) without
// reading the rest. End it with DocFile_CloseReadStream.
ErrorCode DocFile_OpenReadStream(const char* path, StreamHandle* h);
void DocFile_CloseReadStream(StreamHandle h);

// The inner steps.
ErrorCode DocFile_WriteHeader(StreamHandle h, DocContainer* container, int32_t handheld);
ErrorCode DocFile_WritePageItem(StreamHandle h, DocContainer* container, int32_t index,
                                int32_t handheld, ProgressState* progress);
// Tool n of the container's tool list; an unavailable tool writes nothing.
ErrorCode DocFile_WriteToolItem(StreamHandle h, DocContainer* container, int32_t index,
                                ProgressState* progress);
ErrorCode DocFile_WriteMenuItem(StreamHandle h, DocContainer* container, int32_t index);
ErrorCode DocRec_WriteItemPrologue(StreamHandle h, int32_t kind, int32_t version, int32_t oldest,
                                   const int32_t actions[3], const char* const messages[3]);
// Reads the prologue: the item's kind and version, the action, and the
// message of the situation (Mem_Alloc or null): a message only ever comes
// from its own situation. kErrEndOfStream when the file ends where the
// prologue should be, or inside it (the file was cut); any other non-zero
// result means the item was skipped up to and including its record 903.
ErrorCode DocRec_ReadItemPrologue(StreamHandle h, int32_t* kind, int32_t* version, int32_t* action,
                                  char** message);
// Drops records up to the next 903, which is left in place.
ErrorCode DocFile_SkipToItemEnd(StreamHandle h);
