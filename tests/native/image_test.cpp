/*
 * Checks CImage, a picture of 3-byte pixels in rows padded to four bytes, with a zoom scale, a
 * file resolution and one undo snapshot. It also checks the size arithmetic and the pixel
 * allocator that CImage rests on. Tests follow the calls a caller makes: SetPixels to size or
 * replace the picture, SaveUndo before a change and Undo to go back, then DiscardUndo and Clear to
 * let go. Each failing call must leave the picture as it was. While a GateGuard of 0 lives, the
 * allocations these tests make fail.
 */
#include "image/image.h"

#include <gtest/gtest.h>

#include "tests/native/allocation_gate.h"

#include <cstring>
#include <vector>

#include "image/pixel_memory.h"

namespace {

// Fills every pixel byte (padding excluded) with a pattern of its position.
void FillPattern(CImage& image, uint8_t seed) {
  // Rows are stride bytes apart, but only width * 3 of them are written, so the padding is never
  // part of the pattern.
  const uint32_t stride = ImageStride(image.width);
  for (uint32_t row = 0; row < image.height; ++row) {
    for (uint32_t byte = 0; byte < image.width * 3; ++byte) {
      // For seed 1, row 2 and byte 4, this gives 1 + 62 + 28 = 91; larger sums wrap modulo 256.
      image.pixels[row * stride + byte] = static_cast<uint8_t>(seed + row * 31 + byte * 7);
    }
  }
}

std::vector<uint8_t> Copy(const uint8_t* bytes, uint32_t width, uint32_t height) {
  // Takes whole rows, padding included: a 3 x 2 picture gives 12 * 2 = 24 bytes.
  return std::vector<uint8_t>(bytes, bytes + ImageStride(width) * height);
}


TEST(ImageStride, RoundsRowsUpToFourBytes) {
  // Each pair is a width and its stride, width * 3 rounded up to a multiple of 4: width 5 gives 15
  // and then 16, width 10 gives 30 and then 32, width 4 gives exactly 12.
  const uint32_t cases[][2] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {10, 32}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ImageStride(c[0]), c[1]) << "width " << c[0];
}

TEST(ImageBufferSize, RefusesBuffersBeyond32Bits) {
  // Starts at 7, so a refusal that still wrote a size would show.
  uint32_t size = 7;
  // 5100 pixels make 15300 bytes a row, already a multiple of 4, so the size is exactly 15300 *
  // 7000.
  EXPECT_EQ(ImageBufferSize(5100, 7000, &size), 1);
  EXPECT_EQ(size, 15300u * 7000u);
  // 0x55555555 * 3 + 3 rounds to exactly 2^32: one row already too big.
  EXPECT_EQ(ImageBufferSize(0x55555555u, 1, &size), 0);
  EXPECT_EQ(ImageBufferSize(0xFFFFFFFFu, 0xFFFFFFFFu, &size), 0);
  EXPECT_EQ(ImageBufferSize(65536, 65536, &size), 0);  // 12 GiB; the 32-bit product would wrap
  // 0x55555554 * 3 is 0xFFFFFFFC, a multiple of 4, so this row is the largest that still fits in
  // 32 bits.
  EXPECT_EQ(ImageBufferSize(0x55555554u, 1, &size), 1);
  EXPECT_EQ(size, 0xFFFFFFFCu);
}

TEST(CImage, StartsEmpty) {
  CImage image;
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 0u);
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.scale, 1.0);
  EXPECT_EQ(image.undoPixels, nullptr);
  EXPECT_EQ(image.undoWidth, 0u);
  EXPECT_EQ(image.undoHeight, 0u);
}

TEST(CImage, SetPixelsCopiesTheSourceAndResetsScaleOnlyWhenReplacing) {
  CImage image;
  image.scale = 2.5;
  // With a null source only the size is set; the test paints the pixels itself with FillPattern.
  ASSERT_EQ(image.SetPixels(3, 2, nullptr), 1);
  EXPECT_EQ(image.scale, 2.5);  // there was no old picture
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  FillPattern(image, 1);
  const std::vector<uint8_t> source = Copy(image.pixels, 3, 2);

  CImage other;
  // other already holds a 1 x 1 picture, so the next SetPixels replaces it, and the scale of 0.5
  // must go back to 1.0.
  other.SetPixels(1, 1, nullptr);
  other.scale = 0.5;
  ASSERT_EQ(other.SetPixels(3, 2, source.data()), 1);
  EXPECT_EQ(other.scale, 1.0);  // the old picture went
  EXPECT_EQ(Copy(other.pixels, 3, 2), source);
}

