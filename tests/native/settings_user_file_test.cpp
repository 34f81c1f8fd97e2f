#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/linux/user_settings_file.h"
#include "settings/settings_file_text.h"

// While a test arms it, this is what happens while a file is being synced to the disk: another
// program saving in that moment, which a slow disk makes likely. The saver's fsync calls reach
// this definition, which stands in for the C library's in this test program.
std::function<void()> whileSyncing;

extern "C" int fsync(int fd) {
    if (whileSyncing) {
        const std::function<void()> then = std::move(whileSyncing);
        whileSyncing = nullptr;
        then();
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// A folder of the test's own, standing for XDG_CONFIG_HOME; removed at the end.
class UserSettingsFile : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/corvantis-settings-test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        chmod(root.c_str(), 0755);
        config = root + "/config";
        file = config + "/corvantis/corvantis.ini";
    }
    void TearDown() override {
        chmod((config + "/corvantis").c_str(), 0755);
        const std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string root;
    std::string config;
    std::string file;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(UserSettingsFile, MissingFileGivesDefaultsWithoutMessage) {
    SaverSettings settings = {1, 2, 3, 4.0f};
    std::string message;
    EXPECT_TRUE(LoadUserSettings(config.c_str(), "/nonexistent", settings, message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(settings.speed, 4);
    EXPECT_EQ(settings.margin, 250.0f);
}

TEST_F(UserSettingsFile, SaveMakesFoldersAndKeepsOtherLines) {
    const SaverSettings settings = {-7, 10, 20, 1.5f};
    std::string message;
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, settings, message)) << message;
    struct stat status;
    ASSERT_EQ(stat((config + "/corvantis").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    WriteText(file, "# mine\n[Setting]\nspeed=1\nextra=keep\n[Other]\nlen=3\n");
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, settings, message)) << message;
    EXPECT_EQ(ReadText(file),
              "# mine\n[Setting]\nspeed=-7\nextra=keep\nX-offset=10\nY-offset=20\nlen=1.5\n[Other]\nlen=3\n");
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "the file keeps its permissions";

    SaverSettings loaded = {};
    ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << message;
    EXPECT_EQ(loaded.speed, -7);
    EXPECT_EQ(loaded.xOffset, 10);
    EXPECT_EQ(loaded.yOffset, 20);
    EXPECT_EQ(loaded.margin, 1.5f);

    // HOME is the fallback for an XDG_CONFIG_HOME that is not absolute.
    ASSERT_TRUE(LoadUserSettings("config", root.c_str(), loaded, message)) << message;
    EXPECT_EQ(loaded.speed, 4) << "no file under HOME/.config yet";
    ASSERT_TRUE(SaveUserSettings("", root.c_str(), settings, message)) << message;
    EXPECT_EQ(SettingsFromFileText(ReadText(root + "/.config/corvantis/corvantis.ini")).speed, -7);
}

TEST_F(UserSettingsFile, SaveThroughASymbolicLinkKeepsTheLink) {
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/corvantis").c_str(), 0700), 0);
    WriteText(root + "/real.ini", "[Other]\na=1\n");
    ASSERT_EQ(symlink((root + "/real.ini").c_str(), file.c_str()), 0);
    std::string message;
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, {5, 6, 7, 8.0f}, message)) << message;
    struct stat status;
    ASSERT_EQ(lstat(file.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(SettingsFromFileText(ReadText(root + "/real.ini")).speed, 5);
}

// A link to a file that does not exist yet (a dotfiles checkout that has no such file): the link
// stays and its target is made, also through a relative link and a chain of two.
TEST_F(UserSettingsFile, SaveThroughADanglingLinkMakesItsTarget) {
    const std::string folder = config + "/corvantis";
    struct Case {
        const char* name;
        std::string linkTarget;  // what corvantis.ini points at
        std::string made;        // the file that Save must make
    } cases[] = {
        {"absolute", root + "/dotfiles/corvantis.ini", root + "/dotfiles/corvantis.ini"},
        {"relative", "../../dotfiles/relative.ini", root + "/dotfiles/relative.ini"},
        {"chain", root + "/second-link", root + "/dotfiles/chained.ini"},
    };
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink((root + "/dotfiles/chained.ini").c_str(), (root + "/second-link").c_str()), 0);
    for (const Case& c : cases) {
        unlink(file.c_str());
        ASSERT_EQ(symlink(c.linkTarget.c_str(), file.c_str()), 0) << c.name;
        std::string message;
        ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, {5, 6, 7, 8.0f}, message)) << c.name << ": " << message;
        struct stat status;
        ASSERT_EQ(lstat(file.c_str(), &status), 0) << c.name;
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << c.name << ": the link was replaced";
        EXPECT_EQ(SettingsFromFileText(ReadText(c.made)).speed, 5) << c.name << ": the target was not made";
        SaverSettings loaded;
        ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << c.name << ": " << message;
        EXPECT_EQ(loaded.xOffset, 6) << c.name;
    }
    // A link that leads to itself is refused, and stays.
    unlink(file.c_str());
    ASSERT_EQ(symlink("corvantis.ini", file.c_str()), 0);
    std::string message;
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {5, 6, 7, 8.0f}, message));
    EXPECT_NE(message.find("symbolic links"), std::string::npos) << message;
    struct stat status;
    ASSERT_EQ(lstat(file.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// Save never writes a file that reading refuses: a file just under the limit, which the new keys
// would take over it, is refused as it is; one that stays within it is saved and read back.
TEST_F(UserSettingsFile, SaveNeverWritesAFileTooLargeToRead) {
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/corvantis").c_str(), 0700), 0);
    const std::size_t limit = std::size_t{1} << 20;
    const std::string otherSection = "[Other]\n";
    const std::string keys = SettingsIntoFileText(otherSection, {1, 2, 3, 4.0f}).substr(otherSection.size());
    const auto fileOf = [&](std::size_t size) {
        const std::string line = "junk=" + std::string(size - otherSection.size() - 5 - 1, 'x') + "\n";
        return otherSection + line;
    };
    // Just under the limit: with the keys it would be larger.
    const std::string nearly = fileOf(limit - 10);
    ASSERT_EQ(nearly.size(), limit - 10);
    WriteText(file, nearly);
    std::string message;
    SaverSettings loaded;
    ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << message;
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message));
    EXPECT_EQ(message, "cannot write the settings file " + file +
                           ": with the four settings it would be larger than 1 MiB, the most that is read");
    EXPECT_EQ(ReadText(file), nearly);
    EXPECT_TRUE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << message;

    // Exactly at the limit with the keys: saved, and read back.
    const std::string fits = fileOf(limit - keys.size());
    WriteText(file, fits);
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message)) << message;
    EXPECT_EQ(ReadText(file).size(), limit);
    ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << message;
    EXPECT_EQ(loaded.yOffset, 3);
}

