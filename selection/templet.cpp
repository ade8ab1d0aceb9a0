/*
 * Turns the selection list into numbered records and back, and parses a profile section's raw
 * text, all without touching the platform. WriteTemplet walks from the head numbering down from
 * the count, so record n holds the selection with index n. ReadTemplet asks for 1, 2, ... and
 * inserts each at the head, so the highest stored number ends nearest the head and the stored
 * order survives above any existing selections. IndexTempletSection and DecodeTempletRecord serve
 * the read callback that the caller supplies.
 */
#include "selection/templet.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr std::wstring_view kRecordPrefix = L"Selection";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII-only folding, so key matching does not depend on the locale.
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The number of a key "Selection<n>" as the key formatter writes it (no
// sign, no leading zero), or 0 when key is no such key or n exceeds limit.
size_t RecordNumber(std::wstring_view key, size_t limit) {
  // At least one character must follow the prefix, so "Selection" alone gives 0.
  if (key.size() <= kRecordPrefix.size()) return 0;
  for (size_t i = 0; i < kRecordPrefix.size(); ++i) {
    if (AsciiLower(key[i]) != AsciiLower(kRecordPrefix[i])) return 0;
  }
  key.remove_prefix(kRecordPrefix.size());
  // A leading zero is refused so that "Selection01" cannot alias record 1, matching what
  // TempletKey writes.
  if (key.front() == L'0') return 0;
  size_t number = 0;
  for (wchar_t c : key) {
    if (c < L'0' || c > L'9') return 0;
    number = number * 10 + static_cast<size_t>(c - L'0');
    // Checking after each digit also stops overflow: with limit 5, "Selection123" fails as soon as
    // it reaches 12.
    if (number > limit) return 0;
  }
  return number;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

}  // namespace

void TempletKey(uint32_t number, wchar_t (&key)[32]) {
  // Nine prefix characters plus at most ten digits and the NUL fit the 32 characters.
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

std::vector<std::wstring_view> IndexTempletSection(const wchar_t* section, size_t length) {
  std::vector<std::wstring_view> lines;
  // Stops at the first empty string or at length, so an unterminated last string ends at the
  // buffer's end.
  for (size_t at = 0; at < length && section[at] != L'\0';) {
    size_t end = at;
    while (end < length && section[end] != L'\0') ++end;
    lines.emplace_back(section + at, end - at);
    at = end + 1;
  }
  // Record n is read only after records 1 ... n - 1, so no number past the
  // number of lines can be reached.
  std::vector<std::wstring_view> values(lines.size() + 1);
  // Kept apart from values because a key with an empty value still counts as the first of its
  // number.
  std::vector<bool> seen(lines.size() + 1, false);
  for (std::wstring_view line : lines) {
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) continue;
    // The limit keeps every accepted number a valid index into values and seen.
    const size_t number = RecordNumber(Trimmed(line.substr(0, equals)), lines.size());
    if (number == 0 || seen[number]) continue;
    seen[number] = true;
    values[number] = Trimmed(line.substr(equals + 1));
  }
  return values;
}

bool DecodeTempletRecord(std::wstring_view text, TempletRecord* record) {
  if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  uint8_t bytes[sizeof(TempletRecord) + 1];
  // 33 bytes, 32 of record and one checksum, make 66 digits.
  if (text.size() != 2 * sizeof(bytes)) return false;
  unsigned sum = 0;
  for (size_t i = 0; i < sizeof(bytes); ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
    if (i < sizeof(TempletRecord)) sum += bytes[i];
  }
  // Record bytes summing to 0x1234 need the checksum byte 0x34.
  if ((sum & 0xFF) != bytes[sizeof(TempletRecord)]) return false;
  // Copied only after every check, so a failed decode leaves record as it was.
  std::memcpy(record, bytes, sizeof(TempletRecord));
  return true;
}

bool ReadTemplet(const SelectionView& view, TempletReadFn read, void* store) {
  uint32_t added = 0;
  RepaintAreas areas;
  TempletRecord record;
  // The number != 0 test ends the loop should the counter wrap past the largest number.
  for (uint32_t number = 1; number != 0 && read(store, number, &record); ++number) {
    const PixelRect rect =
        ClampToPicture({record.left, record.top, record.right, record.bottom}, view.width, view.height);
    // A record too small after clamping, or one without memory for it, is skipped, but reading
    // goes on with the next number.
    if (!IsSelectionSize(rect)) continue;
    if (InsertSelection(rect, record.selected) == nullptr) continue;
    ++added;
    areas.push_back(SelectionRepaintArea(view, rect));
  }
  // InsertSelection leaves status and enabling alone, so this one call refreshes both after all
  // the inserts.
  SetSelectionCount(SelectionCount());
  RepaintSelectionAreas(areas);
  return added != 0;
}
