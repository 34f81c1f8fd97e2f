/*
 * Finds and runs the project's other programs. FindProgram tries the places beside the executable
 * before PATH. RunProgram waits for a command to end and reduces its stderr to one line.
 * StartProgram starts a command and returns the running process to the caller, who owns it.
 */
#include "settings_window/programs.h"

#include "settings_window/program_places.h"

namespace {

// The pointers borrow the strings in `command`, so the result is usable only while `command`
// lives; the final null ends the argv list.
std::vector<const char*> Argv(const std::vector<std::string>& command) {
    std::vector<const char*> argv;
    for (const std::string& word : command) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

std::string FindProgram(const char* name) {
    // If /proc/self/exe cannot be read, the path is empty, ProgramPlaces gives no places, and only
    // PATH is searched.
    g_autofree char* self = g_file_read_link("/proc/self/exe", nullptr);
    for (const std::string& place : ProgramPlaces(self != nullptr ? self : "", name)) {
        if (g_file_test(place.c_str(), G_FILE_TEST_IS_EXECUTABLE)) return place;
    }
    g_autofree char* onPath = g_find_program_in_path(name);
    return onPath != nullptr ? onPath : "";
}

bool RunProgram(const std::vector<std::string>& command, std::string& message) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GSubprocess) process = g_subprocess_newv(Argv(command).data(), G_SUBPROCESS_FLAGS_STDERR_PIPE, &error);
    g_autofree char* errors = nullptr;
    if (process == nullptr || !g_subprocess_communicate_utf8(process, nullptr, nullptr, nullptr, &errors, &error)) {
        message = "cannot run " + command[0] + ": " + error->message;
        return false;
    }
    if (g_subprocess_get_successful(process)) return true;
    std::string said = errors != nullptr ? errors : "";
    while (!said.empty() && said.back() == '\n') said.pop_back();
    const std::string::size_type newline = said.rfind('\n');
    message = newline == std::string::npos ? said : said.substr(newline + 1);
    return false;
}

GSubprocess* StartProgram(const std::vector<std::string>& command, bool x11, std::string& message) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_PIPE);
    if (x11) g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    g_autoptr(GError) error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, Argv(command).data(), &error);
    if (process == nullptr) message = error->message;
    return process;
}
