#include "selection/save_selections_win.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/commands_win.h"
#include "app/shell_state_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "lang/language_win.h"
#include "selection/output_names.h"
#include "selection/selection_list.h"

namespace {

void ReportFailedFile(const wchar_t* file) {
  SetStatusTextF(0, SBT_NOBORDERS, LookupText(L"301", L"Failed to save file %s."), file);
}

}  // namespace

void SaveSelections(const wchar_t* imagePath) {
  const CImage* image = CurrentImage();
  wchar_t folder[kPathChars];
  if (image == nullptr || !SelectionOutputFolder(imagePath, folder)) return;
  // An existing folder is fine; any other failure shows up as a failed file.
  CreateDirectoryW(folder, nullptr);

  // The text is looked up once; the lookup buffer is reused by the next one.
  const std::wstring saving = LookupText(L"400", L"Saving %s ...");
  uint32_t index = SelectionCount();
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next, --index) {
    wchar_t file[kPathChars];
    if (!SelectionOutputFile(folder, index, file)) {
      // The name does not fit a path: report it in full, write nothing.
      ReportFailedFile((std::wstring(folder) + L"\\" + std::to_wstring(index) + L".bmp").c_str());
      return;
    }
    SetStatusTextF(0, SBT_NOBORDERS, saving.c_str(), file);
    if (!SaveBmp(*image, file, s->rect)) {
      ReportFailedFile(file);
      return;
    }
  }
  SetStatusTextF(0, SBT_NOBORDERS, LookupText(L"401", L"Save selection(s) in %s successfully."), folder);
}
