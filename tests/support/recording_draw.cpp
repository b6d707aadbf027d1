#include "tests/support/recording_draw.h"

#include <algorithm>

#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/pending/metafile_export.h"
#include "engine/pending/stand_in.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/render_state.h"
#include "text/labels.h"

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
  Sketch_SetLabelDrawer(DrawLabel);
  StandIn_SetObserver(Observe);
}

RecordingDraw::~RecordingDraw() {
  StandIn_SetObserver(nullptr);
  Sketch_SetKindTable(nullptr);
  Sketch_SetLabelDrawer(nullptr);
  g_recorder = nullptr;
  if (context_) {
    Gdi_DeleteDC(context_->traceDc);
    Gdi_DeleteDC(context_->windowDc);
    delete context_;
  }
}

ViewContext* RecordingDraw::Context() {
  if (context_) return context_;
  context_ = new ViewContext;
  ViewContext_Init(context_);
  const GdiRecOptions options = GdiRec_DefaultOptions("view");
  context_->windowDc = GdiRec_CreateDc(&options);
  context_->currentDc = context_->windowDc;
  context_->traceDc = Gdi_CreateCompatibleDC(context_->windowDc);
  context_->clientRect = {0, 0, options.width, options.height};
  context_->lineClip = context_->clientRect;
  context_->paintArea = context_->clientRect;
  return context_;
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
                                                                  {"trace", "trace"},
                                                                  {"label", "label"}};
  std::vector<std::string> out;
  int32_t penLayer = 0;
  for (const Event& e : events_) {
    const bool group = e.what == "Win_BeginMetafileGroup" || e.what == "Win_EndMetafileGroup";
    if (!group && !kObjectCalls.count(e.what)) continue;
    // A run of looks under one layer's highlight pen.
    const int32_t layer = e.what == "look" ? e.value : 0;
    if (layer != penLayer) {
      if (penLayer) out.push_back("pen- " + std::to_string(penLayer));
      if (layer) out.push_back("pen+ " + std::to_string(layer));
      penLayer = layer;
    }
    if (const auto found = kObjectCalls.find(e.what); found != kObjectCalls.end()) {
      out.push_back(found->second + " " + NameOf(e.subject));
    } else if (e.what == "Win_BeginMetafileGroup") {
      out.push_back("group+");
    } else if (e.what == "Win_EndMetafileGroup") {
      out.push_back("group-");
    }
  }
  if (penLayer) out.push_back("pen- " + std::to_string(penLayer));
  return out;
}

int RecordingDraw::Count(const std::string& what) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [&](const Event& e) { return e.what == what; }));
}

void RecordingDraw::Draw(ViewContext* context, SketchObject* object) {
  const bool trace = context && context->traceDc && context->currentDc == context->traceDc;
  g_recorder->events_.push_back({trace ? "trace" : "draw", object, 0});
}

void RecordingDraw::DrawLabel(ViewContext* context, SketchObject* object) {
  g_recorder->events_.push_back({"label", object, 0});
  Label_Draw(context, object);
}

void RecordingDraw::Look(ViewContext*, SketchObject* object) {
  g_recorder->events_.push_back({"look", object, g_RenderState.highlightLayer});
}

void RecordingDraw::Print(ViewContext*, SketchObject* object) {
  g_recorder->events_.push_back({"print", object, 0});
}

void RecordingDraw::Destroy(SketchObject* object) {
  g_recorder->events_.push_back({"destroy", object, 0});
  if (g_recorder->onDestroy) g_recorder->onDestroy(object);
  // What the kind's own fields hold goes with the object.
  if (KindObjectFn destroy = ObjectKindTable[object->kind].destroy) destroy(object);
}

int32_t RecordingDraw::Observe(const char* name, const void* subject, int32_t value,
                               int32_t defaultAnswer) {
  g_recorder->events_.push_back({name, subject, value});
  const auto found = g_recorder->answers_.find(name);
  return found == g_recorder->answers_.end() ? defaultAnswer : found->second;
}
