/*
 * Renders a fresh animation headless into an in-memory pixel buffer and saves every
 * options.every-th frame as a numbered PNG in a folder it creates. The folder is checked first.
 * Then one RasterFrame is attached to the buffer and stepped once per frame, and the first write
 * fault ends the run.
 */
#include "program/png_frames.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "linux/messages.h"
#include "linux/window_rules.h"
#include "logo/animation_state.h"
#include "logo/raster_frame.h"
#include "program/png_file.h"

bool WritePngFrames(const ProgramOptions& options, std::string& error) {
    const std::filesystem::path folder(options.pngDirectory);
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // is_directory confirms that the path really is a folder before any frame is drawn.
    if (failure || !std::filesystem::is_directory(folder, failure)) {
        error = ProgramMessage("cannot make the folder %s%s", options.pngDirectory.c_str(),
                               failure ? (": " + failure.message()).c_str() : "");
        return false;
    }

    std::vector<uint32_t> pixels(static_cast<size_t>(options.width) * options.height);
    RasterFrame raster;
    // The stride equals the width, so the buffer is tightly packed.
    AttachRasterCanvas(raster, {pixels.data(), options.width, options.height, options.width}, options.screenWidth,
                       options.screenHeight);
    AnimationState state = StartAnimation(options.settings);
    for (int32_t frame = 0; frame < options.frames; ++frame) {
        // Every frame is drawn, written or not, so skipped frames still advance the state.
        DrawNextRasterFrame(raster, state, options.settings);
        if (frame % options.every != 0) continue;
        char name[32];
        // Frame 7 becomes frame-000007.png.
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        if (!WritePngFile((folder / name).string(), raster.canvas, error)) return false;
    }
    return true;
}
