// A document of one page to build constructions in, with helpers that save a
// document to bytes and open bytes as a document, open and save them with
// memory running out, and a builder of document bytes record by record that
// does not use the writer.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/files/doc_file.h"
#include "docio/files/sketch_file.h"
#include "docio/record.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object_record.h"
#include "engine/sketch/selection.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/obj_lists.h"

using Bytes = std::vector<uint8_t>;

// Little-endian document bytes, written field by field.
class ByteWriter {
 public:
  ByteWriter& U16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  ByteWriter& U32(uint32_t v) {
    U16(v & 0xFFFF);
    return U16(v >> 16);
  }
  ByteWriter& F64(double v) {
    uint8_t b[8];
    Codec_PutF64(b, v);
    bytes_.insert(bytes_.end(), b, b + 8);
    return *this;
  }
  ByteWriter& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  ByteWriter& Text(const char* s) {
    bytes_.insert(bytes_.end(), s, s + std::strlen(s));
    return *this;
  }
  // A tagged record as a memory stream holds it (no pad byte).
  ByteWriter& Record(uint32_t tag, const Bytes& body = {}) {
    U32(static_cast<uint32_t>(body.size()));
    U32(tag);
    Raw(body);
    return *this;
  }
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

inline Bytes Body(std::initializer_list<uint16_t> words) {
  ByteWriter w;
  for (uint16_t v : words) w.U16(v);
  return w.Get();
}

class DocFileTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    Obj_InstallRecordHooks();
    ASSERT_EQ(Doc_CreateContainer(&doc, nullptr), 0);
    // As the desktop sizes it (a document window is never below 50 pixels).
    doc->windowWidth = 640;
    doc->windowHeight = 480;
    ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
    page = Doc_GetPage(doc, 0);
    Doc_SetCurrentSketch(page, nullptr);
  }

  void TearDown() override {
    Doc_SetCurrentSketch(nullptr, nullptr);
    for (DocContainer* c : opened) Doc_FreeContainer(c);
    Doc_FreeContainer(doc);
    EXPECT_EQ(Stream_OpenCount(), 0) << "a stream was left open";
    HostTest::TearDown();
  }

  static ObjList List(std::initializer_list<SketchObject*> objects) {
    return TestObjectList(objects);
  }
  static ObjList Doubles(std::initializer_list<double> values) { return TestDoubleList(values); }

  SketchObject* Make(int32_t type, std::initializer_list<SketchObject*> parents, ObjList data = 0) {
    ObjCreationStatus status = -1;
    SketchObject* o = Obj_Create(type, nullptr, List(parents), data, 1, 0, &status);
    EXPECT_NE(o, nullptr) << "type " << type;
    return o;
  }

  SketchObject* Point(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    auto* point = reinterpret_cast<PointObject*>(p);
    point->x = x;
    point->y = y;
    p->exists = 1;
    return p;
  }

  // The document as the writer saves it into memory.
  static ErrorCode Save(DocContainer* c, int32_t handheld, Bytes* out) {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    const ErrorCode status = DocFile_Write(h, c, handheld);
    uint32_t length = 0;
    Stream_Close(h, nullptr);
    void* block = Stream_TakeMemory(h, &length);
    if (!block) {
      Stream_FreeMemory(h);
      out->clear();
      return status;
    }
    const auto* b = static_cast<const uint8_t*>(block);
    out->assign(b, b + length);
    Mem_Free(block);
    return status;
  }

  Bytes Saved(DocContainer* c, int32_t handheld = 0) {
    Bytes out;
    const ErrorCode status = Save(c, handheld, &out);
    EXPECT_EQ(status, handheld ? kErrHandheldForm : kErrNone);
    return out;
  }

  // Opens the bytes with memory running out at each allocation in turn:
  // every open gives up with 100 or opens with a warning for what it left
  // out, and leaks nothing. The number of failed runs.
  int64_t OpenWithFailingAllocations(const Bytes& file) {
    StreamHandle h = 0;
    return ForEachFailingAllocation(
        [&] {
          void* block = Mem_Alloc(file.size(), 0);
          std::memcpy(block, file.data(), file.size());
          ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(file.size()), &h), kErrNone);
        },
        [&] {
          DocContainer* back = nullptr;
          int32_t copy = 0;
          char* message = nullptr;
          const ErrorCode status = DocFile_Read(h, &back, &copy, nullptr, &message, 0);
          Mem_Free(message);
          Stream_FreeMemory(h);
          Doc_FreeContainer(back);
          return static_cast<int32_t>(status);
        },
        [](int32_t status) {
          EXPECT_TRUE(status == kErrOutOfMemory || !Rec_IsFatalStatus(status)) << status;
        },
        false);
  }

  // Saves the document with memory running out at each allocation in turn:
  // every save gives up with a fatal status and leaves the page's objects
  // as they were. The number of failed runs.
  int64_t SaveWithFailingAllocations(DocContainer* c) {
    StreamHandle h = 0;
    const size_t count = Objects(page).size();
    return ForEachFailingAllocation([&] { ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone); },
                                    [&] {
                                      const ErrorCode status = DocFile_Write(h, c, 0);
                                      Stream_FreeMemory(h);
                                      return static_cast<int32_t>(status);
                                    },
                                    [&](int32_t status) {
                                      EXPECT_TRUE(Rec_IsFatalStatus(status)) << status;
                                      EXPECT_EQ(Objects(page).size(), count);
                                    },
                                    false);
  }

  struct Opened {
    ErrorCode status;
    DocContainer* doc;
    int32_t copy;
    std::string message;
  };

  // Opens the bytes as a file would be opened (file streams pad odd records).
  Opened Open(const Bytes& bytes) {
    void* block = Mem_Alloc(bytes.empty() ? 1 : bytes.size(), 0);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
    Opened result{};
    char* message = nullptr;
    result.status = DocFile_Read(h, &result.doc, &result.copy, nullptr, &message, 0);
    if (message) result.message = message;
    Mem_Free(message);
    Stream_FreeMemory(h);
    if (result.doc) opened.push_back(result.doc);
    return result;
  }

  static std::vector<SketchObject*> Objects(Sketch* s) {
    std::vector<SketchObject*> all;
    for (SketchObject* o = s->firstObject; o; o = o->next) all.push_back(o);
    return all;
  }

  DocContainer* doc = nullptr;
  Sketch* page = nullptr;
  std::vector<DocContainer*> opened;
};
