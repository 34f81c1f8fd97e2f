#pragma once
#include <cstdint>

// The four persisted settings of the saver.
struct SaverSettings {
    int32_t speed;    // hundredths of a radian per frame
    int32_t xOffset;  // starting value of the drift, in pixels
    int32_t yOffset;  // upper turning value of the drift, in pixels
    float margin;     // distance from the right edge at which the curve stops ("len")
};

// The values a setting has when nothing says otherwise: no file, no key, no option.
inline constexpr SaverSettings defaultSaverSettings = {4, 50, 150, 250.0f};
