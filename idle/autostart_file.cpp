/*
 * Writes or removes the corvantis-idle login entry at the path that AutostartPath derives from
 * XDG_CONFIG_HOME and HOME. Each step that can fail sets one line in message through MessageFrom
 * and returns false, while success leaves message untouched. Writing builds the Exec line, makes
 * the parent folder, and then replaces the file through GLib.
 */
#include "idle/autostart_file.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "autostart/autostart_entry.h"
#include "autostart/idle_messages.h"
#include "linux/quoted_text.h"
#include "settings/user_settings_path.h"

namespace {

std::string EntryPath(std::string& message) {
    const std::string path = AutostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (path.empty()) {
        message = MessageFrom(idleProgramName,
                              "no folder for the login entry: neither XDG_CONFIG_HOME nor HOME is an absolute path");
    }
    return path;
}

}  // namespace

bool WriteAutostartEntry(const std::string& self, const IdleOptions& options, std::string& message) {
    const std::string path = EntryPath(message);
    if (path.empty()) return false;
    std::string exec;
    if (!DesktopExecLine(AutostartArguments(self, options), exec)) {
        message = MessageFrom(idleProgramName, "a login entry cannot hold these options (a control character in one)");
        return false;
    }
    const std::string folder = ParentFolder(path);
    // The folder and any missing parents get mode 0700. A folder that already exists keeps its
    // mode and counts as success.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        message = MessageFrom(idleProgramName, "cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    const std::string text = AutostartEntryText(exec, options.autostartMinutes);
    GError* error = nullptr;
    // A temporary file in the same folder, synced, then renamed over the old entry.
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0644, &error)) {
        // On failure GLib sets error, which is freed once its message has been copied.
        message = MessageFrom(idleProgramName, "cannot write the login entry: %s", error->message);
        g_error_free(error);
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(std::string& message) {
    const std::string path = EntryPath(message);
    if (path.empty()) return false;
    // A missing entry (ENOENT) counts as success, so removing the entry twice is no error.
    if (g_unlink(path.c_str()) != 0 && errno != ENOENT) {
        message = MessageFrom(idleProgramName, "cannot remove the login entry %s: %s", QuotedText(path.c_str()).c_str(),
                              std::strerror(errno));
        return false;
    }
    return true;
}
