// The real setup program, run as a user runs it: silent install into the system folder of 32-bit
// programs (SysWOW64 in a 64-bit prefix), the entry in Programs and Features (under WOW6432Node in a
// 64-bit prefix), the installed saver running, the switch that makes it the active screen saver,
// silent uninstall, an upgrade over an older build, installing and uninstalling twice, and a saver
// file that cannot be written. Every test starts from a prefix with nothing of the saver in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/screen_capture.h"
#include "tests/e2e/support/user_input.h"

namespace {

constexpr char uninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvantis";
constexpr char wow64UninstallKey[] =
    "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvantis";
constexpr char desktopKey[] = "Control Panel\\Desktop";
constexpr char settingsFileName[] = "CorvantisZireRE.ini";
constexpr DWORD setupTimeoutMs = 300000;
constexpr DWORD exitSaverInUse = 4;
constexpr DWORD exitRestartRemovesSaver = 3010;
constexpr char sessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr DWORD exitCancelled = 2;  // the configuration dialog's Cancel

// --- where things are ---------------------------------------------------------------------------

std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

// The system folder of 32-bit programs: SysWOW64 on 64-bit Windows, System32 elsewhere.
std::string SaverFolder() {
    char folder[MAX_PATH] = {};
    if (GetSystemWow64DirectoryA(folder, MAX_PATH) != 0) return folder;
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

bool RunsOn64BitWindows() {
    char folder[MAX_PATH] = {};
    return GetSystemWow64DirectoryA(folder, MAX_PATH) != 0;
}

std::string InstalledSaver() {
    return SaverFolder() + "\\corvantis.scr";
}

// Program Files as a 32-bit program sees it: "Program Files (x86)" on 64-bit Windows.
std::string InstallFolder() {
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("ProgramFiles", folder, MAX_PATH);
    return std::string(folder) + "\\Corvantis Screen Saver";
}

const char* const installedNotes[] = {"LICENSE.txt", "NOTICES.txt", "README.txt", "uninstall.exe"};

std::string SetupProgram() {
    return ExecutableFolder() + "\\..\\dist\\corvantis-" CORVANTIS_VERSION "-setup.exe";
}

std::string OlderSetupProgram() {
    return ExecutableFolder() + "\\setup-older\\corvantis-0.9.0-setup.exe";
}

// The .scr that the setup program carries, and the program that the older build carries instead.
std::string ShippedSaver() {
    return ExecutableFolder() + "\\..\\release-files\\corvantis.scr";
}

std::string OlderSaver() {
    return ExecutableFolder() + "\\wine_idle.exe";
}

std::string SettingsFile() {
    return WindowsFolder() + "\\" + settingsFileName;
}

std::string SystemIni() {
    return WindowsFolder() + "\\SYSTEM.INI";
}

// --- files and registry ---------------------------------------------------------------------------

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool SameBytes(const std::string& a, const std::string& b) {
    return Exists(a) && Exists(b) && ReadFile(a) == ReadFile(b);
}

// A value of a key; view is 0 for this process's own view, or KEY_WOW64_64KEY.
bool ReadString(HKEY root, const char* key, const char* name, std::string* value, REGSAM view = 0) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
    char data[1024] = {};
    DWORD type = 0;
    DWORD size = sizeof data - 1;
    const LONG status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    *value = data;
    return true;
}

std::string StringOr(HKEY root, const char* key, const char* name, const char* otherwise) {
    std::string value;
    return ReadString(root, key, name, &value) ? value : otherwise;
}

bool ReadDword(HKEY root, const char* key, const char* name, DWORD* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD size = sizeof *value;
    const LONG status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS && type == REG_DWORD;
}

bool KeyExists(HKEY root, const char* key, REGSAM view = 0) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

void SetString(HKEY root, const char* key, const char* name, const std::string& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr), ERROR_SUCCESS);
    RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(opened);
}

void DeleteValue(HKEY root, const char* key, const char* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_WRITE, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueA(opened, name);
    RegCloseKey(opened);
}

