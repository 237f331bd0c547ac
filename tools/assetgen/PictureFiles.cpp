/*
 * Encodes finished pictures as PNG, JPEG, GIF, BMP, TGA and CUR files. Formats that keep full
 * alpha read straight colours pixel by pixel, while those without it, and TGA, take the
 * premultiplied rows, which amount to the picture over black. BMP goes through a 16-bit conversion
 * that reserves a key colour for transparent pixels. Failures the writers detect end in one
 * exception that names the path.
 */
#include "tools/assetgen/PictureFiles.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/BmpFile.h"
#include "canvas/TgaFile.h"
#include "platform/ByteWriter.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& path, const char* what) {
  throw std::runtime_error(std::string("cannot write ") + path.string() + ": " + what);
}

// Holds an open output file so that it is closed on every exit by return or exception. Close is
// called explicitly on success, because the destructor has no way to report an error.
class File {
 public:
  explicit File(const fs::path& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
    if (f_ == nullptr) Fail(path, "open failed");
  }
  ~File() {
    if (f_ != nullptr) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* get() const { return f_; }
  void Close() {
    const int rc = std::fclose(f_);
    // Cleared before the check, so that the destructor does not close the handle a second time
    // when Fail throws.
    f_ = nullptr;
    if (rc != 0) Fail(path_, "close failed");
  }

 private:
  fs::path path_;
  std::FILE* f_;
};

std::vector<uint8_t> OpaqueRgb(const Picture& p) {
  std::vector<uint8_t> rgb(size_t(p.width()) * p.height() * 3);
  size_t i = 0;
  for (int y = 0; y < p.height(); ++y) {
    const uint32_t* row = p.Row(y);
    for (int x = 0; x < p.width(); ++x) {
      // Premultiplied colour is the colour composited over black.
      rgb[i++] = uint8_t(row[x] >> 16);
      rgb[i++] = uint8_t(row[x] >> 8);
      rgb[i++] = uint8_t(row[x]);
    }
  }
  return rgb;
}

// Drops the low bits of each channel to fit 5, 6 and 5 bits: (255, 0, 255) becomes 31, 0, 31,
// which is 0xF81F.
constexpr uint16_t To565(int r, int g, int b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

struct KeyRange {
  uint16_t key;
  int dr, dg, db;  // tolerance in 565 steps
};

// The default key has no tolerance, so only an exact match counts as the key; the other two also
// take in neighbouring colours.
KeyRange RangeOf(BmpKey key) {
  switch (key) {
    case BmpKey::Emotion: return {0x0313, 2, 5, 2};
    case BmpKey::GameEmotion: return {0x619C, 2, 5, 2};
    default: return {0xF81F, 0, 0, 0};
  }
}

// Compares channel by channel, since a difference between packed values would mix red, green and
// blue. A colour is in range only if all three channels are.
bool InRange(uint16_t c, const KeyRange& k) {
  const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
  const int kr = k.key >> 11, kg = (k.key >> 5) & 63, kb = k.key & 31;
  return std::abs(r - kr) <= k.dr && std::abs(g - kg) <= k.dg && std::abs(b - kb) <= k.db;
}

}  // namespace

// Turns a straight colour into a 16-bit pixel in which the key value means transparent. Visible
// colours that would land in the key's range are nudged out of it, or they would show as holes.
uint16_t BmpPixel565(Rgba c, BmpKey key) {
  if (key == BmpKey::Opaque) return To565(c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255);
  const KeyRange range = RangeOf(key);
  // A keyed pixel is either there or not, so alpha is cut at half: 127 becomes the key and 128
  // keeps its full colour, without blending.
  if (c.a < 128) return range.key;
  uint16_t v = To565(c.r, c.g, c.b);
  if (InRange(v, range)) {
    // Step green out of the key's range, keeping red and blue.
    const int kg = (range.key >> 5) & 63;
    const int g = (v >> 5) & 63;
    // Green moves to the first step outside the range, on the side where it already lies. For key
    // 0x0313, whose green is 24 with a tolerance of 5, a green of 26 becomes 30 and one of 20
    // becomes 18.
    const int ng = g >= kg ? std::min(63, kg + range.dg + 1) : std::max(0, kg - range.dg - 1);
    v = uint16_t((v & ~(63 << 5)) | ng << 5);
    if (InRange(v, range)) v ^= 0x0800;  // green could not leave: move red instead
  }
  // A rotated keyed picture turns pure black into holes as well.
  if (key == BmpKey::Magenta && v == 0) v = 0x0841;
  return v;
}

void WritePngFile(const Picture& picture, const fs::path& path, int level) {
  File file(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    Fail(path, "libpng");
  }
  // PNG stores straight alpha, so the pixels are read through At. Both buffers are built before
  // setjmp, because a jump back past a vector made later would skip its destructor.
  std::vector<uint8_t> rgba(size_t(picture.width()) * picture.height() * 4);
  size_t i = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Rgba c = picture.At(x, y);
      rgba[i++] = c.r;
      rgba[i++] = c.g;
      rgba[i++] = c.b;
      rgba[i++] = c.a;
    }
  std::vector<png_bytep> rows(picture.height());
  // The row pointers refer into rgba, which must not be resized until the image is written.
  for (int y = 0; y < picture.height(); ++y) rows[y] = rgba.data() + size_t(y) * picture.width() * 4;
  // libpng reports errors by jumping back to this point, where the second return is nonzero; the
  // structures are then freed before the exception leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Fail(path, "libpng");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, picture.width(), picture.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The level has to be set before any image data is compressed.
  png_set_compression_level(png, level);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  file.Close();
}

