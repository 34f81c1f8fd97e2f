#include "settings_window/settings_window.h"

#include <cstdlib>
#include <new>
#include <string>

#include "autostart/autostart_entry.h"
#include "autostart/session_kind.h"
#include "settings/linux/user_settings_file.h"
#include "settings_window/idle_start.h"
#include "settings_window/message_label.h"
#include "settings_window/preview_area.h"
#include "settings_window/programs.h"
#include "settings_window/saver_command.h"
#include "settings_window/settings_form.h"
#include "settings_window/xscreensaver_list.h"

namespace {

// What the window knows beside its widgets.
struct WindowState {
    SettingsForm form;
    SettingsFileContents seen;     // what the file held when the window read it, or last saved
    std::string idleProgram;       // corvantis-idle, where the row is shown
    IdleStart idleShown;           // what its login entry said when the window read it
    GSubprocess* saver = nullptr;  // the saver of Preview while it runs
};

}  // namespace

struct _CorvantisSettingsWindow {
    GtkApplicationWindow parent;
    CorvantisPreview* preview;
    GtkLabel* xscreensaver_note;
    GtkGrid* grid;
    GtkCheckButton* idle_on;
    GtkSpinButton* idle_minutes;
    GtkWidget* idle_unit;
    GtkLabel* message;
    WindowState state;
};

G_DEFINE_FINAL_TYPE(CorvantisSettingsWindow, corvantis_settings_window, GTK_TYPE_APPLICATION_WINDOW)

namespace {

// The fields still take their text as the window is taken apart (they lose the focus), after the
// template's children are gone: the window then says nothing.
void Say(CorvantisSettingsWindow* self, MessageKind kind, const std::string& text) {
    if (self->message != nullptr) ShowMessage(self->message, kind, text);
}

void FormChanged(gpointer data) {
    auto* self = static_cast<CorvantisSettingsWindow*>(data);
    if (self->preview != nullptr) corvantis_preview_set_settings(self->preview, self->state.form.Shown());
}

// A field's text was refused as the user left the field: it shows its last valid value again.
void FormRefused(gpointer data, const std::string& why) {
    Say(static_cast<CorvantisSettingsWindow*>(data), MessageKind::fault, why);
}

// Enter in a field saves, as the default button of GNOME's and KDE's dialogs does. It is taken
// before the field sees it, so that Save reads the text as typed (the field's own Enter would
// first put a refused text's last valid value back, and Save would then store that value); a
// refused text stops the save with its reason.
void SaveOnEnter(GtkWidget* field) {
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    for (const guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter}) {
        gtk_shortcut_controller_add_shortcut(
            GTK_SHORTCUT_CONTROLLER(keys),
            gtk_shortcut_new(gtk_keyval_trigger_new(key, GdkModifierType(0)), gtk_named_action_new("app.save")));
    }
    gtk_widget_add_controller(field, keys);
}

// "Start the saver after [N] minutes", where corvantis-idle is installed and its entry works:
// GNOME on Wayland. On when its login entry starts it, with the entry's minutes.
void ShowIdleRow(CorvantisSettingsWindow* self) {
    WindowState& state = self->state;
    if (KindOfSession(g_getenv("XDG_CURRENT_DESKTOP"), g_getenv("XDG_SESSION_TYPE"), g_getenv("WAYLAND_DISPLAY")) !=
        SessionKind::gnomeWayland) {
        return;
    }
    state.idleProgram = FindProgram("corvantis-idle");
    if (state.idleProgram.empty()) return;
    const std::string path = AutostartPath(g_getenv("XDG_CONFIG_HOME"), g_getenv("HOME"));
    g_autofree char* text = nullptr;
    if (!path.empty() && g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) {
        state.idleShown = ReadIdleStart(text);
    }
    gtk_check_button_set_active(self->idle_on, state.idleShown.on);
    gtk_spin_button_set_value(self->idle_minutes, state.idleShown.minutes);
    // The minutes count only while the box is ticked.
    g_object_bind_property(self->idle_on, "active", self->idle_minutes, "sensitive", G_BINDING_SYNC_CREATE);
    gtk_widget_set_visible(GTK_WIDGET(self->idle_on), TRUE);
    gtk_widget_set_visible(GTK_WIDGET(self->idle_minutes), TRUE);
    gtk_widget_set_visible(self->idle_unit, TRUE);
}