// The resolution the file stated follows the picture's resizes.
TEST(CImage, DotsPerMetreFollowsResizes) {
  CImage image;
  ASSERT_EQ(image.SetPixels(300, 200, nullptr), 1);
  EXPECT_EQ(image.DotsPerMetre(), 0u);
  // A resolution counts only together with the long side it was stated for; before it is set,
  // DotsPerMetre gives 0.
  image.fileDotsPerMetre = 11811;
  image.fileLongSide = 300;
  EXPECT_EQ(image.DotsPerMetre(), 11811u);
  image.Resize(150, 100);
  // The long side went from 300 to 150, so 11811 * 150 / 300 = 5905.5, rounded to 5906.
  EXPECT_EQ(image.DotsPerMetre(), 5906u);
  image.Rotate(90, 0);
  // A quarter turn swaps width and height, but the long side stays 150, so the resolution is
  // unchanged.
  EXPECT_EQ(image.DotsPerMetre(), 5906u);
  image.Clear();
  EXPECT_EQ(image.DotsPerMetre(), 0u);
  // Clear forgets the file's resolution as well as the pixels.
  EXPECT_EQ(image.fileDotsPerMetre, 0u);
}

TEST(CImage, SetPixelsLeavesThePictureWhenItCannotAllocate) {
  CImage image;
  image.SetPixels(4, 4, nullptr);
  FillPattern(image, 9);
  image.scale = 3.0;
  const std::vector<uint8_t> before = Copy(image.pixels, 4, 4);
  uint8_t* const buffer = image.pixels;

  // The three calls fail in three different ways: a row past 32 bits, a product that wraps, and an
  // allocation that is refused.
  EXPECT_EQ(image.SetPixels(0x55555555u, 1, nullptr), 0);  // would not fit in 32 bits
  EXPECT_EQ(image.SetPixels(100000, 100000, nullptr), 0);   // would wrap to a small size
  {
    GateGuard gate(0);
    EXPECT_EQ(image.SetPixels(8, 8, nullptr), 0);  // out of memory
  }
  // The same buffer pointer shows that nothing was freed or swapped on the way to failing.
  EXPECT_EQ(image.pixels, buffer);
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 4u);
  EXPECT_EQ(image.scale, 3.0);
  EXPECT_EQ(Copy(image.pixels, 4, 4), before);
}

TEST(CImage, UndoRestoresTheSnapshotOnceAndKeepsScale) {
  CImage image;
  image.SetPixels(5, 3, nullptr);
  FillPattern(image, 1);
  const std::vector<uint8_t> original = Copy(image.pixels, 5, 3);

  // The snapshot is a separate copy that holds its own width and height.
  ASSERT_EQ(image.SaveUndo(), 1);
  EXPECT_EQ(image.undoWidth, 5u);
  EXPECT_EQ(image.undoHeight, 3u);
  EXPECT_EQ(Copy(image.undoPixels, 5, 3), original);

  // A change of size, as a resize does: the old picture goes, scale resets.
  image.scale = 2.0;
  image.SetPixels(2, 7, nullptr);
  FillPattern(image, 50);
  EXPECT_EQ(image.scale, 1.0);
  image.scale = 1.5;

  // Undo puts the snapshot's size and pixels back and uses the snapshot up, as the null undoPixels
  // shows.
  image.Undo();
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_EQ(image.scale, 1.5);  // the zoom is not part of the snapshot
  EXPECT_EQ(image.undoPixels, nullptr);
  EXPECT_EQ(Copy(image.pixels, 5, 3), original);

  uint8_t* const restored = image.pixels;
  // With the snapshot gone, a second Undo leaves the restored buffer where it is.
  image.Undo();  // nothing left to undo
  EXPECT_EQ(image.pixels, restored);
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(Copy(image.pixels, 5, 3), original);
}

TEST(CImage, UndoWithoutSnapshotChangesNothing) {
  CImage image;
  image.Undo();
  EXPECT_EQ(image.pixels, nullptr);
  image.SetPixels(2, 2, nullptr);
  uint8_t* const buffer = image.pixels;
  image.Undo();
  EXPECT_EQ(image.pixels, buffer);
  EXPECT_EQ(image.width, 2u);
}

