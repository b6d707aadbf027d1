/*
 * Decides which dialog kinds can be run and routes each one to the function that runs its dialog
 * over the caller's record. The predicate and the chain of tests are separate lists, so a new kind
 * needs an entry in both. The apply callback and the flags are handed on only to the runners that
 * take them.
 */
#include "dialogs/engine_dialogs_qt.h"

#include "dialogs/doc_options_dialog_qt.h"
#include "dialogs/iterate_dialog_qt.h"
#include "dialogs/label_objects_dialog_qt.h"
#include "dialogs/param_dialogs_qt.h"
#include "dialogs/plot_points_dialog_qt.h"
#include "dialogs/pref_dlg_qt.h"
#include "dialogs/prop_dlg_qt.h"
#include "dialogs/table_dialogs_qt.h"
#include "dialogs/text_style_dialog_qt.h"
#include "dialogs/xform_dialogs_qt.h"
#include "engine/commands/param_color_command.h"
#include "interact/doc_options.h"
#include "interact/param_commands.h"

bool Dialogs_HasDialog(int32_t kind) {
  return kind == kDialogTranslate || kind == kDialogRotate || kind == kDialogDilate ||
         kind == kDialogPlotPoints || kind == kDialogIterate || kind == kDialogLabelMultiple ||
         kind == kDialogTextStyle || kind == kDialogParameter || kind == kDialogParamColor ||
         kind == kDialogParamColor3 || kind == kDialogAddTableData ||
         kind == kDialogRemoveTableData || kind == kDialogPlotTableData || kind == kDocOptsDialog ||
         kind == kDialogProperties || kind == kDialogPreferences;
}

int32_t Dialogs_RunDialog(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic,
                          int32_t flags) {
  // An unlisted kind answers 0, just like a dialog closed without OK, so a caller that must tell
  // the two apart has to ask Dialogs_HasDialog first.
  if (!Dialogs_HasDialog(kind)) return 0;
  if (kind == kDialogPlotPoints) return PlotPointsDialog_Run(record, apply, helpTopic);
  if (kind == kDialogProperties) return PropDlg_Run(record, apply, helpTopic, flags);
  if (kind == kDialogPreferences) return PrefDlg_Run(record, apply, helpTopic);
  if (kind == kDialogTextStyle) return TextStyleDialog_Run(record, helpTopic);
  if (kind == kDialogIterate) return IterateDialog_Run(record, apply, helpTopic);
  if (kind == kDialogLabelMultiple) return LabelObjectsDialog_Run(record, apply, helpTopic);
  if (kind == kDialogParameter) return ParameterDialog_Run(record, helpTopic);
  if (kind == kDialogParamColor || kind == kDialogParamColor3) {
    return ParamColorDialog_Run(kind, record, helpTopic);
  }
  if (kind == kDialogAddTableData || kind == kDialogRemoveTableData ||
      kind == kDialogPlotTableData) {
    return TableDialogs_Run(kind, record, helpTopic);
  }
  if (kind == kDocOptsDialog) return DocOptionsDialog_Run(record, helpTopic);
  // Translate, Rotate and Dilate are the kinds left at this point. A kind added to the predicate
  // but given no test above would end up here too.
  return XformDialog_Run(kind, record, apply, helpTopic);
}
