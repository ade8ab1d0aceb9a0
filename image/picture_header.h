// What a picture file's header says before any decoder sees the file: its
// format, the size the decoder would allocate for, and the resolution the
// file states (which decoders tend to drop). A decoder that
// trusts a header allocates whatever it claims, so the size is checked here
// first; a BMP's pixel data is also checked against the file's length.
#pragma once

#include <cstdint>

enum class PictureFormat { kUnknown, kBmp, kJpeg, kPng, kGif, kTiff };

// How a header reads.
enum class HeaderVerdict {
  kUnknown,  // no format this reader knows: another decoder may try it
  kRefused,  // a known format whose header is damaged, or whose pixels are
             // missing from the file or too many for one picture
  kOk,
};

struct PictureHeader {
  PictureFormat format = PictureFormat::kUnknown;
  uint32_t width = 0;
  uint32_t height = 0;
  // The horizontal resolution the file states, in dots per metre; 0 when it
  // states none, only an aspect ratio, or a value no scanner makes.
  uint32_t dotsPerMetre = 0;
  // BMP only.
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t dataOffset = 0;
  bool topDown = false;
};

// Reads count bytes at offset from the file; returns 1 when all of them
// were read, else 0.
using ReadBytesAt = int (*)(void* file, uint64_t offset, void* buffer, uint32_t count);

// Reads the header of a file of fileSize bytes. kOk fills header; a picture
// of kOk still needs its buffer allocated before it is decoded.
HeaderVerdict ReadPictureHeader(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header);

// True for a BMP whose rows are stored as they are, 24 bits a pixel, which
// is the picture's own layout: the file's pixel data can be read straight
// into the picture's buffer.
bool IsPlain24BitBmp(const PictureHeader& header);
