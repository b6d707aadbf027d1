// The fixture of the dialogs' desktop tests: the framework's test program
// for a main window, the engine's fake host, and a way to act on a modal
// dialog of the program once its loop runs, bounded by a watchdog.
#pragma once

#include "dialogs/trv_dialog_qt.h"
#include "tests/shell/framework/fw_testapp_qt.h"
#include "tests/support/fake_host.h"

#include <QImage>
#include <QString>

#include <functional>

class DialogTest : public fwtest::AppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs open() (which runs a modal dialog) and calls act on the innermost
  // dialog of the program once it shows; a dialog still open after a few
  // seconds is ended with -2. Answers what open() answered.
  int DriveModal(const std::function<int()>& open, const std::function<void(CTRVDialog*)>& act);

  // Saves the widget's picture to the file the environment variable names,
  // when it names one.
  static void SavePngOnRequest(QWidget* widget, const char* variable);

  fake::Host& host = fake::Fake();
};

// Clicks a control of the dialog as the user would.
void ClickControl(CTRVDialog* dialog, unsigned id);
