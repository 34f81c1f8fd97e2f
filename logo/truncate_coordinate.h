#pragma once
#include <bit>
#include <cstdint>

#include "logo/double_precision.h"

// A coordinate truncated toward zero to a 32-bit integer, read from the bits of the double:
// integer work only. Values that do not fit, and NaN, give INT32_MIN.
inline int32_t TruncateCoordinateBits(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
    if (exponent < 0) return 0;  // below 1 in magnitude
    // From 2^31 in magnitude on, with infinities and NaN: only -2^31 itself (and what truncates to
    // it) fits, and that is INT32_MIN too.
    if (exponent >= 31) return INT32_MIN;
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const auto magnitude = static_cast<int32_t>(significand >> (52 - exponent));
    return (bits >> 63) != 0 ? -magnitude : magnitude;
}

// A coordinate handed to a drawing operation: truncated toward zero to a 32-bit integer. Values
// that do not fit, and NaN, give INT32_MIN, which is what the x86 conversion instruction gives.
// The x87 unit truncates only after two changes of its control word, so the x87 build reads the
// bits instead.
inline int32_t TruncateCoordinate(double value) {
#ifdef CORVANTIS_X87_MATH
    return TruncateCoordinateBits(value);
#else
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
#endif
}
