// Times the canvas's painting under Wine or Windows with a 5100 x 7000 page
// (a letter page at 600 dpi) and six selections, at Zoom Window and at 1.0:
// a full repaint, the partial repaint after a click on a selection, and,
// as the baseline of the same run, one BitBlt of the client area. The
// medians of many rounds are printed; compare ratios, not absolute times.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/startup_win.h"
#include "app/scoped_win.h"
#include "canvas/canvas_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"
#include "selection/selection_win.h"
#include "bench/timing_win.h"

namespace {

constexpr int kRounds = 15;

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Measure(const char* label, HWND canvas) {
  RECT client;
  GetClientRect(canvas, &client);
  const double full = MedianMs(kRounds, [&](int) {
    InvalidateRect(canvas, nullptr, FALSE);
    UpdateWindow(canvas);
  });
  // A click on one of two selections in turn: each click selects one and
  // deselects the other, so two selections' borders repaint.
  const SelectionView view = CurrentSelectionView();
  std::vector<POINT> points;
  for (Selection* s = SelectionHead(); s != nullptr && points.size() < 2; s = s->next) {
    points.push_back({ImageToWindowX(view, s->rect.left) + 3, ImageToWindowY(view, s->rect.top) + 3});
  }
  const double click = MedianMs(kRounds, [&](int i) {
    const POINT p = points[i % points.size()];
    SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    UpdateWindow(canvas);
  });
  // The whole client composed off screen, as a client-sized buffer would do on every paint.
  const double clientCompose = MedianMs(kRounds, [&](int) {
    HDC dc = GetDC(canvas);
    {
      ScopedDc memory(CreateCompatibleDC(dc));
      ScopedBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
      ScopedSelect selected(memory.Get(), bitmap.Get());
      Draw(*CurrentImage(), memory.Get(), -CanvasScrollX(), -CanvasScrollY());
      DrawSelections(memory.Get(), true);
      BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    }
    ReleaseDC(canvas, dc);
  });
  double blit = 0;
  {
    HDC dc = GetDC(canvas);
    {
      ScopedDc memory(CreateCompatibleDC(dc));
      ScopedBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
      ScopedSelect selected(memory.Get(), bitmap.Get());
      blit = MedianMs(kRounds, [&](int) {
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
        GdiFlush();
      });
    }
    ReleaseDC(canvas, dc);
  }
  std::printf("%-12s client %ldx%ld scale %.4f\n", label, client.right, client.bottom, CurrentImage()->scale);
  std::printf("  full repaint          %8.3f ms  (%.1f x BitBlt)\n", full, full / blit);
  std::printf("  click repaint         %8.3f ms  (%.1f x BitBlt)\n", click, click / blit);
  std::printf("  client-sized compose  %8.3f ms  (%.1f x BitBlt)\n", clientCompose, clientCompose / blit);
  std::printf("  one BitBlt of client  %8.3f ms\n", blit);
  std::fflush(stdout);
}

}  // namespace

int main() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring program = std::wstring(folder) + L"picselle-timing.exe";
  SetProgramPath(program.c_str());
  DeleteFileW(SettingsFilePath());

  if (!StartProgram()) return 1;
  CImage* image = CurrentImage();
  if (image == nullptr || !image->SetPixels(5100, 7000, nullptr)) return 1;
  for (uint32_t y = 0; y < 7000; ++y) {
    uint8_t* row = image->pixels + ImageStride(5100) * y;
    for (uint32_t x = 0; x < 5100 * 3; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3);
  }
  StartMainWindow(L"", SW_SHOWNORMAL);
  Pump();
  HWND canvas = CanvasWindow();
  LayoutCanvas();
  // Six photographs in two rows, in picture pixels, at scale 1.
  const int lefts[] = {100, 1800, 3500};
  for (int row = 0; row < 2; ++row) {
    for (int left : lefts) AddSelection(RECT{left, 100 + row * 3400, left + 1500, 100 + row * 3400 + 3000});
  }
  UpdateWindow(canvas);
  Pump();

  SendMessageW(MainWindow(), WM_COMMAND, IDM_ZOOM_WINDOW, 0);
  UpdateWindow(canvas);
  Measure("Zoom Window", canvas);

  SendMessageW(MainWindow(), WM_COMMAND, IDM_ZOOM_ACTUAL, 0);
  UpdateWindow(canvas);
  // At 1.0 only the top-left of the page shows: bring two selections into view.
  DeleteAllSelections();
  AddSelection(RECT{20, 20, 300, 250});
  AddSelection(RECT{350, 20, 650, 250});
  UpdateWindow(canvas);
  Measure("Actual 1.0", canvas);

  DestroyWindow(MainWindow());
  Pump();
  EndProgram();
  DeleteFileW(SettingsFilePath());
  return 0;
}
