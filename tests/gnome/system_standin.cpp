// system_standin: stands in, on a system bus of the test's own, for what gnome-shell asks there
// before it offers a lock screen: GDM's version (gnome-shell locks only under GDM 3.6 or newer) and
// logind's session of the user (whose LockedHint the shell sets). Owns org.gnome.DisplayManager and
// org.freedesktop.login1 with the members the shell reads, as their interfaces define them:
//   /org/gnome/DisplayManager/Manager  org.gnome.DisplayManager.Manager: property Version;
//   /org/freedesktop/login1            org.freedesktop.login1.Manager: GetSession(s) -> o, signal
//                                      PrepareForSleep(b);
//   /org/freedesktop/login1/session/test  org.freedesktop.login1.Session: properties Id, Active,
//                                      LockedHint, Class, Type, State; SetLockedHint(b); signals Lock,
//                                      Unlock.
// Every call is written to stdout, one line each, and "ready" once both names are owned.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

// The three interfaces stand in the order of the paths in main, which registers interfaces[i] at
// paths[i], so moving one here moves it to another object path.
constexpr char introspection[] = R"(<node>
  <interface name="org.gnome.DisplayManager.Manager">
    <property name="Version" type="s" access="read"/>
  </interface>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession">
      <arg type="s" name="session_id" direction="in"/><arg type="o" name="object_path" direction="out"/>
    </method>
    <signal name="PrepareForSleep"><arg type="b" name="start"/></signal>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="Id" type="s" access="read"/>
    <property name="Active" type="b" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
    <property name="Class" type="s" access="read"/>
    <property name="Type" type="s" access="read"/>
    <property name="State" type="s" access="read"/>
    <method name="SetLockedHint"><arg type="b" name="locked" direction="in"/></method>
    <signal name="Lock"/>
    <signal name="Unlock"/>
  </interface>
</node>)";

// GetSession answers with this one path whatever session id is asked for, and the LockedHint
// change is signalled on it, so the shell reads and writes a single session.
constexpr char sessionPath[] = "/org/freedesktop/login1/session/test";
// Read by Property and changed only through SetLockedHint, so a shell that locks and unlocks sees
// its own last value.
bool lockedHint = false;
// Counts the names acquired; "ready" is printed when it reaches the two names main asks for.
int owned = 0;

// One vtable serves all three objects, so calls are told apart by method name alone; the names do
// not repeat across the interfaces.
void Called(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    const std::string m = method;
    if (m == "GetSession") {
        const char* id = nullptr;
        // The id is only logged: any id, the shell's own or "auto", gets the same session.
        g_variant_get(parameters, "(&s)", &id);
        std::printf("GetSession %s from %s\n", id, sender);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", sessionPath));
    } else if (m == "SetLockedHint") {
        gboolean value = FALSE;
        g_variant_get(parameters, "(b)", &value);
        std::printf("SetLockedHint %s from %s\n", value ? "true" : "false", sender);
        // The reply goes out before any signal, so the caller's call has returned when
        // PropertiesChanged arrives.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Only a real change is signalled: setting the hint it already has twice in a row emits
        // nothing.
        if (lockedHint != static_cast<bool>(value)) {
            lockedHint = value;
            GVariantBuilder changed;
            g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&changed, "{sv}", "LockedHint", g_variant_new_boolean(value));
            g_dbus_connection_emit_signal(
                bus, nullptr, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr), nullptr);
        }
    } else {
        // Any other method on these objects is refused with the standard D-Bus error, named after
        // the method.
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
    std::fflush(stdout);
}

// Answers by property name alone, ignoring path and interface; every value but LockedHint is
// fixed.
GVariant* Property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**, gpointer) {
    const std::string p = name;
    if (p == "Version") return g_variant_new_string("48.0");
    if (p == "Id") return g_variant_new_string("test");
    if (p == "Active") return g_variant_new_boolean(TRUE);
    if (p == "LockedHint") return g_variant_new_boolean(lockedHint);
    if (p == "Class") return g_variant_new_string("user");
    if (p == "Type") return g_variant_new_string("wayland");
    // Every name not matched above, which for the declared properties is State alone.
    return g_variant_new_string("active");  // State
}

void NameAcquired(GDBusConnection*, const char* name, gpointer) {
    std::printf("owns %s\n", name);
    // Both names must be owned before a test may start the shell, since it asks for both.
    if (++owned == 2) std::printf("ready\n");
    std::fflush(stdout);
}

void NameLost(GDBusConnection*, const char* name, gpointer loop) {
    // Losing either name ends the main loop, so main returns 1 and the test sees the failure.
    std::fprintf(stderr, "system_standin: cannot own %s\n", name);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "system_standin: no system bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        .method_call = Called, .get_property = Property, .set_property = nullptr, .padding = {}};
    // The objects are registered before the names are owned, so a caller that sees a name already
    // finds its objects.
    const char* paths[] = {"/org/gnome/DisplayManager/Manager", "/org/freedesktop/login1", sessionPath};
    for (int i = 0; i < 3; ++i) {
        g_dbus_connection_register_object(bus, paths[i], node->interfaces[i], &vtable, nullptr, nullptr, nullptr);
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const char* name : {"org.gnome.DisplayManager", "org.freedesktop.login1"}) {
        g_bus_own_name_on_connection(bus, name, G_BUS_NAME_OWNER_FLAGS_NONE, NameAcquired, NameLost, loop, nullptr);
    }
    // Runs until a name is lost; that is the only way out, hence the 1 below.
    g_main_loop_run(loop);
    return 1;
}
