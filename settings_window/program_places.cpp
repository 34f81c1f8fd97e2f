/*
 * Lists candidate paths for a project program, starting from the window's own executable. The same
 * folder comes first, then a sibling build folder when the window's folder is named
 * settings_window.
 */
#include "settings_window/program_places.h"

#include "settings/user_settings_path.h"

namespace {

// The folder of the build tree that each program is built in.
std::string BuildFolder(const std::string& name) {
    if (name == "corvantis") return "program";
    if (name == "corvantis-idle") return "idle";
    return std::string();
}

}  // namespace

std::vector<std::string> ProgramPlaces(const std::string& self, const std::string& name) {
    // An empty or relative path gives no places.
    if (self.empty() || self[0] != '/') return {};
    const std::string folder = ParentFolder(self);
    std::vector<std::string> places = {folder + "/" + name};
    const std::string built = BuildFolder(name);
    const std::string::size_type slash = folder.rfind('/');
    if (!built.empty() && folder.substr(slash + 1) == "settings_window") {
        // For example, the folder /b/settings_window gives /b/program/corvantis for the program
        // corvantis.
        places.push_back(folder.substr(0, slash + 1) + built + "/" + name);
    }
    return places;
}
