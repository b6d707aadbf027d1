#include "tests/support/recording_draw.h"

#include <algorithm>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/render_state.h"
#include "text/labels.h"

namespace {

// The hooks are static and get no recorder passed in, so they find it here; they may run only
// while one is installed.
RecordingDraw* g_recorder = nullptr;

// The public group comments of metafiles: a comment record whose data
// starts "GDIC" and then says begin or end.
constexpr uint32_t kEmrComment = 70;
// The bytes of "GDIC", 47 44 49 43 in hex, read as a little-endian word.
constexpr uint32_t kGdiCommentId = 0x43494447;
constexpr uint32_t kBeginGroup = 2;
constexpr uint32_t kEndGroup = 3;

}  // namespace

RecordingDraw::RecordingDraw() {
  std::copy(std::begin(ObjectKindTable), std::end(ObjectKindTable), std::begin(kinds));
  for (ObjectKind& kind : kinds) {
    // Kinds without a drawing function keep their null, so code that tests for one takes the same
    // path as with the real table. Only destroy is replaced for every kind.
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
  if (metafile_) {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    // The metafile context is a copy of the view's and shares its window and trace DCs, so only
    // currentDc is its own to close here; the shared ones go with context_ below.
    GdiEmf_Close(metafile_->currentDc, &bytes, &size);
    Mem_Free(bytes);
    delete metafile_;
  }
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
  // Drawing goes to the window DC at first; a test that sets currentDc to traceDc has its draws
  // recorded as "trace".
  context_->currentDc = context_->windowDc;
  context_->traceDc = Gdi_CreateCompatibleDC(context_->windowDc);
  context_->clientRect = {0, 0, options.width, options.height};
  context_->lineClip = context_->clientRect;
  context_->paintArea = context_->clientRect;
  return context_;
}

ViewContext* RecordingDraw::MetafileContext() {
  if (metafile_) return metafile_;
  ViewContext* view = Context();
  metafile_ = new ViewContext(*view);
  EmfWriterSetup setup{};
  setup.reference = {kDtRasDisplay, 169, 127, 640, 480, 32, 96, 96, kLcStyled, kRcBitBlt};
  // In hundredths of a millimetre, matching the reference device: 640 pixels at 96 per inch are
  // 169.33 mm, and 480 are 127 mm. The bounds below are inclusive pixels, hence 639 and 479.
  setup.frame = {0, 0, 16933, 12700};
  setup.bounds = {0, 0, 639, 479};
  metafile_->currentDc = GdiEmf_CreateDc(&setup);
  return metafile_;
}

void RecordingDraw::Note(const Event& event) {
  g_recorder->events_.push_back(event);
  GdiDc* dc = g_recorder->metafile_ ? g_recorder->metafile_->currentDc : nullptr;
  // Kept parallel to events_: a mark of 5 means that five metafile records came before this event.
  // Without a metafile the mark is 0.
  g_recorder->marks_.push_back(dc ? GdiEmf_RecordCount(dc) : 0);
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
  // The metafile's group comments become events at their places.
  std::vector<Event> events;
  // The walk's position lives outside the lambda, so each call goes on where the last one stopped
  // and no group is reported twice.
  size_t next = 0;
  size_t recordCount = 0;
  const uint8_t* records = nullptr;
  size_t size = 0;
  if (metafile_) records = GdiEmf_Records(metafile_->currentDc, &size);
  auto groupsUpTo = [&](size_t mark) {
    while (records && next + 8 <= size && recordCount < mark) {
      const uint32_t type = Codec_GetU32(records + next);
      const uint32_t length = Codec_GetU32(records + next + 4);
      // A record holds at least its type and length, 8 bytes; a smaller length would keep the walk
      // from advancing properly, and 0 would loop forever.
      if (length < 8) break;
      // The identifier lies at byte 12 and the kind at 16, so a group comment needs at least 20
      // bytes.
      if (type == kEmrComment && length >= 20 &&
          Codec_GetU32(records + next + 12) == kGdiCommentId) {
        const uint32_t kind = Codec_GetU32(records + next + 16);
        if (kind == kBeginGroup) events.push_back({"Win_BeginMetafileGroup", nullptr, 0});
        if (kind == kEndGroup) events.push_back({"Win_EndMetafileGroup", nullptr, 0});
      }
      next += length;
      ++recordCount;
    }
  };
  for (size_t i = 0; i < events_.size(); ++i) {
    groupsUpTo(marks_[i]);
    events.push_back(events_[i]);
  }
  // Picks up groups written after the last event, such as a closing one.
  groupsUpTo(SIZE_MAX);
  std::vector<std::string> out;
  int32_t penLayer = 0;
  for (const Event& e : events) {
    const bool group = e.what == "Win_BeginMetafileGroup" || e.what == "Win_EndMetafileGroup";
    if (!group && !kObjectCalls.count(e.what)) continue;
    // A run of looks under one layer's highlight pen.
    const int32_t layer = e.what == "look" ? e.value : 0;
    // Looks a and b on layer 2 followed by a draw of c give "pen+ 2", "look a", "look b", "pen-
    // 2", "draw c". Events skipped above, such as "destroy", do not break a run, but a group does.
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

// Counts the raw events, including those Drawing leaves out; group comments read from the metafile
// are not among them.
int RecordingDraw::Count(const std::string& what) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [&](const Event& e) { return e.what == what; }));
}

void RecordingDraw::Draw(ViewContext* context, SketchObject* object) {
  // The null test keeps a context with neither DC set from passing as a trace.
  const bool trace = context && context->traceDc && context->currentDc == context->traceDc;
  Note({trace ? "trace" : "draw", object, 0});
}

void RecordingDraw::DrawLabel(ViewContext* context, SketchObject* object) {
  Note({"label", object, 0});
  // Unlike the object hooks for drawing, this one also draws for real, after the event is noted,
  // so the label's records follow its mark.
  Label_Draw(context, object);
}

void RecordingDraw::Look(ViewContext*, SketchObject* object) {
  // The layer is read at the time of the call; Drawing derives its pen lines from it.
  Note({"look", object, g_RenderState.highlightLayer});
}

void RecordingDraw::Print(ViewContext*, SketchObject* object) {
  Note({"print", object, 0});
}

void RecordingDraw::Destroy(SketchObject* object) {
  Note({"destroy", object, 0});
  if (g_recorder->onDestroy) g_recorder->onDestroy(object);
  // What the kind itself frees goes too.
  if (KindObjectFn destroy = ObjectKindTable[object->kind].destroy) destroy(object);
}

int32_t RecordingDraw::Observe(const char* name, const void* subject, int32_t value,
                               int32_t defaultAnswer) {
  Note({name, subject, value});
  const auto found = g_recorder->answers_.find(name);
  return found == g_recorder->answers_.end() ? defaultAnswer : found->second;
}
