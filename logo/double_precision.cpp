#include "logo/double_precision.h"

#ifdef CORVANTIS_X87_MATH

namespace {

constexpr uint16_t precisionAndRoundingBits = 0x0F00;  // precision control 8-9, rounding 10-11
constexpr uint16_t doublePrecisionToNearest = 0x0200;  // 53-bit significand, round to nearest

}  // namespace

// Out of line on purpose: a call is a barrier that the compiler does not move floating-point
// work across, so everything between the two calls runs under the new control word.
__attribute__((noinline)) DoublePrecisionScope::DoublePrecisionScope() {
    uint16_t controlWord;
    asm volatile("fnstcw %0" : "=m"(controlWord) : : "memory");
    savedControlWord = controlWord;
    controlWord = static_cast<uint16_t>((controlWord & ~precisionAndRoundingBits) | doublePrecisionToNearest);
    asm volatile("fldcw %0" : : "m"(controlWord) : "memory");
}

__attribute__((noinline)) DoublePrecisionScope::~DoublePrecisionScope() {
    asm volatile("fldcw %0" : : "m"(savedControlWord) : "memory");
}

#endif
