/*
 * Decides whether a monitor needs its own cover: it must not be the primary, must have area, and
 * must reach at least partly outside saverArea.
 */
#include "host/monitor_cover.h"

namespace {

bool IsEmpty(ScreenRect rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool LiesInside(ScreenRect inner, ScreenRect outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

bool MonitorNeedsCover(ScreenRect monitor, bool isPrimary, ScreenRect saverArea) {
    return !isPrimary && !IsEmpty(monitor) && !LiesInside(monitor, saverArea);
}
