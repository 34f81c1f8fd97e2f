/*
 * Fits a screen's frames into a smaller canvas as one integer ratio plus centring offsets, which
 * MiniatureCoordinate then applies to each coordinate.
 */
#include "logo/miniature.h"

#include <algorithm>

Miniature FitMiniature(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    Miniature miniature;
    if (screenWidth <= 0 || screenHeight <= 0 || width <= 0 || height <= 0) return miniature;
    if (width >= screenWidth && height >= screenHeight) return miniature;
    miniature.active = true;
    // width / screenWidth <= height / screenHeight, without division.
    const bool byWidth = int64_t{width} * screenHeight <= int64_t{height} * screenWidth;
    miniature.num = byWidth ? width : height;
    miniature.den = byWidth ? screenWidth : screenHeight;
    // Centres the scaled screen: a 1920x1080 screen on a 160x120 canvas picks width (172800 <=
    // 230400), num 160, den 1920, so offsetY = (120 - 90) / 2 = 15.
    miniature.offsetX = static_cast<int32_t>((width - int64_t{screenWidth} * miniature.num / miniature.den) / 2);
    miniature.offsetY = static_cast<int32_t>((height - int64_t{screenHeight} * miniature.num / miniature.den) / 2);
    return miniature;
}

int32_t MiniatureCoordinate(const Miniature& miniature, int32_t coordinate, int32_t offset) {
    const int64_t twice = 2 * int64_t{coordinate} * miniature.num;
    // Doubling keeps the half: 6 * 160 / 1920 = 0.5 becomes 3840 / 3840 = 1, and -6 gives -1.
    const int64_t rounded =
        twice >= 0 ? (twice + miniature.den) / (2 * miniature.den) : -((-twice + miniature.den) / (2 * miniature.den));
    return static_cast<int32_t>(std::clamp<int64_t>(offset + rounded, INT32_MIN, INT32_MAX));
}
