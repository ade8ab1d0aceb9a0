// Window classes of the program (and of its tests), each registered once per
// process however often its windows are made.
#pragma once

#include <windows.h>

// A class description with its size, the program's instance, the arrow
// cursor, procedure and name filled in; the caller adds the rest.
WNDCLASSEXW WindowClass(const wchar_t* name, WNDPROC procedure);

// Registers the class unless the program's instance has it already. Returns
// true when the class exists afterwards, and says in *registered (when not
// null) whether this call made it, so that whatever the description hands
// over (a brush) is known to belong to the class or to the caller.
bool RegisterWindowClass(const WNDCLASSEXW& windowClass, bool* registered = nullptr);
