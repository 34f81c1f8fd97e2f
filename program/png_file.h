#pragma once
#include <string>

#include "logo/stroke_raster.h"

// Writes the canvas (0x00RRGGBB pixels) as an 8-bit RGB PNG file. On a fault, returns false with
// a one-line message in `error`.
bool WritePngFile(const std::string& path, const PixelCanvas& canvas, std::string& error);
