#include "linux/one_saver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cerrno>

namespace {

// The folder's path with links and dots resolved, or as given where it cannot be.
std::string ResolvedFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) != nullptr) return resolved;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// WAYLAND_DISPLAY names a socket in the runtime folder, or gives its whole path: a path to a
// socket in the runtime folder is the same display as its name, and gets the same claim file.
std::string DisplayName(const char* runtimeFolder, const char* display) {
    std::string name = display != nullptr && display[0] != '\0' ? display : "wayland-0";
    const size_t slash = name.rfind('/');
    if (name[0] == '/' && slash + 1 < name.size() &&
        ResolvedFolder(name.substr(0, slash + 1)) == ResolvedFolder(runtimeFolder)) {
        return name.substr(slash + 1);
    }
    return name;
}

}  // namespace

std::string SaverClaimPath(const char* runtimeFolder, const char* display) {
    if (runtimeFolder == nullptr || runtimeFolder[0] != '/') return "";
    std::string name = DisplayName(runtimeFolder, display);
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::string path = runtimeFolder;
    if (path.back() != '/') path += '/';
    return path + "corvantis-saver-" + name + ".lock";
}

SaverClaim ClaimSaver(const std::string& path) {
    if (path.empty()) return SaverClaim::unknown;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return SaverClaim::unknown;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool taken = errno == EWOULDBLOCK;
        close(fd);
        return taken ? SaverClaim::taken : SaverClaim::unknown;
    }
    return SaverClaim::held;  // the descriptor stays open: the claim lasts as long as the process
}
