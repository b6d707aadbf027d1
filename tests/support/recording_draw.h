// A recording drawing setup for draw-order tests of the sketch code: while a
// RecordingDraw lives, the sketch code calls the draw, selected-look and print
// slots of a copy of the kind table that log each call, and every stand-in of
// engine/pending/ the sketch code calls logs itself to the same log (metafile
// groups, ...); shown labels log as "label" and are drawn for real. A selected look logs the layer
// whose highlight pen is selected; a draw into the trace layer of Context() logs as a trace.
// Objects are named for the log by the test.
//
//   RecordingDraw rec;
//   rec.Name(point, "A");
//   Sketch_Draw(rec.Context(), &area);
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
#include "platform/render/view_context.h"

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
  // Runs inside a kind's destroy slot (the table copy has one for every kind),
  // before the kind's own destroy.
  std::function<void(SketchObject*)> onDestroy;

  const std::vector<Event>& Events() const { return events_; }
  // The drawing calls in order, as "draw A", "look A", "print A", "label A",
  // "trace A", "group+", "group-"; each run of selected looks under one
  // layer's highlight pen between "pen+ 3" and "pen- 3".
  std::vector<std::string> Drawing() const;
  int Count(const std::string& what) const;
  void Clear() {
    events_.clear();
    marks_.clear();
  }

  // A view context over recording DCs ("view", and its trace layer
  // "trace"), 640 x 480, made on first use.
  ViewContext* Context();
  // A view context whose current DC records a metafile (the recording view's
  // window DC stays its window), made on first use; Drawing() then shows its
  // group comments among the calls.
  ViewContext* MetafileContext();

  // The table copy in use.
  ObjectKind kinds[18];

 private:
  static void Draw(ViewContext* context, SketchObject* object);
  // Logs "label" and draws the label for real (on the recording DCs).
  static void DrawLabel(ViewContext* context, SketchObject* object);
  static void Look(ViewContext*, SketchObject* object);
  static void Print(ViewContext*, SketchObject* object);
  static void Destroy(SketchObject* object);
  static int32_t Observe(const char* name, const void* subject, int32_t value,
                         int32_t defaultAnswer);
  std::string NameOf(const void* subject) const;

  // Adds an event, with the metafile's record count at the time.
  static void Note(const Event& event);

  std::vector<Event> events_;
  std::vector<size_t> marks_;  // per event
  ViewContext* metafile_ = nullptr;
  std::map<const void*, std::string> names_;
  std::map<std::string, int32_t> answers_;
  ViewContext* context_ = nullptr;
};
