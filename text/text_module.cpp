/*
 * Runs the reset of one text module after another and zeroes the shared g_MarkupInlineLevel
 * directly, so that settings left by one test, such as wrapping switched off, cannot change the
 * next.
 */
#include "text/text_module.h"

#include "engine/base/print_transform.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels.h"
#include "text/markup_objects.h"
#include "text/markup_para.h"
#include "text/text_port.h"

void Text_ResetForTests() {
  TextPort_Install(nullptr);
  TextPort_ResetFixedForTests();
  Markup_EnableWrapping(1);
  Print_ResetTransform();
  Win_SetDrawingMetrics();  // the screen values
  Desc_ResetForTests();
  Fmt_ResetForTests();
  Label_ResetForTests();
  Port_ResetForTests();
  g_MarkupInlineLevel = 0;
}
