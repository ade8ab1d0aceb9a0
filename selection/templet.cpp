#include "selection/templet.h"

#include <cwchar>

void TempletKey(uint32_t number, wchar_t (&key)[32]) {
  std::swprintf(key, 32, L"%ls%u", L"Selection", number);
}

bool WriteTemplet(TempletWriteFn write, void* store) {
  uint32_t number = SelectionCount();
  for (const Selection* s = SelectionHead(); s != nullptr; s = s->next, --number) {
    TempletRecord record = {s->rect.left, s->rect.top, s->rect.right, s->rect.bottom, s->selected, 0, {0, 0}};
    if (!write(store, number, &record)) return false;
  }
  return write(store, SelectionCount() + 1, nullptr) != 0;
}

bool ReadTemplet(const SelectionView& view, TempletReadFn read, void* store) {
  uint32_t added = 0;
  RepaintAreas areas;
  TempletRecord record;
  for (uint32_t number = 1; number != 0 && read(store, number, &record); ++number) {
    const PixelRect rect =
        ClampToPicture({record.left, record.top, record.right, record.bottom}, view.width, view.height);
    if (!IsSelectionSize(rect)) continue;
    if (InsertSelection(rect, record.selected) == nullptr) continue;
    ++added;
    areas.push_back(SelectionRepaintArea(view, rect));
  }
  SetSelectionCount(SelectionCount());
  RepaintSelectionAreas(areas);
  return added != 0;
}
