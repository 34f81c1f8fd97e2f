#pragma once
#include <string>

#include "settings/saver_settings.h"

// The Linux program's settings file, found by UserSettingsPath from the values of XDG_CONFIG_HOME
// and HOME (null when unset). The caller passes them in, so that a test points both at a folder of
// its own and never reaches the user's file. A message is one line without a program's name
// ("cannot write in the folder ...: Permission denied"); each program puts its own before it.

// What one reading of the file found: whether it was there, and its whole text.
struct SettingsFileContents {
    bool exists = false;
    std::string text;
    bool operator==(const SettingsFileContents&) const = default;
};

// Fills `settings` from the file: the defaults for every key the file lacks, and for all four when
// there is no file. Returns false, with one line in `message`, when the file is there but cannot
// be read (or no folder for it is known), is larger than 1 MiB or is no UTF-8 text (UTF-16, NUL
// bytes); `settings` then holds the defaults. A missing file is no
// fault: true, and `message` stays empty.
// With `read`, also what the file held, for SaveUserSettingsUnlessChanged.
bool LoadUserSettings(const char* xdgConfigHome, const char* home, SaverSettings& settings, std::string& message,
                      SettingsFileContents* read = nullptr);

// Writes the four settings into the file, keeping every other line of it: the new text goes to a
// temporary file in the same folder, reaches the disk (fsync) and then takes the file's place in
// one rename, so that the file is always either the old one or the new one. A symbolic link stays
// and the file it leads to is written, made when it is not there yet. Missing folders are made
// with mode 0700. Returns false, with one line in `message`, when the file cannot be read or
// written, when the file is read-only (no write permission, or none for this user) although the
// folder would take a new one, when the new text would be more than reading accepts (1 MiB), or
// when another program changed the file while the new one was written; the old file is then left
// as it was.
bool SaveUserSettings(const char* xdgConfigHome, const char* home, const SaverSettings& settings, std::string& message);

// SaveUserSettings for a caller that read the file earlier (`seen`) and must not undo what another
// program or window saved since: when the file no longer holds what `seen` says, nothing is
// written, `seen` takes what it holds now (so that saving again, once the user agrees, replaces
// it) and the outcome is `changed`, with one line in `message`. Once saved, `seen` holds the new
// text.
enum class SaveOutcome { saved, changed, failed };
SaveOutcome SaveUserSettingsUnlessChanged(const char* xdgConfigHome, const char* home, const SaverSettings& settings,
                                          SettingsFileContents& seen, std::string& message);

// The same on a path of the caller's choosing.
bool LoadSettingsFile(const std::string& path, SaverSettings& settings, std::string& message,
                      SettingsFileContents* read = nullptr);
bool SaveSettingsFile(const std::string& path, const SaverSettings& settings, std::string& message);
