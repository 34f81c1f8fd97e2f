#pragma once
#include <cstdint>

// A 64-bit FNV-1a digest of the bits of the core's floating-point results, finer than the frame
// digest (which sees only truncated coordinates): curve abscissas over a sweep of scales and rows,
// points turned about the centre over a sweep of positions and angles, angle steps for a range of
// speeds, and the scale and angle of 20,000 frames with a falling drift. Every build must give the
// same value; a build that rounds in extended precision does not.
uint64_t CoreArithmeticDigest();
