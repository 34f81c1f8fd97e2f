#pragma once
#include <string>

// One saver at a time on a display: the saver claims the display by holding an advisory lock
// (flock) on a file in the user's runtime folder named after the display, the claim file. The
// kernel lets go of it when the process ends in any way, so a saver that crashed leaves nothing
// stale behind.

// The claim file's path for `display` (WAYLAND_DISPLAY's value, "wayland-0" when unset): a name
// without "/" in the runtime folder. Empty when there is no absolute runtime folder.
std::string SaverClaimPath(const char* runtimeFolder, const char* display);

enum class SaverClaim {
    held,     // this process is the saver of the display
    taken,    // another saver of the display runs
    unknown,  // no runtime folder, or the file cannot be made: go on as the saver
};

// Claims the display through the claim file at `path`; the descriptor stays open (and is not
// inherited by programs that the saver starts) until the process ends.
SaverClaim ClaimSaver(const std::string& path);
