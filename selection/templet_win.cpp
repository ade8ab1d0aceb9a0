#include "selection/templet_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands_win.h"
#include "app/message_box_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "selection/selection_win.h"
#include "selection/templet.h"

namespace {

const wchar_t kTempletSection[] = L"Selection";

int WriteRecord(void* store, uint32_t number, const TempletRecord* record) {
  wchar_t key[32];
  TempletKey(number, key);
  // Without data the structure write deletes the key.
  return WritePrivateProfileStructW(kTempletSection, key, const_cast<TempletRecord*>(record),
                                    record != nullptr ? sizeof(TempletRecord) : 0,
                                    static_cast<const wchar_t*>(store));
}

// The templet's section, read whole, with its records found by number.
struct TempletSection {
  std::wstring text;
  std::vector<std::wstring_view> values;
};

// Reads the section in one call: the structure read looks each key up from
// the top of its section, which makes a large templet quadratic to load.
void ReadTempletSection(const wchar_t* file, TempletSection* section) {
  // A section that does not fit is reported as two characters short of
  // the buffer; beyond 64 M characters (about 800,000 records) the
  // records that fit are loaded. The file's size in bytes bounds its
  // characters, so one read nearly always does.
  constexpr DWORD kLimit = 64u << 20;
  DWORD size = 1u << 15;
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (GetFileAttributesExW(file, GetFileExInfoStandard, &attributes) && attributes.nFileSizeHigh == 0) {
    size = std::clamp<DWORD>(attributes.nFileSizeLow + 16, size, kLimit);
  }
  for (;; size = std::min(size * 2, kLimit)) {
    section->text.assign(size, L'\0');
    const DWORD length = GetPrivateProfileSectionW(kTempletSection, section->text.data(), size, file);
    if (length + 2 < size || size >= kLimit) {
      section->values = IndexTempletSection(section->text.data(), std::min<DWORD>(length, size));
      return;
    }
  }
}

int ReadRecord(void* store, uint32_t number, TempletRecord* record) {
  const auto& values = static_cast<const TempletSection*>(store)->values;
  return number < values.size() && DecodeTempletRecord(values[number], record) ? 1 : 0;
}

bool ImageOpen() {
  const CImage* image = CurrentImage();
  return image != nullptr && image->pixels != nullptr;
}

}  // namespace

// An empty file name would make the profile functions use a file of the
// Windows folder instead.
bool SaveTemplet(const wchar_t* file) {
  if (file == nullptr || file[0] == L'\0') return false;
  return WriteTemplet(WriteRecord, const_cast<wchar_t*>(file));
}

bool LoadTemplet(const wchar_t* file) {
  if (file == nullptr || file[0] == L'\0') return false;
  TempletSection section;
  ReadTempletSection(file, &section);
  return ReadTemplet(CurrentSelectionView(), ReadRecord, &section);
}

void TempletCommand(bool load) {
  if (!ImageOpen()) return;
  wchar_t path[MAX_PATH] = L"";
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = MainWindow();
  dialog.lpstrFilter = LookupFilterText(
      L"203", L"Selection Templet Files (*.sel)\0*.sel\0All Files (*.*)\0*.*\0\0");
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = L".sel";
  if (load) {
    dialog.Flags = OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return;
    if (!LoadTemplet(path)) ShowError(LookupText(L"304", L"Failed to load selection templet."));
  } else {
    dialog.Flags = OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&dialog)) return;
    if (SaveTemplet(path)) {
      SetStatusText(0, LookupText(L"403", L"Save selection templet successfully."), SBT_NOBORDERS);
    } else {
      ShowError(LookupText(L"305", L"Failed to save selection templet."));
    }
  }
}

void SaveDefaultTemplet() {
  // The settings file may not exist yet; it is created as the settings
  // writers create it, so later texts keep every character.
  CreateUnicodeProfile(SettingsFilePath());
  if (SaveTemplet(SettingsFilePath())) {
    SetStatusText(0, LookupText(L"404", L"Save default templet successfully."), SBT_NOBORDERS);
  } else {
    ShowError(LookupText(L"306", L"Failed to save default templet."));
  }
}

void LoadDefaultTemplet() { LoadTemplet(SettingsFilePath()); }
