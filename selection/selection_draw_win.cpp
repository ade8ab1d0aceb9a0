/*
 * Draws the selection list over the picture and fills the status bar from it. DrawSelections and
 * UpdateSelectionStatus both walk the list from its head while counting the index down from
 * SelectionCount, so the head is numbered highest and the tail 1. Pens and the font are held in
 * scoped holders, which give the context back its own pen and font on return.
 */
#include "selection/selection_draw_win.h"

#include <shlwapi.h>

#include "app/commands_win.h"
#include "app/shell_state_win.h"
#include "app/scoped_win.h"
#include "image/image.h"
#include "lang/language_win.h"
#include "res/resource.h"
#include "selection/selection_win.h"

namespace {

// Status texts fit 63 characters; a longer translation is cut there.
constexpr int kStatusChars = 64;

}  // namespace

void Outline(HDC dc, const PixelRect& r) {
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
}

void DrawSelections(HDC dc, bool labels) {
  ScopedPen dotted(CreatePen(PS_DOT, 1, SelectionBorderColor()));
  ScopedPen solid(CreatePen(PS_SOLID, 2, SelectionBorderColor()));
  // The dotted pen is the default: a selected record switches to the solid pen, and the pen goes
  // back to dotted after its outline, so the next record starts dotted again.
  ScopedSelect pen(dc, dotted.Get());
  ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, SelectionTextColor());
  SetBkMode(dc, TRANSPARENT);
  const bool showIndex = labels && SelectionShowIndex() != 0;
  const SelectionView view = CurrentSelectionView();
  uint32_t index = SelectionCount();
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next, --index) {
    const PixelRect r = ImageToWindowRect(view, s->rect);
    if (s->selected) SelectObject(dc, solid.Get());
    Outline(dc, r);
    if (showIndex) {
      RECT inside = {r.left, r.top, r.right, r.bottom};
      // Shrinking by 4 on each side keeps the number clear of the border lines.
      InflateRect(&inside, -4, -4);
      wchar_t number[16];
      wnsprintfW(number, ARRAYSIZE(number), L"%u", index);
      DrawTextW(dc, number, -1, &inside, DT_SINGLELINE);
    }
    if (s->selected) SelectObject(dc, dotted.Get());
  }
}

void UpdateSelectionStatus(const Selection* target) {
  uint32_t index = SelectionCount();
  const Selection* described = nullptr;
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next, --index) {
    // With a target, only that record counts, selected or not; without one, the first selected
    // record from the head counts, which is the one with the highest index.
    if (target != nullptr ? s == target : s->selected != 0) {
      described = s;
      break;
    }
  }
  // The formats are the built-in ones or translations with the same
  // conversions (LookupText checks); wnsprintfW cuts at the buffer's end.
  wchar_t first[kStatusChars] = L"";
  // When no record is described and no picture is loaded, both parts are set to these empty
  // strings, clearing them.
  wchar_t second[kStatusChars] = L"";
  const CImage* image = CurrentImage();
  if (described != nullptr) {
    const PixelRect& r = described->rect;
    wnsprintfW(first, kStatusChars, LookupText(L"205", L"Index: %u"), index);
    wnsprintfW(second, kStatusChars, L"(%u, %u), (%u, %u)", static_cast<UINT>(r.left), static_cast<UINT>(r.top),
               static_cast<UINT>(r.right), static_cast<UINT>(r.bottom));
  } else if (image != nullptr && image->pixels != nullptr) {
    wnsprintfW(first, kStatusChars, LookupText(L"206", L"Total: %u"), SelectionCount());
    wnsprintfW(second, kStatusChars, L"(%u, %u)", image->width, image->height);
  }
  first[kStatusChars - 1] = L'\0';
  second[kStatusChars - 1] = L'\0';
  SetStatusText(1, first);
  SetStatusText(2, second);
  // A target that is not selected still has its index and corners shown, but Delete stays
  // disabled.
  EnableCommand(IDM_DELETE, described != nullptr && described->selected != 0);
}
