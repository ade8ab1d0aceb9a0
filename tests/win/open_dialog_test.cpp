// Opening pictures: directly by path, and through the real open-file dialog,
// driven from a timer inside its own message loop: selections load and show
// in the preview frame, OK is refused without a loadable picture, a typed
// name is opened itself, and the Preview box is stored.
#include <windows.h>
#include <commdlg.h>
#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/settings_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "image/open_dialog_win.h"
#include "image/preview_frame.h"
#include "res/resource.h"
#include "test_support_win.h"

namespace {

void SetPath(wchar_t (&buffer)[MAX_PATH], const std::wstring& path) { lstrcpynW(buffer, path.c_str(), MAX_PATH); }

// Colours of the test pictures and of the frame.
constexpr COLORREF kWideColour = RGB(200, 30, 40);
constexpr COLORREF kTallColour = RGB(20, 60, 210);
constexpr COLORREF kFrameColour = RGB(160, 160, 160);

void WriteSolidBmp(const std::wstring& path, uint32_t width, uint32_t height, COLORREF colour) {
  CImage image;
  ASSERT_TRUE(image.SetPixels(width, height, nullptr));
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.pixels + ImageStride(width) * y;
    for (uint32_t x = 0; x < width; ++x) {
      row[3 * x] = GetBValue(colour);
      row[3 * x + 1] = GetGValue(colour);
      row[3 * x + 2] = GetRValue(colour);
    }
  }
  ASSERT_TRUE(SaveBmp(image, path.c_str(), {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}));
}

