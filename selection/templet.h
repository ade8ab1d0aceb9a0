// Templets: sets of selection rectangles stored as numbered 32-byte records
// ("Selection1", "Selection2", ...), the record numbered n holding the
// selection with index n. The store itself (a private-profile file) is the
// caller's, reached through the functions passed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "selection/selection_list.h"

// The stored form of one selection, little-endian as laid out in memory.
struct TempletRecord {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint32_t selected;
  uint32_t reserved1;  // written as 0, ignored when read
  uint32_t reserved2[2];
};
static_assert(sizeof(TempletRecord) == 32, "a templet record is 32 bytes");

// "Selection" + number, as the record's key.
void TempletKey(uint32_t number, wchar_t (&key)[32]);

// Stores record number n, or deletes key n when record is null. Returns
// non-zero on success.
using TempletWriteFn = int (*)(void* store, uint32_t number, const TempletRecord* record);
// Reads record number n; returns non-zero when it read back as a valid record.
using TempletReadFn = int (*)(void* store, uint32_t number, TempletRecord* record);

// Writes the list from the head (number count) down to the tail (1), then
// deletes number count + 1 so that older, longer lists end there. Returns
// false at the first failed write.
bool WriteTemplet(TempletWriteFn write, void* store);

// The values of the keys "Selection1", "Selection2", ... of a profile section
// as the section read returns it: "key=value" strings, each ended by a NUL,
// the list by an empty one (or by the end of the length characters). Entry n
// of the result is the value of key n (empty when the section has none);
// keys match without regard to case and surrounding blanks, the first of
// equal keys counts, and the numbers stop where a gap would stop a reader
// anyway. One pass over the section: a templet of any size loads in linear
// time, where a lookup per key would scan the section once per record.
std::vector<std::wstring_view> IndexTempletSection(const wchar_t* section, size_t length);

// Decodes a value as the private-profile structure write stores a record:
// its 32 bytes as hexadecimal digits, then their sum modulo 256 in two more
// digits, optionally in matching quotes. Returns false (record untouched)
// when the length, a digit or the sum is wrong.
bool DecodeTempletRecord(std::wstring_view text, TempletRecord* record);

// Adds the stored records 1, 2, ... up to the first that does not read back,
// each clamped to the picture and skipped when smaller than 10 x 10, in front
// of the current list; then updates the count and repaints. Returns true
// when at least one selection was added.
bool ReadTemplet(const SelectionView& view, TempletReadFn read, void* store);
