#include "logo/wide_arithmetic.h"

namespace {

// An unsigned 128-bit value.
struct Wide {
    uint64_t high;
    uint64_t low;
};

uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

Wide MultiplyWide(uint64_t a, uint64_t b) {
    const uint64_t aLow = a & 0xFFFFFFFFu;
    const uint64_t aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu;
    const uint64_t bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

Wide AddWide(Wide a, uint64_t b) {
    const uint64_t low = a.low + b;
    return {a.high + (low < b ? 1u : 0u), low};
}

// Restoring division, one bit at a time, for 0 < d < 2^63; a quotient from 2^64 up comes back as
// 2^64 - 1.
uint64_t DivideWide(Wide n, uint64_t d) {
    if (n.high >= d) return UINT64_MAX;
    uint64_t quotient = 0;
    uint64_t rest = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const uint64_t next = bit >= 64 ? (n.high >> (bit - 64)) & 1u : (n.low >> bit) & 1u;
        rest = (rest << 1) | next;
        quotient <<= 1;
        if (rest >= d) {
            rest -= d;
            quotient |= 1u;
        }
    }
    return quotient;
}

int64_t Saturate(int64_t value) {
    return value > wideResultLimit ? wideResultLimit : (value < -wideResultLimit ? -wideResultLimit : value);
}

}  // namespace

int64_t FloorDivide(int64_t n, int64_t d) {
    const int64_t quotient = n / d;
    return (n % d != 0 && n < 0) ? quotient - 1 : quotient;
}

int64_t FloorMulAddDiv(int64_t a, int64_t b, int64_t c, int64_t d) {
    constexpr int64_t narrow = int64_t{1} << 30;
    if (a > -narrow && a < narrow && b > -narrow && b < narrow && c > -narrow * narrow && c < narrow * narrow) {
        return Saturate(FloorDivide(a * b + c, d));
    }
    // c = qc * d + rc with 0 <= rc < d, so that only a nonnegative remainder meets the product.
    const int64_t qc = FloorDivide(c, d);
    const uint64_t rc = static_cast<uint64_t>(c - qc * d);
    const Wide product = MultiplyWide(Magnitude(a), Magnitude(b));
    const bool positive = (a < 0) == (b < 0) || a == 0 || b == 0;
    // For a negative product: floor((rc - p) / d) = -ceil((p - rc) / d) = -floor((p + d - 1 - rc) / d).
    const uint64_t lift = positive ? rc : static_cast<uint64_t>(d) - 1u - rc;
    const uint64_t quotient = DivideWide(AddWide(product, lift), static_cast<uint64_t>(d));
    // |qc| < 2^61, so a quotient this large puts the result beyond 2^62 whatever qc is.
    if (quotient > (uint64_t{3} << 61)) return positive ? wideResultLimit : -wideResultLimit;
    const int64_t magnitude = static_cast<int64_t>(quotient);
    return Saturate(positive ? qc + magnitude : qc - magnitude);
}
