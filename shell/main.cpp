// Program entry. Until the desktop shell exists the program starts and stops
// the engine and exits.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("trivarium: the desktop shell is not built yet");
  return 0;
}
