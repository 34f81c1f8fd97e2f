#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "logo/stroke_raster.h"

// A small bitmap font of our own for the prompt's lines: 5x7 glyphs with two rows below for the
// descenders of g, j, p, q and y, in a 6x11 cell; printable ASCII and the ellipsis, every other
// character drawn as a box. Each glyph pixel becomes a scale x scale square.
inline constexpr int32_t glyphWidth = 5;
inline constexpr int32_t glyphHeight = 9;   // 7 above the baseline, 2 below
inline constexpr int32_t glyphAdvance = 6;  // cell width
inline constexpr int32_t lineAdvance = 11;  // cell height

// The rows of the glyph of `codePoint`, top first, bit 4 the leftmost column.
using GlyphBits = std::array<uint8_t, glyphHeight>;
GlyphBits GlyphRows(char32_t codePoint);

// Characters of UTF-8 `text` (a byte that starts no well-formed sequence counts as one).
int32_t TextCharacters(std::string_view text);

// Width in pixels of `text` at `scale`: glyphAdvance * scale per character, less the last gap.
int32_t TextWidth(std::string_view text, int32_t scale);

// Draws `text` with its first cell's top-left corner at (x, y) in `colour`, lighting only pixels
// inside `clip` (and the canvas). Returns the box of the cells drawn, clipped.
PixelBox DrawText(const PixelCanvas& canvas, const PixelBox& clip, int32_t x, int32_t y, std::string_view text,
                  int32_t scale, uint32_t colour);
