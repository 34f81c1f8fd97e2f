#include "settings/linux/user_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "settings/settings_file_text.h"
#include "settings/user_settings_path.h"

namespace {

// A settings file larger than this is not one the program wrote; it is refused rather than read
// into memory.
constexpr off_t largestFile = 1 << 20;

std::string Failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Why the text is not one the settings' INI rules can read, or "" when it is. An editor may save
// the file as UTF-16 (Windows' Notepad did by default); read byte by byte it has no key the saver
// knows, and writing ASCII lines into it would leave a file of two encodings.
std::string EncodingFault(const std::string& text) {
    if (text.compare(0, 2, "\xff\xfe") == 0 || text.compare(0, 2, "\xfe\xff") == 0) {
        return "it is UTF-16 text; save it as UTF-8";
    }
    if (text.find('\0') != std::string::npos) {
        return "it holds NUL bytes, which UTF-8 text never does (UTF-16 text without a byte order mark?)";
    }
    return std::string();
}

enum class ReadResult { read, missing, failed };

// The whole file into `text`.
ReadResult ReadWholeFile(const std::string& path, std::string& text, std::string& message) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::missing;
        }
        message = Failure("cannot read the settings file", path, errno);
        return ReadResult::failed;
    }
    struct stat status;
    std::string fault;
    if (fstat(fd, &status) != 0) {
        fault = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        fault = "not a regular file";
    } else if (status.st_size > largestFile) {
        fault = "larger than 1 MiB";
    }
    if (!fault.empty()) {
        close(fd);
        message = "cannot read the settings file " + path + ": " + fault;
        return ReadResult::failed;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 || text.size() + static_cast<std::size_t>(count) > largestFile) {
            const int error = count < 0 ? errno : EFBIG;
            close(fd);
            message = Failure("cannot read the settings file", path, error);
            return ReadResult::failed;
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    const std::string encoding = EncodingFault(text);
    if (!encoding.empty()) {
        message = "cannot read the settings file " + path + ": " + encoding;
        return ReadResult::failed;
    }
    return ReadResult::read;
}

// Makes the folder and every missing folder above it, each with mode 0700.
bool MakeFolders(const std::string& folder, std::string& message) {
    std::string::size_type at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            message = Failure("cannot make the folder", part, errno);
            return false;
        }
    }
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        message = "cannot make the folder " + folder + ": a file of that name is in the way";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// The file a symbolic link leads to, so that saving keeps the link (a dotfiles folder, say) and
// writes where it points, even when the file there does not exist yet. Each link is read in turn, a
// relative one against the folder that holds it. A chain that does not end is left to open(), which
// then refuses the path with ELOOP.
std::string FollowLink(const std::string& path) {
    constexpr int mostLinks = 40;
    std::string at = path;
    for (int links = 0; links < mostLinks; ++links) {
        struct stat status;
        if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return at;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            return path;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        at = next[0] == '/' ? next : ParentFolder(at) + "/" + next;
    }
    return path;
}

// Puts `text` in the file's place in one rename. `expected` is what the file held when the save
// read it: it is read again right before the rename, since another program may have saved in the
// time the new file took to reach the disk; a file that changed meanwhile is left as it is
// (`changed`, with what it holds now in `expected`).
SaveOutcome ReplaceFile(const std::string& path, const std::string& text, SettingsFileContents& expected,
                        std::string& message) {
    const std::string folder = ParentFolder(path);
    if (!MakeFolders(folder, message)) {
        return SaveOutcome::failed;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        message = Failure("cannot write in the folder", folder, errno);
        return SaveOutcome::failed;
    }
    // The new file keeps the old one's permissions; a new one is the user's alone (mkostemp's 0600).
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    }
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        message = Failure("cannot write the settings file", temporary, error);
        return SaveOutcome::failed;
    }
    std::string nowText;
    const ReadResult now = ReadWholeFile(path, nowText, message);
    if (now == ReadResult::failed) {
        unlink(temporary.c_str());
        return SaveOutcome::failed;
    }
    const SettingsFileContents current = {now == ReadResult::read, nowText};
    if (current != expected) {
        unlink(temporary.c_str());
        expected = current;
        return SaveOutcome::changed;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        message = Failure("cannot replace the settings file", path, error);
        return SaveOutcome::failed;
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return SaveOutcome::saved;
}

