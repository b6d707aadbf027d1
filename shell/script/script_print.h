// The hidden view that prints the shown custom tool's script: the bar hands
// it the row count, the comment and the title and starts the framework's
// print loop on it; each page is laid out by dialogs/script_print.h on a
// raster tile at the printer's resolution (a whole multiple of the
// screen's, at most three) and placed on the sheet.
#pragma once

#include <string>

#include "dialogs/script_print.h"
#include "engine/base/print_transform.h"
#include "shell/framework/fw.h"

struct Sketch;

class ScriptPrint : public fw::CView {
 public:
  // Rows come from the script view with `rowSketch` current.
  explicit ScriptPrint(Sketch* rowSketch);
  // Prints `rows` rows with the comment and title (1253 texts).
  void PrintScript(int rows, const std::string& comment, const std::string& title);

  void OnDraw(fw::CDC* dc) override;
  bool OnPreparePrinting(fw::CPrintInfo* info) override;
  void OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info = nullptr) override;
  void OnPrint(fw::CDC* dc, fw::CPrintInfo* info) override;

  ScriptPrintJob m_job;
  PrintLayout m_layout{};
  int m_currentPage = 1;

 private:
  Sketch* m_rowSketch;
};