// Text in another encoding than UTF-8 is refused on reading with the reason, and is never written
// into (ASCII lines in a UTF-16 file would leave it in two encodings).
TEST_F(UserSettingsFile, TextThatIsNotUtf8IsRefused) {
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/corvantis").c_str(), 0700), 0);
    const auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (const char c : ascii) {
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return out;
    };
    const std::string ini = "[Setting]\r\nspeed=9\r\n";
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"UTF-16 little-endian", utf16(ini, false), "it is UTF-16 text; save it as UTF-8"},
        {"UTF-16 big-endian", utf16(ini, true), "it is UTF-16 text; save it as UTF-8"},
        {"UTF-16 without a mark", utf16(ini, false).substr(2),
         "it holds NUL bytes, which UTF-8 text never does (UTF-16 text without a byte order mark?)"},
    };
    for (const auto& c : cases) {
        WriteText(file, c.text);
        std::string message;
        SaverSettings loaded = {1, 2, 3, 4.0f};
        EXPECT_FALSE(LoadUserSettings(config.c_str(), nullptr, loaded, message)) << c.name;
        EXPECT_EQ(message, "cannot read the settings file " + file + ": " + c.why) << c.name;
        EXPECT_EQ(loaded.speed, 4) << c.name << ": the defaults";
        EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {5, 6, 7, 8.0f}, message)) << c.name;
        EXPECT_EQ(ReadText(file), c.text) << c.name;
    }
}

