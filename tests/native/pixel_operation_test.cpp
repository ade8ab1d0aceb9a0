// What every transform and filter shares: nothing happens to an empty image,
// Undo brings the picture back, and a picture that cannot be allocated
// leaves the old one in place.
#include <gtest/gtest.h>

#include "tests/native/allocation_gate.h"

#include <functional>
#include <vector>

#include "image/image.h"
#include "image/pixel_memory.h"
#include "tests/native/picture_samples.h"

namespace {

// One table entry: a label for failure messages, the call that applies the operation, and whether
// it must set scale back to 1.0 (true only for the two Resize entries).
struct Operation {
  const char* name;
  std::function<void(CImage&)> apply;
  bool resets_scale;
};

// Built once on first use as a function-local static, and each shared test below loops over every
// entry, so an operation added here is checked by all of them.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"Resize larger", [](CImage& i) { i.Resize(11, 6); }, true},
      {"Resize smaller", [](CImage& i) { i.Resize(3, 2); }, true},
      {"FlipHorizontal", [](CImage& i) { i.FlipHorizontal(); }, false},
      {"FlipVertical", [](CImage& i) { i.FlipVertical(); }, false},
      {"Rotate 90", [](CImage& i) { i.Rotate(90, 0xFFFFFF); }, false},
      {"Rotate 180", [](CImage& i) { i.Rotate(180, 0xFFFFFF); }, false},
      {"Rotate 270", [](CImage& i) { i.Rotate(270, 0xFFFFFF); }, false},
      {"Rotate 33", [](CImage& i) { i.Rotate(33, 0xFFFFFF); }, false},
      {"Decolourize", [](CImage& i) { i.Decolourize(); }, false},
      {"Invert 255", [](CImage& i) { i.Invert(255); }, false},
      {"Invert 128", [](CImage& i) { i.Invert(128); }, false},
      {"Emboss", [](CImage& i) { i.Emboss(); }, false},
      {"AdjustColor", [](CImage& i) { i.AdjustColor(40, -20, 7); }, false},
      {"EdgeMap", [](CImage& i) { i.EdgeMap(64); }, false},
  };
  return operations;
}


// Scale starts at 2.0 so that an operation that wrongly reset it to 1.0 on an empty image would be
// caught; nothing may be allocated, neither the picture nor a snapshot.
TEST(PixelOperations, DoNothingToAnEmptyImage) {
  for (const Operation& op : Operations()) {
    CImage image;
    image.scale = 2.0;
    op.apply(image);
    EXPECT_EQ(image.pixels, nullptr) << op.name;
    EXPECT_EQ(image.undoPixels, nullptr) << op.name;
    EXPECT_EQ(image.width, 0u) << op.name;
    EXPECT_EQ(image.scale, 2.0) << op.name;
  }
}

TEST(PixelOperations, ChangeThePictureAndUndoBringsItBack) {
  for (const Operation& op : Operations()) {
    CImage image;
    MakePattern(image, 7, 5);
    // The previous change's snapshot goes; the new one holds the picture
    // just before this operation.
    image.Invert(255);
    const std::vector<uint8_t> before = PixelBytes(image);
    image.scale = 2.0;
    op.apply(image);
    // A change counts if the size differs or any pixel byte differs; the two Resize entries change
    // the size, the others change the bytes of the 7 x 5 pattern.
    EXPECT_TRUE(image.width != 7 || image.height != 5 || PixelBytes(image) != before) << op.name;
    EXPECT_EQ(image.scale, op.resets_scale ? 1.0 : 2.0) << op.name;
    image.Undo();
    EXPECT_EQ(image.width, 7u) << op.name;
    EXPECT_EQ(image.height, 5u) << op.name;
    EXPECT_EQ(PixelBytes(image), before) << op.name;
    // Undo uses up the snapshot, so a second Undo would have nothing left to restore.
    EXPECT_EQ(image.undoPixels, nullptr) << op.name;
  }
}

TEST(PixelOperations, RepeatedAsADialogPreviewsKeepTheDialogsStartingPicture) {
  // Each step puts the snapshot back and applies the operation again.
  for (const Operation& op : Operations()) {
    CImage image;
    MakePattern(image, 6, 4);
    const std::vector<uint8_t> start = PixelBytes(image);
    // SaveUndo returns 1 when the snapshot is taken; the loop below relies on it, so the test
    // stops here otherwise.
    ASSERT_EQ(image.SaveUndo(), 1);
    for (int step = 0; step < 3; ++step) {
      image.Undo();
      op.apply(image);
    }
    CImage once;
    MakePattern(once, 6, 4);
    op.apply(once);
    // A match means each Undo restored the starting pattern before the operation ran again, so
    // three previews leave the same result as one and do not pile up.
    EXPECT_EQ(PixelBytes(image), PixelBytes(once)) << op.name;
    // Each apply snapshots the picture that Undo has just restored, so the snapshot is still the
    // starting picture.
    image.Undo();
    EXPECT_EQ(PixelBytes(image), start) << op.name;
  }
}

TEST(PixelOperations, LeaveThePictureAloneWhenMemoryRunsOut) {
  for (const Operation& op : Operations()) {
    CImage image;
    MakePattern(image, 7, 5);
    image.SaveUndo();
    image.scale = 2.0;
    const std::vector<uint8_t> before = PixelBytes(image);
    // The buffer address is kept to prove the operation neither freed nor replaced the picture
    // while failing.
    uint8_t* const picture = image.pixels;
    {
      // The guard is scoped to the single call, so the gate ends before the checks and the Undo
      // below.
      GateGuard gate(0);
      op.apply(image);
    }
    EXPECT_EQ(image.pixels, picture) << op.name;
    EXPECT_EQ(image.width, 7u) << op.name;
    EXPECT_EQ(image.height, 5u) << op.name;
    EXPECT_EQ(image.scale, 2.0) << op.name;
    EXPECT_EQ(PixelBytes(image), before) << op.name;
    // Nothing to undo: the older snapshot was given up first, as SaveUndo does.
    EXPECT_EQ(image.undoPixels, nullptr) << op.name;
    // With no snapshot, Undo must leave the current picture in place.
    image.Undo();
    EXPECT_EQ(image.pixels, picture) << op.name;
  }
}

TEST(PixelOperations, ResizeRefusesAPictureBeyond32BitBuffers) {
  CImage image;
  MakePattern(image, 4, 4);
  const std::vector<uint8_t> before = PixelBytes(image);
  // 0x55555555 pixels of 3 bytes already make 0xFFFFFFFF, the largest 32-bit value, before any row
  // padding; 100000 x 100000 x 3 is 3e10 bytes.
  image.Resize(0x55555555u, 1);
  image.Resize(100000, 100000);
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.height, 4u);
  EXPECT_EQ(PixelBytes(image), before);
}

}  // namespace
