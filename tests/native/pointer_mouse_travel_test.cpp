#include <gtest/gtest.h>

#include "pointer/mouse_travel.h"

namespace {

TEST(MouseTravel, HorizontalPlusVerticalDistanceAgainstTheThreshold) {
    const CursorPoint anchor = {100, 100};
    const struct {
        CursorPoint current;
        bool moved;
    } cases[] = {
        {{100, 100}, false}, {{103, 101}, false}, {{103, 102}, true}, {{104, 100}, false},
        {{105, 100}, true},  {{96, 100}, false},  {{95, 100}, true},  {{100, 95}, true},
        {{98, 98}, false},   {{97, 98}, true},    {{102, 97}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovedBeyondThreshold(anchor, c.current, 4), c.moved) << "to " << c.current.x << "," << c.current.y;
    }
}

TEST(MouseTravel, ExtremeCoordinatesAndThresholds) {
    const struct {
        CursorPoint anchor;
        CursorPoint current;
        uint32_t threshold;
        bool moved;
    } cases[] = {
        {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, 4, true},  // the sum exceeds 32 bits
        {{INT32_MAX, 0}, {INT32_MIN, 0}, 4, true},
        {{INT32_MIN, 0}, {INT32_MIN + 4, 0}, 4, false},
        {{0, INT32_MAX}, {0, INT32_MAX - 5}, 4, true},
        {{INT32_MIN, 0}, {INT32_MAX, 0}, UINT32_MAX, false},  // distance exactly 2^32 - 1
        {{INT32_MIN, 0}, {INT32_MAX, 1}, UINT32_MAX, true},
        {{7, 7}, {7, 7}, 0, false},
        {{7, 7}, {7, 8}, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovedBeyondThreshold(c.anchor, c.current, c.threshold), c.moved)
            << c.anchor.x << "," << c.anchor.y << " to " << c.current.x << "," << c.current.y << " threshold "
            << c.threshold;
    }
}

// The cursor as the fake reader gives it; `readable` false makes the reading fail the way
// GetCursorPos does while the secure desktop is up.
struct FakeCursor {
    bool readable = true;
    CursorPoint position = {0, 0};
};
FakeCursor fakeCursor;

bool ReadFakeCursor(CursorPoint& position) {
    if (!fakeCursor.readable) return false;
    position = fakeCursor.position;
    return true;
}

// A sequence of readings against one anchor: far moves close and re-anchor, small ones add up,
// and a failed reading in between neither closes nor moves the anchor, whatever came before.
TEST(MouseTravel, FailedReadingsKeepTheLastKnownPosition) {
    const struct {
        bool readable;
        CursorPoint position;
        bool closes;
        CursorPoint anchorAfter;
    } steps[] = {
        {true, {103, 101}, false, {100, 100}},
        {false, {900, 900}, false, {100, 100}},  // unreadable: no close, however far
        {true, {103, 102}, true, {103, 102}},
        {false, {0, 0}, false, {103, 102}},
        {false, {0, 0}, false, {103, 102}},
        {true, {105, 104}, false, {103, 102}},  // measured from the anchor kept through the failures
        {true, {108, 102}, true, {108, 102}},
    };
    CursorPoint anchor = {100, 100};
    int step = 0;
    for (const auto& s : steps) {
        fakeCursor = {s.readable, s.position};
        EXPECT_EQ(TestCursorTravel(anchor, 4, ReadFakeCursor), s.closes) << "step " << step;
        EXPECT_EQ(anchor.x, s.anchorAfter.x) << "step " << step;
        EXPECT_EQ(anchor.y, s.anchorAfter.y) << "step " << step;
        ++step;
    }
}

TEST(MouseTravel, RetakingTheAnchorKeepsItWhenTheCursorCannotBeRead) {
    CursorPoint anchor = {10, 20};
    fakeCursor = {false, {500, 500}};
    RetakeCursorAnchor(anchor, ReadFakeCursor);
    EXPECT_EQ(anchor.x, 10);
    EXPECT_EQ(anchor.y, 20);
    fakeCursor = {true, {500, -7}};
    RetakeCursorAnchor(anchor, ReadFakeCursor);
    EXPECT_EQ(anchor.x, 500);
    EXPECT_EQ(anchor.y, -7);
}

}  // namespace
