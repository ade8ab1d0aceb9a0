/*
 * Checks saving the global selection list to numbered records and loading it back, through read
 * and write callbacks over an in-memory Store that logs each write and deletion in order. Saving
 * gives the head the highest number, counts down the list, and ends it by deleting the next
 * number. Loading reads 1, 2, ... until a number fails to read, clamps each rectangle to the page,
 * drops selections left too small, and inserts each one at the head. The fixture empties the list
 * and installs a repaint counter before each test. Later tests cover the text form of a record and
 * the index that lets a whole profile section load in one pass.
 */
#include "selection/templet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A store of numbered records with a log of what was written, in order.
struct Store {
  std::map<uint32_t, TempletRecord> records;
  std::vector<std::string> log;
  // Compared with the number cast to int, so -1 leaves writes working in these tests.
  int failWriteAt = -1;  // the number whose write fails
  // Record numbers start at 1 here, so 0 marks no record as damaged.
  uint32_t damagedAt = 0;  // the number that does not read back
};

// A null record asks for the number to be deleted, which is how a save ends the list.
int Write(void* store, uint32_t number, const TempletRecord* record) {
  auto* s = static_cast<Store*>(store);
  if (static_cast<int>(number) == s->failWriteAt) return 0;
  if (record != nullptr) {
    s->records[number] = *record;
    s->log.push_back("write " + std::to_string(number));
  } else {
    s->records.erase(number);
    s->log.push_back("delete " + std::to_string(number));
  }
  return 1;
}

int Read(void* store, uint32_t number, TempletRecord* record) {
  auto* s = static_cast<Store*>(store);
  auto found = s->records.find(number);
  // A damaged record reads as missing, so it ends loading just as a gap does.
  if (found == s->records.end() || number == s->damagedAt) return 0;
  *record = found->second;
  return 1;
}

int gRepaints = 0;
void CountRepaint(const RepaintAreas&) { ++gRepaints; }

class TempletTest : public testing::Test {
 protected:
  // Selections and hooks are global, so each test starts from an empty list and a zeroed repaint
  // count.
  void SetUp() override {
    DeleteAllSelections(view_);
    SelectionHooks hooks;
    hooks.repaint = CountRepaint;
    SetSelectionHooks(hooks);
    gRepaints = 0;
  }
  void TearDown() override {
    // Empty hooks stop the counter from being called once the test is over.
    SetSelectionHooks({});
    DeleteAllSelections(view_);
  }
  // Each insert goes to the head, so the selection added last becomes the head.
  void Add(const PixelRect& r, uint32_t selected) {
    Selection* s = InsertSelection(r, selected);
    ASSERT_NE(s, nullptr);
  }
  SelectionView view_ = {1200, 900, 1.0, 0, 0};
};

TEST(TempletKey, SelectionAndTheNumber) {
  wchar_t key[32];
  // The key is Selection followed by the decimal number with no padding, up to the full 32-bit
  // range.
  TempletKey(1, key);
  EXPECT_EQ(std::wstring(key), L"Selection1");
  TempletKey(4294967295u, key);
  EXPECT_EQ(std::wstring(key), L"Selection4294967295");
}

TEST_F(TempletTest, SavingThreeWritesFromTheHeadAndEndsTheList) {
  Add({0, 0, 20, 20}, 1);
  Add({30, 0, 50, 20}, 0);
  Add({60, 0, 80, 20}, 1);
  Store store;
  // Eight stale records act as an earlier, longer save.
  for (uint32_t n = 1; n <= 8; ++n) store.records[n] = TempletRecord{1, 1, 99, 99, 0, 0, {0, 0}};
  ASSERT_TRUE(WriteTemplet(Write, &store));
  // The head, added last, gets number 3, and deleting 4 ends the list. Stale records 5 to 8 stay,
  // but a load stops before them.
  EXPECT_EQ(store.log, (std::vector<std::string>{"write 3", "write 2", "write 1", "delete 4"}));
  EXPECT_EQ(store.records[3].left, 60);
  EXPECT_EQ(store.records[2].selected, 0u);
  EXPECT_EQ(store.records[1].reserved1, 0u);
  EXPECT_EQ(store.records.size(), 7u);  // 5 ... 8 are left in place

  DeleteAllSelections(view_);
  // Reading 1, 2, 3 inserts each at the head, so record 3 comes out first and the saved order
  // returns.
  ASSERT_TRUE(ReadTemplet(view_, Read, &store));  // reading ends at the missing 4
  ASSERT_EQ(SelectionCount(), 3u);
  const Selection* s = SelectionHead();
  EXPECT_EQ(s->rect.left, 60);
  EXPECT_EQ(s->selected, 1u);
  EXPECT_EQ(s->next->selected, 0u);
  EXPECT_EQ(s->next->next->rect.left, 0);
}

