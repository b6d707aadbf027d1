// Enhanced metafiles (EMF): a backend of the drawing layer that records
// what is drawn on it as EMF records, the check every metafile from outside
// passes, and the player that draws a metafile's records through the
// drawing layer onto any DC.
//
// What the module owns and its rules:
// - The record bytes are built by libUEMF; this module only maps drawing
//   calls to records and records back to drawing calls. The machine is
//   little-endian, as the file format is.
// - A metafile DC records in the device pixels of its reference device (the
//   DC's capabilities): every coordinate is mapped by the DC's own mapping
//   before it is written, pens and fonts at their device sizes, and the
//   metafile itself sets no mapping. Drawing objects are written when a
//   drawing call first needs them, so the records show exactly the state
//   each shape was drawn with.
// - Every metafile read from outside (a document, the clipboard) is
//   checked whole before anything else reads it (Emf_CheckBytes): the
//   header record and its signature, each record's size inside the bytes and
//   a multiple of 4, the counts and offsets of each record inside it, and
//   object indices below the header's handle count. Playing checks again.
// - The player draws the records it knows (those this program writes and the
//   common ones of other programs) and passes over the others; the DC's own
//   state is put back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_engine.h"

// What the header of an enhanced metafile says: its frame in 0.01 mm (each
// edge held to 27 bits).
struct EmfHeaderInfo {
  int32_t frameLeft;
  int32_t frameTop;
  int32_t frameRight;
  int32_t frameBottom;
  uint32_t records;
};

// 1 when the bytes are an enhanced metafile the program accepts (see the
// rules above), with the header's frame and record count in *info; else 0.
int32_t Emf_CheckBytes(const uint8_t* bytes, size_t size, EmfHeaderInfo* info);

// Plays the metafile into the rectangle of the DC (logical units): its frame
// is stretched onto the rectangle. 1 when played, 0 for bytes that fail the
// check (nothing is drawn then).
int32_t Emf_Play(GdiDc* dc, const uint8_t* bytes, size_t size, const GdiRect* rect);

// A new metafile DC. reference: the device whose pixels the records are in
// (sizes in millimetres and pixels); frame: the picture's frame in 0.01 mm;
// bounds: the part of the reference device drawn on, in its pixels; the
// description (application and picture name) is written as given, NULs
// included. Null when out of memory.
struct EmfWriterSetup {
  GdiDeviceCaps reference;
  const GdiFontEngine* fontEngine;  // null: the fixed-metric engine
  GdiRect frame;
  GdiRect bounds;
  const char* description;  // 1253 bytes
  int32_t descriptionLength;
};
GdiDc* GdiEmf_CreateDc(const EmfWriterSetup* setup);
// 1 for metafile DCs of this backend.
int32_t GdiEmf_IsMetafile(const GdiDc* dc);
// Writes a public comment record (GdiComment) holding the bytes; 1 when
// written, 0 for another DC or a failure.
int32_t GdiEmf_Comment(GdiDc* dc, const uint8_t* data, uint32_t size);
// The records written so far (the header's totals not yet set), and their
// number; null and 0 for another DC.
const uint8_t* GdiEmf_Records(const GdiDc* dc, size_t* size);
size_t GdiEmf_RecordCount(const GdiDc* dc);
// Ends the recording and deletes the DC: the metafile's bytes as a new
// block of the engine's allocator (Mem_Free it) in *bytes and *size. 1, or 0
// when a record could not be made (nothing is handed out then).
int32_t GdiEmf_Close(GdiDc* dc, uint8_t** bytes, size_t* size);
