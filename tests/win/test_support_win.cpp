// What the Windows tests share: files and folders, the program run in-process
// and its windows, message boxes answered, and pictures of what windows show.
#include "test_support_win.h"

#include <commctrl.h>
#include <winternl.h>

#include <algorithm>

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "selection/selection_list.h"
#include "selection/selection_win.h"

namespace {

// Turns a path of the build machine into one Windows can open: under Wine a
// Unix path lives on drive Z:.
std::wstring ToWindowsPath(const char* path) {
  std::wstring result;
  // A leading slash marks a Unix path, which Wine serves as drive Z:. For example "/build/src"
  // ends as "Z:\build\src" once the slashes are turned below.
  if (path[0] == '/') result = L"Z:";
  // This first call only measures, and the count includes the terminator. converted is one shorter
  // because std::wstring keeps its own terminator, so a length of 0 (failure) or 1 (empty input)
  // leaves it empty.
  int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  std::wstring converted(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_UTF8, 0, path, -1, converted.data(), length);
  // Backslashes throughout, so the result joins the backslash-separated names that FixturePath and
  // TestOutputPath append.
  for (wchar_t& c : converted) {
    if (c == L'/') c = L'\\';
  }
  return result + converted;
}

// A top-down 32-bit section of width x height for dc; *bits receives its pixels.
HBITMAP TopDownSection(HDC dc, int width, int height, uint32_t** bits) {
  BITMAPINFO info = {};
  // The negative height makes the section top-down, so row 0 is the top row and Pixel can index
  // bits_ as y * width + x. At 32 bits with BI_RGB, each pixel is one uint32_t holding 0x00RRGGBB.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}

// Repaints the window and its children now; returns its client area's size.
SIZE RepaintedClientSize(HWND window) {
  // RDW_UPDATENOW paints before returning instead of leaving WM_PAINT in the queue. GdiFlush then
  // pushes out batched drawing, so a copy taken next sees the finished picture.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  RECT client = {};
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  return {client.right, client.bottom};
}

}  // namespace

std::wstring FixturePath(const wchar_t* name) {
  // The build gives these folders as narrow paths of the build machine, so they are converted
  // before the name is joined on.
  return ToWindowsPath(PICSELLE_SOURCE_DIR) + L"\\tests\\fixtures\\" + name;
}

std::wstring TestOutputPath(const wchar_t* name) {
  return ToWindowsPath(PICSELLE_TEST_OUT) + L"\\" + name;
}

std::wstring ScratchFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  // GetTempPathW's result ends in a backslash, so the prefix is appended directly: a temp folder
  // "C:\Temp\" and the name "shortcut" give "C:\Temp\picselle-shortcut".
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"picselle-" + name;
  // A folder that already exists makes this call fail, which is ignored, so later runs reuse the
  // folder.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::wstring UseProgramFolder(const wchar_t* name) {
  const std::wstring folder = ScratchFolder(name);
  if (!SetProgramPath((folder + L"\\Picselle.exe").c_str())) return L"";
  // The delete comes after SetProgramPath, so SettingsFilePath() here is the new folder's file and
  // each test starts without settings.
  DeleteFileW(SettingsFilePath());
  return folder;
}

