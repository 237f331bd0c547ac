/*
 * Decodes GIF data from memory into full-screen opaque pictures. Both entry points check the
 * signature and then run a Decoder, which walks the records in file order: an extension may set
 * the control values for the next image, and an image is painted onto the shared canvas screen_
 * and copied out as a frame. Disposal then prepares the canvas for the following frame, so frames
 * must be decoded in sequence. Errors travel up as text pointers, with null meaning success.
 */
#include "platform/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// A read position over the caller's bytes, which are not copied and must outlive the decoder.
// offset never passes size, so size - offset cannot wrap around.
struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

// giflib's read callback. Near the end it hands over fewer bytes than asked, and 0 once nothing is
// left, which giflib takes as a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (count <= 0) return 0;
  const size_t n = std::min(size_t(count), in->size - in->offset);
  std::memcpy(buffer, in->data + in->offset, n);
  in->offset += n;
  return int(n);
}

// Closes the giflib handle on every way out of the decoder, exceptions included; gif stays null
// when opening failed.
struct GifCloser {
  GifFileType* gif = nullptr;
  ~GifCloser() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

// Disposal methods of the graphic control block.
constexpr int kDisposeBackground = 2;
constexpr int kDisposePrevious = 3;

// Values from a graphic control block, held until the next image uses them. The defaults serve an
// image that has no such block.
struct FrameControl {
  int transparent = -1;  // colour index that leaves the pixel below, or -1
  int disposal = 0;
  int delayMs = 0;
};

// Packs a colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. A missing map or an index
// outside it gives black, so damaged pixel data cannot read past the table.
uint32_t PaletteColour(const ColorMapObject* map, int index) {
  if (map == nullptr || index < 0 || index >= map->ColorCount) return 0;
  const GifColorType& c = map->Colors[index];
  return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
}

// A colour map is usable when libgif read it whole: ColorCount entries.
bool MapValid(const ColorMapObject* map) {
  // A null map passes because both the screen's and the image's map are optional; ReadFrame fails
  // when neither is there.
  return map == nullptr || (map->ColorCount > 0 && map->ColorCount <= 256 && map->Colors != nullptr);
}

// Holds the state of one pass through one file. giflib keeps a pointer to input_, so the object
// must not be copied or moved after Run has opened the file.
class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size, const ImageLimits& limits, size_t maxFrames)
      : input_{data, size, 0}, limits_(limits), maxFrames_(maxFrames) {}

  // Decodes up to maxFrames frames (stopping after the first when firstOnly).
  const char* Run(bool firstOnly, std::vector<GifFrame>* frames) {
    int code = 0;
    closer_.gif = DGifOpen(&input_, ReadFromMemory, &code);
    GifFileType* gif = closer_.gif;
    if (gif == nullptr) return GifErrorString(code) ? GifErrorString(code) : "not a GIF file";
    // Checked before the canvas is allocated, since the file itself states these sizes.
    if (!ImageSizeAcceptable(gif->SWidth, gif->SHeight, limits_)) return "GIF screen size out of range";
    if (!MapValid(gif->SColorMap)) return "damaged GIF colour table";
    width_ = gif->SWidth;
    height_ = gif->SHeight;
    const size_t count = size_t(width_) * size_t(height_);
    background_ = PaletteColour(gif->SColorMap, gif->SBackGroundColor);
    // Pixels that no frame paints keep this colour, which is black when the screen has no colour
    // map.
    screen_.assign(count, background_);

    FrameControl control;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
      if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Error(gif);
      if (record == EXTENSION_RECORD_TYPE) {
        if (const char* why = ReadExtension(gif, &control)) return why;
      } else if (record == IMAGE_DESC_RECORD_TYPE) {
        if (frames->size() >= maxFrames_) return "too many GIF frames";
        // Each frame is a whole screen: the pixels of all of them together
        // stay within the picture limit, so a small file cannot ask for
        // gigabytes through many frames on a large screen.
        if (int64_t(frames->size() + 1) * width_ * height_ > limits_.maxPixels) return "GIF frames too large in total";
        if (const char* why = ReadFrame(gif, control, frames)) return why;
        // Control values apply to one image; without the reset, the next image lacking its own
        // block would inherit this one's transparency, delay and disposal.
        control = FrameControl{};
        if (firstOnly) return nullptr;
      }
    } while (record != TERMINATE_RECORD_TYPE);
    if (frames->empty()) return "GIF without a picture";
    return nullptr;
  }

 private:
  static const char* Error(GifFileType* gif) {
    const char* text = GifErrorString(gif->Error);
    return text ? text : "damaged GIF data";
  }

  const char* ReadExtension(GifFileType* gif, FrameControl* control) {
    int function = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &function, &block) == GIF_ERROR) return Error(gif);
    // block[0] is the length of the sub-block that follows it.
    if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        // giflib gives -1 when no colour is transparent, which matches no pixel index.
        control->transparent = gcb.TransparentColor;
        control->disposal = gcb.DisposalMode;
        // The file counts in hundredths of a second, so 5 becomes 50 ms.
        control->delayMs = gcb.DelayTime * 10;
      }
    }
    // Reads the remaining sub-blocks even when they are of no interest, because the next record
    // starts only after the last one.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Error(gif);
    }
    return nullptr;
  }

  const char* ReadFrame(GifFileType* gif, const FrameControl& control, std::vector<GifFrame>* frames) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return Error(gif);
    const GifImageDesc& desc = gif->Image;
    if (!ImageSizeAcceptable(desc.Width, desc.Height, limits_)) return "GIF frame size out of range";
    // PutRow and the background disposal clip only at the right and bottom edges, so negative
    // offsets must be refused here.
    if (desc.Left < 0 || desc.Top < 0) return "GIF frame outside the screen";
    if (!MapValid(desc.ColorMap)) return "damaged GIF colour table";
    // The image's own map takes precedence over the screen's.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr) return "GIF frame without a colour table";

    // The canvas is saved before painting, and copied only when this disposal method will need it
    // back.
    const std::vector<uint32_t> before = control.disposal == kDisposePrevious ? screen_ : std::vector<uint32_t>{};
    std::vector<GifPixelType> line(size_t(desc.Width));
    // Interlaced frames arrive in four passes over the rows.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    // With 10 rows the passes deliver 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStart[pass] : 0;
      const int step = desc.Interlace ? kStep[pass] : 1;
      for (int row = start; row < desc.Height; row += step) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return Error(gif);
        PutRow(desc, row, line, map, control.transparent);
      }
    }

    GifFrame frame;
    frame.delayMs = control.delayMs;
    frame.image.width = width_;
    frame.image.height = height_;
    // The copy is taken before disposal, so the frame shows its own picture and not the cleared
    // canvas.
    frame.image.colour = screen_;
    frame.image.alpha.assign(screen_.size(), 255);
    frames->push_back(std::move(frame));

    // What the next frame finds below it.
    if (control.disposal == kDisposeBackground) {
      // Clears just the image's rectangle, clipped to the screen, and leaves the rest of the
      // canvas alone.
      for (int y = 0; y < desc.Height; ++y) {
        const int64_t sy = int64_t(desc.Top) + y;
        if (sy >= height_) break;
        for (int x = 0; x < desc.Width; ++x) {
          const int64_t sx = int64_t(desc.Left) + x;
          if (sx >= width_) break;
          screen_[size_t(sy) * size_t(width_) + size_t(sx)] = background_;
        }
      }
    } else if (control.disposal == kDisposePrevious) {
      screen_ = before;
    }
    return nullptr;
  }

  // Frame pixels that fall outside the logical screen are dropped.
  void PutRow(const GifImageDesc& desc, int row, const std::vector<GifPixelType>& line,
              const ColorMapObject* map, int transparent) {
    // Added in 64 bits so that a large offset plus the row cannot overflow.
    const int64_t sy = int64_t(desc.Top) + row;
    if (sy >= height_) return;
    uint32_t* target = &screen_[size_t(sy) * size_t(width_)];
    for (int x = 0; x < desc.Width; ++x) {
      const int64_t sx = int64_t(desc.Left) + x;
      if (sx >= width_) break;
      const int index = line[size_t(x)];
      // Leaving the canvas untouched is what lets earlier frames show through.
      if (index == transparent) continue;
      target[sx] = PaletteColour(map, index);
    }
  }

  MemoryInput input_;
  ImageLimits limits_;
  size_t maxFrames_;
  // Declared after input_ and therefore destroyed first, so the handle closes while its input
  // still exists.
  GifCloser closer_;
  int width_ = 0;
  int height_ = 0;
  uint32_t background_ = 0;
  std::vector<uint32_t> screen_;
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool DecodeGifFrames(const uint8_t* data, size_t size, std::vector<GifFrame>* frames, std::string* error,
                     const ImageLimits& limits, size_t maxFrames) {
  frames->clear();
  if (data == nullptr || size < 6 || std::memcmp(data, "GIF", 3) != 0) return Fail(error, "not a GIF file");
  try {
    Decoder decoder(data, size, limits, maxFrames);
    if (const char* why = decoder.Run(false, frames)) {
      // Frames decoded before the error are dropped, so a failure leaves the list empty.
      frames->clear();
      return Fail(error, why);
    }
  } catch (const std::bad_alloc&) {
    frames->clear();
    return Fail(error, "out of memory for GIF");
  }
  return true;
}

bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, std::string* error, const ImageLimits& limits) {
  out->Clear();
  if (data == nullptr || size < 6 || std::memcmp(data, "GIF", 3) != 0) return Fail(error, "not a GIF file");
  std::vector<GifFrame> frames;
  try {
    // One frame is enough here: Run returns right after it, so damage later in the file goes
    // unnoticed.
    Decoder decoder(data, size, limits, 1);
    if (const char* why = decoder.Run(true, &frames)) return Fail(error, why);
  } catch (const std::bad_alloc&) {
    return Fail(error, "out of memory for GIF");
  }
  if (frames.empty()) return Fail(error, "GIF without a picture");
  *out = std::move(frames.front().image);
  return true;
}
