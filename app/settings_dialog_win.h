// The Setting dialog (template 170): start-up behaviour, index labels, the
// recent-file history, the pictures folder, the fixed selection size and
// the three colours. OK validates the folder, writes the settings file,
// updates the in-memory values and repaints the canvas in its new colour.
#pragma once

#include <windows.h>

// Opens the dialog, owned by the main window, and returns when it closes.
void ShowSettingsDialog();

// The colour dialog the swatches open: returns true with *colour set when
// the user confirms. Tests install their own; null restores ChooseColorW.
using ColourChooser = bool (*)(HWND owner, COLORREF* colour, COLORREF* customColours);
void SetColourChooser(ColourChooser chooser);
