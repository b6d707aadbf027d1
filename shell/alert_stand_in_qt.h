// The program's alert box and progress window until their dialogs exist:
// alerts and questions show as the framework's message boxes (owned by the
// main frame, captioned as the engine asks), progress as a small window of
// its own. Texts are Unicode here.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Shows the alert with OK (okButton) or Cancel in its place.
void AlertStandIn_Show(const QString& caption, const QString& text, int32_t helpTopic,
                       int32_t okButton);
// A question of the framework's box type (MB_OK, MB_OKCANCEL, MB_YESNO,
// MB_YESNOCANCEL); the framework's answer (IDOK, IDYES, ...).
int32_t AlertStandIn_Ask(const QString& caption, const QString& text, unsigned type);

// The progress window: null when it cannot be made.
QWidget* ProgressStandIn_Begin(const QString& message, int32_t range, int32_t cancellable);
void ProgressStandIn_Set(QWidget* window, int32_t position);
void ProgressStandIn_End(QWidget* window);
