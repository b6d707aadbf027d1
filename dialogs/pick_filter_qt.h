// Picking objects in the sketch from an open dialog. While the innermost of
// the program's running dialogs is a picking dialog, an application event
// filter sees every mouse event before the framework does:
// - in the active view of the current sketch a move hovers the object under
//   the pointer (the engine's candidate, highlighted; the cursor tells
//   whether there is one) and a left press picks it into the dialog
//   (CTRVDialog::ApplyPickedObject with what the pick callback gave), or
//   beeps when nothing could be picked;
// - the dialog and its children, popup windows (a menu button's menu) and
//   an open list get their events, and the candidate's highlight goes;
// - anywhere else the event is swallowed and a button press beeps.
// Nothing happens while the dialog has picking switched off.
//
// Rules: the filter exists from the first picking dialog's modal loop to
// the end of the last (nested loops counted); the engine's picking itself
// (Pick_Begin .. Pick_End) is the dialog runner's.
#pragma once

#include <QPoint>

#include "engine/base/geom.h"

class QWidget;

// Answers whether the widget is (inside) the active view of the current
// sketch, with the sketch point at the screen position. The desktop
// installs it (null: no view picks).
using DlgPickViewLocator = bool (*)(QWidget* widget, QPoint global, ShortPoint* sketchPoint);
void Dlg_SetPickViewLocator(DlgPickViewLocator locator);

// Around a picking dialog's modal loop.
void Dlg_BeginPickFilter();
void Dlg_EndPickFilter();
// Whether the filter is installed (tests).
bool Dlg_PickFilterActive();
