// Where the pictures of the selections go: a folder named after the page,
// one file per selection named by its index.
#pragma once

#include <cstdint>

#include "app/settings.h"  // kPathChars

// The folder for the pictures of imagePath: the path cut at the last period
// of its file name when it holds a backslash and the file name (after the
// last backslash or slash) holds a period past its first character, else
// the whole path. Returns false (folder empty) when the path does not fit in
// kPathChars.
bool SelectionOutputFolder(const wchar_t* imagePath, wchar_t (&folder)[kPathChars]);

// folder + "\<index>.bmp". Returns false (path empty) when that would not fit
// in kPathChars: a cut name would be another file.
bool SelectionOutputFile(const wchar_t* folder, uint32_t index, wchar_t (&path)[kPathChars]);
