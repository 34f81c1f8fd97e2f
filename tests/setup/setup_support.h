#pragma once
// What the tests of the setup program share: where things are, the files and registry values that
// setup writes, and running the setup program and its uninstaller to their end.
#include <windows.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"

namespace setup_support {

constexpr char uninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvantis";
constexpr char wow64UninstallKey[] = "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvantis";
constexpr char desktopKey[] = "Control Panel\\Desktop";
constexpr char settingsFileName[] = "CorvantisZireRE.ini";
constexpr DWORD setupTimeoutMs = 300000;
constexpr DWORD exitSaverInUse = 4;
constexpr DWORD exitRestartRemovesSaver = 3010;
constexpr char sessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr DWORD exitCancelled = 2;  // the configuration dialog's Cancel

// --- where things are ---------------------------------------------------------------------------

inline std::string WindowsFolder() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

// The system folder of 32-bit programs: SysWOW64 on 64-bit Windows, System32 elsewhere.
inline std::string SaverFolder() {
    char folder[MAX_PATH] = {};
    if (GetSystemWow64DirectoryA(folder, MAX_PATH) != 0) return folder;
    GetSystemDirectoryA(folder, MAX_PATH);
    return folder;
}

inline bool RunsOn64BitWindows() {
    char folder[MAX_PATH] = {};
    return GetSystemWow64DirectoryA(folder, MAX_PATH) != 0;
}

inline std::string InstalledSaver() {
    return SaverFolder() + "\\corvantis.scr";
}

// Program Files as a 32-bit program sees it: "Program Files (x86)" on 64-bit Windows.
inline std::string InstallFolder() {
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("ProgramFiles", folder, MAX_PATH);
    return std::string(folder) + "\\Corvantis Screen Saver";
}

const char* const installedNotes[] = {"LICENSE.txt", "NOTICES.txt", "README.txt", "uninstall.exe"};

inline std::string SetupProgram() {
    return ExecutableFolder() + "\\..\\dist\\corvantis-" CORVANTIS_VERSION "-setup.exe";
}

inline std::string OlderSetupProgram() {
    return ExecutableFolder() + "\\setup-older\\corvantis-0.9.0-setup.exe";
}

// The .scr that the setup program carries, and the program that the older build carries instead.
inline std::string ShippedSaver() {
    return ExecutableFolder() + "\\..\\release-files\\corvantis.scr";
}

inline std::string OlderSaver() {
    return ExecutableFolder() + "\\wine_idle.exe";
}

inline std::string SettingsFile() {
    return WindowsFolder() + "\\" + settingsFileName;
}

inline std::string SystemIni() {
    return WindowsFolder() + "\\SYSTEM.INI";
}

// --- files and registry ---------------------------------------------------------------------------

inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool SameBytes(const std::string& a, const std::string& b) {
    return Exists(a) && Exists(b) && ReadFile(a) == ReadFile(b);
}

// A value of a key; view is 0 for this process's own view, or KEY_WOW64_64KEY.
inline bool ReadString(HKEY root, const char* key, const char* name, std::string* value, REGSAM view = 0) {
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

inline std::string StringOr(HKEY root, const char* key, const char* name, const char* otherwise) {
    std::string value;
    return ReadString(root, key, name, &value) ? value : otherwise;
}

inline bool ReadDword(HKEY root, const char* key, const char* name, DWORD* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD size = sizeof *value;
    const LONG status = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS && type == REG_DWORD;
}

inline bool KeyExists(HKEY root, const char* key, REGSAM view = 0) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

inline void SetString(HKEY root, const char* key, const char* name, const std::string& value) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr), ERROR_SUCCESS);
    RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(opened);
}

inline void DeleteValue(HKEY root, const char* key, const char* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_WRITE, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueA(opened, name);
    RegCloseKey(opened);
}

inline std::string ActiveSaverSetting() {
    return StringOr(HKEY_CURRENT_USER, desktopKey, "SCRNSAVE.EXE", "");
}

inline std::string SystemIniSaver() {
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("boot", "SCRNSAVE.EXE", "", value, MAX_PATH, SystemIni().c_str());
    return value;
}

// The application manifest of a program file (resource 1 of type RT_MANIFEST), or "".
inline std::string ManifestOf(const std::string& path) {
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
inline DWORD RunToEnd(const std::string& commandLine) {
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

inline DWORD RunSetup(const std::string& setup, const std::string& switches) {
    return RunToEnd("\"" + setup + "\" " + switches);
}

// The uninstaller as it runs itself: a copy outside the install folder, started with the folder
// after "_?=", runs in place and ends when the work is done (the uninstaller in the folder starts
// such a copy and returns at once). copyName names the copy.
inline DWORD UninstallInPlace(const char* copyName = "corvantis-uninstall.exe") {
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

inline void DeleteUninstallerCopy(const char* copyName = "corvantis-uninstall.exe") {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    DeleteFileA((std::string(temp) + copyName).c_str());
}

inline bool NothingInstalled() {
    return !Exists(InstalledSaver()) && !Exists(InstallFolder()) && !KeyExists(HKEY_LOCAL_MACHINE, uninstallKey);
}

// The Windows version that Wine reports to one program, by its file name.
constexpr char appDefaults[] = "Software\\Wine\\AppDefaults\\";
inline void ReportWindows98To(const std::string& exeName) {
    SetString(HKEY_CURRENT_USER, (appDefaults + exeName).c_str(), "Version", "win98");
}

inline void RemoveEverything() {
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
inline HANDLE HoldSaverFile() {
    return CreateFileA(InstalledSaver().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The removals that wait for the next start of Windows, as MoveFileEx records them (in lower case,
// the names apart by '|').
inline std::string PendingRemovals() {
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

}  // namespace setup_support
