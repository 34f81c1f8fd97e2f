// gnome_standin: stands in for the parts of GNOME that cannot run in the test bed (gnome-session
// and gnome-shell need logind), owning their names on the test's session bus with the members
// that corvantis-idle uses, and the ones a test drives them by, as GNOME's interfaces define them:
//   org.gnome.SessionManager: Inhibit(s app_id, u toplevel_xid, s reason, u flags) -> u cookie,
//     Uninhibit(u cookie), IsInhibited(u flags) -> b, signals InhibitorAdded(o), InhibitorRemoved(o);
//   org.gnome.ScreenSaver: GetActive() -> b, SetActive(b) -> b, Lock(), signal ActiveChanged(b),
//     on gnome-shell's own name org.gnome.Shell.ScreenShield, as the shell has it; the service of
//     the name org.gnome.ScreenSaver, which forwards it, runs only where something started it.
// Every call is written to stdout, one line each ("IsInhibited 8 from :1.7"), and "ready" once
// its names are owned. With --session-manager it owns org.gnome.SessionManager alone, beside a
// real gnome-shell.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr char introspection[] = R"(<node>
  <interface name="org.gnome.SessionManager">
    <method name="Inhibit">
      <arg type="s" name="app_id" direction="in"/><arg type="u" name="toplevel_xid" direction="in"/>
      <arg type="s" name="reason" direction="in"/><arg type="u" name="flags" direction="in"/>
      <arg type="u" name="inhibit_cookie" direction="out"/>
    </method>
    <method name="Uninhibit"><arg type="u" name="inhibit_cookie" direction="in"/></method>
    <method name="IsInhibited">
      <arg type="u" name="flags" direction="in"/><arg type="b" name="is_inhibited" direction="out"/>
    </method>
    <signal name="InhibitorAdded"><arg type="o" name="id"/></signal>
    <signal name="InhibitorRemoved"><arg type="o" name="id"/></signal>
  </interface>
  <interface name="org.gnome.ScreenSaver">
    <method name="GetActive"><arg type="b" name="active" direction="out"/></method>
    <method name="SetActive">
      <arg type="b" name="value" direction="in"/><arg type="b" name="result" direction="out"/>
    </method>
    <method name="Lock"/>
    <signal name="ActiveChanged"><arg type="b" name="new_value"/></signal>
  </interface>
</node>)";

std::map<guint32, guint32> inhibitors;  // cookie -> flags
guint32 nextCookie = 1;
bool active = false;
int owned = 0;
int wanted = 2;  // the names to own before "ready"

std::string InhibitorPath(guint32 cookie) {
    return "/org/gnome/SessionManager/Inhibitor" + std::to_string(cookie);
}

void Emit(GDBusConnection* bus, const char* path, const char* interface, const char* signal, GVariant* value) {
    g_dbus_connection_emit_signal(bus, nullptr, path, interface, signal, value, nullptr);
}

void SetActive(GDBusConnection* bus, bool value) {
    if (value == active) return;
    active = value;
    Emit(bus, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "ActiveChanged", g_variant_new("(b)", value));
}

void Called(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    const std::string m = method;
    if (m == "Inhibit") {
        const char* app = nullptr;
        const char* reason = nullptr;
        guint32 xid = 0, flags = 0;
        g_variant_get(parameters, "(&su&su)", &app, &xid, &reason, &flags);
        const guint32 cookie = nextCookie++;
        inhibitors[cookie] = flags;
        std::printf("Inhibit %u from %s: cookie %u\n", flags, sender, cookie);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
        Emit(bus, "/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitorAdded",
             g_variant_new("(o)", InhibitorPath(cookie).c_str()));
    } else if (m == "Uninhibit") {
        guint32 cookie = 0;
        g_variant_get(parameters, "(u)", &cookie);
        std::printf("Uninhibit %u from %s\n", cookie, sender);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (inhibitors.erase(cookie) != 0) {
            Emit(bus, "/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitorRemoved",
                 g_variant_new("(o)", InhibitorPath(cookie).c_str()));
        }
    } else if (m == "IsInhibited") {
        guint32 flags = 0;
        g_variant_get(parameters, "(u)", &flags);
        bool inhibited = false;
        for (const auto& [cookie, held] : inhibitors) inhibited = inhibited || (held & flags) != 0;
        std::printf("IsInhibited %u from %s: %s\n", flags, sender, inhibited ? "true" : "false");
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", inhibited));
    } else if (m == "GetActive") {
        std::printf("GetActive from %s\n", sender);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", active));
    } else if (m == "SetActive") {
        gboolean value = FALSE;
        g_variant_get(parameters, "(b)", &value);
        std::printf("SetActive %s from %s\n", value ? "true" : "false", sender);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", TRUE));
        SetActive(bus, value);
    } else if (m == "Lock") {
        std::printf("Lock from %s\n", sender);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        SetActive(bus, true);
    }
    std::fflush(stdout);
}

void NameAcquired(GDBusConnection*, const char* name, gpointer) {
    std::printf("owns %s\n", name);
    if (++owned == wanted) std::printf("ready\n");
    std::fflush(stdout);
}

void NameLost(GDBusConnection*, const char* name, gpointer loop) {
    std::fprintf(stderr, "gnome_standin: cannot own %s\n", name);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main(int argc, char** argv) {
    const bool shellToo = !(argc > 1 && std::strcmp(argv[1], "--session-manager") == 0);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "gnome_standin: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        .method_call = Called, .get_property = nullptr, .set_property = nullptr, .padding = {}};
    g_dbus_connection_register_object(bus, "/org/gnome/SessionManager", node->interfaces[0], &vtable, nullptr, nullptr,
                                      nullptr);
    if (shellToo) {
        g_dbus_connection_register_object(bus, "/org/gnome/ScreenSaver", node->interfaces[1], &vtable, nullptr, nullptr,
                                          nullptr);
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    wanted = shellToo ? 2 : 1;
    g_bus_own_name_on_connection(bus, "org.gnome.SessionManager", G_BUS_NAME_OWNER_FLAGS_NONE, NameAcquired, NameLost,
                                 loop, nullptr);
    if (shellToo) {
        g_bus_own_name_on_connection(bus, "org.gnome.Shell.ScreenShield", G_BUS_NAME_OWNER_FLAGS_NONE, NameAcquired,
                                     NameLost, loop, nullptr);
    }
    g_main_loop_run(loop);
    return 1;
}