TEST_F(TempletTest, AnEmptyListDeletesSelection1) {
  Store store;
  store.records[1] = TempletRecord{};
  ASSERT_TRUE(WriteTemplet(Write, &store));
  // With no selections, the save only deletes number 1, which leaves nothing for a load to read.
  EXPECT_EQ(store.log, std::vector<std::string>{"delete 1"});
  EXPECT_FALSE(ReadTemplet(view_, Read, &store));
  EXPECT_EQ(SelectionCount(), 0u);
}

TEST_F(TempletTest, AFailedWriteEndsTheSave) {
  Add({0, 0, 20, 20}, 1);
  Add({30, 0, 50, 20}, 1);
  Store store;
  store.failWriteAt = 1;
  // Writing stops at the first failure: 2 was written, 1 failed, and the end of the list was never
  // deleted.
  EXPECT_FALSE(WriteTemplet(Write, &store));
  EXPECT_EQ(store.log, std::vector<std::string>{"write 2"});
  store = {};
  store.failWriteAt = 3;  // the deletion that ends the list
  EXPECT_FALSE(WriteTemplet(Write, &store));
}

TEST_F(TempletTest, LoadingOntoASmallerPageClampsAndDropsSilently) {
  Store store;
  store.records[1] = {100, 100, 500, 400, 1, 0, {0, 0}};  // fits
  store.records[2] = {500, 500, 900, 800, 0, 0, {0, 0}};  // clamped to 500..599
  store.records[3] = {595, 10, 900, 200, 1, 0, {0, 0}};   // 595..599: 4 wide, dropped
  store.records[4] = {-50, -50, 30, 30, 7, 0, {0, 0}};    // clamped to 0..30
  // On a 600 x 600 page, coordinates are held to 0..599, and a selection too narrow after clamping
  // is dropped without failing the load.
  view_ = {600, 600, 1.0, 0, 0};
  ASSERT_TRUE(ReadTemplet(view_, Read, &store));
  ASSERT_EQ(SelectionCount(), 3u);
  const Selection* head = SelectionHead();
  EXPECT_EQ(head->rect.left, 0);
  EXPECT_EQ(head->rect.bottom, 30);
  EXPECT_EQ(head->selected, 7u);  // kept as stored
  EXPECT_EQ(head->next->rect.right, 599);
  EXPECT_EQ(head->next->rect.bottom, 599);
  // One repaint covers the whole load, not one per record.
  EXPECT_EQ(gRepaints, 1);
}

TEST_F(TempletTest, LoadingTwiceAppendsAndADamagedRecordEndsLoading) {
  Store store;
  for (uint32_t n = 1; n <= 4; ++n) {
    store.records[n] = {int32_t(n * 100), 10, int32_t(n * 100 + 50), 60, 0, 0, {0, 0}};
  }
  // Records 1 and 2 load. Record 3 reads as damaged, so record 4 is never tried.
  store.damagedAt = 3;
  ASSERT_TRUE(ReadTemplet(view_, Read, &store));
  EXPECT_EQ(SelectionCount(), 2u);
  ASSERT_TRUE(ReadTemplet(view_, Read, &store));
  EXPECT_EQ(SelectionCount(), 4u);
  // Indices count from the tail, so the head of a four-item list is 4.
  EXPECT_EQ(SelectionIndex(SelectionHead()), 4u);
  EXPECT_EQ(SelectionHead()->rect.left, 200);  // the second load's record 2 has index 4
}

TEST_F(TempletTest, NothingLoadableReportsFailure) {
  Store store;
  // A 0..5 rectangle is too small to keep, so nothing loads, the result is false, and no repaint
  // happens.
  store.records[1] = {0, 0, 5, 5, 1, 0, {0, 0}};
  EXPECT_FALSE(ReadTemplet(view_, Read, &store));
  EXPECT_EQ(SelectionCount(), 0u);
  EXPECT_EQ(gRepaints, 0);
}

