// Saving every selection as its own numbered BMP file.
#pragma once

// Writes each selection, from the highest index down, as "<index>.bmp" into
// the folder named after imagePath, reporting progress and the outcome in
// the status bar. Stops at the first file that cannot be written.
void SaveSelections(const wchar_t* imagePath);