// The login entry as the row says, through corvantis-idle, when the row changed. False, with the
// reason in `message`, when corvantis-idle could not make it so.
bool SaveIdleStart(CorvantisSettingsWindow* self, std::string& message) {
    WindowState& state = self->state;
    if (state.idleProgram.empty()) return true;
    // Minutes typed and not yet taken (Save clicked in the field) count as typed.
    gtk_spin_button_update(self->idle_minutes);
    IdleStart wanted = state.idleShown;
    wanted.on = gtk_check_button_get_active(self->idle_on);
    wanted.minutes = gtk_spin_button_get_value_as_int(self->idle_minutes);
    if (wanted.on == state.idleShown.on && (!wanted.on || wanted.minutes == state.idleShown.minutes)) return true;
    if (!RunProgram(IdleStartCommand(state.idleProgram, wanted), message)) return false;
    state.idleShown = wanted;
    return true;
}

void Reset(GSimpleAction*, GVariant*, gpointer data) {
    auto* self = static_cast<CorvantisSettingsWindow*>(data);
    self->state.form.Set(defaultSaverSettings);
}

// The saver of Preview ended. Its stderr goes on to this program's; when it failed, its last line
// (without the saver's own name) shows in the window, if it is still open.
void SaverEnded(GObject* source, GAsyncResult* result, gpointer data) {
    g_autoptr(GSubprocess) saver = G_SUBPROCESS(source);
    GWeakRef* reference = static_cast<GWeakRef*>(data);
    g_autoptr(CorvantisSettingsWindow) self = static_cast<CorvantisSettingsWindow*>(g_weak_ref_get(reference));
    g_weak_ref_clear(reference);
    g_free(reference);
    g_autofree char* errors = nullptr;
    g_subprocess_communicate_utf8_finish(saver, result, nullptr, &errors, nullptr);
    if (errors != nullptr) g_printerr("%s", errors);
    if (self == nullptr) return;
    self->state.saver = nullptr;
    corvantis_preview_set_paused(self->preview, false);
    g_simple_action_set_enabled(G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(self), "preview")), TRUE);
    if (g_subprocess_get_if_exited(saver) && g_subprocess_get_exit_status(saver) != 0) {
        const std::string said = SaverComplaint(errors != nullptr ? errors : "");
        Say(self, MessageKind::fault, "The saver did not run" + (said.empty() ? std::string(".") : ": " + said));
    }
}

void Preview(GSimpleAction* action, GVariant*, gpointer data) {
    auto* self = static_cast<CorvantisSettingsWindow*>(data);
    const std::string program = FindProgram("corvantis");
    if (program.empty()) {
        Say(self, MessageKind::fault, "The saver program corvantis is not installed.");
        return;
    }
    SaverSettings settings;
    std::string why;
    if (!self->state.form.Read(settings, why)) {
        Say(self, MessageKind::fault, "No preview. " + why);
        return;
    }
    const bool wayland = g_str_has_prefix(G_OBJECT_TYPE_NAME(gtk_widget_get_display(GTK_WIDGET(self))), "GdkWayland");
    GSubprocess* saver = StartProgram(SaverCommand(program, settings, wayland), !wayland, why);
    if (saver == nullptr) {
        Say(self, MessageKind::fault, "The saver did not start: " + why);
        return;
    }
    Say(self, MessageKind::note, "");
    // The saver covers the window until input ends it: the window's own preview stops meanwhile,
    // and a second Preview waits for it.
    self->state.saver = saver;
    corvantis_preview_set_paused(self->preview, true);
    g_simple_action_set_enabled(action, FALSE);
    // Reaped when it ends, so that no zombie stays behind.
    GWeakRef* reference = g_new0(GWeakRef, 1);
    g_weak_ref_init(reference, self);
    g_subprocess_communicate_utf8_async(saver, nullptr, nullptr, SaverEnded, reference);
}

void LoadSettings(CorvantisSettingsWindow* self) {
    SaverSettings settings;
    std::string message;
    const bool loaded =
        LoadUserSettings(g_getenv("XDG_CONFIG_HOME"), g_getenv("HOME"), settings, message, &self->state.seen);
    self->state.form.Set(settings);
    if (!loaded) Say(self, MessageKind::fault, "The defaults are shown: " + message);
}

}  // namespace

