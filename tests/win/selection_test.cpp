// The selection list on real windows: repaint regions on the canvas, command
// enabling on menu and toolbar, templet files written by the profile
// functions, and the pictures saved from the selections.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scoped_win.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/window_class_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "selection/save_selections_win.h"
#include "selection/selection_win.h"
#include "selection/templet_win.h"
#include "test_support_win.h"

namespace {

// Counts WM_ERASEBKGND messages reaching any window of the test canvas class. Settle sets it to 0,
// so a test sees only the erases its own operation caused.
int gEraseCount = 0;

// Only counts erase requests and leaves everything else, including painting the gray class
// background, to DefWindowProcW.
LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) ++gEraseCount;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A profile file's text with its zero bytes dropped, so that a UTF-16 file
// reads as ASCII.
std::string ReadAll(const std::wstring& path) {
  std::string ascii;
  for (uint8_t c : ReadFileBytes(path)) {
    if (c != '\0') ascii += static_cast<char>(c);
  }
  return ascii;
}

// A main window with menu 500, a toolbar with the selection commands' buttons,
// a status bar and a canvas, as the program has them.
class SelectionScreenTest : public ProgramTest {
 protected:
  SelectionScreenTest() : ProgramTest(L"selection", RecordBox) {}
  static void SetUpTestSuite() {
    WNDCLASSEXW canvasClass = WindowClass(L"SelectionTestCanvas", CanvasProc);
    canvasClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    ASSERT_TRUE(RegisterWindowClass(canvasClass));
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The main window is made and registered first. Toolbar, status bar and canvas are then
    // created as its children and handed to the program.
    main_ = MakeStandInMainWindow(L"SelectionTestCanvas", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 900, 700});
    ASSERT_TRUE(main_);
    SetMainWindow(main_.Get());
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, main_.Get(), nullptr,
                               instance, nullptr);
    // Common controls need the button structure size before TB_ADDBUTTONSW. The seven buttons
    // carry no images, only the command identifiers whose enabled state the tests read.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    std::vector<TBBUTTON> buttons;
    for (int command : {IDM_SAVE_SELECTION, IDM_SELECT_ALL, IDM_SELECT_INVERSE, IDM_DELETE, IDM_DELETE_ALL,
                        IDM_ADJUST_INDEX, IDM_SAVE_TEMPLET}) {
      TBBUTTON button = {};
      button.iBitmap = I_IMAGENONE;
      button.idCommand = command;
      button.fsStyle = BTNS_BUTTON;
      buttons.push_back(button);
    }
    SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SetToolbarWindow(toolbar_);
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, main_.Get(),
                                 nullptr, instance, nullptr);
    SetStatusBarWindow(statusBar_);
    // The canvas has no border, so its client area is 800 x 600, which UpdateRegionIs uses to clip
    // expected regions.
    canvas_ = CreateWindowExW(0, L"SelectionTestCanvas", nullptr, WS_CHILD | WS_VISIBLE, 0, 40, 800, 600,
                              main_.Get(), nullptr, instance, nullptr);
    SetCanvasWindow(canvas_);
    SetCanvasScroll(0, 0);

    // The program owns the picture; image_ only borrows it until TearDown hands nullptr to
    // SetCurrentImage.
    SetCurrentImage(std::make_unique<CImage>());
    image_ = CurrentImage();
    image_->SetPixels(500, 400, nullptr);
    // Fills every byte, row padding included, with a value that changes from byte to byte, so a
    // crop taken from a wrong offset fails the memcmp checks. Byte 1 is 13, and byte 512 is (6656
    // + 1) & 255 = 1.
    for (uint32_t i = 0; i < ImageStride(500) * 400; ++i) image_->pixels[i] = static_cast<uint8_t>(i * 13 + (i >> 9));

    // Empties the list after reading the settings, so every test starts with no selections; Settle
    // then discards the repaints of this set-up.
    ReadSelectionSettings();
    DeleteAllSelections();
    Settle();
  }

  // Undoes SetUp: the list is emptied and the picture released while the windows still exist. The
  // program then forgets its windows before main_ is reset and the base class tears down.
  void TearDown() override {
    DeleteAllSelections();
    SetCurrentImage(nullptr);
    ForgetProgramWindows();
    main_.Reset();
    ProgramTest::TearDown();
  }

  // Paints whatever is pending, so the next update region is the operation's.
  void Settle() {
    // UpdateWindow paints whatever is pending and ValidateRect drops anything left, so the update
    // region is empty before the operation under test.
    UpdateWindow(canvas_);
    ValidateRect(canvas_, nullptr);
    gEraseCount = 0;
  }

  // The canvas's update region equals the union of rects (none: empty).
  ::testing::AssertionResult UpdateRegionIs(const std::vector<RECT>& rects) {
    const ScopedRegion actual(CreateRectRgn(0, 0, 0, 0));
    // FALSE keeps GetUpdateRgn from sending an erase, so reading the region leaves gEraseCount
    // alone.
    const int kind = GetUpdateRgn(canvas_, actual.Get(), FALSE);
    const ScopedRegion expected(CreateRectRgn(0, 0, 0, 0));
    for (const RECT& r : rects) {
      const ScopedRegion part(CreateRectRgnIndirect(&r));
      CombineRgn(expected.Get(), expected.Get(), part.Get(), RGN_OR);
    }
    // The canvas clips the region to its client area.
    RECT client;
    GetClientRect(canvas_, &client);
    const ScopedRegion clip(CreateRectRgnIndirect(&client));
    CombineRgn(expected.Get(), expected.Get(), clip.Get(), RGN_AND);
    // An empty expectation is checked by the region kind, since there is nothing to compare.
    // Otherwise both regions must match exactly, not just their boxes.
    const bool equal = rects.empty() ? kind == NULLREGION : EqualRgn(actual.Get(), expected.Get()) != FALSE;
    RECT box;
    GetRgnBox(actual.Get(), &box);
    if (equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "update region box (" << box.left << ", " << box.top << ", "
                                         << box.right << ", " << box.bottom << ")";
  }

  bool ButtonEnabled(UINT command) { return SendMessageW(toolbar_, TB_ISBUTTONENABLED, command, 0) != 0; }

  void AddImageRects(const std::vector<RECT>& rects) {
    for (const RECT& r : rects) ASSERT_TRUE(AddSelection(r));
    Settle();
  }

  ScopedWindow main_;
  HWND toolbar_ = nullptr, statusBar_ = nullptr, canvas_ = nullptr;  // its children
  CImage* image_ = nullptr;  // the current picture, owned by the program
};

