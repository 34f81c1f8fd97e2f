#pragma once
#include <cstdint>

// floor(n / d) for d > 0.
int64_t FloorDivide(int64_t n, int64_t d);

// floor((a * b + c) / d) for d > 0, exact although a * b may need up to 126 bits (|c| and d stay
// below 2^61). A result beyond +-2^62 comes back as +-2^62. Lines with ends far outside the
// canvas need it.
inline constexpr int64_t wideResultLimit = int64_t{1} << 62;
int64_t FloorMulAddDiv(int64_t a, int64_t b, int64_t c, int64_t d);