// Another program that saves while this one writes its new file (the moment that syncing it to
// the disk takes): its file is kept, and the save says so rather than replacing it unseen.
TEST_F(UserSettingsFile, ASaveByAnotherProgramWhileWritingIsKept) {
    std::string message;
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message)) << message;
    const std::string theirs = "[Setting]\nspeed=77\n[Theirs]\nkept=1\n";

    SaverSettings settings;
    SettingsFileContents seen;
    ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, settings, message, &seen)) << message;
    whileSyncing = [&] { WriteText(file, theirs); };
    EXPECT_EQ(SaveUserSettingsUnlessChanged(config.c_str(), nullptr, {5, 6, 7, 8.0f}, seen, message),
              SaveOutcome::changed);
    EXPECT_EQ(message, "the settings file " + file + " changed since it was read");
    EXPECT_EQ(ReadText(file), theirs);
    EXPECT_EQ(seen.text, theirs) << "saving again, once asked, replaces what is there now";
    EXPECT_EQ(std::system(("test $(ls -A '" + config + "/corvantis' | wc -l) = 1").c_str()), 0)
        << "no temporary file left";

    // Without an earlier reading: refused all the same.
    whileSyncing = [&] { WriteText(file, theirs + "more=1\n"); };
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {5, 6, 7, 8.0f}, message));
    EXPECT_EQ(message, "the settings file " + file + " changed while it was being saved; nothing was written");
    EXPECT_EQ(ReadText(file), theirs + "more=1\n");
    EXPECT_FALSE(whileSyncing) << "the save synced its file";
}

// What cannot be read or written: defaults and one message on loading, a message and the old file
// untouched on saving.
TEST_F(UserSettingsFile, FaultsGiveAMessageAndLoseNothing) {
    std::string message;
    SaverSettings settings = {};

    // A folder where the file should be.
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/corvantis").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    EXPECT_FALSE(LoadUserSettings(config.c_str(), nullptr, settings, message));
    EXPECT_EQ(message, "cannot read the settings file " + file + ": not a regular file");
    EXPECT_EQ(settings.speed, 4);
    message.clear();
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {9, 9, 9, 9.0f}, message));
    EXPECT_NE(message, "");
    ASSERT_EQ(rmdir(file.c_str()), 0);

    // A file larger than any settings file.
    WriteText(file, std::string(2 << 20, 'x'));
    message.clear();
    EXPECT_FALSE(LoadUserSettings(config.c_str(), nullptr, settings, message));
    EXPECT_NE(message.find("larger"), std::string::npos) << message;
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {9, 9, 9, 9.0f}, message));
    EXPECT_EQ(ReadText(file).size(), std::size_t{2} << 20);

    // A file in the way of the folder.
    const std::string blocked = root + "/blocked";
    WriteText(blocked, "");
    message.clear();
    EXPECT_FALSE(SaveUserSettings(blocked.c_str(), nullptr, {9, 9, 9, 9.0f}, message));
    EXPECT_NE(message, "");

    // No absolute folder at all.
    message.clear();
    EXPECT_FALSE(LoadUserSettings(nullptr, "relative", settings, message));
    EXPECT_NE(message, "");
    EXPECT_EQ(settings.margin, 250.0f);
    message.clear();
    EXPECT_FALSE(SaveUserSettings("", nullptr, settings, message));
    EXPECT_NE(message, "");
}

