/*
 * Puts a recording table of port calls in front of the port of fixed metrics and gives the markup
 * tests their helpers for reading, writing, laying out and drawing trees. Measuring calls are
 * counted and passed on, so boxes still come from the fixed metrics; drawing calls become lines of
 * text and go no further. The table's functions take no context argument, so they reach the
 * recorder through globals that its constructor sets, which leaves room for one recorder at a
 * time. The reading helpers hold a raw root while parsing and hand it to a Tree, or destroy it, at
 * the end.
 */
#include "tests/text/markup_fixture.h"

#include <cstdio>

#include "engine/base/mem.h"
#include "text/text_module.h"

namespace {

// Not owned. It is null while no recorder lives, and Note and Count then drop their call; Push and
// Pop need it set.
PortRecorder* g_recorder = nullptr;
const TextPortOps* g_fixed = nullptr;
// LineTo is given just its end point but notes both ends, so the pen is remembered here. A new
// recorder does not reset it: the first line of a drawing has to follow a MoveTo.
int16_t g_penX = 0;
int16_t g_penY = 0;

std::string At(const DrawPort* port) {
  return "@" + std::to_string(port->x) + "," + std::to_string(port->y);
}

std::string RectText(const ShortRect* r) {
  return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
         "," + std::to_string(r->bottom);
}

void Note(const std::string& line) {
  if (g_recorder) g_recorder->draws.push_back(line);
}

void Count() {
  if (g_recorder) ++g_recorder->measures;
}

// Stands in the table for both push and beginDrawing, so level counts the two together and returns
// to 0 once each has met its pop or endDrawing.
void Push(DrawPort* port) {
  ++g_recorder->level;
  g_fixed->push(port);
}
void Pop(DrawPort* port) {
  --g_recorder->level;
  g_fixed->pop(port);
}
void GetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent, int32_t* leading) {
  Count();
  g_fixed->getFontMetrics(port, ascent, descent, leading);
}
void TextWidth(DrawPort* port, const char* bytes, int32_t count, int32_t* width) {
  Count();
  g_fixed->textWidth(port, bytes, count, width);
}
void FitChars(const char* bytes, int32_t count, DrawPort* port, int32_t width, int32_t* fitted,
              int32_t* cut) {
  Count();
  g_fixed->fitChars(bytes, count, port, width, fitted, cut);
}
int32_t SymbolWidth(DrawPort* port, int32_t code, int32_t size) {
  Count();
  return g_fixed->symbolWidth(port, code, size);
}
void MeasureBigBrackets(DrawPort* port, char left, char right, int32_t height, int32_t* lw,
                        int32_t* rw, int32_t* ascent, int32_t* descent) {
  Count();
  g_fixed->measureBigBrackets(port, left, right, height, lw, rw, ascent, descent);
}
// The count gives the length, so bytes needs no terminator.
void DrawTextRun(DrawPort* port, const char* bytes, int32_t count, int32_t, int32_t) {
  Note("text " + std::string(bytes, static_cast<size_t>(count)) + " " + At(port));
}
void DrawSymbol(DrawPort* port, int32_t code, int32_t size) {
  Note("symbol " + std::to_string(code) + " h" + std::to_string(size) + " " + At(port));
}
void DrawBigBrackets(DrawPort* port, char left, char right, int32_t height, int32_t distance) {
  Note(std::string("brackets ") + left + " " + right + " h" + std::to_string(height) + " d" +
       std::to_string(distance) + " " + At(port));
}
void PushColorPen(DrawPort*) {
  Note("colour+");
}
void PopColorPen(DrawPort*) {
  Note("colour-");
}
void FillRect(DrawPort*, const ShortRect* rect) {
  Note("fill " + RectText(rect));
}
void InvertRect(DrawPort*, const ShortRect* rect) {
  Note("invert " + RectText(rect));
}
void SelectPen(DrawPort*, int32_t width, int32_t minimum) {
  Note("pen " + std::to_string(width) + "/" + std::to_string(minimum));
}
void MoveTo(DrawPort*, int32_t x, int32_t y) {
  g_penX = static_cast<int16_t>(x);
  g_penY = static_cast<int16_t>(y);
}
void LineTo(DrawPort*, int32_t x, int32_t y) {
  Note("line " + std::to_string(g_penX) + "," + std::to_string(g_penY) + "-" + std::to_string(x) +
       "," + std::to_string(y));
  // The pen moves to the end of the line, so successive calls chain: 11,18-12,18 is followed by
  // 12,18-14,22.
  g_penX = static_cast<int16_t>(x);
  g_penY = static_cast<int16_t>(y);
}
void DrawDecorationArc(DrawPort*, const ShortRect* box) {
  Note("arc " + RectText(box));
}

