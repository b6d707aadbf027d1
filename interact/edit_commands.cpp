/*
 * Carries out copy, cut, paste, colouring and fading on the selection, or on the caption being
 * edited. While the active sketch has a caption editor, the clipboard and colour commands go to
 * its text; otherwise they work on the current sketch's objects. A copied construction goes to the
 * clipboard as a body plus an eight-byte bounds header, which paste decodes and hands on with the
 * body. Copying one also resets the paste counters and window keys kept in the pages of the open
 * documents. Colour changes mark areas dirty first and redraw once at the end. Helpers at the end
 * store colour palettes as bytes.
 */
#include "interact/edit_commands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "docio/codec.h"
#include "engine/base/alert.h"
#include "engine/base/geom.h"
#include "engine/base/mem.h"
#include "engine/commands/picture_paste.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/dirty_area.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/tool_extract.h"
#include "interact/tool_mapping.h"
#include "interact/ui_items.h"
#include "measure/table.h"
#include "platform/clipboard.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "text/captions.h"
#include "text/text_editor.h"

namespace {

constexpr uint32_t kBoundsHeaderLength = 8;
constexpr int16_t kPictureMargin = 10;
constexpr int32_t kColourClassCurve = 5;
constexpr int32_t kColourClassStraight = 4;
constexpr int32_t kSelectionGroup = 1;
constexpr int32_t kTextStyleGroup = 14;
constexpr int32_t kPasteGroup = 5;
constexpr int32_t kFadeLevels = 20;

const ObjectKind& KindOf(const SketchObject* object) {
  return ObjectKindTable[object->kind];
}

// The bounds travel with the construction as four little-endian 16-bit
// values: left, top, right, bottom.
void EncodeBounds(const ShortRect& r, uint8_t out[kBoundsHeaderLength]) {
  const int16_t v[4] = {r.left, r.top, r.right, r.bottom};
  for (int i = 0; i < 4; ++i) {
    // Going through the unsigned type keeps the bit pattern of negative coordinates: -2 becomes
    // 0xFFFE and is stored as FE FF.
    const auto u = static_cast<uint16_t>(v[i]);
    out[2 * i] = static_cast<uint8_t>(u);
    out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
  }
}

ShortRect DecodeBounds(const uint8_t in[kBoundsHeaderLength]) {
  int16_t v[4];
  // The shift binds tighter than the OR, and the cast to 16 bits restores the sign: FE FF gives
  // 0xFFFE, which is -2 again.
  for (int i = 0; i < 4; ++i) v[i] = static_cast<int16_t>(in[2 * i] | in[2 * i + 1] << 8);
  return {v[0], v[1], v[2], v[3]};
}

// Every page of the container: the copied page pastes beside the originals
// (counter -1), the others start centred (counter 0).
void MarkPages(DocContainer* container, Sketch* copied) {
  if (!container) return;
  for (int32_t i = 0; i < Doc_PageCount(container); ++i) {
    Sketch* page = Doc_GetPage(container, i);
    page->pasteCounter = page == copied ? -1 : 0;
    page->pasteKey = EditCmd_WindowKey(&page->visibleRect);
  }
}

// State for one walk over the open documents. sawOwn records whether the walk met the container
// that owns the copied page.
struct MarkVisit {
  Sketch* copied;
  bool sawOwn;
};

void MarkCopySource(DocContainer* container, Sketch*, void* data) {
  auto* visit = static_cast<MarkVisit*>(data);
  if (visit->copied && container == visit->copied->owner) visit->sawOwn = true;
  MarkPages(container, visit->copied);
}

// The copied page's container may not be among the documents the host walks; it is then marked
// separately, so that its counters are reset too. With a null page, every visited page gets
// counter 0.
void MarkEveryDocument(Sketch* copied) {
  MarkVisit visit{copied, false};
  Host_ForEachOpenDocument(MarkCopySource, &visit);
  if (!visit.sawOwn && copied) MarkPages(copied->owner, copied);
}

int32_t CopyText(TextEditor* editor, bool cut) {
  char* markup = nullptr;
  char* plain = nullptr;
  size_t markupLength = 0;
  size_t plainLength = 0;
  if (cut) {
    TextEd_CutSelection(editor, &markup, &markupLength, &plain, &plainLength);
    CapEdit_ScrollToCaret(editor);
  } else {
    TextEd_CopySelection(editor, &markup, &markupLength, &plain, &plainLength);
  }
  // With neither form of text there is nothing to copy, and the clipboard keeps its present
  // contents.
  if (!markup && !plain) return 0;
  // Each with its NUL, as readers expect.
  Win_CopyToClipboard(0, nullptr, nullptr, 0, plain,
                      plain ? static_cast<uint32_t>(plainLength + 1) : 0, markup,
                      markup ? static_cast<uint32_t>(markupLength + 1) : 0, nullptr, 0, nullptr, 0);
  return 1;
}

int32_t PasteText(TextEditor* editor) {
  int32_t state[kHostClipFormatCount];
  EditCmd_GetClipboardState(state);
  // Markup is preferred because it carries the styling; plain text is the fallback, tried even
  // when its own flag is clear, so the read below has to cope with failure.
  const int32_t format = state[kHostClipMarkup] ? kHostClipMarkup : kHostClipText;
  void* bytes = nullptr;
  uint32_t size = 0;
  if (Host_ReadClipboard(format, &bytes, &size) != 0 || size == 0) {
    Mem_Free(bytes);
    Win_Beep();
    // The format that could not be read is recorded as absent, and the paste items are refreshed
    // to match.
    state[format] = 0;
    EditCmd_SetClipboardState(state);
    Ui_InvalidateGroup(kPasteGroup);
    return 0;
  }
  // The writers end their data with a NUL; bytes without one lose their
  // last byte to it.
  auto* text = static_cast<char*>(bytes);
  // The search stops at size, so unterminated bytes are never read past their end. Six bytes
  // "hello" plus NUL give length 5; five bytes "hello" alone become "hell". Size is not 0 here, so
  // the decrement cannot wrap.
  size_t length = strnlen(text, size);
  if (length == size) text[--length] = 0;
  TextEd_Paste(editor, text, length, format == kHostClipMarkup);
  CapEdit_ScrollToCaret(editor);
  Mem_Free(bytes);
  return 1;
}

bool SingleSelected(const Sketch* sketch, int32_t kind) {
  // kObjUnlinked is a marker rather than an object, so it must be ruled out before any field is
  // read.
  const SketchObject* s = sketch->selection;
  return s && s != kObjUnlinked && !s->nextSelected && s->kind == kind;
}

}  // namespace

