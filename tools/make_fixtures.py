#!/usr/bin/python3
"""Writes the small picture files of tests/fixtures. The tests compute the
same patterns, so the expected pixels never live in two places by hand."""
import os
import struct
import subprocess
import sys
import zlib
from PIL import Image


def pattern(x, y):
    """The 7 x 5 test pattern: every pixel differs, none is grey."""
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 53 + 20) & 255, ((x * 17) ^ (y * 29)) & 255)


def gradient(x, y):
    """A smooth picture, kind to JPEG: red across, green down."""
    return (x * 4, y * 8, 128)


def main(out):
    os.makedirs(out, exist_ok=True)
    img = Image.new("RGB", (7, 5))
    img.putdata([pattern(x, y) for y in range(5) for x in range(7)])
    img.save(os.path.join(out, "pattern24.bmp"))
    img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE) \
        .save(os.path.join(out, "pattern8.bmp"))
    img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE) \
        .save(os.path.join(out, "pattern.gif"))

    grad = Image.new("RGB", (64, 32))
    grad.putdata([gradient(x, y) for y in range(32) for x in range(64)])
    grad.save(os.path.join(out, "gradient.jpg"), quality=95, subsampling=0)
    data = open(os.path.join(out, "gradient.jpg"), "rb").read()
    # Cut inside the entropy-coded data: headers intact, the picture not.
    open(os.path.join(out, "truncated.jpg"), "wb").write(data[: len(data) * 2 // 3])

    with open(os.path.join(out, "not-a-picture.bmp"), "w") as f:
        f.write("This is a text file that calls itself a bitmap.\n")
    open(os.path.join(out, "empty.jpg"), "wb").close()


def photo(x, y):
    """A 40 x 24 picture with smooth areas and sharp edges, kind enough to
    JPEG that decoders agree within their rounding."""
    r = 40 + x * 4
    g = 200 - y * 6
    b = 60 if (x // 10 + y // 8) % 2 == 0 else 190
    return (r, g, b)


def write_ppm(path, img):
    """The pixels an independent decoder (PIL) reads from a fixture, as a
    binary PPM, for the tests to compare with."""
    rgb = img.convert("RGB")
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % rgb.size)
        f.write(rgb.tobytes())


def write_png16(path, width, height, pixel):
    """A 16-bit RGB PNG, which PIL does not write itself."""
    raw = b"".join(b"\0" + b"".join(struct.pack(">HHH", *pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def write_top_down_bmp(path, img):
    """A 24-bit BMP stored top row first (negative height)."""
    width, height = img.size
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in range(height):
        row = b"".join(bytes((b, g, r)) for r, g, b in (img.getpixel((x, y)) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows)


def write_short_bitfield_bmp(path):
    """A 64 x 64 32-bit bit-field BMP whose pixel data stops after 10 rows."""
    masks = struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)
    header = struct.pack("<IiiHHIIiiII", 40, 64, 64, 1, 32, 3, 64 * 64 * 4, 2835, 2835, 0, 0)
    rows = bytes(range(256)) * 10
    offset = 14 + 40 + len(masks)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + 64 * 64 * 4, 0, 0, offset) + header + masks + rows)


def with_frame_size(jpeg, width, height):
    """The JPEG with its frame header claiming another size."""
    data = bytearray(jpeg)
    at = 2
    while True:
        marker = data[at + 1]
        length = data[at + 2] << 8 | data[at + 3]
        if marker in (0xC0, 0xC1, 0xC2):
            struct.pack_into(">HH", data, at + 5, height, width)
            return bytes(data)
        at += 2 + length


def formats(out):
    """One picture in every format and kind the program opens, each with the
    PPM of what PIL decodes from it; and files that must be refused. The
    JPEGs keep full colour resolution: decoders restore halved colour
    planes by different filters, which differ widely at sharp edges."""
    os.makedirs(out, exist_ok=True)
    img = Image.new("RGB", (40, 24))
    img.putdata([photo(x, y) for y in range(24) for x in range(40)])

    def save(name, image, **options):
        path = os.path.join(out, name)
        image.save(path, **options)
        write_ppm(path + ".ppm", Image.open(path))

    save("bmp24.bmp", img)
    save("bmp8.bmp", img.quantize(colors=256, dither=Image.Dither.NONE))
    write_top_down_bmp(os.path.join(out, "bmp24-top-down.bmp"), img)
    write_ppm(os.path.join(out, "bmp24-top-down.bmp.ppm"), img)
    save("gif.gif", img.quantize(colors=256, dither=Image.Dither.NONE))
    save("jpeg-baseline.jpg", img, quality=92, subsampling=0)
    save("jpeg-progressive.jpg", img, quality=92, subsampling=0, progressive=True)
    save("jpeg-grey.jpg", img.convert("L"), quality=92)
    # No black ink: decoders turn CMYK into RGB by different formulas, which
    # agree where K is 0.
    cmyk = Image.merge("CMYK", [c.point(lambda v: 255 - v) for c in img.split()] + [Image.new("L", img.size, 0)])
    save("jpeg-cmyk.jpg", cmyk, quality=92, subsampling=0)
    # Halved colour planes and restart markers, for the eighth-size preview
    # decoder (compared there with block means, not pixel by pixel).
    save("jpeg-420.jpg", img, quality=90)
    ppm = os.path.join(out, "photo.ppm")
    write_ppm(ppm, img)
    restart = os.path.join(out, "jpeg-restart.jpg")
    subprocess.run(["cjpeg", "-quality", "90", "-sample", "2x2", "-restart", "1B", "-outfile", restart, ppm],
                   check=True)
    os.remove(ppm)
    write_ppm(restart + ".ppm", Image.open(restart))
    # A larger smooth picture: its preview comes from the eighth-size decode.
    large = Image.new("RGB", (400, 240))
    large.putdata([(x * 255 // 399, y * 255 // 239, 128) for y in range(240) for x in range(400)])
    large.save(os.path.join(out, "jpeg-large.jpg"), quality=90)
    save("png-rgb.png", img)
    rgba = img.copy()
    rgba.putalpha(Image.linear_gradient("L").resize(img.size))
    save("png-rgba.png", rgba)
    save("png-palette.png", img.quantize(colors=256, dither=Image.Dither.NONE))
    write_png16(os.path.join(out, "png-16bit.png"), 40, 24,
                lambda x, y: tuple(v * 257 + (x * 7 % 200) for v in photo(x, y)))
    write_ppm(os.path.join(out, "png-16bit.png.ppm"), Image.open(os.path.join(out, "png-16bit.png")))
    save("tiff-plain.tif", img)
    save("tiff-lzw.tif", img, compression="tiff_lzw")
    second = Image.new("RGB", (16, 16), (255, 0, 255))
    img.save(os.path.join(out, "tiff-pages.tif"), save_all=True, append_images=[second])
    write_ppm(os.path.join(out, "tiff-pages.tif.ppm"), img)

    write_short_bitfield_bmp(os.path.join(out, "refused-short-bitfields.bmp"))
    small = open(os.path.join(out, "jpeg-baseline.jpg"), "rb").read()
    with open(os.path.join(out, "refused-65500.jpg"), "wb") as f:
        f.write(with_frame_size(small, 65500, 65500))
    # 20000 x 20000 over 40 x 24 pixels of data: far too short to hold them.
    with open(os.path.join(out, "refused-20000.jpg"), "wb") as f:
        f.write(with_frame_size(small, 20000, 20000))


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures"
    main(folder)
    formats(os.path.join(folder, "formats"))
