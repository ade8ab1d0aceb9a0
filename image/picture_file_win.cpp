// Reading picture files, writing BMP files and drawing the picture on a
// device context.
//
// Reading: the header is read first (image/picture_header.h), so that no
// decoder ever allocates for a size the picture could not have. A BMP whose
// rows are 24 bits as they stand is read straight into the picture's
// buffer; everything else goes through the Windows Imaging Component, its
// rows copied into the picture's buffer with no full-size copy of our own.
// The OLE picture decoder stays behind both for files the imaging component
// does not know.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <wincodec.h>

#include "image/wic_source_transform_win.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "app/scoped_win.h"
#include "image/bmp_file.h"
#include "image/picture_file_win.h"
#include "image/jpeg_dc.h"
#include "image/picture_header.h"
#include "image/preview_frame.h"
#include "image/pixel_memory.h"

namespace {

struct PixelBlockDeleter {
  void operator()(uint8_t* block) const { FreePixels(block); }
};
using PixelBlock = std::unique_ptr<uint8_t, PixelBlockDeleter>;

int WriteToFile(void* sink, const void* bytes, uint32_t count) {
  DWORD written = 0;
  return WriteFile(static_cast<HANDLE>(sink), bytes, count, &written, nullptr) && written == count;
}

int ReadAt(void* file, uint64_t offset, void* buffer, uint32_t count) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  return ReadFile(static_cast<HANDLE>(file), buffer, count, &read, &at) && read == count;
}

// The path as the decoders take it: at most 259 characters, in a writable
// buffer. A longer path is refused rather than cut, which could name
// another file.
bool CopyPath(const wchar_t* path, wchar_t (&buffer)[MAX_PATH]) {
  if (path == nullptr) return false;
  const size_t length = std::wcslen(path);
  if (length == 0 || length >= MAX_PATH) return false;
  std::wmemcpy(buffer, path, length + 1);
  return true;
}

// The file opened for reading and its header read. False for a file that
// cannot be opened or whose header is refused.
struct OpenedPicture {
  ScopedFile file;
  uint64_t size = 0;
  HeaderVerdict verdict = HeaderVerdict::kUnknown;
  PictureHeader header;
};

bool OpenPicture(const wchar_t* path, OpenedPicture* opened) {
  opened->file.Reset(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!opened->file) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(opened->file.Get(), &size)) return false;
  opened->size = static_cast<uint64_t>(size.QuadPart);
  opened->verdict = ReadPictureHeader(ReadAt, opened->file.Get(), opened->size, &opened->header);
  return opened->verdict != HeaderVerdict::kRefused;
}

PixelBlock AllocateFor(uint32_t width, uint32_t height) {
  uint32_t bytes = 0;
  if (!ImageBufferSize(width, height, &bytes)) return nullptr;
  return PixelBlock(AllocatePixels(bytes));
}

void ZeroRowPadding(uint8_t* block, uint32_t width, uint32_t height) {
  const uint32_t stride = ImageStride(width);
  const uint32_t used = width * 3;
  if (used == stride) return;
  for (uint32_t y = 0; y < height; ++y) std::memset(block + static_cast<size_t>(y) * stride + used, 0, stride - used);
}

// The rows of a plain 24-bit BMP are the picture's own rows: one read puts
// them in place; a top-down file's rows are then turned over.
int LoadPlainBmp(CImage& image, HANDLE file, const PictureHeader& header) {
  const uint32_t width = header.width, height = header.height;
  PixelBlock block = AllocateFor(width, height);
  if (block == nullptr) return 0;
  const uint32_t stride = ImageStride(width);
  if (!ReadAt(file, header.dataOffset, block.get(), stride * height)) return 0;
  if (header.topDown) {
    std::unique_ptr<uint8_t[]> spare(new (std::nothrow) uint8_t[stride]);
    if (spare == nullptr) return 0;
    for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = block.get() + static_cast<size_t>(top) * stride;
      uint8_t* b = block.get() + static_cast<size_t>(bottom) * stride;
      std::memcpy(spare.get(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, spare.get(), stride);
    }
  }
  ZeroRowPadding(block.get(), width, height);
  image.AdoptPixels(width, height, block.release());
  return 1;
}

