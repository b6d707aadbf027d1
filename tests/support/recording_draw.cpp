#include "tests/support/recording_draw.h"

#include <algorithm>

#include "engine/doc/sketch.h"
#include "engine/pending/labels.h"
#include "engine/pending/metafile_export.h"
#include "engine/pending/renderers.h"
#include "engine/pending/stand_in.h"
#include "engine/pending/view_buffers.h"

namespace {

RecordingDraw* g_recorder = nullptr;

}  // namespace

RecordingDraw::RecordingDraw() {
  std::copy(std::begin(ObjectKindTable), std::end(ObjectKindTable), std::begin(kinds));
  for (ObjectKind& kind : kinds) {
    if (kind.draw) kind.draw = Draw;
    if (kind.drawSelected) kind.drawSelected = Look;
    if (kind.drawForPrint) kind.drawForPrint = Print;
    kind.destroy = Destroy;
  }
  Install();
}

void RecordingDraw::Install() {
  g_recorder = this;
  Sketch_SetKindTable(kinds);
  StandIn_SetObserver(Observe);
}

RecordingDraw::~RecordingDraw() {
  StandIn_SetObserver(nullptr);
  Sketch_SetKindTable(nullptr);
  g_recorder = nullptr;
}

void RecordingDraw::Name(const void* subject, const std::string& name) {
  names_[subject] = name;
}

void RecordingDraw::Answer(const std::string& standIn, int32_t answer) {
  answers_[standIn] = answer;
}

std::string RecordingDraw::NameOf(const void* subject) const {
  const auto found = names_.find(subject);
  return found == names_.end() ? std::string("?") : found->second;
}

std::vector<std::string> RecordingDraw::Drawing() const {
  static const std::map<std::string, std::string> kObjectCalls = {{"draw", "draw"},
                                                                  {"look", "look"},
                                                                  {"print", "print"},
                                                                  {"Label_Draw", "label"},
                                                                  {"ViewBuf_DrawTrace", "trace"}};
  std::vector<std::string> out;
  for (const Event& e : events_) {
    if (const auto found = kObjectCalls.find(e.what); found != kObjectCalls.end()) {
      out.push_back(found->second + " " + NameOf(e.subject));
    } else if (e.what == "Render_SetLayerHighlightPen(1)") {
      out.push_back("pen+ " + std::to_string(e.value));
    } else if (e.what == "Render_SetLayerHighlightPen(0)") {
      out.push_back("pen- " + std::to_string(e.value));
    } else if (e.what == "Win_BeginMetafileGroup") {
      out.push_back("group+");
    } else if (e.what == "Win_EndMetafileGroup") {
      out.push_back("group-");
    }
  }
  return out;
}

int RecordingDraw::Count(const std::string& what) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [&](const Event& e) { return e.what == what; }));
}

void RecordingDraw::Draw(ViewContext*, SketchObject* object) {
  g_recorder->events_.push_back({"draw", object, 0});
}

void RecordingDraw::Look(ViewContext*, SketchObject* object) {
  g_recorder->events_.push_back({"look", object, 0});
}

void RecordingDraw::Print(ViewContext*, SketchObject* object) {
  g_recorder->events_.push_back({"print", object, 0});
}

void RecordingDraw::Destroy(SketchObject* object) {
  g_recorder->events_.push_back({"destroy", object, 0});
  if (g_recorder->onDestroy) g_recorder->onDestroy(object);
}

int32_t RecordingDraw::Observe(const char* name, const void* subject, int32_t value,
                               int32_t defaultAnswer) {
  g_recorder->events_.push_back({name, subject, value});
  const auto found = g_recorder->answers_.find(name);
  return found == g_recorder->answers_.end() ? defaultAnswer : found->second;
}
