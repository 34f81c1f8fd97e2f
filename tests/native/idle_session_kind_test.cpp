/*
 * Checks how KindOfSession sorts a session, from its desktop list, session type and Wayland
 * display, into GNOME on Wayland, GNOME on Xorg or other, and names the desktop and type of any
 * row that fails.
 */
#include <gtest/gtest.h>

#include "autostart/session_kind.h"

namespace {

// GNOME on Wayland and GNOME on Xorg as their sessions name themselves (Ubuntu's and GNOME
// Classic's lists included); any other desktop is neither.
TEST(IdleSessionKind, TheSessionsVariablesNameIt) {
    // A nullptr field stands for an unset variable. The rows show that a type of x11 beats a
    // present display, an unset type falls back to the display, and an empty type with an empty
    // display gives other. The list needs the exact entry GNOME, so GNOME-Flashback alone is
    // other.
    const struct {
        const char* desktop;
        const char* type;
        const char* wayland;
        SessionKind kind;
    } cases[] = {
        {"GNOME", "wayland", "wayland-0", SessionKind::gnomeWayland},
        {"ubuntu:GNOME", "wayland", nullptr, SessionKind::gnomeWayland},
        {"GNOME-Classic:GNOME", "wayland", "wayland-0", SessionKind::gnomeWayland},
        {"GNOME", "x11", nullptr, SessionKind::gnomeXorg},
        {"ubuntu:GNOME", "x11", "wayland-0", SessionKind::gnomeXorg},
        {"GNOME", nullptr, "wayland-0", SessionKind::gnomeWayland},
        {"GNOME", "", "", SessionKind::other},
        {"GNOME", "tty", nullptr, SessionKind::other},
        {"GNOME-Flashback", "x11", nullptr, SessionKind::other},
        {"sway", "wayland", "wayland-1", SessionKind::other},
        {"KDE", "x11", nullptr, SessionKind::other},
        {nullptr, "wayland", "wayland-0", SessionKind::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfSession(c.desktop, c.type, c.wayland), c.kind)
            << (c.desktop ? c.desktop : "(unset)") << " " << (c.type ? c.type : "(unset)");
    }
}

}  // namespace