TEST_F(SelectionScreenTest, TooSmallDragAddsNothingButRepaintsWithoutErasing) {
  image_->scale = 2.0;
  SetCanvasScroll(10, 20);
  // At this scale and scroll, window x maps to (x + 10) / 2 and y to (y + 20) / 2. The drag is
  // refused, yet the area it covered must still be repainted.
  EXPECT_FALSE(AddSelection(RECT{100, 100, 118, 160}));  // 9 x 30 image pixels
  EXPECT_EQ(SelectionCount(), 0u);
  // Image (55, 60)-(64, 90) back in the window: (100, 100)-(118, 160), grown by 8.
  EXPECT_TRUE(UpdateRegionIs({{92, 92, 126, 168}}));
  UpdateWindow(canvas_);
  EXPECT_EQ(gEraseCount, 0);
}

TEST_F(SelectionScreenTest, RepaintsOnlyTheSelectionsTouched) {
  // With scroll (0, 0), image and window coordinates coincide here, so the expected regions below
  // are image rectangles grown by 2.
  AddImageRects({{10, 10, 40, 40}, {60, 10, 90, 40}, {110, 10, 140, 40}, {160, 10, 190, 40}, {210, 10, 240, 40}});

  // Delete with nothing selected: no change, no repaint.
  SetAllSelected(0);
  Settle();
  DeleteSelected();
  EXPECT_EQ(SelectionCount(), 5u);
  EXPECT_TRUE(UpdateRegionIs({}));

  // Select All with everything selected: no repaint.
  SetAllSelected(1);
  Settle();
  SetAllSelected(1);
  EXPECT_TRUE(UpdateRegionIs({}));

  // Deleting index 3 repaints 5, 4 and 3, each grown by 2.
  DeleteSelection(SelectionAt(3));
  EXPECT_TRUE(UpdateRegionIs({{108, 8, 142, 42}, {158, 8, 192, 42}, {208, 8, 242, 42}}));
  EXPECT_EQ(SelectionCount(), 4u);
  // The later selections move down one index: index 3 now holds the former index 4, left 160,
  // which is why 4 and 5 repaint too.
  EXPECT_EQ(SelectionAt(3)->rect.left, 160);
  UpdateWindow(canvas_);
  EXPECT_EQ(gEraseCount, 0);
}