std::wstring StoredSetting(const wchar_t* key) {
  wchar_t value[64] = L"";
  // 64 characters, terminator included, bound what is read, so a longer value comes back cut. The
  // null default makes a missing key read as an empty string.
  GetPrivateProfileStringW(L"Picselle", key, nullptr, value, 64, SettingsFilePath());
  return value;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<uint8_t> ReadFileBytes(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  if (!file) return bytes;
  // Only the low 32 bits of the size are used. The vector is then cut to what ReadFile delivered,
  // so a failed or short read gives fewer bytes, never unread ones.
  bytes.resize(GetFileSize(file.Get(), nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  ScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // CREATE_ALWAYS has already truncated the file, so empty content succeeds without WriteFile.
  // Otherwise every byte must have been written.
  return bytes.empty() ||
         (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
          written == bytes.size());
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message is skipped rather than ending the loop, so the rest of the queue is still
    // drained.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool StartProgramWindow(const wchar_t* commandLine, int showCommand) {
  // When StartProgram fails, no window is made. Otherwise the pump lets the messages queued by
  // creating and showing the window run before the test looks at it.
  if (!StartProgram()) return false;
  StartMainWindow(commandLine, showCommand);
  Pump();
  return true;
}

void CloseProgramWindow() {
  // The window is destroyed and its messages pumped before EndProgram, so its destruction handling
  // still finds what start-up made.
  DestroyWindow(MainWindow());
  Pump();
  EndProgram();
}

std::vector<ShownBox>& RecordedBoxes() {
  // One list for the whole test program. ProgramTest::SetUp clears it, so each test sees only its
  // own boxes.
  static std::vector<ShownBox> boxes;
  return boxes;
}

int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
  // It always answers IDOK, so code that branches on the answer takes its OK path.
  RecordedBoxes().push_back({text, caption, type});
  return IDOK;
}

void ProgramTest::SetUp() {
  // The common controls, as the program registers them before its windows.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  folder_ = UseProgramFolder(folderName_);
  // A refused program path fails the test here, before any hook is set.
  ASSERT_FALSE(folder_.empty());
  RecordedBoxes().clear();
  // Boxes are cleared before the hook is set, so none left over from an earlier test counts.
  SetMessageBoxHook(hook_);
}

void ProgramTest::TearDown() {
  // A current picture is left by a start-up that no shutdown followed.
  if (CurrentImage() != nullptr) CloseProgramWindow();
  // The hook is removed last, so boxes shown while the program closes above still reach the test's
  // hook.
  SetMessageBoxHook(nullptr);
}

void SaveWindowShot(HWND window, const wchar_t* name) {
  // With a null window the rectangle stays the whole primary screen. Otherwise it is the window's
  // frame, of which only the size is used.
  RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window != nullptr) GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  CImage shot;
  if (!shot.SetPixels(width, height, nullptr)) return;
  GdiFlush();
  // A null window's whole-window context is the screen's.
  ScopedWholeWindowDc source(window);
  ScopedDc memory(CreateCompatibleDC(source.Get()));
  ScopedBitmap bitmap(CreateCompatibleBitmap(source.Get(), width, height));
  // If any handle is missing, no file is written.
  if (!source || !memory || !bitmap) return;
  {
    // The selection ends with this block, before GetDIBits reads the bitmap, because GetDIBits
    // must not be given a bitmap still selected into a device context.
    ScopedSelect select(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
  }
  // GetDIBits converts the device bitmap into the layout this header asks for: 24 bits, bottom-up,
  // rows of ImageStride(width) bytes.
  BITMAPINFOHEADER header = BottomUp24BitHeader(width, height, ImageStride(width) * height);
  GetDIBits(memory.Get(), bitmap.Get(), 0, height, shot.pixels, reinterpret_cast<BITMAPINFO*>(&header),
            DIB_RGB_COLORS);
  SaveBmp(shot, TestOutputPath(name).c_str(), {0, 0, width, height});
}

ScopedWindow MakeStandInMainWindow(const wchar_t* className, DWORD exStyle, DWORD style, const RECT& place) {
  HINSTANCE instance = AppInstance();
  // Until the window is made, menu owns the menu, so a failed creation frees it.
  ScopedMenu menu(LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU)));
  ScopedWindow window(CreateWindowExW(exStyle, className, L"Picselle", style, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, nullptr, menu.Get(),
                                      instance, nullptr));
  if (window) menu.Release();  // destroyed with the window from now on
  return window;
}

void ForgetProgramWindows() {
  // Only the stored handles are cleared. No window is destroyed here.
  SetCanvasWindow(nullptr);
  SetStatusBarWindow(nullptr);
  SetToolbarWindow(nullptr);
  SetMainWindow(nullptr);
}

// MF_BYCOMMAND finds the command in any submenu of the main menu.
bool MenuEnabled(UINT command) { return !(GetMenuState(MainMenu(), command, MF_BYCOMMAND) & MF_GRAYED); }
bool MenuChecked(UINT command) { return (GetMenuState(MainMenu(), command, MF_BYCOMMAND) & MF_CHECKED) != 0; }

Selection* SelectionAt(uint32_t index) {
  for (Selection* s = SelectionHead(); s != nullptr; s = s->next) {
    // Matches on SelectionIndex, not on position in the list.
    if (SelectionIndex(s) == index) return s;
  }
  return nullptr;
}

