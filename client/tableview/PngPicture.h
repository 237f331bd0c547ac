#pragma once
// PNG pictures for the table view: the cue styles as 32-bit pictures for the
// rotation, and the marker frames as alpha surfaces.
#include <string>

#include "client/tableview/RgbaImage.h"
#include "interfaces/IAlphaSurface.h"

// Reads a PNG file (program path); an invalid image when it is missing or damaged.
RgbaImage LoadPngImage(const std::string& pathGbk);
// A premultiplied RGB565 + alpha surface of a picture, or null.
IAlphaSurface* ToAlphaSurface(const RgbaImage& image);
IAlphaSurface* LoadPngPicture(const std::string& pathGbk);
