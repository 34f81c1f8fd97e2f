// Configure mode: dialog 2003 opens (owned by the foreground window for "/c", without owner for an
// empty tail), OK writes the fields to the settings file and ends with 1, Cancel writes nothing and
// ends with 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/test_window.h"
#include "tests/e2e/support/user_input.h"

namespace {

constexpr int speedField = 1000;  // the dialog's speed field
constexpr char settingsFile[] = "CorvantisZireRE.ini";

// The settings file as the profile functions find it by bare name: in the Windows folder.
std::string SettingsPath() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + settingsFile;
}

bool ReadWholeFile(const std::string& path, std::string* contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    *contents = text.str();
    return true;
}

int StoredSpeed() {
    return static_cast<int>(GetPrivateProfileIntA("Setting", "speed", -12345, settingsFile));
}

// The settings file's bytes are put back as they were when the test ends.
class SettingsFileKept {
public:
    SettingsFileKept() { had = ReadWholeFile(SettingsPath(), &saved); }
    ~SettingsFileKept() {
        RemoveDirectoryA(SettingsPath().c_str());
        if (had) {
            std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << saved;
        } else {
            DeleteFileA(SettingsPath().c_str());
        }
    }

private:
    bool had = false;
    std::string saved;
};

// The dialog of a configure-mode process once it is shown, or null when none appears.
HWND WaitForDialog(const SaverProcess& saver) {
    HWND dialog = nullptr;
    PumpUntil(
        [&] {
            dialog = FindTopLevelWindow(saver.id, configDialogCaption);
            return dialog != nullptr || !SaverProcessRunning(saver);
        },
        saverRunTimeoutMs, saver.process);
    if (dialog == nullptr) return nullptr;
    // The dialog has its caption before its controls; it is shown once they are made.
    PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }, saverRunTimeoutMs, saver.process);
    return dialog;
}

// A field's text. WM_GETTEXT, not GetWindowTextA: for a window of another process that gives only
// the title.
std::string FieldText(HWND dialog, int field) {
    char shown[32] = {};
    SendMessageA(GetDlgItem(dialog, field), WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
    return shown;
}

TEST(SaverConfigDialog, OpensOwnedAsTheTailSaysAndEndsWithTheButtonsCode) {
    const SettingsFileKept kept;
    WritePrivateProfileStringA("Setting", "speed", "3", settingsFile);

    HWND foreground = CreateTestWindow("foreground of the dialog test");
    ASSERT_NE(foreground, nullptr);
    struct Case {
        const char* tail;
        bool ownedByForeground;
        int button;
        const char* typedSpeed;
        DWORD exitCode;
        int storedSpeed;  // after the run
    };
    const Case cases[] = {
        {"/c", true, IDOK, "17", 1, 17},
        {"/c:1234", true, IDCANCEL, "23", 2, 17},
        {"", false, IDCANCEL, "29", 2, 17},
        {"/", false, IDOK, "31", 1, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
        SetForegroundWindow(foreground);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == foreground; }, 5000));
        SaverProcess saver = StartSaverProcess(c.tail);
        ASSERT_NE(saver.process, nullptr);

        HWND dialog = WaitForDialog(saver);
        ASSERT_NE(dialog, nullptr) << "the dialog did not appear";
        char className[64] = {};
        GetClassNameA(dialog, className, sizeof className);
        EXPECT_STREQ(className, "#32770");
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.ownedByForeground ? foreground : nullptr);

        // The dialog shows the stored setting; a new value is typed over it.
        HWND field = GetDlgItem(dialog, speedField);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(std::atoi(FieldText(dialog, speedField).c_str()), StoredSpeed());
        SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typedSpeed));
        PostMessageA(GetDlgItem(dialog, c.button), BM_CLICK, 0, 0);

        DWORD exitCode = timedOutExitCode;
        EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
        EndSaverProcess(saver);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(StoredSpeed(), c.storedSpeed);
    }
    DestroyWindow(foreground);
}

// A save that cannot be written is not reported: OK still ends with 1, and the next run reads the
// defaults and runs as usual. On Windows Vista and later a program without file virtualisation
// gets "access denied" for a new file in the Windows directory. Here a folder stands in the
// settings file's place and gives the same refusal: a read-only attribute would not, since Wine
// run as root writes read-only files.
TEST(SaverConfigDialog, SaveThatCannotBeWrittenStillEndsWithOkAndTheDefaultsStand) {
    const SettingsFileKept kept;
    DeleteFileA(SettingsPath().c_str());
    ASSERT_TRUE(CreateDirectoryA(SettingsPath().c_str(), nullptr));

    SaverProcess saver = StartSaverProcess("/c");
    HWND dialog = WaitForDialog(saver);
    ASSERT_NE(dialog, nullptr) << "the dialog did not appear";
    SendMessageA(GetDlgItem(dialog, speedField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("17"));
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
    EndSaverProcess(saver);
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(GetFileAttributesA(SettingsPath().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    // The next run shows the defaults.
    saver = StartSaverProcess("/c");
    dialog = WaitForDialog(saver);
    ASSERT_NE(dialog, nullptr) << "the dialog did not appear";
    const int fields[] = {speedField, 1003, 1004, 1006};
    const char* const defaults[] = {"4", "50", "150", "250"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FieldText(dialog, fields[i]), defaults[i]) << "field " << fields[i];
    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
    EndSaverProcess(saver);
    EXPECT_EQ(exitCode, 2u);

    // And so does a full-screen run: it starts, and closes with 0 on a key.
    saver = StartSaverProcess("/s");
    ASSERT_NE(WaitForFullScreenSaver(saver.process, saverRunTimeoutMs), nullptr);
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode));
    EndSaverProcess(saver);
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
