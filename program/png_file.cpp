/*
 * Packs a 0x00RRGGBB canvas, row by row following its stride, into a tight RGB byte buffer and
 * hands that buffer to libpng's simplified write API in one call.
 */
#include "program/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "linux/messages.h"

bool WritePngFile(const std::string& path, const PixelCanvas& canvas, std::string& error) {
    // Three bytes per pixel with no padding; the size is multiplied in size_t.
    std::vector<png_byte> rgb(static_cast<size_t>(canvas.width) * canvas.height * 3);
    png_byte* out = rgb.data();
    for (int32_t y = 0; y < canvas.height; ++y) {
        // Rows start stride pixels apart, and stride may exceed width.
        const uint32_t* row = canvas.pixels + static_cast<int64_t>(y) * canvas.stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            *out++ = static_cast<png_byte>(row[x] >> 16);
            *out++ = static_cast<png_byte>(row[x] >> 8);
            *out++ = static_cast<png_byte>(row[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed at width * 3 bytes.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = ProgramMessage("cannot write %s: %s", path.c_str(), image.message);
        // The message is copied into error before the image is freed.
        png_image_free(&image);
        return false;
    }
    return true;
}