std::string ActiveSaverSetting() {
    return StringOr(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE", "");
}

std::string SystemIniSaver() {
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("boot", "SCRNSAVE.EXE", "", value, MAX_PATH, SystemIni().c_str());
    return value;
}

// The application manifest of a program file (resource 1 of type RT_MANIFEST), or "".
std::string ManifestOf(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return "";
    std::string manifest;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST)) {
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(module, found))),
                        SizeofResource(module, found));
    }
    FreeLibrary(module);
    return manifest;
}

// --- running programs -----------------------------------------------------------------------------

// Runs a command line (program and arguments as Windows parses them) to its end; its exit code.
DWORD RunToEnd(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        return timedOutExitCode;
    }
    CloseHandle(info.hThread);
    DWORD exitCode = timedOutExitCode;
    if (PumpUntil([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }, setupTimeoutMs,
                  info.hProcess)) {
        GetExitCodeProcess(info.hProcess, &exitCode);
    } else {
        ADD_FAILURE() << commandLine << " did not end";
        TerminateProcess(info.hProcess, 1);
    }
    CloseHandle(info.hProcess);
    return exitCode;
}

DWORD RunSetup(const std::string& setup, const std::string& switches) {
    return RunToEnd("\"" + setup + "\" " + switches);
}

// The uninstaller as it runs itself: a copy outside the install folder, started with the folder
// after "_?=", runs in place and ends when the work is done (the uninstaller in the folder starts
// such a copy and returns at once). copyName names the copy.
DWORD UninstallInPlace(const char* copyName = "corvantis-uninstall.exe") {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string copy = std::string(temp) + copyName;
    const std::string uninstaller = InstallFolder() + "\\uninstall.exe";
    if (Exists(uninstaller) && !CopyFileA(uninstaller.c_str(), copy.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << uninstaller;
        return timedOutExitCode;
    }
    EXPECT_TRUE(Exists(copy)) << "no uninstaller to run";
    const DWORD exitCode = RunToEnd("\"" + copy + "\" /S _?=" + InstallFolder());
    return exitCode;
}

void DeleteUninstallerCopy(const char* copyName = "corvantis-uninstall.exe") {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    DeleteFileA((std::string(temp) + copyName).c_str());
}

bool NothingInstalled() {
    return !Exists(InstalledSaver()) && !Exists(InstallFolder()) && !KeyExists(HKEY_LOCAL_MACHINE, uninstallKey);
}

// The Windows version that Wine reports to one program, by its file name.
constexpr char appDefaults[] = "Software\\Wine\\AppDefaults\\";
void ReportWindows98To(const std::string& exeName) {
    SetString(HKEY_CURRENT_USER, (appDefaults + exeName).c_str(), "Version", "win98");
}

void RemoveEverything() {
    for (const char* note : installedNotes) DeleteFileA((InstallFolder() + "\\" + note).c_str());
    RemoveDirectoryA(InstallFolder().c_str());
    SetFileAttributesA(InstalledSaver().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(InstalledSaver().c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, uninstallKey);
    DeleteValue(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE");
    WritePrivateProfileStringA("boot", "SCRNSAVE.EXE", nullptr, SystemIni().c_str());
    DeleteFileA(SettingsFile().c_str());
    for (const char* exe : {"corvantis-" CORVANTIS_VERSION "-setup.exe", "corvantis-uninstall.exe"}) {
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(appDefaults) + exe).c_str());
    }
    DeleteUninstallerCopy();
    // A removal left for the next start of Windows (of the prefix, here) is taken back.
    HKEY sessionManager = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sessionManagerKey, 0, KEY_WRITE, &sessionManager) == ERROR_SUCCESS) {
        RegDeleteValueA(sessionManager, "PendingFileRenameOperations");
        RegCloseKey(sessionManager);
    }
}

