// Program entry: the application object runs the desktop.
#include "shell/app/app_classes.h"

int main(int argc, char** argv) {
  trv::CTrvApp app;
  return fw::AfxWinMain(app, argc, argv);
}
