// Checks and conversions of texts read from language files. A language file
// is outside input: what it says must not change what a formatting call
// reads from its arguments. Portable.
#pragma once

#include <cstddef>

// Whether translated may replace builtIn everywhere builtIn may be used as a
// wsprintfW format: the same conversions (flags and width aside) in the same
// order, and no %n. "%%" is plain text. Only builtIn's first string counts.
bool FormatMatchesDefault(const wchar_t* translated, const wchar_t* builtIn);

// Turns a language-file value of length characters into its final form for
// a multi-line text or a file-dialog filter list, in place: every back-quote
// becomes a line feed and every tilde a NUL.
void ExpandFilterText(wchar_t* text, size_t length);
