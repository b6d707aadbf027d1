// Printing a custom tool's script: the title, on the first page the comment,
// then the rows of the script view, page after page with a one-inch margin
// all round. A page is laid out from the first page on (or from the page
// after the one printed last, without measuring again); only the page asked
// for is drawn. A row that does not fit starts the next page: no row is
// split or printed twice.
//
// Rules: the job's texts are 1253 bytes; drawing leaves the DC as it found
// it; the row trees are made and freed here.
#pragma once

#include <cstdint>
#include <string>

struct GdiDc;
struct MarkupNode;

// The display tree of a 1-based row (owned by the caller) and whether the
// row is a text row (kScriptTextRow) or a separator.
using ScriptRowSource = MarkupNode* (*)(int32_t row, int32_t* separator);

struct ScriptPrintJob {
  int32_t rowCount = 0;
  std::string comment;
  std::string title;
  bool moreRows = true;            // rows remain after the last laid-out page
  int32_t laidOutPage = 1;         // the page whose first row is known
  int32_t firstRow = 1;            // the row that starts that page
  ScriptRowSource rows = nullptr;  // null: the script view's rows
};

// Before the first page: everything from page 1, row 1.
void ScriptPrint_Start(ScriptPrintJob* job);
// Lays the pages out up to `page` and draws that one on the DC (width and
// height in device pixels, dpi its resolution). Afterwards the job knows
// where the next page starts and whether rows remain.
void ScriptPrint_Page(ScriptPrintJob* job, GdiDc* dc, int32_t page, int32_t width, int32_t height,
                      int32_t dpi);