ScopedCom<IWICImagingFactory> CreateImagingFactory() {
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory)))) {
    return ScopedCom<IWICImagingFactory>();
  }
  return ScopedCom<IWICImagingFactory>(factory);
}

// Copies width x height pixels of source, top row first, into the bottom-up
// 24-bit block. The source is converted to blue-green-red by the imaging
// component where it can do so directly, else through 32-bit rows of ours.
bool CopyRowsBottomUp(IWICImagingFactory* factory, IWICBitmapSource* source, uint32_t width, uint32_t height,
                      uint8_t* block) {
  const uint32_t stride = ImageStride(width);
  WICPixelFormatGUID format = {};
  if (SUCCEEDED(source->GetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
    for (uint32_t y = 0; y < height; ++y) {
      const WICRect row = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
      if (FAILED(source->CopyPixels(&row, stride, stride, block + static_cast<size_t>(height - 1 - y) * stride))) {
        return false;
      }
    }
    return true;
  }
  ScopedCom<IWICFormatConverter> converter;
  {
    IWICFormatConverter* made = nullptr;
    if (FAILED(factory->CreateFormatConverter(&made))) return false;
    converter.Reset(made);
  }
  if (SUCCEEDED(converter.Get()->Initialize(source, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr,
                                            0.0, WICBitmapPaletteTypeCustom))) {
    for (uint32_t y = 0; y < height; ++y) {
      const WICRect row = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
      if (FAILED(converter.Get()->CopyPixels(&row, stride, stride, block + static_cast<size_t>(height - 1 - y) * stride))) {
        return false;
      }
    }
    return true;
  }
  {
    IWICFormatConverter* made = nullptr;
    if (FAILED(factory->CreateFormatConverter(&made))) return false;
    converter.Reset(made);
  }
  if (FAILED(converter.Get()->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom))) {
    return false;
  }
  if (width > UINT32_MAX / 4) return false;
  std::unique_ptr<uint8_t[]> wide(new (std::nothrow) uint8_t[static_cast<size_t>(width) * 4]);
  if (wide == nullptr) return false;
  for (uint32_t y = 0; y < height; ++y) {
    const WICRect row = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
    if (FAILED(converter.Get()->CopyPixels(&row, width * 4, width * 4, wide.get()))) return false;
    uint8_t* out = block + static_cast<size_t>(height - 1 - y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      out[3 * x] = wide[4 * x];
      out[3 * x + 1] = wide[4 * x + 1];
      out[3 * x + 2] = wide[4 * x + 2];
    }
  }
  return true;
}

// The first frame of the file through the imaging component.
struct DecodedFrame {
  ScopedCom<IWICImagingFactory> factory;
  ScopedCom<IWICBitmapDecoder> decoder;
  ScopedCom<IWICBitmapFrameDecode> frame;
  uint32_t width = 0;
  uint32_t height = 0;
};

bool DecodeFirstFrame(const wchar_t* path, DecodedFrame* decoded) {
  decoded->factory = CreateImagingFactory();
  if (!decoded->factory) return false;
  IWICBitmapDecoder* decoder = nullptr;
  if (FAILED(decoded->factory.Get()->CreateDecoderFromFilename(path, nullptr, GENERIC_READ,
                                                               WICDecodeMetadataCacheOnDemand, &decoder))) {
    return false;
  }
  decoded->decoder.Reset(decoder);
  IWICBitmapFrameDecode* frame = nullptr;
  if (FAILED(decoder->GetFrame(0, &frame))) return false;
  decoded->frame.Reset(frame);
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0) return false;
  decoded->width = width;
  decoded->height = height;
  return true;
}

enum class WicResult { kLoaded, kRefused, kNotDecoded };

