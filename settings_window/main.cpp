// corvantis-settings: a window for the four settings of the Linux program's settings file, with a
// live preview of the frames they give, and a button that shows the saver itself with them.
#include <gtk/gtk.h>

#include "settings_window/settings_application.h"

int main(int argc, char** argv) {
    // The preview is drawn by the CPU into an image, and the rest is a few fields and buttons: GTK's
    // cairo renderer shows them at a fraction of the GL renderer's cost (on llvmpipe about half the
    // memory and a third of the CPU; scripts/measure-settings-window.sh measures it). A renderer
    // that the user chose with GSK_RENDERER still wins.
    const char* renderer = g_getenv("GSK_RENDERER");
    if (renderer == nullptr || renderer[0] == '\0') {
        g_setenv("GSK_RENDERER", "cairo", TRUE);
    }
    // One instance a session: a second start asks the first, over the session bus, to bring its
    // window forward, and ends. Without a session bus GLib runs the application as a non-unique
    // one; then the file's check at Save (SaveUserSettingsUnlessChanged) keeps one window from
    // undoing another's. On Wayland the window's app id is the application id, which names the
    // menu entry's file; on X11 its class stays the program's name, which the entry names in
    // StartupWMClass.
    g_autoptr(CorvantisSettingsApplication) application = corvantis_settings_application_new();
    return g_application_run(G_APPLICATION(application), argc, argv);
}