// A record as the private-profile structure write stores it.
std::wstring Encoded(const TempletRecord& record, bool lowerCase = false) {
  // Writes the hex of each byte in memory order, then one checksum byte holding the low 8 bits of
  // the byte sum. The loop runs once past the record to emit that extra byte.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  const wchar_t* digits = lowerCase ? L"0123456789abcdef" : L"0123456789ABCDEF";
  std::wstring text;
  unsigned sum = 0;
  for (size_t i = 0; i <= sizeof(record); ++i) {
    const unsigned byte = i < sizeof(record) ? bytes[i] : (sum & 0xFF);
    if (i < sizeof(record)) sum += byte;
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

TEST(DecodeTempletRecord, TakesTheStructureWritesFormOnly) {
  const TempletRecord stored = {-5, 20, 300, 4000, 1, 7, {8, 9}};
  const std::wstring good = Encoded(stored);
  // Two digits per byte: 32 record bytes plus the checksum byte.
  ASSERT_EQ(good.size(), 66u);
  std::wstring badDigit = good, badSum = good;
  badDigit[10] = L'G';
  // Toggling between 0 and 1 always changes the last checksum digit.
  badSum[65] = badSum[65] == L'0' ? L'1' : L'0';
  const struct {
    std::wstring text;
    bool valid;
  } cases[] = {
      {good, true},
      {Encoded(stored, true), true},  // lower-case digits read alike
      {L"\"" + good + L"\"", true},   // quotes as the string read strips them
      {L"'" + good + L"'", true},
      {L"\"" + good + L"'", false},
      {good.substr(0, 64), false},  // a shortened value
      {good + L"00", false},
      {badDigit, false},
      {badSum, false},
      {L"", false},
  };
  for (const auto& c : cases) {
    TempletRecord record = {};
    // On failure the output must stay as given, which the else branch checks through right still
    // being 0.
    EXPECT_EQ(DecodeTempletRecord(c.text, &record), c.valid) << std::string(c.text.begin(), c.text.end());
    if (c.valid) {
      EXPECT_EQ(record.left, -5);
      EXPECT_EQ(record.bottom, 4000);
      EXPECT_EQ(record.selected, 1u);
    } else {
      EXPECT_EQ(record.right, 0);  // untouched
    }
  }
}

// Lines of a section as the section read returns them: each ended by a NUL.
std::wstring Section(const std::vector<std::wstring>& lines) {
  std::wstring text;
  // Each line ends in NUL, and the block ends in a second NUL.
  for (const std::wstring& line : lines) text += line + L'\0';
  return text + L'\0';
}

TEST(IndexTempletSection, FindsEachNumberedKeyOnce) {
  const std::wstring text = Section({L"Selection2=two", L"selection1 = one ", L"Other=x", L"Selection1=later",
                                     L"Selection03=padded", L"Selection=none", L"Selection4x=bad",
                                     L"no equals sign", L"SELECTION3=three", L"Selection99=far"});
  // Keys must be Selection plus a decimal number with no leading zero, matched without case and
  // with blanks trimmed from key and value. The first of duplicate keys wins, and lines of other
  // forms are skipped.
  const std::vector<std::wstring_view> values = IndexTempletSection(text.data(), text.size());
  // Sizing by line count stops a key such as Selection99 from growing the table. Numbers at or
  // past its size are dropped.
  ASSERT_EQ(values.size(), 11u);  // one more than the lines: no number past them can be read
  EXPECT_EQ(values[0], L"");
  EXPECT_EQ(values[1], L"one");  // the first of equal keys, without case or blanks
  EXPECT_EQ(values[2], L"two");
  EXPECT_EQ(values[3], L"three");  // "Selection03" is another key
  EXPECT_EQ(values[4], L"");
  for (size_t n = 5; n < values.size(); ++n) EXPECT_EQ(values[n], L"") << n;

  // Even empty input gives the unused slot 0.
  EXPECT_TRUE(IndexTempletSection(L"", 0).size() == 1u);
  // A section cut short of its final NUL still ends at the length given.
  const std::wstring cut = L"Selection1=abc";
  EXPECT_EQ(IndexTempletSection(cut.data(), cut.size())[1], L"abc");
}

TEST_F(TempletTest, AHundredThousandRecordsLoadInOnePass) {
  std::wstring text;
  const uint32_t count = 100000;
  // Written in descending order, so it is the index, not the text order, that decides what each
  // number reads.
  for (uint32_t n = count; n >= 1; --n) {
    // x stays within 0..1188 and y within 0..869, so even with 10 added each rectangle fits the
    // 1200 x 900 view, and none is clamped or dropped.
    const int32_t x = static_cast<int32_t>(n % 100) * 12, y = static_cast<int32_t>(n / 100) % 80 * 11;
    text += L"Selection" + std::to_wstring(n) + L"=" + Encoded({x, y, x + 10, y + 10, n & 1, 0, {0, 0}}) + L'\0';
  }
  text += L'\0';
  struct Indexed {
    std::vector<std::wstring_view> values;
  } store{IndexTempletSection(text.data(), text.size())};
  // Each number is looked up in the index, so loading does not rescan the section for every
  // record.
  const TempletReadFn read = [](void* s, uint32_t number, TempletRecord* record) -> int {
    const auto& values = static_cast<Indexed*>(s)->values;
    return number < values.size() && DecodeTempletRecord(values[number], record);
  };
  ASSERT_TRUE(ReadTemplet(view_, read, &store));
  EXPECT_EQ(SelectionCount(), count);
  EXPECT_EQ(SelectionHead()->rect.left, 0);  // record 100000: 100000 % 100 = 0
  // 100000 is even, so its selected flag is 0.
  EXPECT_EQ(SelectionHead()->selected, 0u);
  EXPECT_EQ(gRepaints, 1);
}

}  // namespace
