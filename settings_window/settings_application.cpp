#include "settings_window/settings_application.h"

#include "settings_window/settings_window.h"

namespace {

// The application's id on the session bus and the Wayland app id of the window; the menu entry
// (io.github.corvantis.Settings.desktop), the icon and the AppStream metainfo carry the same name.
constexpr char settingsApplicationId[] = "io.github.corvantis.Settings";

void Save(GSimpleAction*, GVariant*, gpointer application) {
    GtkWindow* window = gtk_application_get_active_window(GTK_APPLICATION(application));
    if (window != nullptr) corvantis_settings_window_save(CORVANTIS_SETTINGS_WINDOW(window));
}

}  // namespace

struct _CorvantisSettingsApplication {
    GtkApplication parent;
};

G_DEFINE_FINAL_TYPE(CorvantisSettingsApplication, corvantis_settings_application, GTK_TYPE_APPLICATION)

static void corvantis_settings_application_init(CorvantisSettingsApplication*) {}

static void corvantis_settings_application_startup(GApplication* application) {
    G_APPLICATION_CLASS(corvantis_settings_application_parent_class)->startup(application);
    static const GActionEntry actions[] = {{"save", Save, nullptr, nullptr, nullptr, {}}};
    g_action_map_add_action_entries(G_ACTION_MAP(application), actions, G_N_ELEMENTS(actions), application);
    // Escape cancels as in GNOME's dialogs, and Ctrl+W closes as in every GNOME window.
    const struct {
        const char* action;
        const char* keys[3];
    } accelerators[] = {
        {"app.save", {"<Control>s", nullptr, nullptr}},
        {"win.preview", {"<Control>p", nullptr, nullptr}},
        {"window.close", {"Escape", "<Control>w", nullptr}},
    };
    for (const auto& accelerator : accelerators) {
        gtk_application_set_accels_for_action(GTK_APPLICATION(application), accelerator.action, accelerator.keys);
    }
}

// One window: a second start brings this one forward, rather than opening another whose Save
// would undo this one's.
static void corvantis_settings_application_activate(GApplication* application) {
    GtkWindow* window = gtk_application_get_active_window(GTK_APPLICATION(application));
    if (window == nullptr) window = GTK_WINDOW(corvantis_settings_window_new(GTK_APPLICATION(application)));
    gtk_window_present(window);
}

static void corvantis_settings_application_class_init(CorvantisSettingsApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->startup = corvantis_settings_application_startup;
    G_APPLICATION_CLASS(klass)->activate = corvantis_settings_application_activate;
}

CorvantisSettingsApplication* corvantis_settings_application_new() {
    return CORVANTIS_SETTINGS_APPLICATION(g_object_new(CORVANTIS_TYPE_SETTINGS_APPLICATION, "application-id",
                                                       settingsApplicationId, "flags", G_APPLICATION_DEFAULT_FLAGS,
                                                       nullptr));
}
