#pragma once
#include <string>

#include "linux/program_options.h"

// The headless mode: draws frames 0 to options.frames - 1 of a fresh animation on a surface of
// options.width x options.height and writes every options.every-th of them, from frame 0 on, as
// options.pngDirectory/frame-NNNNNN.png (the folder is made when missing). With a screen size
// larger than the surface, the frames are that screen's in miniature. On a fault, returns
// false with a one-line message in `error`.
bool WritePngFrames(const ProgramOptions& options, std::string& error);
