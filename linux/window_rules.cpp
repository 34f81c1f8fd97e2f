#include "linux/window_rules.h"

#include "linux/messages.h"

namespace {

constexpr uint32_t keysymQ = 0x0051;
constexpr uint32_t keysymSmallQ = 0x0071;
constexpr uint32_t keysymEscape = 0xff1b;

}  // namespace

bool IsQuitKey(uint32_t keysym) {
    return keysym == keysymQ || keysym == keysymSmallQ || keysym == keysymEscape;
}

bool PointerTravelEndsSaver(CursorPoint anchor, CursorPoint now) {
    return MovedBeyondThreshold(anchor, now, closeTravelThreshold);
}

bool IsDrawableSize(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= largestSide && height <= largestSide && width * height <= largestArea;
}

void ComplainStaysBlack(const std::string& surface) {
    Complain("cannot draw on %s; it stays black", surface.c_str());
}