// The installed saver held open as Windows holds a running program's file: others may read it, but
// neither write nor delete it.
HANDLE HoldSaverFile() {
    return CreateFileA(InstalledSaver().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The removals that wait for the next start of Windows, as MoveFileEx records them (in lower case,
// the names apart by '|').
std::string PendingRemovals() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sessionManagerKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return "";
    std::vector<char> data(65536);
    DWORD size = static_cast<DWORD>(data.size());
    const LONG status = RegQueryValueExA(opened, "PendingFileRenameOperations", nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS) return "";
    std::string text(data.data(), size);
    for (char& c : text) {
        if (c == '\0') c = '|';
    }
    return Lower(text);
}

class SetupProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Exists(SetupProgram())) << SetupProgram();
        RemoveEverything();
        ASSERT_TRUE(NothingInstalled());
    }
    void TearDown() override { RemoveEverything(); }

    // The installed saver is the shipped one, and the entry in Programs and Features holds what
    // Programs and Features shows and runs.
    void ExpectInstalled(const char* version) {
        EXPECT_TRUE(SameBytes(InstalledSaver(), ShippedSaver())) << InstalledSaver();
        for (const char* note : installedNotes) {
            EXPECT_TRUE(Exists(InstallFolder() + "\\" + note)) << note;
        }
        const HKEY hklm = HKEY_LOCAL_MACHINE;
        EXPECT_EQ(StringOr(hklm, uninstallKey, "DisplayName", "-"), "Corvantis Screen Saver");
        EXPECT_EQ(StringOr(hklm, uninstallKey, "DisplayVersion", "-"), version);
        EXPECT_EQ(StringOr(hklm, uninstallKey, "Publisher", "-"), "The Corvantis Screen Saver developers");
        EXPECT_EQ(StringOr(hklm, uninstallKey, "DisplayIcon", "-"), InstalledSaver() + ",0");
        EXPECT_EQ(StringOr(hklm, uninstallKey, "InstallLocation", "-"), InstallFolder());
        const std::string uninstaller = "\"" + InstallFolder() + "\\uninstall.exe\"";
        EXPECT_EQ(StringOr(hklm, uninstallKey, "UninstallString", "-"), uninstaller);
        EXPECT_EQ(StringOr(hklm, uninstallKey, "QuietUninstallString", "-"), uninstaller + " /S");
        DWORD value = 0;
        EXPECT_TRUE(ReadDword(hklm, uninstallKey, "NoModify", &value) && value == 1);
        EXPECT_TRUE(ReadDword(hklm, uninstallKey, "NoRepair", &value) && value == 1);
        // The size in KB: at least the saver and the uninstaller, well under a megabyte or two.
        ASSERT_TRUE(ReadDword(hklm, uninstallKey, "EstimatedSize", &value));
        const auto kilobytes = [](const std::string& path) { return ReadFile(path).size() / 1024; };
        EXPECT_GE(value, kilobytes(InstalledSaver()) + kilobytes(InstallFolder() + "\\uninstall.exe"));
        EXPECT_LT(value, 2048u);
    }
};

TEST_F(SetupProgramTest, SilentInstallPutsTheSaverWhereTheSettingsListFindIt) {
    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
    // The active saver is left as it was without the switch.
    EXPECT_EQ(ActiveSaverSetting(), "");

    char system32[MAX_PATH] = {};
    GetSystemDirectoryA(system32, MAX_PATH);
    if (RunsOn64BitWindows()) {
        EXPECT_NE(SaverFolder().find("syswow64"), std::string::npos) << SaverFolder();
        EXPECT_NE(InstallFolder().find("(x86)"), std::string::npos) << InstallFolder();
        // Nothing in the 64-bit System32 (seen with the redirection off) nor in the 64-bit registry
        // view: the entry lives under WOW6432Node.
        void* redirection = nullptr;
        ASSERT_TRUE(Wow64DisableWow64FsRedirection(&redirection));
        const bool inSystem32 = Exists(std::string(system32) + "\\corvantis.scr");
        Wow64RevertWow64FsRedirection(redirection);
        EXPECT_FALSE(inSystem32);
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, wow64UninstallKey, KEY_WOW64_64KEY));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey, KEY_WOW64_64KEY));
    } else {
        EXPECT_EQ(SaverFolder(), system32);
    }
}