int32_t EditCmd_WindowKey(const ShortRect* window) {
  // Only the window's position counts, in steps of 100. Top 250 and left 350 give 2 ^ 3 = 1, and
  // so do top 50 and left 150: equal keys do not prove equal positions.
  return static_cast<int16_t>(((window->top - 50) / 100) ^ ((window->left - 50) / 100));
}

void EditCmd_PictureRect(ShortRect* rect) {
  Geom_RectSetEmpty(rect);
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !Sketch_GetSelectionBounds(rect, 1, 1) || Geom_RectIsEmpty(rect)) return;
  // A negative inset grows the rectangle: edges at 100 and 200 move to 90 and 210. The visible
  // rectangle is brought up to date before it clips the result, as a stale one would cut the
  // picture wrongly.
  Geom_RectInset(rect, -kPictureMargin, -kPictureMargin);
  ViewBuf_SyncVisibleRect(sketch);
  Geom_RectIntersect(&sketch->visibleRect, rect);
}

// Returns 1 when something was put on offer, 0 when there was nothing to copy or a step failed. A
// single selected picture is copied as its own image, without a construction body.
int32_t EditCmd_CopyOrCut(int32_t cut) {
  Sketch* front = g_ActiveSketch;
  if (front && front->captionEditor) return CopyText(front->captionEditor, cut != 0);
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection || sketch->selection == kObjUnlinked) return 0;
  ShortRect rect;
  EditCmd_PictureRect(&rect);
  if (SingleSelected(sketch, kKindPicture)) {
    // The picture's own image: its metafile, else its bitmap.
    const PictureObject* p = Picture_Of(sketch->selection);
    const PictureBlock* image = Picture_Metafile(p) ? Picture_Metafile(p) : Picture_Dib(p);
    // The clipboard call takes a 32-bit length, so a larger image is refused rather than truncated
    // by the cast.
    if (!image || image->size > UINT32_MAX) return 0;
    Win_CopyToClipboard(0, &rect, PictureBlock_Bytes(image), static_cast<uint32_t>(image->size),
                        nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
  } else {
    void* body = nullptr;
    uint32_t bodyLength = 0;
    ShortRect bounds;
    ErrorCode error = Copy_SelectionToBuffer(cut, &body, &bodyLength, &bounds);
    char* text = nullptr;
    size_t textLength = 0;
    // A lone table is also offered as text, with tabs between cells and a line break between rows.
    // If that text cannot be built, the whole copy fails and the body is freed below.
    if (error == kErrNone && SingleSelected(sketch, kKindTable)) {
      text = Table_ToText(sketch->selection, 1, 1, "\t", "\r\n", &textLength);
      if (!text) error = kErrOutOfMemory;
    }
    if (error != kErrNone) {
      Mem_Free(body);
      Alert_Show(error, 1);
      return 0;
    }
    // Done only once the copy has been built, so a failed one leaves the paste counters as they
    // were.
    MarkEveryDocument(sketch);
    ShortRect traces;
    Sketch_GetTraceBounds(&traces);
    // Traces are joined in after the selection's rectangle was clipped, so they can widen the
    // picture, or supply its whole area when that rectangle is empty.
    if (!Geom_RectIsEmpty(&traces)) Geom_RectUnion(&traces, &rect);
    uint8_t header[kBoundsHeaderLength];
    EncodeBounds(bounds, header);
    Win_CopyToClipboard(!Geom_RectIsEmpty(&rect), &rect, nullptr, 0, text,
                        text ? static_cast<uint32_t>(textLength + 1) : 0, nullptr, 0, body,
                        bodyLength, header, kBoundsHeaderLength);
  }
  // Deleting comes last because everything above is built from the selection; the early returns
  // with 0 leave it in place.
  if (cut) Cmd_DeleteSelection();
  return 1;
}