// A file that may not be written: no write permission at all (chmod 444, which keeps even root's
// editors from writing), or none for this user. The folder may still allow a new file to take
// its place, but the user made the file read-only to keep it as it is, so it is refused as a
// careful editor refuses it.
bool MayWriteFile(const std::string& path, std::string& message) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return true;  // no file yet: the folder decides
    }
    if ((status.st_mode & 0222) == 0) {
        message = "cannot write the settings file " + path + ": it is read-only";
        return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
        message = Failure("cannot write the settings file", path, errno);
        return false;
    }
    return true;
}

std::string NoFolderMessage() {
    return "no folder for the settings file: neither XDG_CONFIG_HOME nor HOME is an "
           "absolute path";
}

}  // namespace

bool LoadSettingsFile(const std::string& path, SaverSettings& settings, std::string& message,
                      SettingsFileContents* read) {
    std::string text;
    const ReadResult result = ReadWholeFile(path, text, message);
    if (read != nullptr) {
        *read = {result == ReadResult::read, result == ReadResult::read ? text : ""};
    }
    settings = SettingsFromFileText(result == ReadResult::read ? text : "");
    return result != ReadResult::failed;
}

namespace {

// `seen`, when given, is what the caller last read; a file that holds something else now is left
// alone (changed) and `seen` takes its contents. Without `seen`, a file that another program saves
// while this one writes is still left alone, as a failure.
SaveOutcome SaveOver(const std::string& path, const SaverSettings& settings, SettingsFileContents* seen,
                     std::string& message) {
    const std::string target = FollowLink(path);
    std::string text;
    const ReadResult result = ReadWholeFile(target, text, message);
    // A file that cannot be read is not replaced: its other sections would be lost.
    if (result == ReadResult::failed || !MayWriteFile(target, message)) {
        return SaveOutcome::failed;
    }
    SettingsFileContents now = {result == ReadResult::read, text};
    const std::string changedMessage = "the settings file " + target + " changed since it was read";
    if (seen != nullptr && now != *seen) {
        *seen = now;
        message = changedMessage;
        return SaveOutcome::changed;
    }
    const std::string newText = SettingsIntoFileText(text, settings);
    // Never a file that reading then refuses: the saver would draw the defaults from then on, and
    // this window could no longer save.
    if (newText.size() > static_cast<std::size_t>(largestFile)) {
        message = "cannot write the settings file " + target +
                  ": with the four settings it would be larger than 1 MiB, the most that is read";
        return SaveOutcome::failed;
    }
    const SaveOutcome outcome = ReplaceFile(target, newText, now, message);
    if (outcome == SaveOutcome::changed) {
        if (seen == nullptr) {
            message = "the settings file " + target + " changed while it was being saved; nothing was written";
            return SaveOutcome::failed;
        }
        *seen = now;
        message = changedMessage;
    }
    if (outcome == SaveOutcome::saved && seen != nullptr) {
        *seen = {true, newText};
    }
    return outcome;
}

}  // namespace

bool SaveSettingsFile(const std::string& path, const SaverSettings& settings, std::string& message) {
    return SaveOver(path, settings, nullptr, message) == SaveOutcome::saved;
}

bool LoadUserSettings(const char* xdgConfigHome, const char* home, SaverSettings& settings, std::string& message,
                      SettingsFileContents* read) {
    const std::string path = UserSettingsPath(xdgConfigHome, home);
    if (path.empty()) {
        settings = SettingsFromFileText("");
        if (read != nullptr) {
            *read = {};
        }
        message = NoFolderMessage();
        return false;
    }
    return LoadSettingsFile(path, settings, message, read);
}

bool SaveUserSettings(const char* xdgConfigHome, const char* home, const SaverSettings& settings,
                      std::string& message) {
    const std::string path = UserSettingsPath(xdgConfigHome, home);
    if (path.empty()) {
        message = NoFolderMessage();
        return false;
    }
    return SaveSettingsFile(path, settings, message);
}

SaveOutcome SaveUserSettingsUnlessChanged(const char* xdgConfigHome, const char* home, const SaverSettings& settings,
                                          SettingsFileContents& seen, std::string& message) {
    const std::string path = UserSettingsPath(xdgConfigHome, home);
    if (path.empty()) {
        message = NoFolderMessage();
        return SaveOutcome::failed;
    }
    return SaveOver(path, settings, &seen, message);
}