HWND FindDialog(bool (*accept)(HWND dialog), DWORD thread) {
  // A capture-less lambda is needed for the callback, so the filter and the result travel through
  // LPARAM in this struct.
  struct Search {
    bool (*accept)(HWND);
    HWND found;
  } search = {accept, nullptr};
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[16] = L"";
        GetClassNameW(window, name, 16);
        // "#32770" is the system dialog class. Hidden dialogs are passed over, so one still being
        // created or already closing is not taken.
        if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        if (s->accept != nullptr && !s->accept(window)) return TRUE;
        s->found = window;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring StatusText(int part) {
  wchar_t text[1024] = L"";
  // SB_GETTEXTW takes no buffer size, so the part's text must fit in 1024 characters.
  SendMessageW(StatusBarWindow(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
  return text;
}

PixelSurface::PixelSurface(int width, int height)
    : width_(width),
      height_(height),
      dc_(CreateCompatibleDC(nullptr)),
      bitmap_(TopDownSection(dc_.Get(), width, height, &bits_)),
      select_(dc_.Get(), bitmap_.Get()) {
  // When the section could not be made, both sizes become 0, so the loops of Count and Find read
  // nothing.
  if (bits_ == nullptr) {
    width_ = height_ = 0;
    return;
  }
  // 0xFFFFFF is white in the 0x00RRGGBB layout.
  for (int i = 0; i < width * height; ++i) bits_[i] = 0xFFFFFF;
}

PixelSurface::PixelSurface(SIZE size) : PixelSurface(size.cx, size.cy) {}

PixelSurface::PixelSurface(HWND window) : PixelSurface(RepaintedClientSize(window)) {
  ScopedWindowDc source(window);
  // The size comes from the repainted client area. The copy is then taken from the window's client
  // device context into the section.
  BitBlt(dc_.Get(), 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
}

COLORREF PixelSurface::At(int x, int y) const {
  // Drawing done on Dc() may still be batched, so it is flushed before bits_ is read.
  GdiFlush();
  return Pixel(x, y);
}

COLORREF PixelSurface::Pixel(int x, int y) const {
  const uint32_t p = bits_[static_cast<size_t>(y) * width_ + x];
  // Turns 0x00RRGGBB into a COLORREF: 0x00FF8000 gives RGB(255, 128, 0).
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The area must lie within the surface, because Pixel does no bounds check.
int PixelSurface::Count(COLORREF colour, const RECT& area) const {
  GdiFlush();
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += Pixel(x, y) == colour;
  }
  return count;
}

int PixelSurface::Count(bool (*test)(COLORREF)) const {
  GdiFlush();
  int count = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) count += test(Pixel(x, y));
  }
  return count;
}

RECT PixelSurface::Find(COLORREF colour, const RECT& area) const {
  GdiFlush();
  // The box starts inside out, so the first hit sets all four sides. A single hit at (3, 5) gives
  // {3, 5, 4, 6}.
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (Pixel(x, y) != colour) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  // With no hit, or with an empty area, left is still at least right, and the result is the zero
  // rectangle.
  if (box.left >= box.right) box = {0, 0, 0, 0};
  return box;
}

namespace {

// PlayInDialog and the timer callback share this through gPlay while the dialog runs.
struct DialogPlay {
  bool (*accept)(HWND dialog) = nullptr;
  std::vector<DialogStep> steps;
  size_t next = 0;
  DWORD deadline = 0;
  bool timedOut = false;
  bool busy = false;  // a step's own message loop must not start the next one
};
DialogPlay* gPlay = nullptr;

// A thread timer has no window, so whichever message loop dispatches on this thread runs this
// callback. That includes the modal loop that open() enters.
void CALLBACK PlayTick(HWND, UINT, UINT_PTR, DWORD) {
  if (gPlay == nullptr || gPlay->busy) return;
  gPlay->busy = true;
  HWND dialog = FindDialog(gPlay->accept);
  if (GetTickCount() > gPlay->deadline) {
    gPlay->timedOut = true;
    // Cancelling ends the modal loop, so open() returns and the failure is reported.
    if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else if (dialog != nullptr && gPlay->next < gPlay->steps.size() && gPlay->steps[gPlay->next](dialog)) {
    ++gPlay->next;
  }
  gPlay->busy = false;
}

}  // namespace

bool PlayInDialog(bool (*accept)(HWND dialog), std::vector<DialogStep> steps, const std::function<void()>& open,
                  DWORD timeoutMs) {
  DialogPlay play;
  play.accept = accept;
  play.steps = std::move(steps);
  play.deadline = GetTickCount() + timeoutMs;
  gPlay = &play;
  // With a null window and id 0, SetTimer picks the id. Ticks come every 40 ms.
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, PlayTick);
  // Blocks until the dialog is closed, by the last step or by the cancel.
  open();
  KillTimer(nullptr, timer);
  // Cleared after the timer is killed, so a tick still queued finds nothing to play.
  gPlay = nullptr;
  EXPECT_FALSE(play.timedOut) << "stopped before step " << play.next;
  EXPECT_EQ(play.next, play.steps.size());
  return !play.timedOut && play.next == play.steps.size();
}

DialogStep CheckStep(std::function<void(HWND dialog)> check) {
  // The step is always done after one call, whatever check found.
  return [check](HWND dialog) {
    check(dialog);
    return true;
  };
}

// Windows counts them itself; Wine answers 0 there, and its shared handle
// table (the one the process block points to, as on Windows) is counted
// instead.
int GdiObjectCount() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  struct Entry {  // one entry of the shared handle table, 24 bytes on x64
    uint64_t object;
    uint32_t owner;
    uint16_t unique;  // bit 7: a stock object
    uint8_t type;     // 0: free
    uint8_t flags;
    uint64_t user;
  };
  static_assert(sizeof(Entry) == 24, "the table's entry layout");
  using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG length = 0;
  // Without the process block the objects cannot be counted, and -1 is returned.
  if (query == nullptr || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), &length) != 0) {
    return -1;
  }
  const auto* peb = reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
  const auto* table = *reinterpret_cast<const Entry* const*>(peb + 0xF8);  // GdiSharedHandleTable
  if (table == nullptr) return -1;
  int count = 0;
  // All 0x10000 entries of the table are read. Free entries and stock objects are left out of the
  // count.
  for (int i = 0; i < 0x10000; ++i) count += table[i].type != 0 && !(table[i].unique & 0x80);
  return count;
}