TEST_F(SelectionScreenTest, CommandsFollowTheCount) {
  const UINT oneOrMore[] = {IDM_SAVE_SELECTION, IDM_SELECT_ALL, IDM_SELECT_INVERSE, IDM_DELETE_ALL, IDM_SAVE_TEMPLET};
  // Counts 0, 1 and 2 cover both thresholds: five commands need one selection, Adjust Index needs
  // two, and menu and toolbar must agree.
  for (UINT count = 0; count <= 2; ++count) {
    DeleteAllSelections();
    for (UINT i = 0; i < count; ++i) AddSelection(RECT{LONG(i * 50), 0, LONG(i * 50 + 30), 30});
    for (UINT command : oneOrMore) {
      EXPECT_EQ(MenuEnabled(command), count >= 1) << command << " at count " << count;
      EXPECT_EQ(ButtonEnabled(command), count >= 1) << command << " at count " << count;
    }
    EXPECT_EQ(MenuEnabled(IDM_ADJUST_INDEX), count >= 2) << count;
    EXPECT_EQ(ButtonEnabled(IDM_ADJUST_INDEX), count >= 2) << count;
  }
}

TEST_F(SelectionScreenTest, TempletFileHoldsTheListFromTheHead) {
  const std::wstring file = folder_ + L"\\three.sel";
  DeleteFileW(file.c_str());
  AddImageRects({{10, 10, 40, 40}, {60, 10, 90, 40}, {110, 10, 140, 40}});
  ASSERT_TRUE(SaveTemplet(file.c_str()));
  const std::string text = ReadAll(file);
  // The list is written from its head, the highest index, so in a new file Selection3 comes before
  // Selection1.
  const size_t s3 = text.find("Selection3="), s2 = text.find("Selection2="), s1 = text.find("Selection1=");
  ASSERT_NE(s3, std::string::npos);
  EXPECT_LT(s3, s2);  // written in this order into a new file
  EXPECT_LT(s2, s1);
  EXPECT_EQ(text.find("Selection4"), std::string::npos);

  DeleteAllSelections();
  ASSERT_TRUE(LoadTemplet(file.c_str()));
  ASSERT_EQ(SelectionCount(), 3u);
  // Loading restores indices by key: Selection1 becomes index 1 again with left 10, and Selection3
  // becomes index 3 with left 110.
  EXPECT_EQ(SelectionAt(1)->rect.left, 10);
  EXPECT_EQ(SelectionAt(3)->rect.left, 110);
  // The three already present stay, and the file's three follow them, so index 6 holds
  // Selection3's rectangle again.
  ASSERT_TRUE(LoadTemplet(file.c_str()));  // a second load appends
  EXPECT_EQ(SelectionCount(), 6u);
  EXPECT_EQ(SelectionAt(6)->rect.left, 110);
}