class OpenImageFileTest : public ProgramTest {
 protected:
  OpenImageFileTest() : ProgramTest(L"open-dialog", RecordBox) {}
  static void SetUpTestSuite() { CoInitialize(nullptr); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(OpenImageFileTest, APathIsLoadedAtScaleOne) {
  wchar_t path[MAX_PATH];
  SetPath(path, FixturePath(L"pattern24.bmp"));
  std::unique_ptr<CImage> image = OpenImageFile(path);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->pixels, nullptr);
  EXPECT_GT(image->width, 0u);
  EXPECT_EQ(image->scale, 1.0);
  EXPECT_EQ(std::wstring(path), FixturePath(L"pattern24.bmp"));
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(OpenImageFileTest, APathThatCannotBeLoadedIsReported) {
  for (const std::wstring& bad :
       {FixturePath(L"not-a-picture.bmp"), FixturePath(L"truncated.jpg"), folder_ + L"\\no such file.gif",
        FixturePath(L"formats\\refused-20000.jpg")}) {
    RecordedBoxes().clear();
    wchar_t path[MAX_PATH];
    SetPath(path, bad);
    EXPECT_EQ(OpenImageFile(path), nullptr) << std::string(bad.begin(), bad.end());
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, L"Failed to open file " + bad + L".");
    EXPECT_EQ(RecordedBoxes()[0].caption, L"Picselle");
    EXPECT_EQ(RecordedBoxes()[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(std::wstring(path), bad);
  }
}

// --- the real dialog --------------------------------------------------------

using Step = DialogStep;

HWND FindDescendant(HWND parent, const std::function<bool(HWND)>& match) {
  struct Search {
    const std::function<bool(HWND)>* match;
    HWND found;
  } search = {&match, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (!(*s->match)(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND PreviewBox(HWND dialog) {
  return FindDescendant(dialog, [](HWND child) { return GetDlgCtrlID(child) == IDC_PREVIEW; });
}

HWND Panel(HWND dialog) {
  HWND box = PreviewBox(dialog);
  return box != nullptr ? GetParent(box) : nullptr;
}

HWND FileList(HWND dialog) {
  return FindDescendant(dialog, [](HWND child) {
    wchar_t name[32] = L"";
    GetClassNameW(child, name, 32);
    return lstrcmpiW(name, WC_LISTVIEWW) == 0;
  });
}

// The open dialog is the one that holds the Preview box.
bool IsOpenDialog(HWND dialog) { return PreviewBox(dialog) != nullptr; }

// Runs the open dialog with steps played inside it; the last step ends it.
std::unique_ptr<CImage> RunDialog(std::vector<Step> steps, wchar_t (&path)[MAX_PATH]) {
  std::unique_ptr<CImage> image;
  PlayInDialog(IsOpenDialog, std::move(steps), [&] { image = OpenImageFile(path); });
  return image;
}

// The dialog's outcome: the file it returned in path, opened as a width x
// height picture at scale 1.0.
::testing::AssertionResult Opened(const CImage* image, const wchar_t* path, const std::wstring& file, uint32_t width,
                                  uint32_t height) {
  if (image == nullptr) return ::testing::AssertionFailure() << "no picture opened";
  if (path != file) return ::testing::AssertionFailure() << "the dialog returned " << path;
  if (image->width != width || image->height != height || image->scale != 1.0) {
    return ::testing::AssertionFailure() << image->width << " x " << image->height << " at scale " << image->scale;
  }
  return ::testing::AssertionSuccess();
}

// Selects one file of the list as a click would; waits while it is not
// listed yet.
Step Select(const wchar_t* name) {
  return [name](HWND dialog) {
    HWND list = FileList(dialog);
    if (list == nullptr) return false;
    LVFINDINFOW find = {};
    find.flags = LVFI_STRING;
    find.psz = name;
    const int index = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(&find)));
    if (index < 0) return false;
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
    return true;
  };
}

// Types a name into the file-name box (no selection change follows).
Step Type(const wchar_t* name) {
  return [name](HWND dialog) {
    HWND box = GetDlgItem(dialog, cmb13);
    if (box == nullptr) box = GetDlgItem(dialog, edt1);
    if (box == nullptr) return false;
    SetWindowTextW(box, name);
    return true;
  };
}

Step PressOk() {
  return [](HWND dialog) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return true;
  };
}

Step Check(std::function<void(HWND dialog)> check) { return CheckStep(std::move(check)); }

// The frame as the panel lays it out, in the dialog's client coordinates,
// which are the panel's too: it covers the whole client area.
RECT ExpectedFrame(HWND dialog) {
  RECT templateSize = {0, 0, 118, 106};
  MapDialogRect(Panel(dialog), &templateSize);
  RECT client = {};
  GetClientRect(dialog, &client);
  return {client.right - templateSize.right + 5, 35, client.right - 5, client.bottom - 70};
}

// Where a width x height picture must appear in the frame.
RECT ExpectedPicture(const RECT& frame, uint32_t width, uint32_t height) {
  const PixelRect pixelFrame = {frame.left, frame.top, frame.right, frame.bottom};
  const double scale = PreviewScale(pixelFrame, width, height);
  int32_t x = 0;
  int32_t y = 0;
  PreviewOrigin(pixelFrame, width, height, scale, &x, &y);
  return {x, y, x + static_cast<int32_t>(width * scale), y + static_cast<int32_t>(height * scale)};
}

RECT Inside(const RECT& frame) { return {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}; }

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// Waits until the preview, decoded on a thread of its own, shows a picture
// of this colour in the frame.
Step WaitForPreview(COLORREF colour) {
  return [colour](HWND dialog) {
    UpdateWindow(Panel(dialog));
    const PixelSurface capture(Panel(dialog));
    return capture.Find(colour, Inside(ExpectedFrame(dialog))).right != 0;
  };
}

// A picture of the dialog, frame included, into the test-output folder.
void SaveDialogShot(HWND dialog, const wchar_t* name) {
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SaveWindowShot(dialog, name);
}

class OpenDialogTest : public OpenImageFileTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenImageFileTest::SetUp());
    WriteSolidBmp(folder_ + L"\\wide.bmp", 100, 50, kWideColour);
    WriteSolidBmp(folder_ + L"\\tall.bmp", 60, 80, kTallColour);
    ASSERT_TRUE(CopyFileW(FixturePath(L"not-a-picture.bmp").c_str(), (folder_ + L"\\notes.bmp").c_str(), FALSE));
    // The dialog starts in the current folder.
    GetCurrentDirectoryW(MAX_PATH, previousFolder_);
    SetCurrentDirectoryW(folder_.c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryW(previousFolder_);
    OpenImageFileTest::TearDown();
  }

  wchar_t previousFolder_[MAX_PATH] = L"";
};

TEST_F(OpenDialogTest, PreviewShowsTheSelectionAndOkOpensTheReturnedPath) {
  wchar_t path[MAX_PATH] = L"";
  std::vector<Step> steps = {
      Check([](HWND dialog) {
        // Centred on the screen, the panel over the whole client area.
        RECT rect = {};
        GetWindowRect(dialog, &rect);
        EXPECT_LE(std::abs(rect.left + rect.right - GetSystemMetrics(SM_CXSCREEN)), 1);
        EXPECT_LE(std::abs(rect.top + rect.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);
        RECT client = {};
        GetClientRect(dialog, &client);
        RECT panel = {};
        GetWindowRect(Panel(dialog), &panel);
        EXPECT_EQ(panel.right - panel.left, client.right);
        EXPECT_EQ(panel.bottom - panel.top, client.bottom);
        EXPECT_EQ(IsDlgButtonChecked(Panel(dialog), IDC_PREVIEW), static_cast<UINT>(BST_CHECKED));
        // The box stands under the frame.
        const RECT frame = ExpectedFrame(dialog);
        RECT box = {};
        GetWindowRect(PreviewBox(dialog), &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, frame.left);
        EXPECT_EQ(box.top, frame.bottom + 5);
      }),
      Select(L"wide.bmp"),
      WaitForPreview(kWideColour),
      Check([](HWND dialog) {
        const RECT frame = ExpectedFrame(dialog);
        const PixelSurface capture(Panel(dialog));
        const int middle = (frame.top + frame.bottom) / 2;
        EXPECT_EQ(capture.At(frame.left, middle), kFrameColour);
        EXPECT_EQ(capture.At(frame.right - 1, middle), kFrameColour);
        EXPECT_EQ(capture.At(frame.left + 2, frame.top + 2), RGB(255, 255, 255));
        ExpectRect(capture.Find(kWideColour, Inside(frame)), ExpectedPicture(frame, 100, 50), "wide picture");
        SaveDialogShot(dialog, L"open_dialog_preview.bmp");
      }),
      // Not a picture: the frame empties and OK is refused.
      Select(L"notes.bmp"),
      Check([](HWND dialog) {
        const PixelSurface capture(Panel(dialog));
        const RECT frame = ExpectedFrame(dialog);
        EXPECT_EQ(capture.Find(kWideColour, Inside(frame)).right, 0);
        EXPECT_EQ(capture.At((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2), RGB(255, 255, 255));
      }),
      PressOk(),
      Check([](HWND dialog) { EXPECT_TRUE(IsWindowVisible(dialog)); }),
      // A name typed after a loadable selection: OK opens the typed file.
      Select(L"wide.bmp"),
      Type(L"tall.bmp"),
      PressOk(),
  };
  std::unique_ptr<CImage> image = RunDialog(std::move(steps), path);
  ASSERT_TRUE(Opened(image.get(), path, folder_ + L"\\tall.bmp", 60, 80));
  EXPECT_EQ(image->pixels[0], GetBValue(kTallColour));
  EXPECT_EQ(ReadSettingInt(kKeyOpenPreview, -1), 1);
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(OpenDialogTest, WithoutPreviewTheFrameStaysEmptyButOkStillOpens) {
  wchar_t path[MAX_PATH] = L"";
  std::vector<Step> steps = {
      Select(L"tall.bmp"),
      Check([](HWND dialog) {
        SendMessageW(PreviewBox(dialog), BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(Panel(dialog), IDC_PREVIEW), static_cast<UINT>(BST_UNCHECKED));
        const RECT frame = ExpectedFrame(dialog);
        const PixelSurface capture(Panel(dialog));
        EXPECT_EQ(capture.Find(kTallColour, Inside(frame)).right, 0);
        EXPECT_EQ(capture.At((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2),
                  GetSysColor(COLOR_BTNFACE));
      }),
      Select(L"wide.bmp"),
      Check([](HWND dialog) {
        const RECT frame = ExpectedFrame(dialog);
        const PixelSurface capture(Panel(dialog));
        EXPECT_EQ(capture.Find(kWideColour, Inside(frame)).right, 0);
      }),
      // Checked again: the selection's preview is decoded then.
      Check([](HWND dialog) { SendMessageW(PreviewBox(dialog), BM_CLICK, 0, 0); }),
      WaitForPreview(kWideColour),
      Check([](HWND dialog) { SendMessageW(PreviewBox(dialog), BM_CLICK, 0, 0); }),
      PressOk(),
  };
  std::unique_ptr<CImage> image = RunDialog(std::move(steps), path);
  ASSERT_TRUE(Opened(image.get(), path, folder_ + L"\\wide.bmp", 100, 50));
  EXPECT_EQ(ReadSettingInt(kKeyOpenPreview, -1), 0);
}

TEST_F(OpenDialogTest, OkWithoutALoadablePictureIsRefusedAndCancelWritesNothing) {
  WriteSettingInt(kKeyOpenPreview, 5);
  wchar_t path[MAX_PATH] = L"";
  std::vector<Step> steps = {
      Check([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(Panel(dialog), IDC_PREVIEW), static_cast<UINT>(BST_CHECKED));
      }),
      // A typed name that is no picture, with nothing selected before.
      Type(L"notes.bmp"),
      PressOk(),
      Check([](HWND dialog) { EXPECT_TRUE(IsWindowVisible(dialog)); }),
      [](HWND dialog) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
      },
  };
  EXPECT_EQ(RunDialog(std::move(steps), path), nullptr);
  EXPECT_EQ(ReadSettingInt(kKeyOpenPreview, -1), 5);
  EXPECT_TRUE(RecordedBoxes().empty());
}

}  // namespace