const TextPortOps kRecordingOps = {
    .push = Push,
    .pop = Pop,
    .beginDrawing = Push,
    .endDrawing = Pop,
    .selectStyleFont = [](DrawPort* port) { g_fixed->selectStyleFont(port); },
    .getFontMetrics = GetFontMetrics,
    .textWidth = TextWidth,
    .fitChars = FitChars,
    .symbolWidth = SymbolWidth,
    .measureBigBrackets = MeasureBigBrackets,
    .drawTextRun = DrawTextRun,
    .drawSymbol = DrawSymbol,
    .drawBigBrackets = DrawBigBrackets,
    .pushColorPen = PushColorPen,
    .popColorPen = PopColorPen,
    .fillRect = FillRect,
    .invertRect = InvertRect,
    .selectPen = SelectPen,
    .moveTo = MoveTo,
    .lineTo = LineTo,
    .drawDecorationArc = DrawDecorationArc,
};

}  // namespace

PortRecorder::PortRecorder() {
  // The fixed table and the recorder are in place before the install, because the recording
  // functions use both as soon as the text code calls them.
  g_fixed = TextPort_FixedOps();
  g_recorder = this;
  TextPort_Install(&kRecordingOps);
}

PortRecorder::~PortRecorder() {
  // Uninstalled first, while g_recorder is still valid for Push and Pop.
  TextPort_Install(nullptr);
  g_recorder = nullptr;
}

void MarkupTest::SetUp() {
  HostTest::SetUp();
  Text_ResetForTests();
}

void MarkupTest::TearDown() {
  Mem_TestFailReset();
  Mem_AllocReserve();
  Text_ResetForTests();
}

// A wrong code is reported without stopping the test, and the result may be empty, so callers
// check it before use. Normalising can hand back another root, which is why the Tree takes
// ownership last.
Tree MarkupTest::Read(const std::string& text, int32_t expectedCode, bool normalise,
                      const MarkupReadOptions* options) {
  MarkupNode* root = nullptr;
  const int32_t code = Markup_Parse(&root, text.data(), text.size(), options);
  EXPECT_EQ(code, expectedCode) << text;
  if (root && normalise) root = Markup_Normalise(root, nullptr);
  return Tree(root);
}

int32_t MarkupTest::ReadCode(const std::string& text, const MarkupReadOptions* options) {
  MarkupNode* root = nullptr;
  const int32_t code = Markup_Parse(&root, text.data(), text.size(), options);
  // Codes 0 and 1 may come with a tree; a higher code must leave none behind.
  if (code > 1) {
    EXPECT_EQ(root, nullptr);
  }
  Markup_Destroy(root);
  return code;
}

std::string Markup_TakeForm(MarkupNode* tree) {
  if (!tree) return "null";
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(tree, nullptr, &length);
  std::string out = text ? fake::Utf8(std::string(text, length)) : "oom";
  Mem_Free(text);
  Markup_Destroy(tree);
  return out;
}

std::string MarkupTest::Write(MarkupNode* tree, uint16_t flags) {
  MarkupWriteOptions options = {};
  options.flags = flags;
  const size_t count = Markup_Serialise(tree, nullptr, &options);
  // Eight bytes more than the count, filled with a marker. "<T2xab>" counts 7, so the buffer has
  // 15 bytes and text[7] must still hold the marker after writing.
  std::string text(count + 8, '\x7F');
  const size_t written = Markup_Serialise(tree, text.data(), &options);
  EXPECT_EQ(written, count);
  EXPECT_EQ(text[count], '\x7F') << "wrote past the count";
  text.resize(written);
  return text;
}

DrawPort MarkupTest::Port(int16_t pointSize) const {
  DrawPort port = {};
  port.style.pointSize = pointSize;
  return port;
}

int32_t MarkupTest::Layout(const Tree& tree, int16_t pointSize) {
  const DrawPort port = Port(pointSize);
  return Markup_Layout(tree.get(), &port);
}

// The point is the left end of the baseline: text drawn at 10,20 is noted as @10,20.
void MarkupTest::Draw(const Tree& tree, int16_t x, int16_t y, int16_t pointSize) {
  DrawPort port = Port(pointSize);
  port.x = x;
  port.y = y;
  Markup_Draw(tree.get(), &port);
}
