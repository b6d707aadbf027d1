// A recording drawing setup for draw-order tests of the sketch code: while a
// RecordingDraw lives, the sketch code calls the draw, selected-look and print
// slots of a copy of the kind table that log each call, and every stand-in of
// engine/pending/ the sketch code calls logs itself to the same log (labels, layer pens,
// metafile groups, traces, ...). Objects are named for the log by the test.
//
//   RecordingDraw rec;
//   rec.Name(point, "A");
//   Sketch_Draw(nullptr, &area);
//   EXPECT_EQ(rec.Drawing(), (std::vector<std::string>{"draw A", "label A"}));
//
// HostTest::SetUp resets the engine: a RecordingDraw that is a fixture
// member must be installed again after it (rec.Install()).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/model/kind_table.h"

struct SketchObject;

class RecordingDraw {
 public:
  struct Event {
    std::string what;     // "draw", "look", "print", or a stand-in's name
    const void* subject;  // the object (or other pointer) of the call
    int32_t value;
  };

  RecordingDraw();
  ~RecordingDraw();
  // Installs the recording again (a fixture member must, after the engine
  // reset of HostTest::SetUp).
  void Install();
  RecordingDraw(const RecordingDraw&) = delete;
  RecordingDraw& operator=(const RecordingDraw&) = delete;

  void Name(const void* subject, const std::string& name);
  // Fixed answers of answering stand-ins, by name; others give their default.
  void Answer(const std::string& standIn, int32_t answer);
  // Runs inside a kind's destroy slot (the table copy has one for every kind).
  std::function<void(SketchObject*)> onDestroy;

  const std::vector<Event>& Events() const { return events_; }
  // The drawing calls in order, as "draw A", "look A", "print A", "label A",
  // "trace A", "pen+ 3", "pen- 3", "group+", "group-".
  std::vector<std::string> Drawing() const;
  int Count(const std::string& what) const;
  void Clear() { events_.clear(); }

  // The table copy in use.
  ObjectKind kinds[18];

 private:
  static void Draw(ViewContext*, SketchObject* object);
  static void Look(ViewContext*, SketchObject* object);
  static void Print(ViewContext*, SketchObject* object);
  static void Destroy(SketchObject* object);
  static int32_t Observe(const char* name, const void* subject, int32_t value,
                         int32_t defaultAnswer);
  std::string NameOf(const void* subject) const;

  std::vector<Event> events_;
  std::map<const void*, std::string> names_;
  std::map<std::string, int32_t> answers_;
};
