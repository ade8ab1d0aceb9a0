#include "image/image_menu_win.h"

// The Image menu's commands are not built yet.
void OnImageCommand(UINT) {}
void AutoSelectCommand() {}