// Windows Vista and later ask for administrator rights before the setup program starts, because its
// manifest says so; the saver's own manifest asks for nothing (its settings file relies on that).
TEST_F(SetupProgramTest, OnlyTheSetupProgramAsksForAdministratorRights) {
    const std::string setup = ManifestOf(SetupProgram());
    EXPECT_NE(setup.find("requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos) << setup;
    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    const std::string saver = ManifestOf(InstalledSaver());
    EXPECT_NE(saver.find("Corvantis.ScreenSaver"), std::string::npos) << saver;
    EXPECT_EQ(saver.find("requestedExecutionLevel"), std::string::npos) << saver;
}

TEST_F(SetupProgramTest, InstalledSaverRunsFullScreenAndOpensItsDialog) {
    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    ASSERT_TRUE(PlacePointer(400, 300));
    SaverProcess saver = StartSaverProcess("/s", InstalledSaver());
    ASSERT_NE(WaitForFullScreenSaver(saver.process, saverRunTimeoutMs), nullptr) << "no full-screen window";
    EXPECT_TRUE(PumpUntil([] { return LitPixels(CaptureScreen()) > 0; }, saverRunTimeoutMs))
        << "no frame reached the screen";
    PressKey(VK_SPACE);
    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(WaitForSaverExit(saver, saverRunTimeoutMs, &exitCode)) << "a key did not close the saver";
    EXPECT_EQ(exitCode, 0u);
    EndSaverProcess(saver);

    SaverProcess configure = StartSaverProcess("/c", InstalledSaver());
    HWND dialog = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            dialog = FindTopLevelWindow(configure.id, configDialogCaption);
            return dialog != nullptr && IsWindowVisible(dialog);
        },
        saverRunTimeoutMs, configure.process))
        << "no configuration dialog";
    if (dialog != nullptr) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitForSaverExit(configure, saverRunTimeoutMs, &exitCode));
    EXPECT_EQ(exitCode, exitCancelled);
    EndSaverProcess(configure);
}