// A read-only file (chmod 444) in a folder that may be written: refused with a message that says
// so, the file kept byte for byte with its mode, and no temporary file left beside it.
TEST_F(UserSettingsFile, ReadOnlyFileIsNotReplaced) {
    const std::string folder = config + "/corvantis";
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = "[Setting]\nspeed=11\n";
    WriteText(file, old);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    std::string message;
    EXPECT_FALSE(SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message));
    // One line of its own words: each program puts its name before it.
    EXPECT_EQ(message, "cannot write the settings file " + file + ": it is read-only");
    EXPECT_EQ(ReadText(file), old);
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) = 1").c_str()), 0) << "no temporary file left";
}

// A file that another program or window saved after it was read is not overwritten unasked: the
// save reports the change and takes in what the file holds now, and saving again replaces it,
// keeping the other program's lines. A file made or removed since counts as a change too.
TEST_F(UserSettingsFile, SaveOverAChangedFileAsksFirst) {
    SaverSettings settings;
    SettingsFileContents seen;
    std::string message;
    ASSERT_TRUE(SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message)) << message;
    ASSERT_TRUE(LoadUserSettings(config.c_str(), nullptr, settings, message, &seen)) << message;
    EXPECT_TRUE(seen.exists);
    EXPECT_EQ(seen.text, ReadText(file));

    const std::string theirs = "[Setting]\nspeed=77\n[Theirs]\nkept=1\n";
    WriteText(file, theirs);
    EXPECT_EQ(SaveUserSettingsUnlessChanged(config.c_str(), nullptr, {5, 6, 7, 8.0f}, seen, message),
              SaveOutcome::changed);
    EXPECT_EQ(message, "the settings file " + file + " changed since it was read");
    EXPECT_EQ(ReadText(file), theirs);
    EXPECT_EQ(seen.text, theirs);
    ASSERT_EQ(SaveUserSettingsUnlessChanged(config.c_str(), nullptr, {5, 6, 7, 8.0f}, seen, message),
              SaveOutcome::saved)
        << message;
    EXPECT_EQ(ReadText(file), "[Setting]\nspeed=5\nX-offset=6\nY-offset=7\nlen=8\n[Theirs]\nkept=1\n");
    EXPECT_EQ(seen.text, ReadText(file));

    // Removed since it was read, then made again.
    ASSERT_EQ(unlink(file.c_str()), 0);
    EXPECT_EQ(SaveUserSettingsUnlessChanged(config.c_str(), nullptr, {9, 9, 9, 9.0f}, seen, message),
              SaveOutcome::changed);
    EXPECT_FALSE(seen.exists);
    EXPECT_EQ(access(file.c_str(), F_OK), -1) << "nothing written";
    WriteText(file, theirs);
    EXPECT_EQ(SaveUserSettingsUnlessChanged(config.c_str(), nullptr, {9, 9, 9, 9.0f}, seen, message),
              SaveOutcome::changed);
    EXPECT_EQ(ReadText(file), theirs);
}

// A folder the user may not write in: the old file stays as it was and nothing is left behind.
// Root writes everywhere, so as root the saving runs in a child with the rights of user nobody.
TEST_F(UserSettingsFile, UnwritableFolderLeavesTheOldFile) {
    const std::string folder = config + "/corvantis";
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = "[Setting]\nspeed=11\n[Other]\nx=y\n";
    WriteText(file, old);
    chmod(file.c_str(), 0644);
    chmod(folder.c_str(), 0555);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        std::string message;
        const bool saved = SaveUserSettings(config.c_str(), nullptr, {1, 2, 3, 4.0f}, message);
        if (write(pipeFds[1], message.data(), message.size()) < 0) {
            _exit(4);
        }
        _exit(saved ? 1 : 0);
    }
    close(pipeFds[1]);
    std::string message;
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        message.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saving should fail; message: " << message;
    EXPECT_NE(message.find(folder), std::string::npos) << message;
    EXPECT_EQ(ReadText(file), old);
    EXPECT_EQ(std::system(("test $(ls -A '" + folder + "' | wc -l) = 1").c_str()), 0) << "no temporary file left";
}

}  // namespace
