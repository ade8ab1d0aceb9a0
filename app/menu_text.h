// Menu texts as other controls show them.
#pragma once

#include <cstddef>

// The label of a menu text as a tooltip shows it: ampersands removed ("&&"
// keeps one), cut at the tab before the accelerator. Always terminated
// within chars.
void MenuLabel(const wchar_t* menuText, wchar_t* label, size_t chars);
