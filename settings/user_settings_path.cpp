#include "settings/user_settings_path.h"

namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// One '/' between the folder and what follows, however many the folder ends with.
std::string Join(std::string folder, const char* rest) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder != "/") {
        folder += '/';
    }
    return folder + rest;
}

}  // namespace

std::string UserSettingsPath(const char* xdgConfigHome, const char* home) {
    return UserConfigPath(xdgConfigHome, home, "corvantis/corvantis.ini");
}

std::string UserConfigPath(const char* xdgConfigHome, const char* home, const char* rest) {
    if (IsAbsolute(xdgConfigHome)) {
        return Join(xdgConfigHome, rest);
    }
    // A relative HOME names no folder anyone can rely on, like a relative XDG_CONFIG_HOME.
    if (IsAbsolute(home)) {
        return Join(home, (std::string(".config/") + rest).c_str());
    }
    return std::string();
}

std::string ParentFolder(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return path;
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
