#include "platform/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <new>

namespace {
// Large progressive pictures keep every coefficient in memory; more than
// this is refused by the library instead of being allocated.
constexpr long kMaxLibraryMemory = 512L << 20;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  manager->base.format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings mark corrupt data (a premature end, a bad Huffman code, ...): the
// picture would come out with grey or smeared blocks, so it counts as damaged.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) OnError(info);
}

bool Fail(DecodedImage* out, std::string* error, const char* why) {
  out->Clear();
  if (error) *error = why;
  return false;
}

// Runs the whole decode; returns an error text, or null on success. Kept
// free of objects with destructors between setjmp and longjmp, except out,
// whose vectors are only resized between library calls.
const char* Decode(jpeg_decompress_struct* info, ErrorManager* errors, const uint8_t* data, size_t size,
                   DecodedImage* out, const ImageLimits& limits, std::vector<uint8_t>* row) {
  if (setjmp(errors->jump)) return errors->message;
  jpeg_create_decompress(info);
  info->mem->max_memory_to_use = kMaxLibraryMemory;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return "no JPEG picture";
  if (!ImageSizeAcceptable(info->image_width, info->image_height, limits)) return "JPEG size out of range";
  if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
    info->out_color_space = JCS_CMYK;
  } else {
    info->out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(info);
  const int width = int(info->output_width);
  const int height = int(info->output_height);
  const int components = info->output_components;
  if (!ImageSizeAcceptable(width, height, limits) || (components != 3 && components != 4))
    return "JPEG output out of range";
  row->resize(size_t(width) * size_t(components));
  out->width = width;
  out->height = height;
  // Grown row by row, so a file that breaks off early fails before the
  // whole picture's memory is taken.
  out->colour.reserve(size_t(width) * 16);
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[1] = {row->data()};
    if (jpeg_read_scanlines(info, rows, 1) != 1) return "JPEG data ends early";
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row->data() + size_t(x) * size_t(components);
      uint32_t r = p[0], g = p[1], b = p[2];
      if (components == 4) {
        // Adobe files store inverted CMYK; colour = (255 - ink) * (255 - black).
        const uint32_t k = p[3];
        r = r * k / 255;
        g = g * k / 255;
        b = b * k / 255;
      }
      out->colour.push_back(r << 16 | g << 8 | b);
    }
  }
  jpeg_finish_decompress(info);
  return nullptr;
}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* error,
                const ImageLimits& limits) {
  out->Clear();
  if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Fail(out, error, "not a JPEG file");

  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  std::vector<uint8_t> row;
  const char* why = nullptr;
  try {
    why = Decode(&info, &errors, data, size, out, limits, &row);
  } catch (const std::bad_alloc&) {
    why = "out of memory for JPEG";
  }
  std::string message = why ? why : "";
  jpeg_destroy_decompress(&info);
  if (why) return Fail(out, error, message.c_str());
  out->alpha.assign(out->colour.size(), 255);
  return true;
}