void corvantis_settings_window_save(CorvantisSettingsWindow* self) {
    WindowState& state = self->state;
    SaverSettings settings;
    std::string message;
    // A refused text is not saved as the value put back in its place: the user meant another.
    if (!state.form.Read(settings, message)) {
        Say(self, MessageKind::fault, "Not saved. " + message);
        return;
    }
    // The settings file first: a Save that the file refuses changes nothing, the login entry
    // neither.
    switch (
        SaveUserSettingsUnlessChanged(g_getenv("XDG_CONFIG_HOME"), g_getenv("HOME"), settings, state.seen, message)) {
    case SaveOutcome::saved:
        if (!SaveIdleStart(self, message)) {
            // The file holds the values now; a second Save tries the entry again.
            Say(self, MessageKind::fault, "The settings are saved, the start at login is not: " + message);
            return;
        }
        gtk_window_destroy(GTK_WINDOW(self));
        return;
    case SaveOutcome::changed:
        // Another window or program saved since: its values are not undone unasked. The window
        // now knows the file as it is, so a second Save replaces it (keeping its other lines).
        Say(self, MessageKind::question,
            "Not saved: " + message +
                ", by another program or window. Save again to replace its values with these, or Cancel to keep them.");
        return;
    case SaveOutcome::failed:
        // The values stay in the window, to be saved again once the fault is mended.
        Say(self, MessageKind::fault, "Not saved: " + message);
        return;
    }
}

static void corvantis_settings_window_init(CorvantisSettingsWindow* self) {
    new (&self->state) WindowState();
    gtk_widget_init_template(GTK_WIDGET(self));
    static const GActionEntry actions[] = {
        {"preview", Preview, nullptr, nullptr, nullptr, {}},
        {"reset", Reset, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(self), actions, G_N_ELEMENTS(actions), self);

    // XScreenSaver starts the saver with its own settings and the saver then reads no file: a user
    // who picked Corvantis in xscreensaver-settings sets it there, and this window says so.
    if (XScreenSaverRunsCorvantis(g_getenv("HOME"))) {
        gtk_widget_set_visible(GTK_WIDGET(self->xscreensaver_note), TRUE);
        g_print("corvantis-settings: %s\n", gtk_label_get_text(self->xscreensaver_note));
    }
    self->state.form.Build(self->grid, 0, {FormChanged, FormRefused, self});
    for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(self->grid)); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_SPIN_BUTTON(child)) SaveOnEnter(child);
    }
    ShowIdleRow(self);
    LoadSettings(self);
}

static void corvantis_settings_window_dispose(GObject* object) {
    CorvantisSettingsWindow* self = CORVANTIS_SETTINGS_WINDOW(object);
    gtk_widget_dispose_template(GTK_WIDGET(self), CORVANTIS_TYPE_SETTINGS_WINDOW);
    G_OBJECT_CLASS(corvantis_settings_window_parent_class)->dispose(object);
}

static void corvantis_settings_window_finalize(GObject* object) {
    CORVANTIS_SETTINGS_WINDOW(object)->state.~WindowState();
    G_OBJECT_CLASS(corvantis_settings_window_parent_class)->finalize(object);
}

static void corvantis_settings_window_class_init(CorvantisSettingsWindowClass* klass) {
    G_OBJECT_CLASS(klass)->dispose = corvantis_settings_window_dispose;
    G_OBJECT_CLASS(klass)->finalize = corvantis_settings_window_finalize;
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    g_type_ensure(CORVANTIS_TYPE_PREVIEW);
    gtk_widget_class_set_template_from_resource(widgetClass, "/io/github/corvantis/Settings/settings_window.ui");
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, preview);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, xscreensaver_note);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, grid);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, idle_on);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, idle_minutes);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, idle_unit);
    gtk_widget_class_bind_template_child(widgetClass, CorvantisSettingsWindow, message);
}

CorvantisSettingsWindow* corvantis_settings_window_new(GtkApplication* application) {
    return CORVANTIS_SETTINGS_WINDOW(g_object_new(CORVANTIS_TYPE_SETTINGS_WINDOW, "application", application, nullptr));
}
