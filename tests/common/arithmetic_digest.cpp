/*
 * Folds the bit patterns of the core's float results into one FNV-1a value, so any rounding
 * difference between builds changes it. CoreArithmeticDigest feeds a 200 by 200 sweep through the
 * angle, rotation and curve functions, then steps one animation for 20,000 frames; Mix takes each
 * float's four bytes, lowest first, so the order of the calls is part of the value.
 */
#include "tests/common/arithmetic_digest.h"

#include <cstring>

#include "logo/animation_state.h"
#include "logo/curve_rows.h"
#include "logo/rotate_about_centre.h"

namespace {

struct Digest {
    uint64_t value = 14695981039346656037ull;
    void Mix(float number) {
        uint32_t bits;
        // Copying the bits keeps the sign of zero, so 0.0f and -0.0f mix differently.
        std::memcpy(&bits, &number, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            value ^= (bits >> shift) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
};

}  // namespace

uint64_t CoreArithmeticDigest() {
    Digest digest;
    for (int32_t i = 0; i < 200; ++i) {
        // Speeds run from -300 (i = 0) to 1093 (i = 199) in steps of 7.
        const float angle = AngleStepForSpeed(i * 7 - 300);
        digest.Mix(angle);
        for (int32_t j = 0; j < 200; ++j) {
            // Inputs made exactly, so that no build rounds them differently before the call.
            FloatPoint point = {static_cast<float>(j * 13 - 500) + 0.25f, static_cast<float>(i * 10 - 300) + 0.5f};
            RotateAboutCentre(point, 1920.0f, 1080.0f, static_cast<float>(i) / 16.0f);
            digest.Mix(point.x);
            digest.Mix(point.y);
            digest.Mix(CurveAbscissa(static_cast<float>(i + 1) / 128.0f, 540.0 + j, 960, 540));
            digest.Mix(CurveAbscissa(static_cast<float>(i + 1) / 1024.0f + 0.5f, 540.0 + 3 * j, 960, 540));
        }
    }
    AnimationState state;
    state.angleStep = AngleStepForSpeed(4);
    const SaverSettings fallingDrift = {4, -1, 150, 250.0f};
    // The state carries over from frame to frame, so a difference in one frame shows in every
    // later one.
    for (int32_t frame = 0; frame < 20000; ++frame) {
        StepAnimation(state, fallingDrift);
        AdvanceAngle(state);
        digest.Mix(state.scale);
        digest.Mix(state.angle);
    }
    return digest.value;
}
