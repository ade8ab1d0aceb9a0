#include "canvas/canvas_win.h"

#include <windowsx.h>

#include <algorithm>

#include "app/settings_win.h"
#include "app/shell_state_win.h"
#include "app/scoped_win.h"
#include "app/window_class_win.h"
#include "canvas/canvas_mouse_win.h"
#include "canvas/scaled_view.h"
#include "canvas/zoom_scroll.h"
#include "image/image.h"
#include "res/resource.h"
#include "selection/selection_draw_win.h"
#include "selection/selection_win.h"

static_assert(IDM_ZOOM_IN == static_cast<unsigned>(ZoomStep::kIn) &&
                  IDM_ZOOM_ACTUAL == static_cast<unsigned>(ZoomStep::kActual),
              "the zoom steps are numbered as their commands");

namespace {

const wchar_t kCanvasClass[] = L"PicselleCanvasWnd";
// The Selection popup of menu 500, shown as the canvas's context menu.
constexpr int kSelectionMenuPosition = 1;

HWND gCanvas = nullptr;
int gScrollX = 0;
int gScrollY = 0;
int gFixedSelect = 0;

void SetScrollRange(int bar, int maximum, int page) {
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = maximum;
  info.nPage = static_cast<UINT>(std::max(page, 0));
  SetScrollInfo(gCanvas, bar, &info, TRUE);
}

void ShowSelectionMenu(LPARAM screenPoint) {
  HMENU menu = MainMenu();
  if (menu == nullptr) return;
  // The main window owns the popup, so the chosen command reaches its dispatcher.
  TrackPopupMenu(GetSubMenu(menu, kSelectionMenuPosition), 0, GET_X_LPARAM(screenPoint),
                 GET_Y_LPARAM(screenPoint), 0, MainWindow(), nullptr);
}

}  // namespace

HWND CreateCanvasWindow() {
  WNDCLASSEXW windowClass = WindowClass(kCanvasClass, CanvasWndProc);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.hCursor = nullptr;  // the canvas sets the cursor as the pointer moves
  ScopedBrush background(CreateSolidBrush(ReadCanvasColor()));
  windowClass.hbrBackground = background.Get();
  bool registered = false;
  if (!RegisterWindowClass(windowClass, &registered)) return nullptr;
  // A new class owns the brush for the rest of the run; a class made by an
  // earlier start takes it in place of its old one (below).
  if (registered) background.Release();
  gFixedSelect = ReadFixedSelect();

  RECT client = {};
  GetClientRect(MainWindow(), &client);
  HWND canvas = CreateWindowExW(WS_EX_CLIENTEDGE, kCanvasClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                client.bottom, MainWindow(), reinterpret_cast<HMENU>(IDC_CANVAS), AppInstance(), nullptr);
  if (canvas != nullptr && background) {
    const auto old = SetClassLongPtrW(canvas, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(background.Release()));
    DeleteObject(reinterpret_cast<HGDIOBJ>(old));
  }
  return canvas;
}

// Every message goes on to the default processing afterwards: it paints
// the background when there is no picture and turns right clicks into
// WM_CONTEXTMENU.
LRESULT CALLBACK CanvasWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) gCanvas = window;
  if (window == gCanvas) {
    switch (message) {
      case WM_NCDESTROY:
        ResetCanvasMouse();
        gCanvas = nullptr;
        gScrollX = gScrollY = 0;
        break;
      case WM_CAPTURECHANGED:
        OnCanvasCaptureChanged();
        break;
      case WM_SIZE:
        LayoutCanvas();
        break;
      case WM_PAINT:
        PaintCanvas();
        break;
      case WM_CONTEXTMENU:
        ShowSelectionMenu(lParam);
        break;
      case WM_KEYDOWN:
      case WM_HSCROLL:
      case WM_VSCROLL:
        ScrollCanvas(message, wParam);
        break;
      case WM_MOUSEWHEEL:
        // Handled here: the default handling would hand the turn on to the
        // main window, which passes wheel turns to the canvas.
        ScrollCanvas(message, wParam);
        return 0;
      case WM_MOUSEMOVE:
        OnCanvasMouseMove(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
      case WM_LBUTTONDOWN:
        OnCanvasButtonDown(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
      case WM_LBUTTONUP:
        OnCanvasButtonUp(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
      case WM_MBUTTONDOWN:
        DeleteSelection(HitTestSelection(LOWORD(lParam), HIWORD(lParam)));
        break;
    }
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
  // The bars have clamped their positions into the new ranges; a zoom keeps
  // the offsets as far as they allow.
  gScrollX = GetScrollPos(gCanvas, SB_HORZ);
  gScrollY = GetScrollPos(gCanvas, SB_VERT);
  InvalidateRect(gCanvas, nullptr, TRUE);
}

void PaintCanvas() {
  const CImage* image = CurrentImage();
  if (gCanvas == nullptr || image == nullptr || image->pixels == nullptr) return;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(gCanvas, &paint);
  RECT client;
  GetClientRect(gCanvas, &client);
  // Only the part of the picture's area that needs painting is composed:
  // a click repaints a few selections' borders, not the whole page. The
  // rest of the client area keeps the class background.
  const RECT shown = {0, 0, std::min<LONG>(client.right, ScaledExtent(image->width, image->scale)),
                      std::min<LONG>(client.bottom, ScaledExtent(image->height, image->scale))};
  RECT area;
  if (IntersectRect(&area, &paint.rcPaint, &shown)) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // Off screen first, then one copy: no flicker while selections change.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedDc memory(CreateCompatibleDC(dc));
    ScopedBitmap bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (memory && bitmap && bits != nullptr) {
      ScopedSelect selected(memory.Get(), bitmap.Get());
      SetWindowOrgEx(memory.Get(), area.left, area.top, nullptr);
      // Under the last scroll position one column or row may lie past the picture.
      FillRect(memory.Get(), &area, reinterpret_cast<HBRUSH>(GetClassLongPtrW(gCanvas, GCLP_HBRBACKGROUND)));
      GdiFlush();
      // Only the repainted area is scaled: stretching the whole page on
      // every paint would cost as much for a click as for a scroll.
      const ScaledViewSource source = {image->pixels, image->width, image->height, image->scale, gScrollX, gScrollY};
      ComposeScaledView(source, area.left, area.top, w, h, static_cast<uint32_t*>(bits));
      DrawSelections(memory.Get(), true);
      BitBlt(dc, area.left, area.top, w, h, memory.Get(), area.left, area.top, SRCCOPY);
    }
  }
  EndPaint(gCanvas, &paint);
}

void ZoomCanvas(UINT command) {
  CImage* image = CurrentImage();
  if (gCanvas == nullptr || image == nullptr || command < IDM_ZOOM_IN || command > IDM_ZOOM_ACTUAL) return;
  RECT client;
  GetClientRect(gCanvas, &client);
  const double zoomed = ZoomedScale(static_cast<ZoomStep>(command), image->scale, client.right, client.bottom,
                                    image->width, image->height);
  if (zoomed == image->scale) return;
  image->scale = zoomed;
  LayoutCanvas();
}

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
