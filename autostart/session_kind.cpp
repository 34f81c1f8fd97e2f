/*
 * Sorts the session by its environment values. GNOME must be one of the colon-separated names in
 * XDG_CURRENT_DESKTOP ("ubuntu:GNOME" qualifies). XDG_SESSION_TYPE then decides. Only a type that
 * is neither wayland nor x11, or an unset type, lets a non-empty WAYLAND_DISPLAY count as Wayland.
 */
#include "autostart/session_kind.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

bool NamesGnome(const char* currentDesktop) {
    if (currentDesktop == nullptr) return false;
    std::istringstream names(currentDesktop);
    std::string name;
    while (std::getline(names, name, ':')) {
        if (name == "GNOME") return true;
    }
    return false;
}

bool Is(const char* value, const char* expected) {
    return value != nullptr && std::strcmp(value, expected) == 0;
}

}  // namespace

SessionKind KindOfSession(const char* currentDesktop, const char* sessionType, const char* waylandDisplay) {
    if (!NamesGnome(currentDesktop)) return SessionKind::other;
    if (Is(sessionType, "wayland")) return SessionKind::gnomeWayland;
    if (Is(sessionType, "x11")) return SessionKind::gnomeXorg;
    if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') return SessionKind::gnomeWayland;
    return SessionKind::other;
}
