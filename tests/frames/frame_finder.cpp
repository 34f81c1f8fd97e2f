/*
 * Checks a running saver's picture against the animation core's own frames. Each screenshot from
 * the caller's TakeScreen must hold one pen colour, whose red level narrows down which frame it
 * is; the core then draws that frame at the shot's size for an exact pixel match. Expected carries
 * the core's state forward frame by frame, so frames can only be matched in rising order; OldSize
 * does the same at the size before a resize, for shots taken before the resize shows. FindFrames
 * returns 0 once search.count distinct frames match, and 1 with a message on the first mismatch or
 * at the deadline.
 */
#include "tests/frames/frame_finder.h"

#include <poll.h>

#include <cstdio>
#include <ctime>
#include <iterator>
#include <set>

namespace {

// The red level climbs from 0 to 255 and falls back over 510 frames: frame 300 has phase 300 and
// red 210, and frame 810 has the same.
int32_t RedLevel(int64_t frame) {
    const int32_t phase = static_cast<int32_t>(frame % 510);
    return phase <= 255 ? phase : 510 - phase;
}

// The core's frames, drawn forward as the screen is seen to move on.
struct Expected {
    int32_t screenWidth = 0;  // a smaller picture shows this screen's frames in miniature
    int32_t screenHeight = 0;
    SaverSettings settings;
    AnimationState state;
    RasterFrame raster;
    std::vector<uint32_t> pixels;
    int64_t next = 0;  // the frame DrawNextRasterFrame draws next
};

// The canvas is this buffer, its stride equal to its width; the screen size is passed so a smaller
// picture is drawn as that screen's frame in miniature.
void Resize(Expected& expected, int32_t width, int32_t height) {
    expected.pixels.assign(static_cast<size_t>(width) * height, 0u);
    AttachRasterCanvas(expected.raster, {expected.pixels.data(), width, height, width}, expected.screenWidth,
                       expected.screenHeight);
}

// Draws `frame` (not before the last one drawn).
void DrawUpTo(Expected& expected, int64_t frame) {
    // The state takes one step for each frame passed over, so it stays in step with the frame
    // numbers while only the requested frame is drawn.
    for (; expected.next < frame; ++expected.next) {
        StepAnimation(expected.state, expected.settings);
        AdvanceAngle(expected.state);
    }
    // Drawing moves next one past frame; when frame is already behind next, the loop does nothing
    // and the next frame is drawn instead.
    DrawNextRasterFrame(expected.raster, expected.state, expected.settings);
    ++expected.next;
}

void StartExpected(Expected& expected, const FrameSearch& search) {
    expected.screenWidth = search.screenWidth;
    expected.screenHeight = search.screenHeight;
    const SaverSettings& settings = search.settings;
    expected.settings = settings;
    // Only the angle step comes from the settings; the rest of the state keeps its defaults, which
    // make frame 0.
    expected.state.angleStep = AngleStepForSpeed(settings.speed);
}

// A picture's size before a resize, and the core's frames at that size.
struct OldSize {
    int32_t width = 0;
    int32_t height = 0;
    Expected expected;
    int64_t drawn = -1;  // the frame now in expected.pixels
};

// True when the screen is `frame` as drawn for the old size, cut to the screen.
bool IsOldSizeFrame(OldSize& old, const Shot& screen, const PassedOver& skip, int64_t frame) {
    // A frame before the one already drawn cannot be drawn again, because the state only moves
    // forward.
    if (old.width <= 0 || old.height <= 0 || frame < old.drawn) return false;
    if (frame != old.drawn) {
        // The buffer is sized on first use only.
        if (old.drawn < 0) Resize(old.expected, old.width, old.height);
        DrawUpTo(old.expected, frame);
        old.drawn = frame;
    }
    for (int32_t y = 0; y < screen.height; ++y) {
        for (int32_t x = 0; x < screen.width; ++x) {
            if (skip.Holds(x, y)) continue;
            // Where the screen is larger than the old picture, the pixels outside it must be
            // black.
            const uint32_t drawn =
                x < old.width && y < old.height ? old.expected.pixels[static_cast<size_t>(y) * old.width + x] : 0u;
            if (screen.pixels[static_cast<size_t>(y) * screen.width + x] != drawn) return false;
        }
    }
    return true;
}

// The pixels where the screen and the frame differ (outside `skip`); the first in `first`.
int64_t Differences(const Shot& screen, const std::vector<uint32_t>& frame, const PassedOver& skip, size_t& first) {
    int64_t differences = 0;
    for (int32_t y = 0; y < screen.height; ++y) {
        for (int32_t x = 0; x < screen.width; ++x) {
            const size_t i = static_cast<size_t>(y) * screen.width + x;
            // The post-increment records the first index only while the count is still 0.
            if (!skip.Holds(x, y) && screen.pixels[i] != frame[i] && differences++ == 0) first = i;
        }
    }
    return differences;
}

// poll with no descriptors serves as a 50 ms sleep.
void Pause() {
    poll(nullptr, 0, 50);
}

}  // namespace

double Now() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    // A monotonic clock keeps the deadline unaffected by changes to the wall clock.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