TEST_F(SelectionScreenTest, SavingThreeOverEightLeavesTheRestButLoadsThree) {
  const std::wstring file = folder_ + L"\\eight.sel";
  DeleteFileW(file.c_str());
  AddImageRects({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}, {90, 0, 110, 20},
                 {120, 0, 140, 20}, {150, 0, 170, 20}, {180, 0, 200, 20}, {210, 0, 230, 20}});
  ASSERT_TRUE(SaveTemplet(file.c_str()));
  DeleteAllSelections();
  AddImageRects({{0, 100, 20, 120}, {30, 100, 50, 120}, {60, 100, 80, 120}});
  ASSERT_TRUE(SaveTemplet(file.c_str()));
  const std::string text = ReadAll(file);
  // Saving three over eight rewrites keys 1 to 3, removes Selection4 and leaves 5 to 8. Loading
  // stops at the missing key 4, so only three return.
  EXPECT_EQ(text.find("Selection4"), std::string::npos);
  for (const char* key : {"Selection5=", "Selection6=", "Selection7=", "Selection8="}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  DeleteAllSelections();
  ASSERT_TRUE(LoadTemplet(file.c_str()));
  EXPECT_EQ(SelectionCount(), 3u);
}

TEST_F(SelectionScreenTest, DamagedRecordEndsLoadingThere) {
  const std::wstring file = folder_ + L"\\damaged.sel";
  for (int damage = 0; damage < 2; ++damage) {
    DeleteFileW(file.c_str());
    DeleteAllSelections();
    AddImageRects({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}, {90, 0, 110, 20}});
    ASSERT_TRUE(SaveTemplet(file.c_str()));
    wchar_t value[256];
    GetPrivateProfileStringW(L"Selection", L"Selection3", nullptr, value, 256, file.c_str());
    std::wstring changed = value;
    // A record is 32 bytes plus one checksum byte, each written as two hexadecimal digits: 33 x 2
    // = 66 characters.
    ASSERT_EQ(changed.size(), 66u);  // 32 bytes and the checksum byte, in hexadecimal
    if (damage == 0) {
      // Character 5 is the low digit of byte 2, inside the record's first field. Toggling between
      // 0 and 1 changes the record, so the checksum no longer fits.
      changed[5] = changed[5] == L'0' ? L'1' : L'0';  // one digit of the record
    } else {
      changed.resize(changed.size() - 2);  // a shortened value
    }
    WritePrivateProfileStringW(L"Selection", L"Selection3", changed.c_str(), file.c_str());
    DeleteAllSelections();
    ASSERT_TRUE(LoadTemplet(file.c_str()));
    // Either damage to record 3 ends loading there: the load still succeeds, keeping records 1 and
    // 2 only.
    EXPECT_EQ(SelectionCount(), 2u) << "damage " << damage;
  }
}

TEST_F(SelectionScreenTest, DefaultTempletOfNoSelectionsDeletesSelection1) {
  AddImageRects({{0, 0, 20, 20}, {30, 0, 50, 20}});
  SaveDefaultTemplet();
  EXPECT_NE(ReadAll(SettingsFilePath()).find("Selection2="), std::string::npos);
  EXPECT_EQ(StatusText(0), L"Save default templet successfully.");
  DeleteAllSelections();
  // Saving an empty list removes Selection1, so the later load finds no first key and yields zero
  // selections.
  SaveDefaultTemplet();
  const std::string text = ReadAll(SettingsFilePath());
  EXPECT_EQ(text.find("Selection1="), std::string::npos);
  LoadDefaultTemplet();
  EXPECT_EQ(SelectionCount(), 0u);
}

