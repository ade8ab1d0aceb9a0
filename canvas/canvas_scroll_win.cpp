/*
 * Scrolls the canvas for a scroll-bar message, wheel turn or key: the message picks the bar, its
 * range, page, position and track position feed a helper that computes the new position, and the
 * clamped result goes to the bar and into the canvas's scroll offsets before a repaint.
 */
#include <windows.h>

#include "canvas/canvas_win.h"
#include "canvas/zoom_scroll.h"

void ScrollCanvas(UINT message, WPARAM wParam) {
  HWND canvas = CanvasWindow();
  if (canvas == nullptr) return;
  ScrollAxis axis = ScrollAxis::kNone;
  switch (message) {
    case WM_HSCROLL:
      axis = ScrollAxis::kHorizontal;
      break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      axis = ScrollAxis::kVertical;
      break;
    case WM_KEYDOWN:
      axis = KeyScrollAxis(static_cast<unsigned>(wParam));
      break;
  }
  // Keys that scroll neither axis, and any other message, leave the bar untouched.
  if (axis == ScrollAxis::kNone) return;
  const int bar = axis == ScrollAxis::kHorizontal ? SB_HORZ : SB_VERT;

  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(canvas, bar, &info);
  // The range's maximum is the picture's scaled extent on this axis.
  const ScrollBarState state = {info.nPos, static_cast<int32_t>(info.nPage), info.nMax, info.nTrackPos};
  int64_t position = state.position;
  if (message == WM_MOUSEWHEEL) {
    position = WheelScrollPosition(GET_WHEEL_DELTA_WPARAM(wParam), state);
  } else if (message == WM_KEYDOWN) {
    position = KeyScrollPosition(static_cast<unsigned>(wParam), state);
  } else {
    // Bar messages carry their request code in the low word.
    position = BarScrollPosition(LOWORD(wParam), state);
  }

  info.fMask = SIF_POS;
  info.nPos = ClampScrollPosition(position, state.end, state.page);
  SetScrollInfo(canvas, bar, &info, TRUE);
  // The offsets follow the position the bar actually holds, so the painted view and the thumb
  // agree.
  const int held = GetScrollPos(canvas, bar);
  if (bar == SB_HORZ) {
    SetCanvasScroll(held, CanvasScrollY());
  } else {
    SetCanvasScroll(CanvasScrollX(), held);
  }
  InvalidateRect(canvas, nullptr, FALSE);
}
