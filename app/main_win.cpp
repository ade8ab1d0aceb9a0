// Picselle's entry point.
#include <windows.h>

#include "app/startup_win.h"

// Passes the instance, command line and show command on to PicselleMain and returns its exit code.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  return PicselleMain(instance, commandLine, showCommand);
}