void WriteJpegFile(const Picture& picture, const fs::path& path, int quality) {
  File file(path);
  std::vector<uint8_t> rgb = OpaqueRgb(picture);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = JDIMENSION(picture.width());
  cinfo.image_height = JDIMENSION(picture.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. They also reset the
  // quality, so the wanted quality comes after them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library advances next_scanline as it accepts rows, which both picks the row here and
    // ends the loop.
    JSAMPROW row = rgb.data() + size_t(cinfo.next_scanline) * picture.width() * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Finishing writes out the remaining compressed data, so it must come before the file is closed.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  file.Close();
}

void WriteGifFile(const Picture& picture, const fs::path& path) {
  const std::vector<uint8_t> rgb = OpaqueRgb(picture);
  const size_t n = size_t(picture.width()) * picture.height();
  // Popularity palette over 4-4-4 bins: the most used 256 bins, each as the
  // mean of its pixels; then every pixel takes its nearest entry.
  struct Bin {
    uint64_t count = 0, r = 0, g = 0, b = 0;
    int index = 0;
  };
  std::vector<Bin> bins(4096);
  for (int i = 0; i < 4096; ++i) bins[i].index = i;
  for (size_t i = 0; i < n; ++i) {
    // The top four bits of each channel form the bin number: (200, 100, 50) gives 12, 6, 3 and so
    // bin 0xC63.
    const int key = (rgb[3 * i] >> 4) << 8 | (rgb[3 * i + 1] >> 4) << 4 | (rgb[3 * i + 2] >> 4);
    Bin& bin = bins[key];
    ++bin.count;
    bin.r += rgb[3 * i];
    bin.g += rgb[3 * i + 1];
    bin.b += rgb[3 * i + 2];
  }
  // Equally used bins keep their numeric order, so the choice at the 256 limit, and with it the
  // file, does not vary between runs.
  std::stable_sort(bins.begin(), bins.end(), [](const Bin& a, const Bin& b) { return a.count > b.count; });
  std::array<GifColorType, 256> colours{};
  int used = 0;
  // Stopping at the first empty bin avoids a division by zero; the sort has put all empty bins
  // last.
  for (; used < 256 && bins[used].count > 0; ++used)
    colours[used] = {uint8_t(bins[used].r / bins[used].count), uint8_t(bins[used].g / bins[used].count),
                     uint8_t(bins[used].b / bins[used].count)};
  std::vector<GifPixelType> indices(n);
  for (size_t i = 0; i < n; ++i) {
    int best = 0;
    long bestDist = -1;
    // Only filled entries are compared. The rest of the table is zero and would otherwise compete
    // as black.
    for (int c = 0; c < used; ++c) {
      const long dr = long(rgb[3 * i]) - colours[c].Red, dg = long(rgb[3 * i + 1]) - colours[c].Green,
                 db = long(rgb[3 * i + 2]) - colours[c].Blue;
      // A weighted squared distance in which green counts most and red least. A bestDist of -1
      // means nothing has been compared yet, and on a tie the earlier, more used entry wins.
      const long dist = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
      if (bestDist < 0 || dist < bestDist) bestDist = dist, best = c;
    }
    indices[i] = GifPixelType(best);
  }
  int error = 0;
  // The false argument lets an existing file be overwritten.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) Fail(path, "giflib open");
  EGifSetGifVersion(gif, true);
  // A GIF colour table needs a power of two entries, so all 256 are passed even when fewer are in
  // use.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map != nullptr && EGifPutScreenDesc(gif, picture.width(), picture.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, picture.width(), picture.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < picture.height(); ++y)
    ok = EGifPutLine(gif, indices.data() + size_t(y) * picture.width(), picture.width()) == GIF_OK;
  GifFreeMapObject(map);
  // The file is closed after an error too, since that releases the handle; a failed close also
  // counts as a failed write.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (!ok) Fail(path, "giflib");
}

void WriteBmpFile(const Picture& picture, const fs::path& path, BmpKey key) {
  std::vector<uint16_t> pixels(size_t(picture.width()) * picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      pixels[size_t(y) * picture.width() + x] = BmpPixel565(picture.At(x, y), key);
  SurfaceDesc desc{};
  desc.width = picture.width();
  desc.height = picture.height();
  // The pitch is in bytes, with two for each 16-bit pixel and no padding. The descriptor only
  // points at the vector, which has to outlive the write.
  desc.pitch = picture.width() * 2;
  desc.pixels = pixels.data();
  desc.isView = 1;
  if (!WriteBmp(desc, path.c_str())) Fail(path, "BMP writer");
}

void WriteTgaFile(const Picture& picture, const fs::path& path) {
  // Colour premultiplied (composited over black), transparent pixels all zero.
  const size_t n = size_t(picture.width()) * picture.height();
  std::vector<uint16_t> pixels(n);
  std::vector<uint8_t> alpha(n);
  for (int y = 0; y < picture.height(); ++y) {
    const uint32_t* row = picture.Row(y);
    for (int x = 0; x < picture.width(); ++x) {
      const uint32_t p = row[x];
      const size_t i = size_t(y) * picture.width() + x;
      alpha[i] = uint8_t(p >> 24);
      // The colour is already scaled by alpha: white at alpha 128 is stored as 128 in each channel
      // and becomes 0x8410, with 128 in the alpha plane beside it.
      pixels[i] = alpha[i] == 0 ? 0 : To565((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
  }
  AlphaSurfaceDesc desc{};
  desc.width = picture.width();
  desc.height = picture.height();
  desc.pitch = picture.width() * 2;
  desc.pixels = pixels.data();
  desc.isView = 1;
  desc.alpha = alpha.data();
  if (!WriteTga(desc, path.c_str())) Fail(path, "TGA writer");
}

void WriteCurFile(const Picture& picture, const fs::path& path, int hotX, int hotY) {
  const int w = picture.width(), h = picture.height();
  // The directory entry has one byte for each dimension, which limits both to 256.
  if (w > 256 || h > 256 || w % 32 != 0) Fail(path, "cursor size");
  // Mask rows hold one bit per pixel, padded to four bytes: a width of 32 gives 4 bytes.
  const uint32_t maskRow = uint32_t(w / 8 + 3) & ~3u;
  // Header, colour image and mask together: a 32 by 32 cursor takes 40 + 4096 + 128 = 4264 bytes.
  const uint32_t imageBytes = 40 + uint32_t(w * h * 4) + maskRow * h;
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  // Directory: one cursor image, its hot spot in the entry.
  out.U16(0);
  out.U16(2);
  out.U16(1);
  // A size of 256 does not fit in a byte and is stored as 0, which the format reads as 256.
  out.U8(uint8_t(w & 255));
  out.U8(uint8_t(h & 255));
  out.U8(0);
  out.U8(0);
  out.U16(uint16_t(hotX));
  out.U16(uint16_t(hotY));
  out.U32(imageBytes);
  // The image data starts right after the 6-byte header and the single 16-byte entry.
  out.U32(22);
  // Bitmap header: height counts the colour image and the AND mask.
  out.U32(40);
  out.I32(w);
  out.I32(h * 2);
  out.U16(1);
  out.U16(32);
  out.U32(0);
  out.U32(uint32_t(w * h * 4) + maskRow * h);
  out.I32(0);
  out.I32(0);
  out.U32(0);
  out.U32(0);
  // Rows are stored from the bottom up, in blue, green, red, alpha order; the mask below has to
  // use the same row order to line up.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = picture.At(x, y);
      out.U8(c.b);
      out.U8(c.g);
      out.U8(c.r);
      out.U8(c.a);
    }
  // AND mask: 1 where the screen shows through.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < w; ++x)
      if (picture.At(x, y).a == 0) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    for (uint8_t b : row) out.U8(b);
  }
  // The file is opened only once all bytes are ready, so a rejected size leaves an existing file
  // untouched.
  File file(path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) Fail(path, "short write");
  file.Close();
}
