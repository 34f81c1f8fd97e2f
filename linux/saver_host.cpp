#include "linux/saver_host.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The parent of process `pid` from /proc/PID/stat (the field after the state, which follows the
// last ')' since the name itself may hold one); 0 when it cannot be read.
long ParentOf(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    long parent = 0;
    if (!(fields >> state >> parent)) return 0;
    return parent;
}

std::string NameOf(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

SaverHost SaverHostOf(const std::vector<std::string>& ancestors) {
    // Names as the kernel keeps them: cut to 15 characters ("mate-screensave", "xfce4-screensav").
    static const char* const otherSavers[] = {"mate-screensave", "xfce4-screensav", "gnome-screensav",
                                              "cinnamon-screen"};
    for (const std::string& name : ancestors) {
        if (StartsWith(name, "xscreensaver")) return SaverHost::xscreensaver;
        for (const char* other : otherSavers) {
            if (StartsWith(name, other)) return SaverHost::other;
        }
    }
    return SaverHost::none;
}

std::vector<std::string> AncestorNames() {
    std::vector<std::string> names;
    long pid = getppid();
    while (pid > 1 && names.size() < 32) {
        names.push_back(NameOf(pid));
        pid = ParentOf(pid);
    }
    return names;
}
