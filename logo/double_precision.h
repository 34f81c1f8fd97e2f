#pragma once
#include <cstdint>

// The frame arithmetic is done in double precision and rounded to 32-bit floats at fixed places.
// A 64-bit or SSE2 build does exactly that. A 32-bit build for the x87 unit (the processors of the
// Windows 95 family have no SSE2) evaluates in extended precision unless told otherwise, and keeps
// a value that the code rounds to float in a register at full precision; both would change the
// frames. The two tools below make the x87 build round exactly like the SSE2 build.

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define CORVANTIS_X87_MATH 1
#endif

// While it lives, x87 arithmetic rounds every result to double precision (53-bit significand) and
// to nearest; the previous control word comes back at its end. Elsewhere it does nothing. Every
// public operation of the frame arithmetic opens one, so callers need not care.
class DoublePrecisionScope {
public:
#ifdef CORVANTIS_X87_MATH
    DoublePrecisionScope();
    ~DoublePrecisionScope();
#else
    DoublePrecisionScope() {}
    ~DoublePrecisionScope() {}
#endif
    DoublePrecisionScope(const DoublePrecisionScope&) = delete;
    DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;

#ifdef CORVANTIS_X87_MATH
private:
    uint16_t savedControlWord;
#endif
};

// The 32-bit float nearest to the value. On x87 it goes through memory: a cast alone may leave
// the value in a register with its full precision.
inline float RoundToFloat(double value) {
#ifdef CORVANTIS_X87_MATH
    volatile float stored = static_cast<float>(value);
    return stored;
#else
    return static_cast<float>(value);
#endif
}
