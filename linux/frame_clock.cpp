#include "linux/frame_clock.h"

#include <cstdio>
#include <ctime>

double SteadySeconds() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

FrameClock StartFrameClock(int32_t delayMicroseconds, double now) {
    return {delayMicroseconds * 1e-6, now};
}

bool FrameIsDue(const FrameClock& clock, double now) {
    return now >= clock.next;
}

void AdvanceFrameClock(FrameClock& clock, double now) {
    clock.next += clock.delay;
    if (clock.next < now) clock.next = now;
}

void CountFrame(FpsMeter& meter, double now, double busySeconds) {
    if (meter.periodStart < 0.0) {
        meter.periodStart = now;
        return;
    }
    ++meter.frames;
    meter.busySeconds += busySeconds;
    const double elapsed = now - meter.periodStart;
    if (elapsed < 1.0) return;
    std::snprintf(meter.text, sizeof meter.text, "%.1f fps  %.2f ms/frame", meter.frames / elapsed,
                  1000.0 * meter.busySeconds / meter.frames);
    meter.periodStart = now;
    meter.frames = 0;
    meter.busySeconds = 0.0;
}
