// The canvas of the real main window: zooming, scrolling, painting, the
// selections' borders, numbers and status texts, and the mouse, driven by
// the messages the window receives.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/scoped_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"
#include "selection/selection_win.h"
#include "test_support_win.h"

// Found by argument lookup, so at the rectangle's own (global) scope.
static bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

int gErases = 0;
WNDPROC gCanvasProc = nullptr;
LRESULT CALLBACK CountErases(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) ++gErases;
  return CallWindowProcW(gCanvasProc, window, message, wParam, lParam);
}

class CanvasTest : public ProgramTest {
 protected:
  CanvasTest() : ProgramTest(L"canvas", RecordBox) {}

  // The program's main window with a width x height page at scale, the
  // canvas's client area clientWidth x clientHeight without scroll bars.
  void Start(uint32_t width, uint32_t height, double scale = 1.0, int clientWidth = 600, int clientHeight = 400) {
    ASSERT_TRUE(StartProgramWindow());
    canvas_ = CanvasWindow();
    SetClientSize(clientWidth, clientHeight);
    CImage* image = CurrentImage();
    ASSERT_EQ(image->SetPixels(width, height, nullptr), 1);
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* row = image->pixels + ImageStride(width) * (height - 1 - y);  // bottom-up rows
      for (uint32_t x = 0; x < width; ++x) {
        row[3 * x] = static_cast<uint8_t>(x);
        row[3 * x + 1] = static_cast<uint8_t>(y);
        row[3 * x + 2] = 200;
      }
    }
    image->scale = scale;
    SetFixedSelectMode(0);
    DeleteAllSelections();  // as opening a page does
    LayoutCanvas();
    Settle();
  }
  // Sizes the canvas so that its client area, bars not counted, is cw x ch.
  void SetClientSize(int cw, int ch) {
    RECT frame = {0, 0, cw, ch};
    AdjustWindowRectEx(&frame, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
    SetWindowPos(canvas_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  }
  void Settle() {
    UpdateWindow(canvas_);
    Pump();
    gErases = 0;
  }
  RECT Client() {
    RECT client;
    GetClientRect(canvas_, &client);
    return client;
  }
  bool HasBar(LONG style) { return (GetWindowLongW(canvas_, GWL_STYLE) & style) != 0; }

  void Send(UINT message, WPARAM wParam, int x, int y) {
    SendMessageW(canvas_, message, wParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  void Press(int x, int y, WPARAM keys = 0) { Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y); }
  void MoveTo(int x, int y) { Send(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
  void Release(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
  void Drag(int x0, int y0, int x1, int y1, WPARAM keys = 0) {
    Press(x0, y0, keys);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Release(x1, y1);
  }
  void Command(UINT command) { SendMessageW(MainWindow(), WM_COMMAND, command, 0); }

  std::vector<PixelRect> Rects() {  // from index 1 up
    std::vector<PixelRect> rects;
    for (Selection* s = SelectionHead(); s != nullptr; s = s->next) rects.insert(rects.begin(), s->rect);
    return rects;
  }
  void AddWindowRects(const std::vector<PixelRect>& rects) {
    for (const PixelRect& r : rects) ASSERT_TRUE(AddSelection(RECT{r.left, r.top, r.right, r.bottom}));
    Settle();
  }
  bool DeleteEnabled() {
    return MenuEnabled(IDM_DELETE) && SendMessageW(ToolbarWindow(), TB_ISBUTTONENABLED, IDM_DELETE, 0) != 0;
  }

  HWND canvas_ = nullptr;
};

// --- zoom and scroll -------------------------------------------------------

TEST_F(CanvasTest, ZoomStepsThroughTheCommands) {
  Start(400, 300, 1.0);
  struct Case {
    double from;
    UINT command;
    double expected;
  } cases[] = {{1.0, IDM_ZOOM_IN, 1.25}, {1.25, IDM_ZOOM_IN, 1.5625}, {9.0, IDM_ZOOM_IN, 10.0},
               {0.12, IDM_ZOOM_OUT, 0.1}, {0.1, IDM_ZOOM_OUT, 0.1},  {3.0, IDM_ZOOM_ACTUAL, 1.0}};
  for (const Case& c : cases) {
    CurrentImage()->scale = c.from;
    Command(c.command);
    EXPECT_DOUBLE_EQ(CurrentImage()->scale, c.expected) << c.command << " from " << c.from;
  }
  // The scroll range follows the scale: 400 x 1.0.
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  GetScrollInfo(canvas_, SB_HORZ, &info);
  EXPECT_EQ(info.nMax, 400);
}

TEST_F(CanvasTest, ZoomWindowFitsWithoutScrollBars) {
  Start(1600, 1200, 0.25, 801, 601);
  ASSERT_EQ(Client().right, 801);
  ASSERT_EQ(Client().bottom, 601);
  Command(IDM_ZOOM_WINDOW);
  EXPECT_DOUBLE_EQ(CurrentImage()->scale, 0.5);
  EXPECT_FALSE(HasBar(WS_HSCROLL));
  EXPECT_FALSE(HasBar(WS_VSCROLL));
  EXPECT_EQ(Client().right, 801);
  // Laying out repaints everything, erasing.
  RECT update;
  EXPECT_TRUE(GetUpdateRect(canvas_, &update, FALSE));
  Settle();
  // Zoom In makes bars appear; Zoom Actual at 1.0 does nothing at all.
  Command(IDM_ZOOM_IN);
  EXPECT_TRUE(HasBar(WS_HSCROLL));
  CurrentImage()->scale = 1.0;
  LayoutCanvas();
  Settle();
  Command(IDM_ZOOM_ACTUAL);
  EXPECT_FALSE(GetUpdateRect(canvas_, &update, FALSE));
}

TEST_F(CanvasTest, ScrollRangesKeysBarsAndWheel) {
  Start(900, 2000, 1.0, 300, 300);
  const int page = Client().right;  // the vertical bar took some width
  const int pageY = Client().bottom;
  gCanvasProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(canvas_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountErases)));

  SendMessageW(canvas_, WM_HSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(CanvasScrollX(), 900 - page + 1);
  SendMessageW(canvas_, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(CanvasScrollX(), 900 - page + 1);
  SendMessageW(canvas_, WM_HSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(CanvasScrollX(), 900 - 2 * page + 1);
  SendMessageW(canvas_, WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(CanvasScrollX(), 0);
  SendMessageW(canvas_, WM_HSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(CanvasScrollX(), 0);

  struct Key {
    WPARAM key;
    int x, y;
  } keys[] = {{VK_UP, 0, 0},          {VK_DOWN, 0, 10},       {VK_NEXT, 0, 10 + pageY}, {VK_PRIOR, 0, 10},
              {VK_END, page, 10},      {VK_HOME, 0, 10},       {VK_RIGHT, 10, 10},       {VK_LEFT, 0, 10},
              {VK_OEM_PLUS, 0, 2000 - pageY + 1},              {VK_OEM_MINUS, 0, 0},     {VK_OEM_PERIOD, 900 - page + 1, 0},
              {VK_OEM_COMMA, 0, 0}};
  for (const Key& k : keys) {
    SendMessageW(canvas_, WM_KEYDOWN, k.key, 0);
    EXPECT_EQ(CanvasScrollX(), k.x) << k.key;
    EXPECT_EQ(CanvasScrollY(), k.y) << k.key;
  }
  // Scrolling repaints everything without erasing.
  RECT update;
  ASSERT_TRUE(GetUpdateRect(canvas_, &update, FALSE));
  EXPECT_EQ(update.right, Client().right);
  Settle();
  EXPECT_EQ(gErases, 0);
  // A key that does not scroll is ignored: no repaint.
  SendMessageW(canvas_, WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(GetUpdateRect(canvas_, &update, FALSE));

  SendMessageW(canvas_, WM_KEYDOWN, VK_NEXT, 0);
  SendMessageW(canvas_, WM_KEYDOWN, VK_NEXT, 0);
  const int y0 = CanvasScrollY();
  SendMessageW(canvas_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);  // away from the user
  EXPECT_EQ(CanvasScrollY(), y0 - 120);
  SendMessageW(canvas_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(CanvasScrollY(), y0 + 120);
  for (int i = 0; i < 30; ++i) SendMessageW(canvas_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(CanvasScrollY(), 0);

  // A zoom keeps the offsets as far as the new range allows.
  SendMessageW(canvas_, WM_HSCROLL, SB_BOTTOM, 0);
  Command(IDM_ZOOM_OUT);  // 720 wide
  EXPECT_EQ(CanvasScrollX(), 720 - page + 1);
  SetWindowLongPtrW(canvas_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gCanvasProc));
}

TEST_F(CanvasTest, PaintsThePictureAtItsScaleAndOffsets) {
  Start(300, 200, 2.0, 400, 300);
  SendMessageW(canvas_, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(canvas_, WM_KEYDOWN, VK_DOWN, 0);
  Settle();
  const ScopedWindowDc dc(canvas_);
  // Window (0, 0) shows image pixel (5, 5); window (41, 21) pixel (25, 15).
  EXPECT_EQ(GetPixel(dc.Get(), 0, 0), RGB(200, 5, 5));
  EXPECT_EQ(GetPixel(dc.Get(), 41, 21), RGB(200, 15, 25));
}

// --- drawing and status texts ---------------------------------------------

TEST_F(CanvasTest, BordersAndNumbers) {
  Start(300, 200, 1.0);
  AddWindowRects({{20, 20, 80, 60}, {120, 20, 200, 70}});
  // Too narrow for its number (7 pixels less twice the margin); templets can load such.
  InsertSelection({20, 100, 27, 150}, 0);
  SetSelectionCount(SelectionCount());
  ClickSelect(SelectionAt(2), false);  // 2 selected, 1 and 3 not
  const COLORREF border = SelectionBorderColor(), text = SelectionTextColor();
  {
    PixelSurface d(300, 200);
    DrawSelections(d.Dc(), true);
    // Dotted: about half of the top edge of selection 1; solid and 2 wide: all of selection 2's.
    const int dots = d.Count(border, {21, 20, 79, 21});
    EXPECT_GT(dots, 15);
    EXPECT_LT(dots, 45);
    EXPECT_EQ(d.Count(border, {121, 20, 199, 21}), 78);
    EXPECT_EQ(d.Count(border, {121, 19, 199, 20}) + d.Count(border, {121, 21, 199, 22}), 78);
    // Numbers at the top-left inside the 4-pixel margin, none in a selection
    // too narrow for one; nothing drawn in text colour elsewhere.
    EXPECT_GT(d.Count(text, {24, 24, 40, 40}), 2);
    EXPECT_EQ(d.Count(text, {20, 20, 24, 60}) + d.Count(text, {20, 20, 80, 24}), 0);
    EXPECT_GT(d.Count(text, {124, 24, 140, 40}), 2);
    EXPECT_EQ(d.Count(text, {0, 95, 300, 200}), 0);
    EXPECT_GT(d.Count(border, {20, 100, 21, 150}), 15) << "the narrow one still has its border";
  }
  {
    PixelSurface d(300, 200);
    DrawSelections(d.Dc(), false);
    EXPECT_EQ(d.Count(text, {0, 0, 300, 200}), 0);
    EXPECT_GT(d.Count(border, {0, 0, 300, 200}), 100);
  }
  {
    SetSelectionLook(text, border, 0);
    PixelSurface d(300, 200);
    DrawSelections(d.Dc(), true);
    EXPECT_EQ(d.Count(text, {0, 0, 300, 200}), 0);
    EXPECT_GT(d.Count(border, {0, 0, 300, 200}), 100);
    SetSelectionLook(text, border, 1);
  }
  {
    // The pen and font are given back.
    PixelSurface d(10, 10);
    HGDIOBJ pen = GetCurrentObject(d.Dc(), OBJ_PEN), font = GetCurrentObject(d.Dc(), OBJ_FONT);
    DrawSelections(d.Dc(), true);
    EXPECT_EQ(GetCurrentObject(d.Dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(d.Dc(), OBJ_FONT), font);
  }
}

TEST_F(CanvasTest, StatusTextsFollowTheSelectionDescribed) {
  Start(500, 400, 1.0);
  EXPECT_EQ(StatusText(1), L"Total: 0");
  EXPECT_EQ(StatusText(2), L"(500, 400)");
  for (int left : {10, 60, 110, 160, 210}) Drag(left, 10, left + 40, 50);
  // Added last: the highest index, the only selected one.
  EXPECT_EQ(StatusText(1), L"Index: 5");
  EXPECT_EQ(StatusText(2), L"(210, 10), (250, 50)");
  EXPECT_TRUE(DeleteEnabled());

  Press(115, 20);
  Release(115, 20);
  EXPECT_EQ(SelectionIndex(HitTestSelection(115, 20)), 3u);
  EXPECT_EQ(StatusText(1), L"Index: 3");
  EXPECT_EQ(StatusText(2), L"(110, 10), (150, 50)");
  EXPECT_TRUE(DeleteEnabled());
  Press(115, 20, MK_CONTROL);  // Ctrl on a selected one: described, now unselected
  Release(115, 20);
  EXPECT_EQ(StatusText(1), L"Index: 3");
  EXPECT_EQ(StatusText(2), L"(110, 10), (150, 50)");
  EXPECT_FALSE(DeleteEnabled());

  Drag(300, 100, 400, 200);
  EXPECT_EQ(StatusText(1), L"Index: 6");
  EXPECT_EQ(StatusText(2), L"(300, 100), (400, 200)");

  Command(IDM_SELECT_ALL);
  EXPECT_EQ(StatusText(1), L"Index: 6");
  EXPECT_TRUE(DeleteEnabled());
  Command(IDM_DELETE_ALL);
  EXPECT_EQ(StatusText(1), L"Total: 0");
  EXPECT_EQ(StatusText(2), L"(500, 400)");
  EXPECT_FALSE(DeleteEnabled());

  CurrentImage()->Clear();
  UpdateSelectionStatus(nullptr);
  EXPECT_EQ(StatusText(1), L"");
  EXPECT_EQ(StatusText(2), L"");
}

TEST_F(CanvasTest, TranslatedStatusTextIsCutTo63AndFollowsTheLanguage) {
  const std::wstring language = folder_ + L"\\Long.lng";
  const std::wstring longText = L"Number of the selection shown on the canvas and in the file name: %u";
  WritePrivateProfileStringW(L"Language", L"Language", L"1031", language.c_str());
  WritePrivateProfileStringW(L"Text", L"205", longText.c_str(), language.c_str());
  Start(500, 400, 1.0);
  AddWindowRects({{10, 10, 50, 50}, {60, 10, 100, 50}});
  EXPECT_EQ(StatusText(1), L"Index: 2");
  OnLanguageCommand(MainWindow(), IDM_LANGUAGE_FIRST);
  const std::wstring expected = (longText.substr(0, longText.size() - 2) + L"2").substr(0, 63);
  EXPECT_EQ(StatusText(1), expected);
  EXPECT_EQ(StatusText(2), L"(60, 10), (100, 50)");
  OnLanguageCommand(MainWindow(), IDM_LANGUAGE_DEFAULT);
  EXPECT_EQ(StatusText(1), L"Index: 2");
  DeleteFileW(language.c_str());
}

// --- the mouse -------------------------------------------------------------

TEST_F(CanvasTest, DraggingEitherWayMakesTheSameSelection) {
  Start(500, 400, 1.0);
  Drag(40, 50, 140, 170);
  Drag(340, 270, 240, 150);  // from lower right to upper left
  Drag(140, 270, 40, 370);   // from upper right to lower left
  const std::vector<PixelRect> expected = {{40, 50, 140, 170}, {240, 150, 340, 270}, {40, 270, 140, 370}};
  EXPECT_EQ(Rects(), expected);
  EXPECT_EQ(GetCapture(), nullptr);
  // Scrolled and zoomed the same way.
  CurrentImage()->scale = 0.5;
  LayoutCanvas();
  Drag(110, 80, 10, 20);
  EXPECT_EQ(Rects().back(), (PixelRect{20, 40, 220, 160}));
}

TEST_F(CanvasTest, LosingTheCaptureEndsTheDragWithoutBandOrSelection) {
  Start(500, 400, 1.0);
  Press(40, 50);
  MoveTo(90, 110);
  MoveTo(140, 170);  // the band is on the screen, drawn inverted
  ASSERT_EQ(GetCapture(), canvas_);
  SetCapture(MainWindow());  // another window takes the mouse, as a dialog would
  ReleaseCapture();
  Pump();
  EXPECT_EQ(SelectionCount(), 0u);
  // The band's edges show the picture again: pixel (x, y) is RGB(200, y, x).
  {
    ScopedWindowDc dc(canvas_);
    for (int x : {40, 90, 140}) {
      EXPECT_EQ(GetPixel(dc.Get(), x, 50), RGB(200, 50, x)) << x;
      EXPECT_EQ(GetPixel(dc.Get(), x, 170), RGB(200, 170, x)) << x;
    }
    for (int y : {50, 110, 170}) EXPECT_EQ(GetPixel(dc.Get(), 140, y), RGB(200, y, 140)) << y;
  }
  // No drag is left: moving and releasing the button add and draw nothing.
  MoveTo(200, 220);
  Release(200, 220);
  EXPECT_EQ(SelectionCount(), 0u);
  {
    ScopedWindowDc dc(canvas_);
    EXPECT_EQ(GetPixel(dc.Get(), 200, 50), RGB(200, 50, 200));
  }

  // A move that loses the mouse keeps what was moved and moves no further.
  AddWindowRects({{10, 10, 50, 50}});
  Press(20, 20);
  MoveTo(30, 25);
  SetCapture(MainWindow());
  ReleaseCapture();
  Pump();
  MoveTo(60, 60);
  Release(60, 60);
  EXPECT_EQ(Rects(), (std::vector<PixelRect>{{20, 15, 60, 55}}));
}

TEST_F(CanvasTest, AClickWithoutMovementAddsNothingButRepaintsAround) {
  Start(500, 400, 1.0);
  Press(100, 100);
  Release(100, 100);
  EXPECT_EQ(SelectionCount(), 0u);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(canvas_, &update, FALSE));
  EXPECT_EQ(update.left, 96);
  EXPECT_EQ(update.bottom, 104);
}

TEST_F(CanvasTest, FixedSelectHangsTheRectangleFromTheReleasePoint) {
  Start(500, 400, 1.0);
  Command(IDM_FIXED_SELECT);
  ASSERT_NE(FixedSelectMode(), 0);
  Press(10, 20);
  Release(10, 20);
  ASSERT_EQ(SelectionCount(), 1u);
  EXPECT_EQ(Rects().back(), (PixelRect{10, 20, 85, 120}));
  Command(IDM_DELETE_ALL);

  CurrentImage()->scale = 0.5;
  LayoutCanvas();
  Press(10, 20);
  MoveTo(10, 20);
  Release(10, 20);
  EXPECT_EQ(Rects().back(), (PixelRect{20, 40, 94, 140}));

  // Released near the far corner, it is clamped into the picture.
  Press(240, 190);
  Release(240, 190);
  EXPECT_EQ(Rects().back(), (PixelRect{480, 380, 499, 399}));
}

TEST_F(CanvasTest, HugeFixedSizesReachThePictureEdge) {
  Start(500, 400, 1.0);
  Command(IDM_FIXED_SELECT);
  // A negative FixedWidth or FixedHeight in the settings file reads as about four billion.
  SetSelectionFixedSize(static_cast<UINT>(-20), static_cast<UINT>(-1));
  for (double scale : {1.0, 10.0, 0.1}) {
    Command(IDM_DELETE_ALL);
    CurrentImage()->scale = scale;
    LayoutCanvas();
    Press(5, 6);
    MoveTo(7, 8);
    MoveTo(5, 6);
    Release(5, 6);
    ASSERT_EQ(SelectionCount(), 1u) << scale;
    const PixelRect r = Rects().back();
    EXPECT_EQ(r.right, 499) << scale;
    EXPECT_EQ(r.bottom, 399) << scale;
  }
}

TEST_F(CanvasTest, CtrlTogglesAndSelectedOnesMoveTogether) {
  Start(500, 400, 1.0);
  AddWindowRects({{10, 10, 50, 50}, {60, 10, 100, 50}, {110, 10, 150, 50}});
  Command(IDM_SELECT_ALL);
  // A plain press on one of several selected ones keeps them all.
  Press(70, 20);
  EXPECT_NE(SelectionAt(1)->selected, 0u);
  EXPECT_NE(SelectionAt(3)->selected, 0u);
  MoveTo(75, 23);
  MoveTo(80, 30);
  Release(81, 30);
  const std::vector<PixelRect> moved = {{21, 20, 61, 60}, {71, 20, 111, 60}, {121, 20, 161, 60}};
  EXPECT_EQ(Rects(), moved);
  // Ctrl on a selected one deselects it; dragging moves the other two.
  Press(80, 40, MK_CONTROL);
  EXPECT_EQ(SelectionAt(2)->selected, 0u);
  MoveTo(80, 50);
  Release(80, 50);
  const std::vector<PixelRect> afterCtrl = {{21, 30, 61, 70}, {71, 20, 111, 60}, {121, 30, 161, 70}};
  EXPECT_EQ(Rects(), afterCtrl);
  // Ctrl on an unselected one selects it without touching the rest.
  Press(80, 40, MK_CONTROL);
  Release(80, 40);
  EXPECT_NE(SelectionAt(1)->selected, 0u);
  EXPECT_NE(SelectionAt(2)->selected, 0u);
  // A plain press on an unselected one makes it the only selected one.
  Press(30, 50, MK_CONTROL);
  Release(30, 50);
  Press(30, 50);
  Release(30, 50);
  EXPECT_NE(SelectionAt(1)->selected, 0u);
  EXPECT_EQ(SelectionAt(2)->selected, 0u);
  EXPECT_EQ(SelectionAt(3)->selected, 0u);
  // The move repaints the whole canvas without erasing.
  RECT update;
  ASSERT_TRUE(GetUpdateRect(canvas_, &update, FALSE));
}

TEST_F(CanvasTest, AtScaleTwoOnlyWholePixelsMove) {
  Start(500, 400, 2.0);
  AddWindowRects({{80, 80, 160, 160}});
  EXPECT_EQ(Rects().back(), (PixelRect{40, 40, 80, 80}));
  Press(100, 100);
  MoveTo(101, 100);
  EXPECT_EQ(Rects().back(), (PixelRect{40, 40, 80, 80}));
  MoveTo(102, 101);
  EXPECT_EQ(Rects().back(), (PixelRect{41, 40, 81, 80}));
  // The half pixel left over at the anchor is dropped.
  MoveTo(105, 101);
  EXPECT_EQ(Rects().back(), (PixelRect{42, 40, 82, 80}));
  Release(106, 104);
  EXPECT_EQ(Rects().back(), (PixelRect{42, 41, 82, 81}));
}

TEST_F(CanvasTest, APressOffThePictureDeselectsAndStartsNothing) {
  Start(300, 200, 1.0, 600, 400);
  AddWindowRects({{10, 10, 50, 50}, {60, 10, 100, 50}});
  Command(IDM_SELECT_ALL);
  for (POINT p : {POINT{350, 100}, POINT{100, 250}}) {
    Press(p.x, p.y);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SelectionAt(1)->selected, 0u);
    EXPECT_EQ(SelectionAt(2)->selected, 0u);
    MoveTo(20, 20);
    Release(20, 20);
    EXPECT_EQ(SelectionCount(), 2u);
    EXPECT_EQ(Rects().back(), (PixelRect{60, 10, 100, 50}));
  }
}

TEST_F(CanvasTest, CursorAndPointerPosition) {
  Start(150, 200, 2.0, 400, 300);  // 300 x 400 on the screen: a vertical bar only
  AddWindowRects({{20, 20, 100, 100}});  // picture 10 .. 50
  SendMessageW(canvas_, WM_KEYDOWN, VK_DOWN, 0);  // scrollY 10
  struct Case {
    int x, y;
    LPCWSTR cursor;
    const wchar_t* position;
  } cases[] = {{20, 30, IDC_SIZEALL, L"10, 20"}, {200, 30, IDC_CROSS, L"100, 20"}, {350, 30, IDC_ARROW, L""},
               {300, 100, IDC_ARROW, L""}, {299, 100, IDC_CROSS, L"149, 55"}};
  for (const Case& c : cases) {
    Send(WM_MOUSEMOVE, 0, c.x, c.y);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.x << ", " << c.y;
    EXPECT_EQ(StatusText(3), c.position) << c.x << ", " << c.y;
  }
  // Dragging a band shows the cross and the pixel under the pointer.
  Press(200, 30);
  MoveTo(250, 80);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
  EXPECT_EQ(StatusText(3), L"125, 45");
  Release(250, 80);
  CurrentImage()->Clear();
  Send(WM_MOUSEMOVE, 0, 20, 30);
  EXPECT_EQ(StatusText(3), L"");
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(CanvasTest, MiddleButtonDeletesWhateverItsState) {
  Start(500, 400, 1.0);
  AddWindowRects({{10, 10, 50, 50}, {60, 10, 100, 50}, {110, 10, 150, 50}});
  ClickSelect(SelectionAt(1), false);
  Send(WM_MBUTTONDOWN, MK_MBUTTON, 70, 20);  // index 2, not selected
  EXPECT_EQ(SelectionCount(), 2u);
  Send(WM_MBUTTONDOWN, MK_MBUTTON, 20, 20);  // index 1, selected
  EXPECT_EQ(SelectionCount(), 1u);
  Send(WM_MBUTTONDOWN, MK_MBUTTON, 300, 300);  // empty space
  EXPECT_EQ(SelectionCount(), 1u);
  EXPECT_EQ(Rects().back(), (PixelRect{110, 10, 150, 50}));
}

HMENU gPopup = nullptr;
HWND gPopupOwner = nullptr;
WNDPROC gMainProc = nullptr;
LRESULT CALLBACK RecordPopup(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENUPOPUP) {
    gPopup = reinterpret_cast<HMENU>(wParam);
    gPopupOwner = window;
  }
  return CallWindowProcW(gMainProc, window, message, wParam, lParam);
}
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EndMenu();
}

TEST_F(CanvasTest, RightClickShowsTheSelectionMenuOwnedByTheMainWindow) {
  Start(300, 200, 1.0);
  gMainProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPopup)));
  // The right button's release becomes WM_CONTEXTMENU; the popup's own loop
  // runs until the timer ends it.
  SetTimer(nullptr, 0, 200, CloseMenu);
  Send(WM_RBUTTONUP, 0, 50, 60);
  SetWindowLongPtrW(MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gMainProc));
  EXPECT_EQ(gPopup, GetSubMenu(MainMenu(), 1));
  EXPECT_EQ(gPopupOwner, MainWindow());
}

}  // namespace
