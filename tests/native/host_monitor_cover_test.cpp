/*
 * Checks which monitors get a cover window beside the saver: rectangles are left, top, right,
 * bottom, and a monitor is covered only when it is not the primary, has positive width and height,
 * and does not lie wholly inside the saver's own area.
 */
#include <gtest/gtest.h>

#include "host/monitor_cover.h"

namespace {

TEST(MonitorCover, EveryMonitorButThePrimaryAndThoseAlreadyUnderTheSaver) {
    const ScreenRect saverArea = {0, 0, 800, 600};
    const struct {
        const char* name;
        ScreenRect monitor;
        bool isPrimary;
        bool covered;
    } cases[] = {
        {"the primary", {0, 0, 800, 600}, true, false},
        {"right of the primary", {800, 0, 1440, 480}, false, true},
        {"left of and above the primary", {-720, -100, 0, 300}, false, true},
        {"below the primary", {0, 600, 1024, 1368}, false, true},
        {"reported at 0,0 like the primary", {0, 0, 800, 600}, false, false},
        {"smaller and inside the primary", {0, 0, 640, 480}, false, false},
        {"partly over the primary", {400, 0, 1200, 600}, false, true},
        {"larger than the primary at 0,0", {0, 0, 1024, 768}, false, true},
        {"without width", {800, 0, 800, 480}, false, false},
        {"with right left of left", {1440, 0, 800, 480}, false, false},
        {"with bottom above top", {800, 480, 1440, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitorNeedsCover(c.monitor, c.isPrimary, saverArea), c.covered) << c.name;
    }
}

}  // namespace