WicResult LoadThroughWic(CImage& image, const wchar_t* path, const PictureHeader& header) {
  // The picture's buffer comes first: a decoder that keeps a whole copy of
  // its own allocates it while opening the file.
  PixelBlock block = AllocateFor(header.width, header.height);
  if (block == nullptr) return WicResult::kRefused;
  DecodedFrame decoded;
  if (!DecodeFirstFrame(path, &decoded)) return WicResult::kNotDecoded;
  if (decoded.width != header.width || decoded.height != header.height) {
    block.reset();
    block = AllocateFor(decoded.width, decoded.height);
    if (block == nullptr) return WicResult::kRefused;
  }
  if (!CopyRowsBottomUp(decoded.factory.Get(), decoded.frame.Get(), decoded.width, decoded.height, block.get())) {
    return WicResult::kNotDecoded;
  }
  ZeroRowPadding(block.get(), decoded.width, decoded.height);
  image.AdoptPixels(decoded.width, decoded.height, block.release());
  return WicResult::kLoaded;
}

// The OLE picture decoder, and the system's bitmap loader behind it, for
// files the imaging component does not decode.
int LoadThroughOle(CImage& image, wchar_t* path) {
  ScopedCom<IPicture> picture;
  ScopedBitmap plainBitmap;
  HBITMAP bitmap = nullptr;
  {
    IPicture* decoded = nullptr;
    if (OleLoadPicturePath(path, nullptr, 0, 0, IID_IPicture, reinterpret_cast<void**>(&decoded)) == S_OK &&
        decoded != nullptr) {
      picture.Reset(decoded);
      OLE_HANDLE handle = 0;
      if (SUCCEEDED(picture.Get()->get_Handle(&handle))) {
        bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
      }
    }
  }
  if (bitmap == nullptr) {
    plainBitmap.Reset(static_cast<HBITMAP>(
        LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
    if (!plainBitmap) return 0;
    bitmap = plainBitmap.Get();
  }

  BITMAP description = {};
  if (GetObjectW(bitmap, sizeof(description), &description) == 0) return 0;
  if (description.bmWidth <= 0 || description.bmHeight == 0) return 0;
  const uint32_t newWidth = static_cast<uint32_t>(description.bmWidth);
  const uint32_t newHeight =
      static_cast<uint32_t>(description.bmHeight < 0 ? -static_cast<int64_t>(description.bmHeight)
                                                     : description.bmHeight);
  uint32_t size = 0;
  if (!ImageBufferSize(newWidth, newHeight, &size)) return 0;
  PixelBlock block(AllocatePixels(size));
  if (block == nullptr) return 0;

  // Converted before the picture takes the block: a conversion that fails
  // (no display context, no memory for the system's work) leaves the
  // picture as it was instead of showing an undefined buffer.
  BITMAPINFOHEADER bitmapHeader = BottomUp24BitHeader(newWidth, newHeight, size);
  ScopedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display || GetDIBits(display.Get(), bitmap, 0, newHeight, block.get(),
                            reinterpret_cast<BITMAPINFO*>(&bitmapHeader), DIB_RGB_COLORS) != static_cast<int>(newHeight)) {
    return 0;
  }
  image.AdoptPixels(newWidth, newHeight, block.release());
  return 1;
}


// The reduced picture's sides: the picture fitted into maxWidth x
// maxHeight, never enlarged, at least 1 x 1.
void ReducedSize(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t* reducedWidth,
                 uint32_t* reducedHeight) {
  if (width <= maxWidth && height <= maxHeight) {
    *reducedWidth = width;
    *reducedHeight = height;
    return;
  }
  // The smaller of the two ratios maxWidth / width and maxHeight / height.
  const bool widthBinds = static_cast<uint64_t>(maxWidth) * height <= static_cast<uint64_t>(maxHeight) * width;
  if (widthBinds) {
    *reducedWidth = maxWidth;
    *reducedHeight = static_cast<uint32_t>(static_cast<uint64_t>(height) * maxWidth / width);
  } else {
    *reducedHeight = maxHeight;
    *reducedWidth = static_cast<uint32_t>(static_cast<uint64_t>(width) * maxHeight / height);
  }
  if (*reducedWidth == 0) *reducedWidth = 1;
  if (*reducedHeight == 0) *reducedHeight = 1;
}

// Nearest pixels of a plain 24-bit BMP, reading only the rows shown.
int LoadReducedPlainBmp(CImage& image, HANDLE file, const PictureHeader& header, uint32_t reducedWidth,
                        uint32_t reducedHeight) {
  const uint32_t width = header.width, height = header.height;
  PixelBlock block = AllocateFor(reducedWidth, reducedHeight);
  if (block == nullptr) return 0;
  const uint32_t stride = ImageStride(width);
  const uint32_t reducedStride = ImageStride(reducedWidth);
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[stride]);
  if (row == nullptr) return 0;
  for (uint32_t y = 0; y < reducedHeight; ++y) {
    const uint32_t fromTop = static_cast<uint32_t>(static_cast<uint64_t>(y) * height / reducedHeight);
    const uint32_t fileRow = header.topDown ? fromTop : height - 1 - fromTop;
    if (!ReadAt(file, header.dataOffset + static_cast<uint64_t>(fileRow) * stride, row.get(), stride)) return 0;
    uint8_t* out = block.get() + static_cast<size_t>(reducedHeight - 1 - y) * reducedStride;
    for (uint32_t x = 0; x < reducedWidth; ++x) {
      const uint8_t* in = row.get() + 3 * static_cast<size_t>(static_cast<uint64_t>(x) * width / reducedWidth);
      out[3 * x] = in[0];
      out[3 * x + 1] = in[1];
      out[3 * x + 2] = in[2];
    }
  }
  ZeroRowPadding(block.get(), reducedWidth, reducedHeight);
  image.AdoptPixels(reducedWidth, reducedHeight, block.release());
  return 1;
}