int32_t EditCmd_Cut(int32_t) {
  return EditCmd_CopyOrCut(1);
}

int32_t EditCmd_Copy(int32_t) {
  return EditCmd_CopyOrCut(0);
}

int32_t EditCmd_Paste(int32_t) {
  Sketch* front = g_ActiveSketch;
  if (front && front->captionEditor) return PasteText(front->captionEditor);
  if (!g_CurrentSketch) return 0;
  int32_t state[kHostClipFormatCount];
  EditCmd_GetClipboardState(state);
  // A construction takes precedence over a picture. If the construction then cannot be read, the
  // command beeps and stops without trying the picture.
  if (!state[kHostClipScript]) return state[kHostClipPicture] ? Picture_PasteFromClipboard() : 0;
  uint8_t header[kBoundsHeaderLength] = {};
  uint32_t length = 0;
  void* body = Win_PasteScriptFormat(&length, header, kBoundsHeaderLength);
  if (!body) {
    Win_Beep();
    return 0;
  }
  const ShortRect bounds = DecodeBounds(header);
  const ErrorCode error = Paste_FromBuffer(body, length, &bounds);
  if (error != kErrNone) {
    Alert_Show(error, 1);
    return 0;
  }
  return 1;
}

void EditCmd_ColorSelection(uint32_t colour, int32_t noDefaultUpdate) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  TextStyle style{};
  Win_ColorToStyleChannels(&colour, &style.red, &style.green, &style.blue);
  bool textChanged = false;
  for (SketchObject* o = sketch->selection; o && o != kObjUnlinked; o = o->nextSelected) {
    const ObjectKind& kind = KindOf(o);
    o->colour = colour;
    if (kind.layoutClass == kLayoutTextBox || kind.layoutClass == kLayoutValueCaption) {
      Obj_ApplyTextStyleChange(o, &style, 0);
      textChanged = true;
    }
    Sketch_InvalidateObject(o);
    if (!noDefaultUpdate && sketch->prefs.autoUpdateColors) {
      int32_t colourClass = kind.colourClass;
      // A plot whose kind has the curve class updates the default of the straight class, 4 instead
      // of 5.
      if (colourClass == kColourClassCurve && o->objClass == kClassPlot)
        colourClass = kColourClassStraight;
      // Kinds whose class lies outside the colour table, negative ones included, change no
      // default.
      if (colourClass >= 0 && colourClass < kDisplayColorCount)
        sketch->prefs.colors[colourClass] = colour;
    }
  }
  Ui_InvalidateGroup(kSelectionGroup);
  if (textChanged) Ui_InvalidateGroup(kTextStyleGroup);
  ViewBuf_RedrawDirty(1);
}

