/*
 * Builds small PNG, JPEG, GIF and cursor files in memory from raw pixels, so that decoder tests
 * know what each picture must decode to. The first three go through the writing side of libpng,
 * libjpeg and giflib; the PNG and GIF writers hand their output to callbacks that append to a byte
 * vector, while libjpeg fills a buffer of its own that is copied out. Cursor files are laid out
 * field by field. Two helpers save bytes to disk and recompute a PNG chunk's checksum after a test
 * has edited it.
 */
#include "ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <map>
#include <stdexcept>

#include "platform/ByteWriter.h"

namespace {
// libpng calls this repeatedly with pieces of the file; the io pointer is the Bytes object
// registered through png_set_write_fn, which must outlive the writing.
void AppendPng(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
}  // namespace

// Takes four bytes per pixel whatever the colour type and drops what the type cannot hold: RGB
// loses alpha, and the gray types keep only the red byte as their gray value.
Bytes EncodePng(const std::vector<uint8_t>& rgba, int width, int height, int colourType, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<png_byte> trans;
  std::map<uint32_t, int> lookup;
  int channels = 4;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    channels = 1;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      // Alpha is part of the key, so one colour at two opacities gets two entries: opaque red is
      // 0xFF0000FF, half-clear red 0xFF000080.
      const uint32_t key = uint32_t(rgba[i]) << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3];
      // A PNG palette holds at most 256 entries. Colours found after that get none and are written
      // as index 0 below.
      if (lookup.count(key) || lookup.size() == 256) continue;
      lookup[key] = int(palette.size());
      palette.push_back(png_color{rgba[i], rgba[i + 1], rgba[i + 2]});
      trans.push_back(rgba[i + 3]);
    }
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // One alpha per palette entry, in the same order. Both chunks must be set before
    // png_write_info, which writes them out.
    png_set_tRNS(png, info, trans.data(), int(trans.size()), nullptr);
  } else if (colourType == PNG_COLOR_TYPE_RGB) {
    channels = 3;
  } else if (colourType == PNG_COLOR_TYPE_GRAY) {
    channels = 1;
  } else if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    channels = 2;
  }
  png_write_info(png, info);
  std::vector<uint8_t> rows(size_t(width) * size_t(height) * size_t(channels));
  for (size_t p = 0; p < size_t(width) * size_t(height); ++p) {
    const uint8_t* s = &rgba[p * 4];
    uint8_t* d = &rows[p * size_t(channels)];
    switch (colourType) {
      case PNG_COLOR_TYPE_PALETTE: {
        const uint32_t key = uint32_t(s[0]) << 24 | s[1] << 16 | s[2] << 8 | s[3];
        d[0] = uint8_t(lookup.count(key) ? lookup[key] : 0);
        break;
      }
      case PNG_COLOR_TYPE_RGB: std::memcpy(d, s, 3); break;
      case PNG_COLOR_TYPE_GRAY: d[0] = s[0]; break;
      case PNG_COLOR_TYPE_GRAY_ALPHA: d[0] = s[0]; d[1] = s[3]; break;
      default: std::memcpy(d, s, 4); break;
    }
  }
  // png_write_image takes the whole picture at once because an interlaced file goes over the rows
  // once per pass.
  std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rowPointers[size_t(y)] = &rows[size_t(y) * size_t(width) * size_t(channels)];
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodePng16(const std::vector<uint8_t>& rgba, int width, int height) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Four samples of two bytes each make 8 bytes per pixel.
  std::vector<uint8_t> row(size_t(width) * 8);
  for (int y = 0; y < height; ++y) {
    for (size_t i = 0; i < size_t(width) * 4; ++i) {
      // Big-endian samples; v * 257 repeats the byte.
      row[i * 2] = row[i * 2 + 1] = rgba[size_t(y) * size_t(width) * 4 + i];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality, bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one and grows it as needed; the caller has to free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. Quality and progression
  // adjust the defaults and so come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgb[size_t(info.next_scanline) * size_t(width) * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer pointer and size are final only after jpeg_finish_compress, and destroying the
  // compressor does not free the buffer.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {
// giflib takes any return value other than the requested size as a write failure.
int AppendGif(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}
}  // namespace

Bytes EncodeGif(int screenW, int screenH, const std::vector<uint8_t>& paletteRgb, int background,
                const std::vector<GifFrameFixture>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  if (!gif) throw std::runtime_error("gif open failed");
  // A GIF colour table must have a power-of-two length. Five colours go 2, 4, 8, and the three
  // spare entries stay black.
  int count = 2;
  while (count < int(paletteRgb.size() / 3)) count *= 2;
  std::vector<GifColorType> colours(size_t(count), GifColorType{0, 0, 0});
  for (size_t i = 0; i < paletteRgb.size() / 3; ++i)
    colours[i] = GifColorType{paletteRgb[i * 3], paletteRgb[i * 3 + 1], paletteRgb[i * 3 + 2]};
  ColorMapObject* map = GifMakeMapObject(count, colours.data());
  // The version goes out with the screen descriptor, so it has to be chosen before that call;
  // graphics control blocks belong to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenW, screenH, 8, background, map);
  for (const GifFrameFixture& f : frames) {
    // A control block applies to the image that follows it, so it is written before the frame's
    // descriptor. The delay is in hundredths of a second.
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = f.transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
    // giflib only flags the frame as interlaced; the rows must be supplied in pass order. For 11
    // rows that is 0, 8, then 4, then 2, 6, 10, then the odd rows.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = f.interlaced ? 4 : 1;
    for (int p = 0; p < passes; ++p)
      for (int y = f.interlaced ? kStart[p] : 0; y < f.height; y += f.interlaced ? kStep[p] : 1)
        EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[size_t(y) * size_t(f.width)]), f.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes EncodeCur(const CurFixture& s) {
  const int w = s.width, h = s.height;
  // Bitmap rows are padded to whole 32-bit words: 17 pixels of 4 bits are 68 bits, which takes 12
  // bytes. The mask rows below follow the same rule at one bit per pixel.
  const size_t colourStride = (size_t(w) * size_t(s.bits) + 31) / 32 * 4;
  const size_t maskStride = (size_t(w) + 31) / 32 * 4;
  const size_t paletteCount = s.bits <= 8 ? s.paletteBgr0.size() / 4 : 0;
  Bytes picture;
  ByteWriter p(picture);
  p.U32(40);
  p.I32(w);
  // The header counts colour rows and mask rows together, hence twice the height. It stays doubled
  // even when the mask is left out.
  p.I32(h * 2);
  p.U16(1);
  p.U16(uint16_t(s.bits));
  p.U32(0);
  p.U32(0);
  p.U32(0);
  p.U32(0);
  p.U32(uint32_t(paletteCount));
  p.U32(0);
  picture.insert(picture.end(), s.paletteBgr0.begin(), s.paletteBgr0.end());
  // Bitmap rows are stored bottom up, so the last picture row is written first.
  for (int row = h - 1; row >= 0; --row) {
    std::vector<uint8_t> line(colourStride, 0);
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(row) * size_t(w) + size_t(x);
      if (s.bits == 32) {
        line[size_t(x) * 4 + 0] = s.rgba[i * 4 + 2];
        line[size_t(x) * 4 + 1] = s.rgba[i * 4 + 1];
        line[size_t(x) * 4 + 2] = s.rgba[i * 4 + 0];
        line[size_t(x) * 4 + 3] = s.rgba[i * 4 + 3];
      } else {
        const size_t bit = size_t(x) * size_t(s.bits);
        // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 is shifted by 4 and pixel
        // 1 by 0. An index too big for the depth would spill into its neighbour.
        line[bit / 8] |= uint8_t(s.indices[i] << (8 - s.bits - int(bit % 8)));
      }
    }
    picture.insert(picture.end(), line.begin(), line.end());
  }
  if (s.writeMask) {
    for (int row = h - 1; row >= 0; --row) {
      std::vector<uint8_t> line(maskStride, 0);
      for (int x = 0; x < w; ++x)
        if (!s.mask.empty() && s.mask[size_t(row) * size_t(w) + size_t(x)]) line[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
      picture.insert(picture.end(), line.begin(), line.end());
    }
  }
  Bytes file;
  ByteWriter f(file);
  f.U16(0);
  // Type 2 marks a cursor; the next field says it holds one picture.
  f.U16(2);
  f.U16(1);
  f.U8(uint8_t(w));
  f.U8(uint8_t(h));
  f.U8(0);
  f.U8(0);
  f.U16(uint16_t(s.hotX));
  f.U16(uint16_t(s.hotY));
  f.U32(uint32_t(picture.size()));
  // The picture starts right after the 6-byte header and the single 16-byte directory entry.
  f.U32(22);
  file.insert(file.end(), picture.begin(), picture.end());
  return file;
}

// An error from creating the folders is not reported by itself; it shows when the file then cannot
// be opened.
bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// A chunk's CRC covers its type and data but not its length field: for IHDR that is 4 + 13 = 17
// bytes.
uint32_t PngChunkCrc(const uint8_t* typeAndData, size_t size) {
  return uint32_t(crc32(crc32(0, nullptr, 0), typeAndData, uInt(size)));
}
