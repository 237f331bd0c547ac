#pragma once
// Player faces: the numbered built-in pictures ("faces\<n>.bmp", 32 x 32, and
// the same drawings at 100 x 100 in "faces\large\<n>.png") and
// the custom pictures the lobby stores for a player
// ("customface\personalface<size>\<name>", drawn in a 100 x 100 box).
//
// A custom face name comes from the network, so it is taken only as the plain
// name of a file inside its folder: no separators, no "." or "..", no control
// characters, at most kMaxFaceNameBytes bytes and with an extension the image
// layer reads. Anything else is refused and the built-in face stays in use.
#include <cstdint>
#include <string>
#include <string_view>

#include "client/widgets/UiImage.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/ISurface.h"

// The size folder the client always asks for, and the box a custom face is
// drawn in (larger pictures are cut to it).
inline constexpr int32_t kCustomFaceSize = 100;
// Longest custom face name accepted, in bytes (GBK).
inline constexpr size_t kMaxFaceNameBytes = 64;
// Built-in face numbers run 0..999.
inline constexpr int kFaceCount = 1000;

// Whether name may be used as the file name of a custom face.
bool IsAcceptableFaceName(std::string_view nameGbk);

// Loads face `name` of folder "<programDir>\customface\personalface<size>"
// into image (BMP, JPEG and GIF plain, TGA and PNG with alpha). False, with
// image emptied, for a refused name or a missing or damaged picture.
bool LoadCustomFace(UiImage& image, const std::string& programDirGbk, std::string_view nameGbk,
                    int32_t size = kCustomFaceSize);

// The built-in face number for any face id (taken modulo 1000, never negative).
int FaceNumber(int faceId);

// Built-in face n (0..999) for the card's 100 x 100 box, below the program
// directory: the 100-pixel drawing ("faces\large\<n>.png") when it is there
// and whole, else the 32-pixel face enlarged three times (96 x 96). False,
// out empty, when neither can be read.
bool LoadCardFace(XBitmap& out, const std::string& programDirGbk, int faceNumber);

// Draws a custom face onto target at (x, y), cut to the 100 x 100 box:
// plain pictures opaque, alpha pictures blended. 0 when there is nothing to draw.
int DrawCustomFace(UiImage& face, ISurface* target, int32_t x, int32_t y);

// A small opaque copy of a custom face (each pixel the average of the face's
// pixels it covers, alpha pictures laid over background), for places that
// show faces at the built-in size such as the top bar. False, with out left
// empty, when there is no face.
bool MakeFaceThumbnail(UiImage& face, XBitmap& out, int32_t size, uint16_t background);

// The two custom faces of the table: the local player's and the opponent's.
struct CustomFaces {
  UiImage own;
  UiImage other;

  UiImage& ForSide(bool ownSide) { return ownSide ? own : other; }
  bool Any() const { return own.IsValid() || other.IsValid(); }
};
