#include "dialogs/engine_dialogs_qt.h"

#include "dialogs/doc_options_dialog_qt.h"
#include "dialogs/iterate_dialog_qt.h"
#include "dialogs/plot_points_dialog_qt.h"
#include "dialogs/xform_dialogs_qt.h"
#include "interact/doc_options.h"

bool Dialogs_HasDialog(int32_t kind) {
  return kind == kDialogTranslate || kind == kDialogRotate || kind == kDialogDilate ||
         kind == kDialogPlotPoints || kind == kDialogIterate || kind == kDocOptsDialog;
}

int32_t Dialogs_RunDialog(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic,
                          int32_t) {
  if (!Dialogs_HasDialog(kind)) return 0;
  if (kind == kDialogPlotPoints) return PlotPointsDialog_Run(record, apply, helpTopic);
  if (kind == kDialogIterate) return IterateDialog_Run(record, apply, helpTopic);
  if (kind == kDocOptsDialog) return DocOptionsDialog_Run(record, helpTopic);
  return XformDialog_Run(kind, record, apply, helpTopic);
}
