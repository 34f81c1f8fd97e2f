#include "logo/rotate_about_centre.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "logo/double_precision.h"

// Rounding a double beyond the float range gives an infinity, as IEEE 754 defines it.
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

constexpr double halfTurn = 3.1415926535;
constexpr double fullTurn = 6.283185307;
constexpr double minimumRadius = 1.0;

}  // namespace

void RotateAboutCentre(FloatPoint& point, float width, float height, float angle) {
    const DoublePrecisionScope doublePrecision;
    const float cx = RoundToFloat(static_cast<double>(width) * 0.5);
    const double cy = static_cast<double>(height) * 0.5;
    const double dx = static_cast<double>(point.x) - cx;
    const double dy = static_cast<double>(point.y) - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r < minimumRadius) return;

    const float rs = RoundToFloat(r);
    // The radius is rounded to a float, so |dx| / rs can come out a hair above 1 when dy is tiny;
    // clamped, such a point lies on the axis instead of becoming NaN.
    const double baseAngle = std::acos(std::min(1.0, std::fabs(dx) / rs));
    // The quadrant is chosen from the signs of the offsets as 32-bit floats.
    const bool left = RoundToFloat(dx) < 0.0f;
    const bool above = RoundToFloat(dy) < 0.0f;
    double theta;
    if (left && !above) {
        theta = halfTurn - baseAngle;
    } else if (left && above) {
        theta = baseAngle + halfTurn;
    } else if (above) {
        theta = fullTurn - baseAngle;
    } else {
        theta = baseAngle;
    }

    const double turned = theta - static_cast<double>(angle);
    point.x = RoundToFloat(rs * std::cos(turned) + static_cast<double>(width) * 0.5);
    point.y = RoundToFloat(rs * std::sin(turned) + static_cast<double>(height) * 0.5);
}