int FindFrames(const FrameSearch& search, const TakeScreen& take) {
    const char* who = search.who;
    Expected expected;
    StartExpected(expected, search);
    OldSize old;
    old.width = search.oldWidth;
    old.height = search.oldHeight;
    StartExpected(old.expected, search);
    std::set<int64_t> seen;
    int64_t lastFrame = -1;
    const double deadline = Now() + search.seconds;
    Shot screen;
    while (Now() < deadline) {
        // A failed capture is waited over and tried again until the deadline.
        if (!take(screen)) {
            Pause();
            continue;
        }
        const int32_t width = screen.width;
        const int32_t height = screen.height;
        std::set<uint32_t> colours;
        bool blank = true;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (search.skip.Holds(x, y)) continue;
                const uint32_t pixel = screen.pixels[static_cast<size_t>(y) * width + x];
                if (pixel != 0) colours.insert(pixel);
                // blank stays true only when every pixel outside skip equals search.blank.
                blank = blank && pixel == search.blank;
            }
        }
        // A black or blank shot, such as one taken before the first draw, is no frame yet and is
        // waited over.
        if (colours.empty() || blank) {
            Pause();
            continue;
        }
        if (colours.size() != 1) {
            // At least two colours were found, so the second element exists.
            std::fprintf(stderr, "%s: %zu colours on the screen, a frame has one (%06x, %06x, ...)\n", who,
                         colours.size(), *colours.begin(), *std::next(colours.begin()));
            return 1;
        }
        const uint32_t pen = *colours.begin();
        // The top byte of a pixel is zero, so shifting by 16 leaves the red level.
        const int32_t red = static_cast<int32_t>(pen >> 16);
        // The first frame from the last one seen on whose pen has this red level.
        int64_t frame = lastFrame < 0 ? 0 : lastFrame;
        while (RedLevel(frame) != red && frame < lastFrame + 510) ++frame;
        // The search covers at most 510 frames from the last one seen; the pen must also have
        // green 255 minus red and blue 0, so red 200 needs the pen 0xC83700.
        if (RedLevel(frame) != red || pen != ((static_cast<uint32_t>(red) << 16) | ((255u - red) << 8))) {
            std::fprintf(stderr, "%s: colour %06x is no pen of the animation\n", who, pen);
            return 1;
        }
        // A new size reallocates and clears the expected picture.
        if (width != expected.raster.canvas.width || height != expected.raster.canvas.height) {
            Resize(expected, width, height);
        }
        // A frame seen again is compared with the picture already drawn; drawing happens only when
        // the frame number moved or nothing has been drawn yet.
        if (frame != lastFrame || expected.next == 0) {
            // A frame number behind the one already drawn means the picture went backwards.
            if (frame < expected.next) {
                std::fprintf(stderr, "%s: frame %lld after %lld\n", who, static_cast<long long>(frame),
                             static_cast<long long>(lastFrame));
                return 1;
            }
            DrawUpTo(expected, frame);
        }
        size_t first = 0;
        // first is written only when some pixel differs.
        int64_t differences = Differences(screen, expected.pixels, search.skip, first);
        // The first frame seen may come from a program that has run for a while: a pen's colour
        // comes back twice in every 510 frames, so the later frames of that colour are tried in
        // turn, as far as `search.reach`.
        int64_t tried = frame;
        // Later frames are tried only on the very first shot and only when no old size is given;
        // search.reach bounds the search.
        if (lastFrame < 0 && differences != 0 && search.oldWidth == 0) {
            for (int64_t later = frame + 1; differences != 0 && later < search.reach; ++later) {
                // Only frames with the same red level can show this pen, twice in each period: red
                // 10 is frames 10, 500, 520 and 1010.
                if (RedLevel(later) != red) continue;
                DrawUpTo(expected, later);
                differences = Differences(screen, expected.pixels, search.skip, first);
                tried = later;
            }
            // When no frame matched, frame keeps its first guess while the message below reports
            // the last frame tried.
            if (differences == 0) frame = tried;
        }
        // Until a frame matches at the new size, a shot may still show the old size's picture; it
        // is accepted without being counted, and lastFrame moves so the next search starts from
        // it.
        if (differences != 0 && seen.empty() && IsOldSizeFrame(old, screen, search.skip, frame)) {
            lastFrame = frame;
            Pause();
            continue;
        }
        if (differences != 0) {
            std::fprintf(stderr,
                         "%s: the screen (%dx%d) differs from frame %lld in %lld pixels, the first at "
                         "%zu,%zu%s\n",
                         who, width, height, static_cast<long long>(tried), static_cast<long long>(differences),
                         first % width, first / width,
                         tried != frame ? " (and from every frame of that colour before it)" : "");
            return 1;
        }
        lastFrame = frame;
        // A set counts distinct frame numbers, so a frame captured twice counts once.
        seen.insert(frame);
        if (static_cast<int>(seen.size()) >= search.count) {
            std::printf("%s: %d frames of %dx%d seen, the last %lld\n", who, search.count, width, height,
                        static_cast<long long>(frame));
            return 0;
        }
        Pause();
    }
    // The deadline passed before enough distinct frames were seen.
    std::fprintf(stderr, "%s: %zu of %d frames seen in %.0f s\n", who, seen.size(), search.count, search.seconds);
    return 1;
}
