// The Image menu on the real main window: the direct commands and Undo, the
// Image Size, Rotate Image and Adjust Color dialogs driven from inside their
// own modal loops, and Auto Select on painted scans.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "app/settings.h"
#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/image_dialogs_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"
#include "tests/native/scan_page.h"
#include "test_support_win.h"

namespace {

constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// A picture where neighbouring pixels differ, so that every operation shows.
void FillPicture(CImage& image, uint32_t width, uint32_t height) {
  ASSERT_TRUE(image.SetPixels(width, height, nullptr));
  const size_t stride = ImageStride(width);
  for (uint32_t r = 0; r < height; ++r) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = image.pixels + r * stride + x * 3;
      p[0] = static_cast<uint8_t>(x * 7 + r);
      p[1] = static_cast<uint8_t>(r * 3 + x / 2);
      p[2] = static_cast<uint8_t>((x ^ r) + 40);
    }
  }
}

void CopyPicture(const CImage& from, CImage& to) { ASSERT_TRUE(to.SetPixels(from.width, from.height, from.pixels)); }

::testing::AssertionResult SamePicture(const CImage& actual, const CImage& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << actual.width << " x " << actual.height << " instead of " << expected.width
                                         << " x " << expected.height;
  }
  const size_t size = size_t{ImageStride(actual.width)} * actual.height;
  if (size > 0 && std::memcmp(actual.pixels, expected.pixels, size) != 0) {
    return ::testing::AssertionFailure() << "pixels differ";
  }
  return ::testing::AssertionSuccess();
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[64] = L"";
  GetDlgItemTextW(dialog, id, text, 64);
  return text;
}

// The Width and Height edits of the Image Size dialog show these texts.
::testing::AssertionResult EditsShow(HWND dialog, const wchar_t* width, const wchar_t* height) {
  const std::wstring shownWidth = ItemText(dialog, IDC_WIDTH), shownHeight = ItemText(dialog, IDC_HEIGHT);
  if (shownWidth == width && shownHeight == height) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the edits show " << shownWidth << " and " << shownHeight;
}

bool ItemChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Types a whole value into an edit, as pasting it would.
void Type(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }

void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// Page Down on a trackbar: it moves by its page size and tells the dialog.
void PageRight(HWND dialog, int bar, int times) {
  HWND trackbar = GetDlgItem(dialog, bar);
  for (int i = 0; i < times; ++i) {
    SendMessageW(trackbar, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageW(trackbar, WM_KEYUP, VK_NEXT, 0);
  }
}

int BarPosition(HWND dialog, int bar) { return static_cast<int>(SendDlgItemMessageW(dialog, bar, TBM_GETPOS, 0, 0)); }

// The whole screen, as the user sees it with the dialog up, into the
// test-output folder.
void SaveScreenShot(HWND dialog, const wchar_t* name) {
  for (HWND window : {MainWindow(), dialog}) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  Pump();
  SaveWindowShot(nullptr, name);
}

// Plays a script inside a dialog's modal loop: a timer finds the dialog and
// runs the script once; the script ends the dialog.
struct Driver {
  std::function<void(HWND)> script;
  bool ran = false;
  DWORD deadline = 0;
} gDriver;

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = FindDialog();
  if (dialog == nullptr) return;
  if (!gDriver.ran) {
    gDriver.ran = true;
    Pump();  // let it paint before the script looks at it
    gDriver.script(dialog);
  } else if (GetTickCount() > gDriver.deadline) {
    ADD_FAILURE() << "the script left the dialog open";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

// Sends the command to the main window, as the menu does, and runs script
// inside the dialog it opens.
void RunDialog(UINT command, std::function<void(HWND)> script) {
  gDriver = Driver();
  gDriver.script = std::move(script);
  gDriver.deadline = GetTickCount() + 20000;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, DriveDialog);
  SendMessageW(MainWindow(), WM_COMMAND, command, 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(gDriver.ran) << "no dialog for command " << command;
  EXPECT_FALSE(ImagePreviewOn());
}

class ImageMenuTest : public ProgramTest {
 protected:
  ImageMenuTest() : ProgramTest(L"image-menu", RecordBox) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    ASSERT_TRUE(StartProgramWindow());
    FillPicture(*CurrentImage(), kWidth, kHeight);
    UpdateImageState(false);
    CopyPicture(*CurrentImage(), original_);
    Pump();
  }

  CImage& Image() { return *CurrentImage(); }
  // The current picture is width x height.
  ::testing::AssertionResult ImageSizeIs(uint32_t width, uint32_t height) {
    if (Image().width == width && Image().height == height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Image().width << " x " << Image().height;
  }
  void Command(UINT command) {
    SendMessageW(MainWindow(), WM_COMMAND, command, 0);
    Pump();
  }

  CImage original_;
};

std::wstring SizeText(const CImage& image) {
  return L"(" + std::to_wstring(image.width) + L", " + std::to_wstring(image.height) + L")";
}

TEST_F(ImageMenuTest, DirectCommandsApplyTheirOperationAndUndoRevertsIt) {
  struct Case {
    UINT command;
    std::function<void(CImage&)> apply;
  };
  const Case cases[] = {
      {IDM_FLIP_HORIZON, [](CImage& p) { p.FlipHorizontal(); }},
      {IDM_FLIP_VERTICAL, [](CImage& p) { p.FlipVertical(); }},
      {IDM_ROTATE_90, [](CImage& p) { p.Rotate(90, 0xFFFFFF); }},
      {IDM_ROTATE_180, [](CImage& p) { p.Rotate(180, 0xFFFFFF); }},
      {IDM_ROTATE_270, [](CImage& p) { p.Rotate(270, 0xFFFFFF); }},
      {IDM_DECOLOURIZE, [](CImage& p) { p.Decolourize(); }},
      {IDM_NEGATIVE, [](CImage& p) { p.Invert(255); }},
      {IDM_EXPOSE, [](CImage& p) { p.Invert(128); }},
      {IDM_EMBOSS, [](CImage& p) { p.Emboss(); }},
  };
  ASSERT_FALSE(MenuEnabled(IDM_UNDO));
  for (const Case& c : cases) {
    CImage expected;
    CopyPicture(original_, expected);
    c.apply(expected);
    Command(c.command);
    EXPECT_TRUE(SamePicture(Image(), expected)) << c.command;
    EXPECT_TRUE(MenuEnabled(IDM_UNDO)) << c.command;
    // The size shown follows the picture through turns and back.
    EXPECT_EQ(StatusText(2), SizeText(expected)) << c.command;
    Command(IDM_UNDO);
    EXPECT_TRUE(SamePicture(Image(), original_)) << c.command;
    EXPECT_FALSE(MenuEnabled(IDM_UNDO)) << c.command;
    EXPECT_EQ(StatusText(2), SizeText(original_)) << c.command;
  }
}

TEST_F(ImageMenuTest, ImageSizeInPixelsWithLimitScale) {
  RunDialog(IDM_IMAGE_SIZE, [&](HWND dialog) {
    EXPECT_TRUE(EditsShow(dialog, L"400", L"300"));
    EXPECT_TRUE(ItemChecked(dialog, IDC_PIXEL));
    EXPECT_FALSE(ItemChecked(dialog, IDC_PERCENT));
    EXPECT_TRUE(ItemChecked(dialog, IDC_LIMIT_SCALE));
    for (int spin : {IDC_WIDTH_SPIN, IDC_HEIGHT_SPIN}) {
      int low = 0, high = 0;
      SendDlgItemMessageW(dialog, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, 65535);
    }
    EXPECT_TRUE(ImagePreviewOn());

    Type(dialog, IDC_WIDTH, L"200");
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"150");
    EXPECT_TRUE(ImageSizeIs(200, 150));
    SaveScreenShot(dialog, L"image-size-dialog.bmp");

    // 0 becomes 1, and so does the height computed from it (300 / 400 = 0).
    Type(dialog, IDC_WIDTH, L"0");
    EXPECT_TRUE(EditsShow(dialog, L"1", L"1"));
    EXPECT_TRUE(ImageSizeIs(1, 1));
    Type(dialog, IDC_HEIGHT, L"");
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"1");

    // Editing the height scales the width; too large a value is cut.
    Type(dialog, IDC_HEIGHT, L"600");
    EXPECT_EQ(ItemText(dialog, IDC_WIDTH), L"800");
    EXPECT_TRUE(ImageSizeIs(800, 600));
    Type(dialog, IDC_HEIGHT, L"70000");
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"65535");

    // The unit switch converts from the start size and leaves the picture.
    Type(dialog, IDC_WIDTH, L"200");
    Click(dialog, IDC_PERCENT);
    EXPECT_TRUE(EditsShow(dialog, L"50", L"50"));
    EXPECT_TRUE(ItemChecked(dialog, IDC_PERCENT));
    EXPECT_FALSE(ItemChecked(dialog, IDC_PIXEL));
    EXPECT_EQ(Image().width, 200u);
    Click(dialog, IDC_PIXEL);
    EXPECT_TRUE(EditsShow(dialog, L"200", L"150"));
    EXPECT_TRUE(ItemChecked(dialog, IDC_PIXEL));
    Click(dialog, IDC_PIXEL);  // already checked: nothing changes
    EXPECT_EQ(ItemText(dialog, IDC_WIDTH), L"200");
    Click(dialog, IDC_PERCENT);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(ImageSizeIs(200, 150));
  EXPECT_EQ(StoredSetting(kKeyLimitScale), L"1");
  EXPECT_EQ(StoredSetting(kKeyPixelMode), L"0");
  // Undo takes back the whole dialog, not its last step.
  ASSERT_TRUE(MenuEnabled(IDM_UNDO));
  Command(IDM_UNDO);
  EXPECT_TRUE(SamePicture(Image(), original_));
  EXPECT_FALSE(MenuEnabled(IDM_UNDO));
}

TEST_F(ImageMenuTest, ImageSizeInPercentWithoutLimitScale) {
  WriteSettingInt(kKeyLimitScale, 0);
  WriteSettingInt(kKeyPixelMode, 0);
  RunDialog(IDM_IMAGE_SIZE, [&](HWND dialog) {
    EXPECT_TRUE(EditsShow(dialog, L"100", L"100"));
    EXPECT_TRUE(ItemChecked(dialog, IDC_PERCENT));
    EXPECT_FALSE(ItemChecked(dialog, IDC_LIMIT_SCALE));
    Type(dialog, IDC_WIDTH, L"50");
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"100");
    EXPECT_TRUE(ImageSizeIs(200, 300));
    Type(dialog, IDC_HEIGHT, L"200");
    EXPECT_TRUE(ImageSizeIs(200, 600));
    // Checking Limit scale redoes the preview from the width.
    Click(dialog, IDC_LIMIT_SCALE);
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"50");
    EXPECT_TRUE(ImageSizeIs(200, 150));
    Type(dialog, IDC_WIDTH, L"1");
    EXPECT_EQ(ItemText(dialog, IDC_HEIGHT), L"1");
    EXPECT_TRUE(ImageSizeIs(4, 3));
    Type(dialog, IDC_WIDTH, L"50");
    // The close box keeps the result, as OK does.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(ImageSizeIs(200, 150));
  EXPECT_EQ(StoredSetting(kKeyLimitScale), L"1");
  EXPECT_EQ(StoredSetting(kKeyPixelMode), L"0");
  EXPECT_TRUE(MenuEnabled(IDM_UNDO));
}

TEST_F(ImageMenuTest, RotateImageReducesTheAngleAndPreviewsIt) {
  RunDialog(IDM_ROTATE, [&](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, IDC_ANGLE), L"0");
    const LRESULT range = SendDlgItemMessageW(dialog, IDC_ANGLE_SPIN, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 359);
    EXPECT_EQ(HIWORD(range), 0);
    EXPECT_TRUE(SamePicture(Image(), original_));

    Type(dialog, IDC_ANGLE, L"400");
    EXPECT_EQ(ItemText(dialog, IDC_ANGLE), L"40");
    CImage expected;
    CopyPicture(original_, expected);
    expected.Rotate(40, 0xFFFFFF);
    EXPECT_TRUE(SamePicture(Image(), expected));
    SaveScreenShot(dialog, L"rotate-image-dialog.bmp");

    // The number edit refuses a letter.
    SendDlgItemMessageW(dialog, IDC_ANGLE, WM_CHAR, 'a', 0);
    EXPECT_EQ(ItemText(dialog, IDC_ANGLE), L"40");

    // 0 is the picture as found, with no snapshot left.
    Type(dialog, IDC_ANGLE, L"0");
    EXPECT_TRUE(SamePicture(Image(), original_));
    EXPECT_EQ(Image().undoPixels, nullptr);
    Type(dialog, IDC_ANGLE, L"90");
    EXPECT_TRUE(ImageSizeIs(kHeight, kWidth));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  CImage expected;
  CopyPicture(original_, expected);
  expected.Rotate(90, 0xFFFFFF);
  EXPECT_TRUE(SamePicture(Image(), expected));
  Command(IDM_UNDO);
  EXPECT_TRUE(SamePicture(Image(), original_));
}

TEST_F(ImageMenuTest, AdjustColorTogetherMovesAllThreeAndUndoRevertsTheDialog) {
  WriteSettingInt(kKeyLightnessMode, 1);
  RunDialog(IDM_ADJUST_COLOR, [&](HWND dialog) {
    EXPECT_TRUE(ItemChecked(dialog, IDC_LIGHTNESS));
    for (int bar : {IDC_RED, IDC_GREEN, IDC_BLUE}) {
      EXPECT_EQ(SendDlgItemMessageW(dialog, bar, TBM_GETRANGEMIN, 0, 0), -100) << bar;
      EXPECT_EQ(SendDlgItemMessageW(dialog, bar, TBM_GETRANGEMAX, 0, 0), 100) << bar;
      EXPECT_EQ(SendDlgItemMessageW(dialog, bar, TBM_GETPAGESIZE, 0, 0), 10) << bar;
      EXPECT_EQ(BarPosition(dialog, bar), 0) << bar;
    }
    PageRight(dialog, IDC_GREEN, 3);
    EXPECT_EQ(BarPosition(dialog, IDC_RED), 30);
    EXPECT_EQ(BarPosition(dialog, IDC_GREEN), 30);
    EXPECT_EQ(BarPosition(dialog, IDC_BLUE), 30);
    CImage expected;
    CopyPicture(original_, expected);
    expected.AdjustColor(30, 30, 30);
    EXPECT_TRUE(SamePicture(Image(), expected));
    SaveScreenShot(dialog, L"adjust-color-dialog.bmp");
    PageRight(dialog, IDC_BLUE, 1);
    EXPECT_EQ(BarPosition(dialog, IDC_RED), 40);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  CImage expected;
  CopyPicture(original_, expected);
  expected.AdjustColor(40, 40, 40);
  EXPECT_TRUE(SamePicture(Image(), expected));
  EXPECT_EQ(StoredSetting(kKeyLightnessMode), L"1");
  ASSERT_TRUE(MenuEnabled(IDM_UNDO));
  Command(IDM_UNDO);
  EXPECT_TRUE(SamePicture(Image(), original_));
}

TEST_F(ImageMenuTest, AdjustColorSeparateChannelsAndCheckingTheBox) {
  RunDialog(IDM_ADJUST_COLOR, [&](HWND dialog) {
    EXPECT_FALSE(ItemChecked(dialog, IDC_LIGHTNESS));
    PageRight(dialog, IDC_GREEN, 3);
    PageRight(dialog, IDC_BLUE, 1);
    EXPECT_EQ(BarPosition(dialog, IDC_RED), 0);
    CImage expected;
    CopyPicture(original_, expected);
    expected.AdjustColor(0, 30, 10);
    EXPECT_TRUE(SamePicture(Image(), expected));
    // Checking the box brings green and blue to red's position.
    Click(dialog, IDC_LIGHTNESS);
    EXPECT_EQ(BarPosition(dialog, IDC_GREEN), 0);
    EXPECT_EQ(BarPosition(dialog, IDC_BLUE), 0);
    EXPECT_TRUE(SamePicture(Image(), original_));
    SendMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(StoredSetting(kKeyLightnessMode), L"1");
}

// Cancel puts the picture back as the dialog found it and leaves no
// snapshot, so an operation made before the dialog can no longer be undone.
TEST_F(ImageMenuTest, CancelRestoresThePictureAndGraysUndo) {
  struct Case {
    UINT command;
    std::function<void(HWND)> change;
  };
  const Case cases[] = {
      {IDM_IMAGE_SIZE, [](HWND dialog) { Type(dialog, IDC_WIDTH, L"123"); }},
      {IDM_ROTATE, [](HWND dialog) { Type(dialog, IDC_ANGLE, L"33"); }},
      {IDM_ADJUST_COLOR, [](HWND dialog) { PageRight(dialog, IDC_RED, 2); }},
  };
  WriteSettingInt(kKeyLightnessMode, 0);
  for (const Case& c : cases) {
    Command(IDM_NEGATIVE);
    ASSERT_TRUE(MenuEnabled(IDM_UNDO));
    CImage before;
    CopyPicture(Image(), before);
    RunDialog(c.command, [&](HWND dialog) {
      c.change(dialog);
      EXPECT_FALSE(SamePicture(Image(), before)) << c.command;
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(SamePicture(Image(), before)) << c.command;
    EXPECT_EQ(Image().undoPixels, nullptr) << c.command;
    EXPECT_FALSE(MenuEnabled(IDM_UNDO)) << c.command;
    Command(IDM_NEGATIVE);  // back to the original for the next case
  }
  // Cancel writes none of the Image Size settings, but Adjust Color's.
  EXPECT_EQ(StoredSetting(kKeyLimitScale), L"");
  EXPECT_EQ(StoredSetting(kKeyPixelMode), L"");
  EXPECT_EQ(StoredSetting(kKeyLightnessMode), L"0");
}

// The selections in the order of their indexes, 1 first.
std::vector<PixelRect> SelectionsByIndex() {
  std::vector<PixelRect> rects(SelectionCount());
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next) rects[SelectionIndex(s) - 1] = s->rect;
  return rects;
}

bool Near(const PixelRect& a, const PixelRect& b) {
  return std::abs(a.left - b.left) <= 3 && std::abs(a.top - b.top) <= 3 && std::abs(a.right - b.right) <= 3 &&
         std::abs(a.bottom - b.bottom) <= 3;
}

// An A4 scan at 100 dpi with three prints: two side by side, one below.
struct ThreePrints {
  ThreePrints() : page(827, 1169) {
    lowerLeft = page.AddPrint({90, 640, 420, 300});
    upperRight = page.AddPrint({470, 110, 280, 400});
    upperLeft = page.AddPrint({90, 120, 300, 420});
    page.AddNoise();
  }
  ScanPage page;
  PixelRect lowerLeft, upperRight, upperLeft;
};

TEST_F(ImageMenuTest, AutoSelectMakesThePhotosTheSelectionsInReadingOrder) {
  ThreePrints scan;
  ASSERT_TRUE(Image().SetPixels(scan.page.image.width, scan.page.image.height, scan.page.image.pixels));
  UpdateImageState(false);
  // An earlier turn stays undoable, and the selection drawn before goes.
  Command(IDM_ROTATE_180);
  Command(IDM_ROTATE_180);
  ASSERT_TRUE(MenuEnabled(IDM_UNDO));
  AddSelection(RECT{5, 5, 60, 60});
  ASSERT_EQ(SelectionCount(), 1u);
  CImage before;
  CopyPicture(Image(), before);

  Command(IDM_AUTO_SELECT);
  EXPECT_TRUE(RecordedBoxes().empty());
  const std::vector<PixelRect> found = SelectionsByIndex();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_TRUE(Near(found[0], scan.upperLeft));
  EXPECT_TRUE(Near(found[1], scan.upperRight));
  EXPECT_TRUE(Near(found[2], scan.lowerLeft));
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next) EXPECT_EQ(s->selected, 0u);
  EXPECT_EQ(StatusText(1), L"Total: 3");
  EXPECT_TRUE(MenuEnabled(IDM_SAVE_SELECTION));
  EXPECT_TRUE(MenuEnabled(IDM_ADJUST_INDEX));
  // The picture and its snapshot are as they were: Undo turns it back.
  EXPECT_TRUE(SamePicture(Image(), before));
  EXPECT_TRUE(MenuEnabled(IDM_UNDO));
  Command(IDM_UNDO);
  CImage turned;
  CopyPicture(before, turned);
  turned.Rotate(180, 0xFFFFFF);
  EXPECT_TRUE(SamePicture(Image(), turned));
}

TEST_F(ImageMenuTest, AutoSelectThatFindsNothingSaysSoAndKeepsTheSelections) {
  ThreePrints scan;
  ASSERT_TRUE(Image().SetPixels(scan.page.image.width, scan.page.image.height, scan.page.image.pixels));
  UpdateImageState(false);
  AddSelection(RECT{5, 5, 60, 60});
  const std::vector<PixelRect> drawn = SelectionsByIndex();
  // No side of a print reaches 1000 pixels (the page states no resolution).
  WriteSettingInt(kKeyAutoSelectMinSize, 1000);
  // A blank lid, and prints smaller than the smallest side.
  ScanPage blank(600, 800);
  blank.AddNoise();
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      ASSERT_TRUE(Image().SetPixels(blank.image.width, blank.image.height, blank.image.pixels));
      WriteSettingInt(kKeyAutoSelectMinSize, 20);
    }
    RecordedBoxes().clear();
    Command(IDM_AUTO_SELECT);
    ASSERT_EQ(RecordedBoxes().size(), 1u) << round;
    EXPECT_EQ(RecordedBoxes()[0].text, L"No photographs were found on this page.");
    EXPECT_EQ(RecordedBoxes()[0].caption, L"Picselle");
    EXPECT_EQ(RecordedBoxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION));
    ASSERT_EQ(SelectionCount(), 1u);
    EXPECT_TRUE(Near(SelectionsByIndex()[0], drawn[0]));
  }
  // With the default smallest side the three prints are found.
  ASSERT_TRUE(Image().SetPixels(scan.page.image.width, scan.page.image.height, scan.page.image.pixels));
  RecordedBoxes().clear();
  Command(IDM_AUTO_SELECT);
  EXPECT_TRUE(RecordedBoxes().empty());
  EXPECT_EQ(SelectionCount(), 3u);
}

}  // namespace
