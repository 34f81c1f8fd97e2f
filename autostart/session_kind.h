#pragma once

// Which desktop session a program runs in, as the session's variables say: corvantis-idle starts
// the saver on GNOME on Wayland only. On GNOME on Xorg mutter still reports idle times, but the
// saver has no full-screen window on X11 to show there (XScreenSaver runs it there instead).
enum class SessionKind {
    gnomeWayland,
    gnomeXorg,
    other,  // not GNOME, or a session that says nothing of its kind
};

// XDG_CURRENT_DESKTOP ("ubuntu:GNOME"), XDG_SESSION_TYPE ("wayland", "x11") and WAYLAND_DISPLAY,
// null when unset. A GNOME session that does not give its type counts as Wayland when a Wayland
// display is named.
SessionKind KindOfSession(const char* currentDesktop, const char* sessionType, const char* waylandDisplay);

// The one line (without the program's name) that says why GNOME on Xorg cannot have the saver.
inline constexpr char gnomeOnXorgReason[] =
    "this is GNOME on Xorg, where the saver cannot show (it needs a Wayland session): choose GNOME "
    "(not GNOME on Xorg) at the login screen, or let XScreenSaver run the saver";