// A smaller source than the whole frame where the decoder offers one: its
// own scaled decoding (JPEG decoders reduce by 2, 4 or 8 while decoding),
// or an embedded thumbnail of the picture's proportions. Null when neither
// is there.
ScopedCom<IWICBitmapSource> SmallerSource(const DecodedFrame& decoded, uint32_t reducedWidth, uint32_t reducedHeight) {
  IWICBitmapSourceTransform* transform = nullptr;
  if (SUCCEEDED(decoded.frame.Get()->QueryInterface(__uuidof(IWICBitmapSourceTransform),
                                                     reinterpret_cast<void**>(&transform)))) {
    ScopedCom<IWICBitmapSourceTransform> owned(transform);
    UINT width = reducedWidth, height = reducedHeight;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(transform->GetClosestSize(&width, &height)) && width >= reducedWidth &&
        height >= reducedHeight && width < decoded.width &&
        SUCCEEDED(transform->GetClosestPixelFormat(&format))) {
      ScopedCom<IWICComponentInfo> info;
      IWICComponentInfo* found = nullptr;
      ScopedCom<IWICPixelFormatInfo> formatInfo;
      UINT bits = 0;
      if (SUCCEEDED(decoded.factory.Get()->CreateComponentInfo(format, &found))) {
        info.Reset(found);
        IWICPixelFormatInfo* pixelInfo = nullptr;
        if (SUCCEEDED(found->QueryInterface(IID_IWICPixelFormatInfo, reinterpret_cast<void**>(&pixelInfo)))) {
          formatInfo.Reset(pixelInfo);
          pixelInfo->GetBitsPerPixel(&bits);
        }
      }
      const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
      if (bits != 0 && stride * height <= 64u << 20) {
        IWICBitmap* bitmap = nullptr;
        if (SUCCEEDED(decoded.factory.Get()->CreateBitmap(width, height, format, WICBitmapCacheOnLoad, &bitmap))) {
          ScopedCom<IWICBitmap> owner(bitmap);
          IWICBitmapLock* lock = nullptr;
          const WICRect all = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
          bool copied = false;
          if (SUCCEEDED(bitmap->Lock(&all, WICBitmapLockWrite, &lock))) {
            ScopedCom<IWICBitmapLock> locked(lock);
            UINT lockStride = 0, lockSize = 0;
            BYTE* data = nullptr;
            copied = SUCCEEDED(lock->GetStride(&lockStride)) && SUCCEEDED(lock->GetDataPointer(&lockSize, &data)) &&
                     SUCCEEDED(transform->CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0,
                                                     lockStride, lockSize, data));
          }
          if (copied) return ScopedCom<IWICBitmapSource>(owner.Release());
        }
      }
    }
  }
  IWICBitmapSource* thumbnail = nullptr;
  if (SUCCEEDED(decoded.frame.Get()->GetThumbnail(&thumbnail))) {
    ScopedCom<IWICBitmapSource> owned(thumbnail);
    UINT width = 0, height = 0;
    // Thumbnails are often letterboxed to a fixed shape: only one of the
    // picture's own proportions (within 2 %) stands for it.
    if (SUCCEEDED(thumbnail->GetSize(&width, &height)) && width >= reducedWidth / 2 && height >= reducedHeight / 2 &&
        width > 0 && height > 0) {
      const double ratio = (static_cast<double>(width) / height) / (static_cast<double>(decoded.width) / decoded.height);
      if (ratio > 0.98 && ratio < 1.02) return owned;
    }
  }
  return ScopedCom<IWICBitmapSource>();
}