TEST_F(SelectionScreenTest, SavesEverySelectionFromTheHighestIndexDown) {
  const std::wstring page = folder_ + L"\\scan.bmp";
  // Pictures go into the folder named by the page path without its extension, scan.bmp giving
  // scan, with one file N.bmp for each selection index N.
  const std::wstring out = folder_ + L"\\scan";
  for (int i = 1; i <= 6; ++i) DeleteFileW((out + L"\\" + std::to_wstring(i) + L".bmp").c_str());
  AddImageRects({{0, 0, 20, 30}, {30, 0, 50, 20}, {60, 10, 80, 40}, {90, 0, 110, 25}, {120, 5, 150, 20}});
  SaveSelections(page.c_str());
  EXPECT_EQ(StatusText(0), L"Save selection(s) in " + out + L" successfully.");
  for (uint32_t index = 1; index <= 5; ++index) {
    CImage saved;
    const std::wstring file = out + L"\\" + std::to_wstring(index) + L".bmp";
    ASSERT_EQ(Load(saved, file.c_str()), 1) << index;
    const PixelRect& r = SelectionAt(index)->rect;
    ASSERT_EQ(saved.width, uint32_t(r.right - r.left));
    ASSERT_EQ(saved.height, uint32_t(r.bottom - r.top));
    for (uint32_t y = 0; y < saved.height; ++y) {
      const uint8_t* got = saved.pixels + (saved.height - 1 - y) * ImageStride(saved.width);
      // The picture is stored bottom-up, so picture line r.top + y is buffer row height - 1 -
      // (r.top + y). For (60, 10)-(80, 40) and y = 0, that is row 389, starting 180 bytes in.
      const uint8_t* want = image_->pixels + (image_->height - 1 - (r.top + y)) * ImageStride(image_->width) + 3 * r.left;
      ASSERT_EQ(memcmp(got, want, saved.width * 3), 0) << "index " << index << " line " << y;
    }
  }
  EXPECT_EQ(GetFileAttributesW((out + L"\\6.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SelectionScreenTest, SaveFailureNamesTheFileAndStops) {
  // A page without a period: the folder is the page itself, which is a file.
  const std::wstring page = folder_ + L"\\noextension";
  ASSERT_TRUE(WriteFileBytes(page, ""));
  AddImageRects({{0, 0, 20, 20}, {30, 0, 50, 20}, {60, 0, 80, 20}, {90, 0, 110, 20}, {120, 0, 140, 20}});
  SaveSelections(page.c_str());
  // Every save must fail here, and the message names 5.bmp: the highest index is the one tried
  // first.
  EXPECT_EQ(StatusText(0), L"Failed to save file " + page + L"\\5.bmp.");

  // A folder whose picture names would not fit in a path: nothing written
  // under a cut name.
  // A folder of 255 characters: the page path just fits, "\\5.bmp" does not.
  const std::wstring deep = folder_ + L"\\" + std::wstring(254 - folder_.size(), L'd') + L".bmp";
  ASSERT_EQ(deep.size(), 259u);
  SaveSelections(deep.c_str());
  const std::wstring deepFolder = deep.substr(0, deep.size() - 4);
  EXPECT_EQ(StatusText(0), L"Failed to save file " + deepFolder + L"\\5.bmp.");
  WIN32_FIND_DATAW found;
  const ScopedFind search(FindFirstFileW((deepFolder + L"\\*.bmp").c_str(), &found));
  EXPECT_FALSE(search);
}

TEST_F(SelectionScreenTest, APeriodInAFolderNameKeepsThePicturesOutOfOtherFolders) {
  // D:\my.photos\scan: the folder would be the page itself, a file, so
  // nothing can be written; above all nothing lands in D:\my beside it.
  const std::wstring dotted = folder_ + L"\\my.photos";
  const std::wstring beside = folder_ + L"\\my";
  CreateDirectoryW(dotted.c_str(), nullptr);
  CreateDirectoryW(beside.c_str(), nullptr);
  for (int i = 1; i <= 2; ++i) DeleteFileW((beside + L"\\" + std::to_wstring(i) + L".bmp").c_str());
  const std::wstring page = dotted + L"\\scan";
  { ScopedFile file(CreateFileW(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }
  AddImageRects({{0, 0, 20, 20}, {30, 0, 50, 20}});
  SaveSelections(page.c_str());
  EXPECT_EQ(StatusText(0), L"Failed to save file " + page + L"\\2.bmp.");
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(GetFileAttributesW((beside + L"\\" + std::to_wstring(i) + L".bmp").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

// A record's value as the structure write stores it: the bytes in
// hexadecimal, then their sum modulo 256.
std::wstring RecordText(const void* record, size_t size) {
  // Emits size + 1 bytes as uppercase hexadecimal pairs, the last being the sum of the others
  // modulo 256. Bytes {0x0A, 0xFF} give "0AFF09", as 0x0A + 0xFF = 0x109.
  const auto* bytes = static_cast<const uint8_t*>(record);
  std::wstring text;
  unsigned sum = 0;
  for (size_t i = 0; i <= size; ++i) {
    const unsigned byte = i < size ? bytes[i] : (sum & 0xFF);
    sum += byte;
    text += L"0123456789ABCDEF"[byte >> 4];
    text += L"0123456789ABCDEF"[byte & 15];
  }
  return text;
}

TEST_F(SelectionScreenTest, AHundredThousandRecordTempletLoadsWhole) {
  struct Record {
    int32_t left, top, right, bottom;
    uint32_t selected, reserved[3];
  };
  // The form written here is the structure write's own.
  const std::wstring probe = folder_ + L"\\probe.sel";
  DeleteFileW(probe.c_str());
  Record one = {10, 20, 40, 60, 1, {0, 0, 0}};
  // Writes one record through the system and compares its stored text with RecordText, so the
  // large file below uses the form the system itself writes.
  ASSERT_TRUE(WritePrivateProfileStructW(L"Selection", L"Selection1", &one, sizeof(one), probe.c_str()));
  wchar_t stored[128];
  GetPrivateProfileStringW(L"Selection", L"Selection1", nullptr, stored, 128, probe.c_str());
  ASSERT_EQ(std::wstring(stored), RecordText(&one, sizeof(one)));

  const uint32_t count = 100000;
  // The file is written directly as single-byte text with CRLF line ends, not key by key through
  // the profile functions.
  std::string text = "[Selection]\r\n";
  for (uint32_t n = 1; n <= count; ++n) {
    // Record n lies at column n % 40 and row n / 40 % 30 of a 12-pixel grid, 10 x 10 pixels, and
    // is selected when n is odd. Record 41 has left 12 and top 12.
    const int32_t x = static_cast<int32_t>(n % 40) * 12, y = static_cast<int32_t>(n / 40 % 30) * 12;
    const Record r = {x, y, x + 10, y + 10, n & 1, {0, 0, 0}};
    const std::wstring value = RecordText(&r, sizeof(r));
    text += "Selection" + std::to_string(n) + "=" + std::string(value.begin(), value.end()) + "\r\n";
  }
  const std::wstring file = folder_ + L"\\large.sel";
  {
    ScopedFile out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  }
  const DWORD started = GetTickCount();
  ASSERT_TRUE(LoadTemplet(file.c_str()));
  // For the record, not a limit: the time a user waits for this templet.
  RecordProperty("load_ms", static_cast<int>(GetTickCount() - started));
  ASSERT_EQ(SelectionCount(), count);
  // The head holds the highest index, the tail index 1.
  const Selection* head = SelectionHead();
  EXPECT_EQ(head->rect.left, 0);  // record 100000: 100000 % 40 = 0
  // 100000 is even, so that record is unselected. Record 1 is odd, so it is selected, with left 1
  // % 40 x 12 = 12.
  EXPECT_EQ(head->selected, 0u);
  const Selection* tail = head;
  while (tail->next != nullptr) tail = tail->next;
  EXPECT_EQ(tail->rect.left, 12);
  EXPECT_EQ(tail->selected, 1u);
}

}  // namespace
