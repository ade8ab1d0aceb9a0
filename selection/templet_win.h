// Templet files (*.sel) and the default templet in the settings file: the
// section Selection of a profile file, one record per selection.
#pragma once

#include <windows.h>

// Writes the whole list into file's section Selection; false when a write
// failed (records written before it stay).
bool SaveTemplet(const wchar_t* file);
// Adds the selections stored in file in front of the list; true when at
// least one was added.
bool LoadTemplet(const wchar_t* file);
// Commands Load Templet (load true) and Save As Templet: the file dialog,
// then the load or save with its message.
void TempletCommand(bool load);
// Command Save As Default Templet: the list into the settings file.
void SaveDefaultTemplet();
// Gives a newly opened or acquired picture the default templet's selections.
void LoadDefaultTemplet();
