#include "dialogs/script_print.h"

#include <cstring>

#include "engine/base/print_transform.h"
#include "interact/script_view.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "text/markup.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kTitlePoints = 12;
constexpr int32_t kLaterTitlePoints = 10;
constexpr int32_t kCommentGapPoints = 10;
constexpr int32_t kCommentPoints = 10;
constexpr int32_t kRowsGapPoints = 12;
constexpr int32_t kRowPoints = 14;
constexpr int32_t kRowGapPoints = 3;
constexpr int32_t kSeparatorPoints = 6;

struct DcHolder {
  GdiDc* dc;  // first field: what the port draws on
};

int32_t Points(int32_t points, int32_t dpi) {
  return points * dpi / 72;
}

MarkupNode* ViewRow(int32_t row, int32_t* separator) {
  int32_t highlight = 0;
  return Script_GetRowDisplay(row, separator, &highlight);
}

// The body face: a proportional serif face of the font table (its
// 0-based index), else the table's default font.
int32_t BodyFace() {
  for (const char* face : {"Times New Roman", "DejaVu Serif", "Liberation Serif"}) {
    const int32_t index = Font_FindByName(face);
    if (index >= 0) return index;
  }
  return 0;
}

GdiObject* MakeFont(const char* face, int32_t points, int32_t weight, int32_t dpi) {
  GdiLogFont f{};
  f.height = -(points * dpi + 36) / 72;
  f.weight = weight;
  f.charSet = kDefaultCharset;
  f.pitchAndFamily = kVariablePitch;
  std::strncpy(f.faceName, face, sizeof f.faceName - 1);
  return Gdi_CreateFontIndirect(&f);
}

// The height of a text in the rectangle (word-wrapped when asked); drawn
// when `draw` is set.
int32_t Text(GdiDc* dc, GdiObject* font, const std::string& text, GdiRect box, uint32_t wrap,
             bool draw) {
  const int32_t saved = Gdi_SaveDC(dc);
  if (font) Gdi_SelectObject(dc, font);
  GdiRect measured = box;
  Gdi_DrawText(dc, text.data(), int32_t(text.size()), &measured, kDtCalcRect | kDtNoPrefix | wrap);
  if (draw) {
    Gdi_SetBkMode(dc, kBkTransparent);
    Gdi_DrawText(dc, text.data(), int32_t(text.size()), &box, kDtNoPrefix | wrap);
  }
  Gdi_RestoreDC(dc, saved);
  return measured.bottom - measured.top;
}

// One page from the job's first row: laid out, and drawn when `draw` is set.
// Answers the row the next page starts with.
int32_t LayOutPage(const ScriptPrintJob& job, GdiDc* dc, int32_t page, int32_t width,
                   int32_t height, int32_t dpi, bool draw) {
  const int32_t d = dpi;
  int32_t y = d;
  const int32_t right = width - d;
  if (!job.title.empty()) {
    GdiObject* font = MakeFont("Arial", page == 1 ? kTitlePoints : kLaterTitlePoints, kFwBold, dpi);
    y += Text(dc, font, job.title, {d, y, right, y + d}, kDtSingleLine, draw);
    Gdi_DeleteObject(font);
  }
  const int32_t body = BodyFace();
  if (page == 1 && !job.comment.empty()) {
    y += Points(kCommentGapPoints, d);
    const FontRecord* record = Font_Record(body);
    GdiObject* font = MakeFont(record ? record->face : "", kCommentPoints, kFwNormal, dpi);
    y += Text(dc, font, job.comment, {d, y, right, y + d}, kDtWordBreak, draw);
    Gdi_DeleteObject(font);
  }
  y += Points(kRowsGapPoints, d);
  ScriptRowSource source = job.rows ? job.rows : ViewRow;
  DcHolder holder{dc};
  int32_t row = job.firstRow;
  for (; row <= job.rowCount; ++row) {
    int32_t separator = kScriptTextRow;
    MarkupNode* tree = source(row, &separator);
    if (separator != kScriptTextRow || !tree) {
      Markup_Destroy(tree);
      y += Points(kSeparatorPoints, d);
      continue;
    }
    DrawPort port{};
    port.holder = &holder;
    port.style.font = static_cast<int16_t>(body + 1);
    port.style.pointSize = kRowPoints;
    port.style.scriptLevel = 0;
    Markup_Layout(tree, &port);
    const int32_t ascent = tree->box.ascent;
    const int32_t bottom = y + ascent + tree->box.descent + Points(kRowGapPoints, d);
    // A row taller than a whole page is printed alone rather than pushed
    // on from page to page for ever.
    if (bottom > height - d && row > job.firstRow) {
      Markup_Destroy(tree);
      break;
    }
    if (draw) {
      port.x = TextPort_Pixel(d);
      port.y = TextPort_Pixel(y + ascent);
      Markup_Draw(tree, &port);
    }
    Markup_Destroy(tree);
    y = bottom;
  }
  return row;
}

}  // namespace

void ScriptPrint_Start(ScriptPrintJob* job) {
  job->moreRows = true;
  job->laidOutPage = 1;
  job->firstRow = 1;
}

void ScriptPrint_Page(ScriptPrintJob* job, GdiDc* dc, int32_t page, int32_t width, int32_t height,
                      int32_t dpi) {
  if (!dc || dpi <= 0) return;
  // A page range that does not follow on: measured again from the start.
  if (page < job->laidOutPage) {
    job->laidOutPage = 1;
    job->firstRow = 1;
  }
  // Rows at the printer's size: the point sizes scale by the print ratio.
  const int32_t scaled = g_PrintScalesText;
  g_PrintScalesText = 1;
  for (int32_t p = job->laidOutPage; p <= page; ++p) {
    job->firstRow = LayOutPage(*job, dc, p, width, height, dpi, p == page);
    job->laidOutPage = p + 1;
    if (job->firstRow > job->rowCount) break;
  }
  g_PrintScalesText = scaled;
  job->moreRows = job->firstRow <= job->rowCount;
}