// "/ACTIVE" writes what the Display control panel writes; the uninstall command as registered
// removes the file, the folder and the entry, turns the saver off and keeps the user's settings.
TEST_F(SetupProgramTest, ActiveSwitchWritesTheSettingAndUninstallClearsItButKeepsTheSettingsFile) {
    const std::string settings = "[Setting]\r\nspeed=7\r\n";
    std::ofstream(SettingsFile(), std::ios::binary) << settings;

    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
    EXPECT_EQ(ActiveSaverSetting(), InstalledSaver());
    EXPECT_EQ(StringOr(HKEY_CURRENT_USER, desktopKey, "ScreenSaveActive", "-"), "1");

    // The registered command starts a copy of the uninstaller and returns; the copy does the work.
    std::string quiet;
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, uninstallKey, "QuietUninstallString", &quiet));
    EXPECT_EQ(RunToEnd(quiet), 0u);
    EXPECT_TRUE(PumpUntil(NothingInstalled, setupTimeoutMs)) << "the uninstaller left something behind";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, wow64UninstallKey, KEY_WOW64_64KEY));
    EXPECT_EQ(StringOr(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE", "(none)"), "(none)");
    EXPECT_EQ(StringOr(HKEY_CURRENT_USER, desktopKey, "ScreenSaveActive", "-"), "0");
    EXPECT_EQ(ReadFile(SettingsFile()), settings);
}

TEST_F(SetupProgramTest, UninstallLeavesAnotherActiveSaverAlone) {
    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    const std::string other = SaverFolder() + "\\other.scr";
    SetString(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE", other);
    SetString(HKEY_CURRENT_USER, desktopKey, "ScreenSaveActive", "1");
    EXPECT_EQ(UninstallInPlace(), 0u);
    EXPECT_TRUE(NothingInstalled());
    EXPECT_EQ(ActiveSaverSetting(), other);
    EXPECT_EQ(StringOr(HKEY_CURRENT_USER, desktopKey, "ScreenSaveActive", "-"), "1");
}

TEST_F(SetupProgramTest, UpgradeOverAnOlderBuildReplacesItInPlace) {
    ASSERT_EQ(RunSetup(OlderSetupProgram(), "/S /ACTIVE"), 0u);
    ASSERT_TRUE(SameBytes(InstalledSaver(), OlderSaver()));
    ASSERT_EQ(StringOr(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayVersion", "-"), "0.9.0");

    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
    // The older build's choice of active saver still names the (now upgraded) file.
    EXPECT_EQ(ActiveSaverSetting(), InstalledSaver());

    EXPECT_EQ(UninstallInPlace(), 0u);
    EXPECT_TRUE(NothingInstalled());
    EXPECT_EQ(ActiveSaverSetting(), "");
}

TEST_F(SetupProgramTest, InstallingTwiceAndUninstallingTwiceEndSound) {
    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
    EXPECT_EQ(ActiveSaverSetting(), InstalledSaver());

    EXPECT_EQ(UninstallInPlace(), 0u);
    EXPECT_TRUE(NothingInstalled());
    // The same uninstaller once more: nothing left to remove, and nothing else touched.
    const std::string other = SaverFolder() + "\\other.scr";
    SetString(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE", other);
    EXPECT_EQ(UninstallInPlace(), 0u);
    EXPECT_TRUE(NothingInstalled());
    EXPECT_EQ(ActiveSaverSetting(), other);

    // And a fresh install after all that is whole again.
    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
}

// A saver file that another process holds open (as a running saver does on Windows) cannot be
// replaced: setup stops with exit code 4 and the installed copy stays whole; once it is free, the
// same command succeeds.
TEST_F(SetupProgramTest, SaverFileHeldOpenStopsTheUpgradeWithNothingChanged) {
    ASSERT_EQ(RunSetup(OlderSetupProgram(), "/S"), 0u);
    HANDLE held = HoldSaverFile();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RunSetup(SetupProgram(), "/S"), exitSaverInUse);
    CloseHandle(held);
    EXPECT_TRUE(SameBytes(InstalledSaver(), OlderSaver()));
    EXPECT_EQ(StringOr(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayVersion", "-"), "0.9.0");

    ASSERT_EQ(RunSetup(SetupProgram(), "/S"), 0u);
    ExpectInstalled(CORVANTIS_VERSION);
}

// Uninstalling while the saver file is held open (a running saver, the settings preview) removes
// the entry and turns the saver off at once, and leaves the file to the next start of Windows:
// exit code 3010.
TEST_F(SetupProgramTest, UninstallOfAHeldSaverFileLeavesItToTheNextStart) {
    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    HANDLE held = HoldSaverFile();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(UninstallInPlace(), exitRestartRemovesSaver);
    CloseHandle(held);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_EQ(ActiveSaverSetting(), "");
    EXPECT_NE(PendingRemovals().find(Lower(InstalledSaver())), std::string::npos) << PendingRemovals();
}

// On the Windows 95 family the active saver is SYSTEM.INI's [boot] SCRNSAVE.EXE, a short path.
TEST_F(SetupProgramTest, OnTheWindows95FamilyTheActiveSaverIsInSystemIni) {
    if (RunsOn64BitWindows()) GTEST_SKIP() << "the Windows 95 family has no 64-bit edition";
    ReportWindows98To("corvantis-" CORVANTIS_VERSION "-setup.exe");
    ReportWindows98To("corvantis-uninstall.exe");
    ASSERT_EQ(RunSetup(SetupProgram(), "/S /ACTIVE"), 0u);
    ASSERT_TRUE(Exists(InstalledSaver()));
    char shortPath[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA(InstalledSaver().c_str(), shortPath, MAX_PATH), 0u);
    EXPECT_EQ(SystemIniSaver(), shortPath);
    EXPECT_EQ(ActiveSaverSetting(), "");

    EXPECT_EQ(UninstallInPlace(), 0u);
    EXPECT_TRUE(NothingInstalled());
    EXPECT_EQ(SystemIniSaver(), "");
}

}  // namespace
