// The Image menu: Undo, the transforms and filters, and their dialogs.
#pragma once

#include <windows.h>

// Commands 5200 to 5212 on the current image, then the Undo enabling.
void OnImageCommand(UINT command);
// Command 5102 Auto Select: the photographs found on the page become the
// selections, in reading order; a box says so when none is found.
void AutoSelectCommand();
