#pragma once
#include <cstdint>

#include "logo/animation_state.h"

// The Windows saver's process-wide animation state: the frame renderer steps it, the saver's own
// window procedure starts it.
extern AnimationState animationState;

// The saver window's client size in pixels, kept from WM_SIZE (0 to 65535 each).
extern int32_t canvasWidth;
extern int32_t canvasHeight;
