#pragma once
// GIF files (GIF87a and GIF89a, interlaced or not, any number of frames)
// through giflib. Frames are composed on the logical screen the way a viewer
// shows them; every pixel of the result is opaque (transparent frame pixels
// show what lies below them: the screen's background colour or the frames
// before).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DecodedImage.h"

struct GifFrame {
  DecodedImage image;  // the whole logical screen after this frame is drawn
  int delayMs = 0;     // how long the frame shows (from its graphic control block)
};

// The first frame on the logical screen. On failure out is empty, the result
// false and *error says why.
bool DecodeGif(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr,
               const ImageLimits& limits = {});

// Every frame, each composed on the screen. maxFrames bounds the work a file
// can ask for; a file with more frames, or whose frames hold more than
// limits.maxPixels pixels together, fails.
bool DecodeGifFrames(const uint8_t* data, size_t size, std::vector<GifFrame>* frames,
                     std::string* error = nullptr, const ImageLimits& limits = {}, size_t maxFrames = 1024);
