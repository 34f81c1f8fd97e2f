#include "linux/one_saver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

std::string SaverLockPath(const char* runtimeFolder, const char* display) {
    if (runtimeFolder == nullptr || runtimeFolder[0] != '/') return "";
    std::string name = display != nullptr && display[0] != '\0' ? display : "wayland-0";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::string path = runtimeFolder;
    if (path.back() != '/') path += '/';
    return path + "corvantis-saver-" + name + ".lock";
}

SaverLock TakeSaverLock(const std::string& path) {
    if (path.empty()) return SaverLock::unknown;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return SaverLock::unknown;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool taken = errno == EWOULDBLOCK;
        close(fd);
        return taken ? SaverLock::taken : SaverLock::unknown;
    }
    return SaverLock::held;  // the descriptor stays open: the lock lasts as long as the process
}