void CapEdit_ApplyColor(uint32_t colour, int32_t noDefaultUpdate) {
  Sketch* front = g_ActiveSketch;
  if (front && front->captionEditor) {
    TextStyle style{};
    Win_ColorToStyleChannels(&colour, &style.red, &style.green, &style.blue);
    CapEdit_ApplyStyle(&style, 0, noDefaultUpdate);
    return;
  }
  if (!front) return;
  // EditCmd_ColorSelection works on the current sketch, so the active sketch is put in scope for
  // the call.
  DocSketchScope scope(front);
  EditCmd_ColorSelection(colour, noDefaultUpdate);
  DocFile_SetModified(front->owner, 1);
}

// The chooser opens on the caption's text colour or the first selected object's colour, and on 0
// when there is neither or the text has no single style colour. Cancelling changes nothing and
// returns 0.
int32_t EditCmd_OtherColor(int32_t noDefaultUpdate) {
  Sketch* front = g_ActiveSketch;
  ColorRef colour = 0;
  if (front && front->captionEditor) {
    TextStyle style{};
    CapEdit_GetCurrentStyle(&style);
    const ColorRef c = Win_StyleChannelsToColor(style.red, style.green, style.blue);
    if (c != kNoStyleColor) colour = c;
  } else if (front && front->selection && front->selection != kObjUnlinked) {
    colour = front->selection->colour;
  }
  if (!Host_ChooseColor(&colour)) return 0;
  CapEdit_ApplyColor(colour, noDefaultUpdate);
  return 1;
}

