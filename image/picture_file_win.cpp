// Reading picture files through the platform's decoder, writing BMP files
// and drawing the picture on a device context.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cwchar>

#include "app/scoped_win.h"
#include "image/bmp_file.h"
#include "image/picture_file_win.h"
#include "image/pixel_memory.h"

namespace {

int WriteToFile(void* sink, const void* bytes, uint32_t count) {
  DWORD written = 0;
  return WriteFile(static_cast<HANDLE>(sink), bytes, count, &written, nullptr) && written == count;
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

int Load(CImage& image, const wchar_t* path) {
  // The decoder takes a writable path of at most 259 characters. A longer
  // path is refused rather than cut, which could name another file.
  wchar_t pathBuffer[MAX_PATH];
  if (path == nullptr) return 0;
  const size_t length = std::wcslen(path);
  if (length >= MAX_PATH) return 0;
  std::wmemcpy(pathBuffer, path, length + 1);

  ScopedCom<IPicture> picture;
  ScopedBitmap plainBitmap;
  HBITMAP bitmap = nullptr;
  {
    IPicture* decoded = nullptr;
    if (OleLoadPicturePath(pathBuffer, nullptr, 0, 0, IID_IPicture,
                           reinterpret_cast<void**>(&decoded)) == S_OK &&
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
        LoadImageW(nullptr, pathBuffer, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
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
  uint8_t* block = AllocatePixels(size);
  if (block == nullptr) return 0;

  // Converted before the picture takes the block: a conversion that fails
  // (no display context, no memory for the system's work) leaves the
  // picture as it was instead of showing an undefined buffer.
  BITMAPINFOHEADER header = BottomUp24BitHeader(newWidth, newHeight, size);
  ScopedDc display(CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  if (!display || GetDIBits(display.Get(), bitmap, 0, newHeight, block, reinterpret_cast<BITMAPINFO*>(&header),
                            DIB_RGB_COLORS) == 0) {
    FreePixels(block);
    return 0;
  }
  image.AdoptPixels(newWidth, newHeight, block);
  return 1;
}

int SaveBmp(const CImage& image, const wchar_t* path, const PixelRect& rect) {
  if (!BmpRectInPicture(image, rect)) return 0;
  ScopedFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return 0;
  return WriteBmp(image, rect, WriteToFile, file.Get());
}

void Draw(const CImage& image, HDC dc, int x, int y) {
  if (image.pixels == nullptr) return;
  const uint32_t width = image.width, height = image.height;
  BITMAPINFOHEADER header = BottomUp24BitHeader(width, height, ImageStride(width) * height);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, static_cast<int>(width * image.scale), static_cast<int>(height * image.scale), 0, 0,
                static_cast<int>(width), static_cast<int>(height), image.pixels,
                reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
}
