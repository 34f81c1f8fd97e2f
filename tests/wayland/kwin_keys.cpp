// kwin_keys KEY...: presses and releases keys through KWin's fake-input protocol
// (org_kde_kwin_fake_input), which KWin offers to any client when it runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. KWin 5.27 has no virtual-keyboard protocol, so wtype does
// not work there. Each KEY is an evdev key code (28 is Enter, 30 is A) or --text TEXT, typed as
// the keys of a US layout (letters, digits, space and a few signs; capitals with Shift). The keys
// go to whatever KWin gives the keyboard to, with KWin's own keymap. Exits 0 once KWin has
// handled every key (a roundtrip after the last), 1 with a line on stderr otherwise.
#include "fake-input-client.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned int shift_code = 42;

struct Globals {
    org_kde_kwin_fake_input* fake_input = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    // keyboard_key came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fake_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener = {.global = on_global, .global_remove = on_global_remove};

struct Key {
    unsigned int code;
    bool shift;
};

// The evdev code of a character on a US keyboard, and whether it needs Shift; false for a
// character that has no key here.
bool key_of(char c, Key* key) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
    static const unsigned int first_code[] = {2, 16, 30, 44};
    if (c == ' ') {
        *key = {57, false};
        return true;
    }
    for (int row = 0; row < 4; ++row) {
        if (const char* at = std::strchr(rows[row], c); at) {
            *key = {first_code[row] + static_cast<unsigned int>(at - rows[row]), false};
            return true;
        }
        if (const char* at = std::strchr(shifted[row], c); at) {
            *key = {first_code[row] + static_cast<unsigned int>(at - shifted[row]), true};
            return true;
        }
    }
    return false;
}

void press(org_kde_kwin_fake_input* input, unsigned int code) {
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwin_keys (CODE | --text TEXT)...\n");
        return 1;
    }
    // Every argument is checked before the first key goes out: no half-typed text.
    std::vector<Key> keys;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0) {
            if (++i == argc) {
                std::fprintf(stderr, "kwin_keys: --text needs a text\n");
                return 1;
            }
            for (const char* c = argv[i]; *c; ++c) {
                Key key;
                if (!key_of(*c, &key)) {
                    std::fprintf(stderr, "kwin_keys: no key for '%c'\n", *c);
                    return 1;
                }
                keys.push_back(key);
            }
            continue;
        }
        char* end = nullptr;
        unsigned long code = std::strtoul(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || code == 0 || code > 767) {
            std::fprintf(stderr, "kwin_keys: %s is no evdev key code\n", argv[i]);
            return 1;
        }
        keys.push_back({static_cast<unsigned int>(code), false});
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin_keys: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.fake_input) {
        std::fprintf(stderr,
                     "kwin_keys: the compositor offers no org_kde_kwin_fake_input version 4 "
                     "(KWin needs KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.fake_input, "kwin_keys", "test input");
    for (const Key& key : keys) {
        if (key.shift)
            org_kde_kwin_fake_input_keyboard_key(globals.fake_input, shift_code, WL_KEYBOARD_KEY_STATE_PRESSED);
        press(globals.fake_input, key.code);
        if (key.shift)
            org_kde_kwin_fake_input_keyboard_key(globals.fake_input, shift_code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    int result = wl_display_roundtrip(display) < 0 ? 1 : 0;
    if (result) std::fprintf(stderr, "kwin_keys: the connection failed\n");
    org_kde_kwin_fake_input_destroy(globals.fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}
