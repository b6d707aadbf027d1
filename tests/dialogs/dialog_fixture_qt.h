// What the dialogs' desktop tests stand on: the framework's test program
// for a main window (TestDesktop), the engine's fake host, and the modal
// script's DriveModal to act on a dialog once its loop runs.
#pragma once

#include "dialogs/trv_dialog_qt.h"
#include "tests/shell/framework/fw_testapp_qt.h"
#include "tests/support/fake_host.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The framework's test program, started and stopped around a test; its
// dialogs run for real (the script lets them pass).
class TestDesktop {
 public:
  void Start();
  void Stop();
  fw::CWnd* MainWindow() const { return app ? app->m_pMainWnd : nullptr; }

  QTemporaryDir dir;
  fwtest::TestResources resources;
  std::unique_ptr<ScriptedModal> modal;
  std::unique_ptr<fwtest::TestApp> app;
};

// Saves the widget's picture to the file the environment variable names,
// when it names one.
void SavePngOnRequest(QWidget* widget, const char* variable);
// Clicks a control of the dialog as the user would.
void ClickControl(CTRVDialog* dialog, unsigned id);

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestDesktop desktop;
  fake::Host& host = fake::Fake();
};
