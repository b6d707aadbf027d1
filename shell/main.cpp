// Program entry. Until the desktop shell exists the program starts the
// engine, lets its start-up idle work run, and stops it again.
#include <cstdio>

#include "engine/base/idle.h"
#include "engine/start/engine.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!Engine_Start()) {
    std::fputs("trivarium: the engine could not start\n", stderr);
    return 1;
  }
  // The start schedules its own background work (the tool-folder scan);
  // give it a bounded number of passes.
  for (int pass = 0; pass < 1000 && Idle_RunRound(); ++pass) {
  }
  std::puts("trivarium: the desktop shell is not built yet");
  Engine_Shutdown();
  return 0;
}