// A JPEG read from its DC coefficients alone, at an eighth of its size,
// when that is still at least the reduced size: a small fraction of a
// full decode, which the imaging component would make of the whole page.
int LoadReducedJpeg(CImage& image, HANDLE file, uint64_t fileSize, uint32_t reducedWidth, uint32_t reducedHeight,
                    uint32_t* fullWidth, uint32_t* fullHeight) {
  constexpr uint64_t kLargestFile = 256u << 20;
  if (fileSize == 0 || fileSize > kLargestFile) return 0;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(fileSize)]);
  if (data == nullptr || !ReadAt(file, 0, data.get(), static_cast<uint32_t>(fileSize))) return 0;
  CImage eighth;
  uint32_t width = 0, height = 0;
  if (!DecodeJpegDc(data.get(), static_cast<size_t>(fileSize), eighth, &width, &height)) return 0;
  if (eighth.width < reducedWidth || eighth.height < reducedHeight) return 0;
  if (!SampleNearest(eighth, reducedWidth, reducedHeight, image)) return 0;
  *fullWidth = width;
  *fullHeight = height;
  return 1;
}

int LoadReducedThroughWic(CImage& image, const wchar_t* path, uint32_t maxWidth, uint32_t maxHeight,
                          uint32_t* fullWidth, uint32_t* fullHeight) {
  DecodedFrame decoded;
  if (!DecodeFirstFrame(path, &decoded)) return 0;
  uint32_t bytes = 0;
  if (!ImageBufferSize(decoded.width, decoded.height, &bytes)) return 0;
  uint32_t reducedWidth = 0, reducedHeight = 0;
  ReducedSize(decoded.width, decoded.height, maxWidth, maxHeight, &reducedWidth, &reducedHeight);
  ScopedCom<IWICBitmapSource> source = SmallerSource(decoded, reducedWidth, reducedHeight);
  if (!source) {
    decoded.frame.Get()->AddRef();
    source.Reset(decoded.frame.Get());
  }
  ScopedCom<IWICBitmapScaler> scaler;
  {
    IWICBitmapScaler* made = nullptr;
    if (FAILED(decoded.factory.Get()->CreateBitmapScaler(&made))) return 0;
    scaler.Reset(made);
  }
  if (FAILED(scaler.Get()->Initialize(source.Get(), reducedWidth, reducedHeight,
                                      WICBitmapInterpolationModeNearestNeighbor))) {
    return 0;
  }
  PixelBlock block = AllocateFor(reducedWidth, reducedHeight);
  if (block == nullptr) return 0;
  if (!CopyRowsBottomUp(decoded.factory.Get(), scaler.Get(), reducedWidth, reducedHeight, block.get())) return 0;
  ZeroRowPadding(block.get(), reducedWidth, reducedHeight);
  image.AdoptPixels(reducedWidth, reducedHeight, block.release());
  *fullWidth = decoded.width;
  *fullHeight = decoded.height;
  return 1;
}

}  // namespace

