/*
 * Turns the request's logical size into device pixels, then picks the buffers' pixel size, buffer
 * scale and whether the viewport stretches them. A cover returns early with a fixed 3x3 buffer. A
 * size that is neither drawable nor stretched returns with fits false.
 */
#include "wayland/buffer_size.h"

#include <cmath>

#include "linux/window_rules.h"

BufferSize SizeBuffers(const BufferRequest& request) {
    BufferSize size;
    const bool fractional = request.fractionalScale != 0 && request.hasViewport;
    const int64_t scale = fractional ? 0 : request.integerScale;
    const auto scaled = [&](int32_t logical) {
        // fractionalScale is in 120ths, so 180 means 1.5 and a logical width of 1280 gives
        // llround(1920.0) = 1920. With the integer scale 2 it would give 2560.
        return fractional ? static_cast<int64_t>(std::llround(logical * (request.fractionalScale / 120.0)))
                          : logical * scale;
    };
    size.deviceWidth = scaled(request.logicalWidth);
    size.deviceHeight = scaled(request.logicalHeight);
    size.drawable = IsDrawableSize(size.deviceWidth, size.deviceHeight);
    if (request.cover && request.hasViewport) {
        size.viewported = size.fits = true;
        size.pixelWidth = size.pixelHeight = 3;
        size.sourceInset = 1;
        return size;
    }
    size.black = !request.animated || !size.drawable;
    size.viewported = request.hasViewport && (fractional || (size.black && !size.drawable));
    // A black picture too large to draw shrinks to one pixel, which the viewport stretches.
    if (size.black && !size.drawable && size.viewported) {
        size.pixelWidth = size.pixelHeight = 1;
    } else if (size.drawable) {
        size.pixelWidth = static_cast<int32_t>(size.deviceWidth);
        size.pixelHeight = static_cast<int32_t>(size.deviceHeight);
    } else {
        // There is no viewport to stretch a smaller buffer, so fits stays false and every pixel
        // size stays 0.
        return size;
    }
    size.fits = true;
    size.bufferScale = size.viewported ? 1 : static_cast<int32_t>(scale);
    return size;
}
