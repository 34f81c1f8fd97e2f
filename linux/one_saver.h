#pragma once
#include <string>

// One saver at a time on a display: the saver holds an advisory lock (flock) on a file in the
// user's runtime folder, named after the display. The kernel lets go of it when the process ends
// in any way, so a saver that crashed leaves nothing stale behind.

// The lock file's path for `display` (WAYLAND_DISPLAY's value, "wayland-0" when unset): a name
// without "/" in the runtime folder. Empty when there is no absolute runtime folder.
std::string SaverLockPath(const char* runtimeFolder, const char* display);

enum class SaverLock {
    held,     // this process is the saver of the display
    taken,    // another saver of the display runs
    unknown,  // no runtime folder, or the file cannot be made: go on as the saver
};

// Takes the lock of `path`; the descriptor stays open (and is not inherited by programs that the
// saver starts) until the process ends.
SaverLock TakeSaverLock(const std::string& path);