BITMAPINFOHEADER BottomUp24BitHeader(uint32_t width, uint32_t height, uint32_t imageSize) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = static_cast<LONG>(width);
  header.biHeight = static_cast<LONG>(height);
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = imageSize;
  return header;
}

namespace {

// The picture of the file, and the resolution its header states.
int LoadPicture(CImage& image, const wchar_t* path, uint32_t* dotsPerMetre) {
  wchar_t pathBuffer[MAX_PATH];
  if (!CopyPath(path, pathBuffer)) return 0;
  OpenedPicture opened;
  if (!OpenPicture(pathBuffer, &opened)) return 0;
  if (opened.verdict == HeaderVerdict::kUnknown) {
    opened.file.Reset();
    return LoadThroughOle(image, pathBuffer);
  }
  *dotsPerMetre = opened.header.dotsPerMetre;
  if (IsPlain24BitBmp(opened.header)) return LoadPlainBmp(image, opened.file.Get(), opened.header);
  opened.file.Reset();
  switch (LoadThroughWic(image, pathBuffer, opened.header)) {
    case WicResult::kLoaded:
      return 1;
    case WicResult::kRefused:
      return 0;
    case WicResult::kNotDecoded:
      break;
  }
  return LoadThroughOle(image, pathBuffer);
}

}  // namespace

int Load(CImage& image, const wchar_t* path) {
  uint32_t dotsPerMetre = 0;
  if (!LoadPicture(image, path, &dotsPerMetre)) return 0;
  image.fileDotsPerMetre = dotsPerMetre;
  image.fileLongSide = std::max(image.width, image.height);
  return 1;
}

int SaveBmp(const CImage& image, const wchar_t* path, const PixelRect& rect) {
  if (!BmpRectInPicture(image, rect)) return 0;
  ScopedFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return 0;
  return WriteBmp(image, rect, WriteToFile, file.Get());
}

void Draw(const CImage& image, HDC dc, int x, int y) {
  DrawStretched(image, dc, x, y, static_cast<int>(image.width * image.scale),
                static_cast<int>(image.height * image.scale));
}

void DrawStretched(const CImage& image, HDC dc, int x, int y, int width, int height) {
  if (image.pixels == nullptr) return;
  BITMAPINFOHEADER header = BottomUp24BitHeader(image.width, image.height, ImageStride(image.width) * image.height);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, width, height, 0, 0, static_cast<int>(image.width), static_cast<int>(image.height),
                image.pixels, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
}

int LoadReduced(CImage& image, const wchar_t* path, uint32_t maxWidth, uint32_t maxHeight, uint32_t* fullWidth,
                uint32_t* fullHeight) {
  if (maxWidth == 0 || maxHeight == 0) return 0;
  wchar_t pathBuffer[MAX_PATH];
  if (!CopyPath(path, pathBuffer)) return 0;
  OpenedPicture opened;
  if (!OpenPicture(pathBuffer, &opened)) return 0;
  const PictureHeader& header = opened.header;
  if (opened.verdict == HeaderVerdict::kOk) {
    uint32_t reducedWidth = 0, reducedHeight = 0;
    ReducedSize(header.width, header.height, maxWidth, maxHeight, &reducedWidth, &reducedHeight);
    if (IsPlain24BitBmp(header)) {
      if (!LoadReducedPlainBmp(image, opened.file.Get(), header, reducedWidth, reducedHeight)) return 0;
      *fullWidth = header.width;
      *fullHeight = header.height;
      return 1;
    }
    if (header.format == PictureFormat::kJpeg &&
        LoadReducedJpeg(image, opened.file.Get(), opened.size, reducedWidth, reducedHeight, fullWidth, fullHeight)) {
      return 1;
    }
    opened.file.Reset();
    if (LoadReducedThroughWic(image, pathBuffer, maxWidth, maxHeight, fullWidth, fullHeight)) return 1;
  }
  opened.file.Reset();
  // What neither reduces is read whole, as opening it would.
  if (!Load(image, pathBuffer)) return 0;
  *fullWidth = image.width;
  *fullHeight = image.height;
  return 1;
}