TEST(CImage, SaveUndoReplacesTheSnapshot) {
  CImage image;
  image.SetPixels(2, 2, nullptr);
  FillPattern(image, 1);
  image.SaveUndo();
  FillPattern(image, 2);
  const std::vector<uint8_t> second = Copy(image.pixels, 2, 2);
  // Only the latest snapshot is kept, so Undo returns to the second pattern, not the first.
  image.SaveUndo();
  FillPattern(image, 3);
  image.Undo();
  EXPECT_EQ(Copy(image.pixels, 2, 2), second);
}

TEST(CImage, FailedSnapshotLeavesNoSnapshotAndThePictureAlone) {
  CImage image;
  image.SetPixels(6, 6, nullptr);
  FillPattern(image, 4);
  ASSERT_EQ(image.SaveUndo(), 1);
  FillPattern(image, 5);
  const std::vector<uint8_t> current = Copy(image.pixels, 6, 6);
  {
    GateGuard gate(0);
    // A failed snapshot drops the older one rather than keeping a snapshot of an earlier state.
    EXPECT_EQ(image.SaveUndo(), 0);
  }
  EXPECT_EQ(image.undoPixels, nullptr);  // Undo now has nothing to offer
  EXPECT_EQ(Copy(image.pixels, 6, 6), current);
  image.Undo();
  EXPECT_EQ(Copy(image.pixels, 6, 6), current);
}

TEST(CImage, DiscardUndoAndClear) {
  CImage image;
  image.SetPixels(3, 3, nullptr);
  image.SaveUndo();
  image.scale = 4.0;
  image.DiscardUndo();
  EXPECT_EQ(image.undoPixels, nullptr);
  EXPECT_EQ(image.undoWidth, 0u);
  EXPECT_EQ(image.undoHeight, 0u);
  EXPECT_NE(image.pixels, nullptr);

  image.Clear();
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 0u);
  EXPECT_EQ(image.scale, 1.0);
  image.Clear();  // harmless on an empty image
}

TEST(CImage, ZeroWidthPictureHasARealBuffer) {
  CImage image;
  // Width 0 makes a stride of 0, yet SetPixels still gives a non-null buffer, and a snapshot and
  // an Undo of it succeed.
  ASSERT_EQ(image.SetPixels(0, 1, nullptr), 1);
  EXPECT_NE(image.pixels, nullptr);
  EXPECT_EQ(image.SaveUndo(), 1);
  image.Undo();
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 1u);
}

TEST(CImage, DeletingFreesPictureAndSnapshot) {
  // LeakSanitizer reports the test if either block survives.
  CImage* image = new CImage;
  image->SetPixels(16, 16, nullptr);
  image->SaveUndo();
  // The destructor has to free both the pixels and the snapshot.
  delete image;
}

}  // namespace

namespace {

// The allocator keeps one freed block and hands it back for a request that fits and wastes no more
// than half of it.
TEST(PixelMemory, KeepsOneLargeFreedBlockForARequestItFits) {
  const uint32_t large = 4u << 20;
  uint8_t* first = AllocatePixels(large);
  ASSERT_NE(first, nullptr);
  // Writing the last byte touches the whole block, so the sanitizers would catch a block that came
  // back too small.
  first[large - 1] = 1;
  FreePixels(first);
  EXPECT_EQ(AllocatePixels(large), first);  // reused
  FreePixels(first);
  // A request for large / 2 + 1 leaves just under half the block unused, so the kept block is
  // reused.
  uint8_t* half = AllocatePixels(large / 2 + 1);
  EXPECT_EQ(half, first);  // still a good fit
  FreePixels(half);
  uint8_t* small = AllocatePixels(large / 2 - 1);  // would waste more than half
  EXPECT_NE(small, nullptr);
  // A request larger than the kept block needs a new block, and its last byte is written for the
  // same reason as above.
  uint8_t* bigger = AllocatePixels(large + 1);
  ASSERT_NE(bigger, nullptr);
  bigger[large] = 2;
  FreePixels(small);
  FreePixels(bigger);
  // Drops any kept block so that none outlives the test.
  ReleaseSparePixels();
}

TEST(PixelMemory, GateStillDecidesWhenABlockIsKept) {
  uint8_t* block = AllocatePixels(2u << 20);
  FreePixels(block);
  {
    GateGuard gate(0);
    // A kept block of the same size would fit, yet the request fails, so the gate is consulted
    // before the kept block is used.
    EXPECT_EQ(AllocatePixels(2u << 20), nullptr);
  }
  ReleaseSparePixels();
}

}  // namespace
