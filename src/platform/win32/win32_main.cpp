// Program entry: declares DPI awareness and runs the program. No command line is read.
#include <windows.h>

#include "platform/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The manifest declares DPI awareness as well; this covers systems that ignore it.
  SetProcessDPIAware();
  RunProgram();
}
