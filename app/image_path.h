// Image paths as they arrive on the command line, from a drop or a menu.
#pragma once

#include <cstddef>

// The path without its surrounding double quotes: every leading quote is
// skipped and every trailing one dropped. Sets *begin and *length.
void StripQuotes(const wchar_t* path, const wchar_t** begin, size_t* length);