void EditCmd_FlashObjects(SketchObject* chain, int32_t mode, int32_t inPresentation) {
  Sketch* sketch = g_CurrentSketch;
  if (!chain || !sketch) return;
  // The members are copied out of the scratch chain before anything changes: running out of memory
  // then leaves no object faded, and the loop does not depend on links that may be overwritten.
  std::vector<SketchObject*> members;
  try {
    for (SketchObject* o = chain; o; o = o->scratch) members.push_back(o);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (SketchObject* o : members) o->colourState |= kColourStateFaded;
  // Fading in runs from level 20 down to 1, the half fade-out from 10 up to 20, and other modes
  // from 1 up to 20.
  int32_t level = mode == kEditFadeIn ? kFadeLevels : mode == kEditFadeOutHalf ? 10 : 1;
  int32_t step = mode == kEditFadeIn ? -1 : 1;
  const uint64_t frame = inPresentation ? 12 : 25;
  do {
    // The deadline is set before drawing, so drawing time counts as part of the frame.
    const uint64_t deadline = Host_GetTickCount() + frame;
    Render_SetFadeLevel(level);
    if (inPresentation)
      Sketch_RedrawNow(0);
    else
      Sketch_RunIdleStep();
    for (SketchObject* o : members) Sketch_InvalidateObject(o);
    ViewBuf_RedrawDirty(1);
    const uint64_t now = Host_GetTickCount();
    if (now >= deadline) {
      // A late frame lengthens the step so the fade keeps its pace; a punctual one shortens it
      // again, never below 1 in size. Fading in from 20, a late first frame makes the step -2 and
      // the level 18; a punctual second one makes them -1 and 17.
      step += step > 0 ? 1 : -1;
    } else {
      // The rest of the frame is waited out without holding the processor.
      Host_Sleep(static_cast<uint32_t>(deadline - now));
      if (step >= 2) --step;
      if (step <= -2) ++step;
    }
    level += step;
  } while (level > 0 && level <= kFadeLevels);
  // The idle step may have used the scratch links for its own chains.
  for (size_t i = 0; i < members.size(); ++i)
    members[i]->scratch = i + 1 < members.size() ? members[i + 1] : nullptr;
  for (SketchObject* o : members) Sketch_InvalidateObject(o);
  for (SketchObject* o : members) o->colourState &= static_cast<uint8_t>(~kColourStateFaded);
  Render_SetFadeLevel(0);
}

// ------------------------------------------------------ after preferences

namespace {

void EditCmd_RestartTraceRedraw(DocContainer*, Sketch* sketch, void*) {
  // Sketches without traces have nothing to redraw here and are passed over.
  if (sketch && !Geom_RectIsEmpty(&sketch->traceBounds)) Sketch_StartRedrawTask(sketch);
}

}  // namespace

void EditCmd_RefreshAllSketches() {
  Host_ForEachOpenDocument(EditCmd_RestartTraceRedraw, nullptr);
}

// ------------------------------------------------------- colour palettes

ColorPalette* EditCmd_CopyColorList(const ColorPalette* palette) {
  if (!palette) return nullptr;
  ColorPalette* copy = Win_NewPalette(palette->count);
  if (!copy) return nullptr;
  for (uint32_t i = 0; i < palette->count; ++i) copy->colors[i] = palette->colors[i];
  return copy;
}

ColorPalette* EditCmd_ReadColorList(const uint8_t* stored, size_t size) {
  if (!stored || size < 4) return nullptr;
  const int32_t count = static_cast<int32_t>(Codec_GetU32(stored));
  // Read as signed, a stored count with its top bit set is negative and is rejected along with 0.
  if (count <= 0) return nullptr;
  // The stored count is outside input: never more than the block holds.
  const uint32_t n = std::min<uint32_t>(
      {static_cast<uint32_t>(count), kMenuColorCount, static_cast<uint32_t>((size - 4) / 4)});
  // A block of 20 bytes has room for (20 - 4) / 4 = 4 colours, so a stored count of 100 yields at
  // most 4. A block under 8 bytes holds none and gives null.
  if (n == 0) return nullptr;
  ColorPalette* palette = Win_NewPalette(n);
  if (!palette) return nullptr;
  for (uint32_t i = 0; i < n; ++i) Win_ReadColor(&palette->colors[i], stored + 4 + 4 * i);
  return palette;
}

// Returns the byte size, 4 for the count plus 4 per colour, so 16 for three colours. A null buffer
// only measures, letting the caller allocate first; a null palette is written as count 0, which
// EditCmd_ReadColorList turns back into null.
uint32_t EditCmd_WriteColorList(const ColorPalette* palette, uint8_t* buffer) {
  const uint32_t count = palette ? palette->count : 0;
  if (buffer) {
    Codec_PutU32(buffer, count);
    for (uint32_t i = 0; i < count; ++i) Win_WriteColor(buffer + 4 + 4 * i, palette->colors[i]);
  }
  return 4 + 4 * count;
}
