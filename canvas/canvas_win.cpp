#include "canvas/canvas_win.h"

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/win_scope.h"
#include "image/image.h"
#include "res/resource.h"
#include "selection/selection_win.h"

namespace {

const wchar_t kCanvasClass[] = L"PicselleCanvasWnd";

HWND gCanvas = nullptr;
int gScrollX = 0;
int gScrollY = 0;
int gFixedSelect = 0;

// The scaled picture's size in window pixels.
int ScaledExtent(uint32_t extent, double scale) {
  const double scaled = extent * scale;
  return scaled >= 2147483647.0 ? INT32_MAX : static_cast<int>(scaled);
}

void SetScrollRange(int bar, int maximum, int page) {
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = maximum;
  info.nPage = static_cast<UINT>(page < 0 ? 0 : page);
  SetScrollInfo(gCanvas, bar, &info, TRUE);
}

}  // namespace

HWND CreateCanvasWindow() {
  HINSTANCE instance = AppInstance() != nullptr ? AppInstance() : GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = CanvasWndProc;
  windowClass.hInstance = instance;
  // The class owns this brush for the rest of the run.
  windowClass.hbrBackground = CreateSolidBrush(ReadCanvasColor());
  windowClass.lpszClassName = kCanvasClass;
  RegisterClassExW(&windowClass);
  gFixedSelect = ReadFixedSelect();

  RECT client = {};
  GetClientRect(MainWindow(), &client);
  gCanvas = CreateWindowExW(WS_EX_CLIENTEDGE, kCanvasClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                            client.bottom, MainWindow(), reinterpret_cast<HMENU>(IDC_CANVAS), instance, nullptr);
  return gCanvas;
}

LRESULT CALLBACK CanvasWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (window == gCanvas) LayoutCanvas();
      break;
    case WM_PAINT:
      if (window == gCanvas) {
        PaintCanvas();
        return 0;
      }
      break;
    case WM_MBUTTONDOWN:
      DeleteSelection(HitTestSelection(LOWORD(lParam), HIWORD(lParam)));
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void LayoutCanvas() {
  if (gCanvas == nullptr) return;
  const CImage* image = CurrentImage();
  const int width = image != nullptr ? ScaledExtent(image->width, image->scale) : 0;
  const int height = image != nullptr ? ScaledExtent(image->height, image->scale) : 0;
  RECT client;
  GetClientRect(gCanvas, &client);
  SetScrollRange(SB_HORZ, width, client.right);
  // The horizontal bar may have taken some of the height.
  GetClientRect(gCanvas, &client);
  SetScrollRange(SB_VERT, height, client.bottom);
  gScrollX = GetScrollPos(gCanvas, SB_HORZ);
  gScrollY = GetScrollPos(gCanvas, SB_VERT);
  InvalidateRect(gCanvas, nullptr, TRUE);
}

void PaintCanvas() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(gCanvas, &paint);
  const CImage* image = CurrentImage();
  if (image != nullptr && image->pixels != nullptr) {
    // Off screen first, then one copy: no flicker while selections change.
    const RECT& area = paint.rcPaint;
    const int w = area.right - area.left, h = area.bottom - area.top;
    ScopedDc memory(CreateCompatibleDC(dc));
    ScopedBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
    if (memory && bitmap) {
      ScopedSelect selected(memory.Get(), bitmap.Get());
      SetWindowOrgEx(memory.Get(), area.left, area.top, nullptr);
      FillRect(memory.Get(), &area, reinterpret_cast<HBRUSH>(GetClassLongPtrW(gCanvas, GCLP_HBRBACKGROUND)));
      image->Draw(memory.Get(), -gScrollX, -gScrollY);
      BitBlt(dc, area.left, area.top, w, h, memory.Get(), area.left, area.top, SRCCOPY);
    }
  }
  EndPaint(gCanvas, &paint);
}

// Zooming is not built yet.
void ZoomCanvas(UINT) {}

HWND CanvasWindow() { return gCanvas; }
void SetCanvasWindow(HWND window) { gCanvas = window; }
int CanvasScrollX() { return gScrollX; }
int CanvasScrollY() { return gScrollY; }

void SetCanvasScroll(int x, int y) {
  gScrollX = x;
  gScrollY = y;
}

int FixedSelectMode() { return gFixedSelect; }
void SetFixedSelectMode(int mode) { gFixedSelect = mode; }
