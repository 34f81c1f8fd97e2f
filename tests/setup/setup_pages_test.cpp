// Every page of the setup program and of its uninstaller, driven as a user clicks through them: each
// page is waited for by its words, checked for them, and saved as a screenshot (a PNG of the setup
// window as it shows on the screen) in <build>/setup-pages/win32 or win64, so that a change of
// wording is seen, not guessed. Ends with nothing installed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/support/saver_process.h"
#include "tests/e2e/support/saver_windows.h"
#include "tests/e2e/support/screen_capture.h"
#include "tests/setup/setup_support.h"

namespace {

using namespace setup_support;

constexpr char setupCaption[] = "Corvantis Screen Saver Setup";
constexpr char uninstallCaption[] = "Corvantis Screen Saver Uninstall";
constexpr DWORD pageTimeoutMs = 60000;
constexpr int nextButton = 1;
HANDLE setupProcess = nullptr;  // for the account of a page that did not come  // the wizard's Next, Install, Finish,
                                // Uninstall or Close button

// --- screenshots as PNG files ---------------------------------------------------------------------

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* kind, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(kind, 4) + data;
    out += body;
    PutBigEndian(out, Crc32(body));
}

// A PNG of the pixels: RGB rows, in a zlib stream of stored (uncompressed) deflate blocks.
std::string PngOf(const ScreenPixels& shot) {
    std::string raw;
    for (int y = 0; y < shot.height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t pixel = shot.pixels[static_cast<size_t>(y) * shot.width + x];
            raw += static_cast<char>(Red(pixel));
            raw += static_cast<char>(Green(pixel));
            raw += static_cast<char>(Blue(pixel));
        }
    }
    std::string zlib = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (const char byte : raw) {
        a = (a + static_cast<uint8_t>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        zlib += static_cast<char>(last ? 1 : 0);
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib.append(raw, at, length);
        if (last) break;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(shot.width));
    PutBigEndian(header, static_cast<uint32_t>(shot.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

// <build>/setup-pages/win32 or win64, by the prefix's Windows.
std::string ScreenshotFolder() {
    return ExecutableFolder() + "\\..\\setup-pages\\" + (RunsOn64BitWindows() ? "win64" : "win32");
}

// --- the wizard's window --------------------------------------------------------------------------

std::string TextOf(HWND window) {
    char text[4096] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, &ignored);
    return text;
}

// A control's text as it reads, without the "&" that marks its access key.
std::string Label(std::string text) {
    std::string label;
    for (const char c : text) {
        if (c != '&') label += c;
    }
    return label;
}

struct Control {
    HWND window;
    std::string className;
    std::string text;
};

BOOL CALLBACK CollectWindow(HWND child, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
    return TRUE;
}

// Every visible control of the wizard, its page's controls among them.
std::vector<Control> VisibleControls(HWND wizard) {
    std::vector<HWND> windows;
    EnumChildWindows(wizard, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<Control> controls;
    for (const HWND window : windows) {
        if (!IsWindowVisible(window)) continue;
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        controls.push_back({window, className, TextOf(window)});
    }
    return controls;
}

bool ShowsText(HWND wizard, const std::string& words) {
    for (const Control& control : VisibleControls(wizard)) {
        if (control.text.find(words) != std::string::npos) return true;
    }
    return false;
}

HWND ButtonOf(HWND wizard, int id) {
    return GetDlgItem(wizard, id);
}

struct WizardSearch {
    const char* captionStart;
    HWND found;
};

BOOL CALLBACK FindWizardWindow(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<WizardSearch*>(search);
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    RECT area = {};
    GetWindowRect(window, &area);
    // A message box of the wizard has the same caption, but not its size nor its Back button.
    if (IsWindowVisible(window) && std::string(caption).rfind(wanted->captionStart, 0) == 0 &&
        GetDlgItem(window, 3) != nullptr && area.right - area.left > 300) {
        wanted->found = window;
        return FALSE;
    }
    return TRUE;
}

// The wizard's window: the caption is the program's ("... Setup" or "... Uninstall"), followed on
// the pages that install or remove by what they do (": Installing", ": Completed").
HWND FindWizard(const char* captionStart) {
    WizardSearch search = {captionStart, nullptr};
    EnumWindows(FindWizardWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The wizard window of any process, once it shows a page with these words and its button, enabled,
// reads as given.
HWND WaitForPage(const char* caption, const std::string& words, const std::string& button) {
    HWND wizard = nullptr;
    const bool shown = PumpUntil(
        [&] {
            wizard = FindWizard(caption);
            if (wizard == nullptr || !IsWindowVisible(wizard)) return false;
            const HWND next = ButtonOf(wizard, nextButton);
            return next != nullptr && IsWindowEnabled(next) && Label(TextOf(next)) == button &&
                   ShowsText(wizard, words);
        },
        pageTimeoutMs);
    if (!shown) {
        std::string account;
        if (wizard != nullptr) {
            const HWND next = ButtonOf(wizard, nextButton);
            account = "; the button reads \"" + TextOf(next) + "\"" + (IsWindowEnabled(next) ? "" : " (disabled)") +
                      ", the page shows:";
            for (const Control& control : VisibleControls(wizard)) account += "\n  " + control.text;
        }
        DWORD exitCode = 0;
        if (setupProcess != nullptr && GetExitCodeProcess(setupProcess, &exitCode) && exitCode != STILL_ACTIVE) {
            account += "; setup ended with exit code " + std::to_string(exitCode);
        }
        ADD_FAILURE() << "no page with \"" << words << "\" and the button \"" << button << "\"" << account;
        return nullptr;
    }
    return wizard;
}

// The window as it shows on the screen, once two captures a moment apart agree (painting is over).
ScreenPixels SettledCapture(HWND wizard) {
    RECT area = {};
    ScreenPixels previous;
    for (int attempt = 0; attempt < 40; ++attempt) {
        UpdateWindow(wizard);
        GetWindowRect(wizard, &area);
        ScreenPixels shot = CaptureScreenArea(area);
        if (attempt > 0 && shot.width == previous.width && shot.height == previous.height &&
            shot.pixels == previous.pixels) {
            return shot;
        }
        previous = std::move(shot);
        PumpUntil([] { return false; }, 250);
    }
    ADD_FAILURE() << "the window kept changing; its last capture is saved";
    return previous;
}

// Saves the page's screenshot as NAME.png and its words as NAME.txt (one control a line, the
// visible ones, as they read).
void SavePage(HWND wizard, const std::string& name) {
    CreateDirectoryA((ExecutableFolder() + "\\..\\setup-pages").c_str(), nullptr);
    CreateDirectoryA(ScreenshotFolder().c_str(), nullptr);
    const std::string base = ScreenshotFolder() + "\\" + name;
    const ScreenPixels shot = SettledCapture(wizard);
    ASSERT_GT(shot.width, 0);
    const std::string png = PngOf(shot);
    FILE* file = std::fopen((base + ".png").c_str(), "wb");
    ASSERT_NE(file, nullptr) << base;
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
    std::string words;
    for (const Control& control : VisibleControls(wizard)) {
        if (control.text.empty() || control.className == "RichEdit20A" || control.className == "RICHEDIT50W" ||
            control.className == "SysListView32") {
            continue;
        }
        words += "[" + control.className + "] " + control.text + "\n";
    }
    file = std::fopen((base + ".txt").c_str(), "wb");
    ASSERT_NE(file, nullptr) << base;
    std::fwrite(words.data(), 1, words.size(), file);
    std::fclose(file);
    std::printf("page %s: %s.png\n", name.c_str(), base.c_str());
}

void Click(HWND wizard, int id) {
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ButtonOf(wizard, id)));
}

// The visible control with this text (access-key marks aside), or null.
HWND VisibleControlWithText(HWND wizard, const std::string& text) {
    for (const Control& control : VisibleControls(wizard)) {
        if (Label(control.text) == text) return control.window;
    }
    return nullptr;
}

bool DisplayControlPanelExists() {
    char folder[MAX_PATH] = {};
    GetSystemDirectoryA(folder, MAX_PATH);
    return Exists(std::string(folder) + "\\desk.cpl");
}

// Whatever the test's outcome, no setup program or uninstaller stays behind on the screen or in
// the prefix for the tests after it.
struct EndWizardsAtExit {
    ~EndWizardsAtExit() {
        for (const char* caption : {setupCaption, uninstallCaption}) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                const HWND wizard = FindWizard(caption);
                if (wizard == nullptr) break;
                DWORD id = 0;
                GetWindowThreadProcessId(wizard, &id);
                const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
                if (process == nullptr) break;
                TerminateProcess(process, 1);
                WaitForSingleObject(process, pageTimeoutMs);
                CloseHandle(process);
            }
        }
        if (setupProcess != nullptr) {
            TerminateProcess(setupProcess, 1);
            CloseHandle(setupProcess);
            setupProcess = nullptr;
        }
        RemoveEverything();
    }
};

TEST(SetupPagesTest, EveryPageOfSetupAndUninstallReadsAsMeant) {
    ASSERT_TRUE(Exists(SetupProgram())) << SetupProgram();
    const EndWizardsAtExit endWizards;
    RemoveEverything();
    ASSERT_TRUE(NothingInstalled());

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION setup = {};
    std::string line = "\"" + SetupProgram() + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &setup));
    CloseHandle(setup.hThread);
    setupProcess = setup.hProcess;

    HWND wizard = WaitForPage(
        setupCaption, "Setup installs Corvantis Screen Saver " CORVANTIS_VERSION " in the system folder", "Next >");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(ShowsText(wizard,
                          "If Corvantis is running, or its preview is showing in the Screen Saver "
                          "settings, close it before you go on."));
    SavePage(wizard, "1-setup-welcome");
    Click(wizard, nextButton);

    // The licence page's button installs, and says so.
    wizard = WaitForPage(setupCaption, "free software under the MIT License", "Install");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(ShowsText(wizard, "NOTICES.txt"));
    SavePage(wizard, "2-setup-licence");
    Click(wizard, nextButton);

    wizard = WaitForPage(setupCaption, "Completed", "Next >");
    ASSERT_NE(wizard, nullptr);
    SavePage(wizard, "3-setup-installing");
    Click(wizard, nextButton);

    wizard = WaitForPage(setupCaption, "Corvantis Screen Saver is installed", "Finish");
    ASSERT_NE(wizard, nullptr);
    EXPECT_NE(VisibleControlWithText(wizard, "Make Corvantis the active screen saver"), nullptr);
    // The Screen Saver settings are offered only where the Display control panel is (Wine has none).
    EXPECT_EQ(VisibleControlWithText(wizard, "Open the Screen Saver settings") != nullptr, DisplayControlPanelExists());
    SavePage(wizard, "4-setup-finish");
    Click(wizard, nextButton);

    DWORD exitCode = timedOutExitCode;
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(setup.hProcess, 0) == WAIT_OBJECT_0; }, pageTimeoutMs,
                          setup.hProcess));
    GetExitCodeProcess(setup.hProcess, &exitCode);
    setupProcess = nullptr;
    CloseHandle(setup.hProcess);
    EXPECT_EQ(exitCode, 0u);
    ASSERT_TRUE(Exists(InstalledSaver()));
    EXPECT_EQ(ActiveSaverSetting(), InstalledSaver()) << "the finish page's checkbox is on by default";

    // The uninstaller as Programs and Features starts it: it starts a copy of itself and returns.
    EXPECT_EQ(RunToEnd("\"" + InstallFolder() + "\\uninstall.exe\""), 0u);
    wizard = WaitForPage(uninstallCaption, "Uninstall removes corvantis.scr from the system folder", "Uninstall");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(ShowsText(wizard, "from the system folder (" + SaverFolder() + ")"));
    EXPECT_TRUE(ShowsText(wizard, "If Corvantis is the active screen saver, the screen saver is turned off."));
    SavePage(wizard, "5-uninstall-confirm");
    Click(wizard, nextButton);

    wizard = WaitForPage(uninstallCaption, "Completed", "Close");
    ASSERT_NE(wizard, nullptr);
    SavePage(wizard, "6-uninstall-removing");
    Click(wizard, nextButton);
    EXPECT_TRUE(PumpUntil([] { return FindWizard(uninstallCaption) == nullptr; }, pageTimeoutMs));
    EXPECT_TRUE(PumpUntil(NothingInstalled, setupTimeoutMs)) << "the uninstaller left something behind";
    EXPECT_EQ(ActiveSaverSetting(), "");
}

}  // namespace
