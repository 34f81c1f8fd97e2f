#pragma once
// The settings under which the native frame benchmarks draw 1920 x 1080 frames.
#include <cmath>
#include <cstdint>

#include "logo/animation_state.h"
#include "settings/saver_settings.h"

inline constexpr int32_t benchWidth = 1920;
inline constexpr int32_t benchHeight = 1080;

struct FrameCase {
    SaverSettings settings;
    float scale;  // 0: the animation runs from its start
    int32_t drift;
};

// 0: defaults; 1: a margin that leaves every frame empty; then the slowest frames the settings
// can give, the margin at -infinity so that only the visibility cut-off or the row cap ends the
// rows: 2 and 3, a small scale with a wide drift (the most pixels: long rungs on every row);
// 4 and 5, a scale near 0 or below; 6, a drift so large that only the row cap ends the rows.
inline const FrameCase frameCases[] = {
    {{4, 50, 150, 250.0f}, 0.0f, 0},
    {{4, 50, 150, 9999.0f}, 0.0f, 0},
    {{4, 150, 999, -INFINITY}, 0.3f, 150},
    {{4, 499, 999, -INFINITY}, 0.05f, 150},
    {{4, 499, 999, -INFINITY}, 1e-6f, 50},
    {{4, 499, 999, -INFINITY}, -0.2f, 50},
    {{4, 499, 999, -INFINITY}, 0.0f, INT32_MAX},
};
inline constexpr int frameCaseCount = sizeof(frameCases) / sizeof(frameCases[0]);

inline AnimationState StartFrameCase(const FrameCase& chosen) {
    AnimationState state;
    state.angleStep = AngleStepForSpeed(chosen.settings.speed);
    return state;
}

// Before each frame: a case with a scale or a drift is held at it, as the step would move them on.
inline void HoldFrameCase(const FrameCase& chosen, AnimationState& state) {
    if (chosen.scale == 0.0f && chosen.drift == 0) return;
    state.started = true;
    state.scale = chosen.scale;
    state.driftX = state.driftY = chosen.drift;
    state.holdActive = 1;
    state.holdCountdown = 50;
}
