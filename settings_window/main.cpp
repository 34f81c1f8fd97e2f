// corvantis-settings: a window for the four settings of the Linux program's settings file, with a
// live preview of the frames they give, and a button that shows the saver itself with them.
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "idle/autostart_entry.h"
#include "settings/linux/user_settings_file.h"
#include "settings_window/idle_start.h"
#include "settings_window/preview_area.h"
#include "settings_window/saver_command.h"
#include "settings_window/settings_form.h"
#include "settings_window/xscreensaver_list.h"

namespace {

// The application's id on the session bus and the Wayland app id of the window; the menu entry
// (io.github.corvantis.Settings.desktop), the icon and the AppStream metainfo carry the same name.
constexpr char settingsApplicationId[] = "io.github.corvantis.Settings";

// The window's parts that the buttons reach.
struct SettingsWindow {
    GtkWidget* window = nullptr;
    GtkWidget* form = nullptr;
    GtkWidget* preview = nullptr;
    GtkWidget* message = nullptr;
    SettingsFileContents seen;  // what the file held when the window read it, or last saved
    // "Start the saver after [N] minutes", where corvantis-idle is there: what its login entry
    // said when the window read it.
    std::string idleProgram;
    GtkWidget* idleOn = nullptr;
    GtkWidget* idleMinutes = nullptr;
    IdleStart idleShown;
};

void ShowMessage(SettingsWindow& w, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(w.message), text.c_str());
    if (!text.empty()) {
        g_printerr("corvantis-settings: %s\n", text.c_str());
    }
    gtk_widget_set_visible(w.message, !text.empty());
}

void FormChanged(gpointer data) {
    SettingsWindow& w = *static_cast<SettingsWindow*>(data);
    SetPreviewSettings(w.preview, ShownFormSettings(w.form));
}

// A field's text was refused as the user left the field: it shows its last valid value again.
void FormRefused(gpointer data, const std::string& why) {
    ShowMessage(*static_cast<SettingsWindow*>(data), why);
}

// The environment decides where the file is (XDG_CONFIG_HOME, HOME), so that a test can point it
// at a folder of its own.
// The login entry as the row says, through corvantis-idle, when the row changed. False, with the
// reason in `message`, when corvantis-idle could not make it so.
bool SaveIdleStart(SettingsWindow& w, std::string& message) {
    if (w.idleOn == nullptr) return true;
    IdleStart wanted = w.idleShown;
    wanted.on = gtk_check_button_get_active(GTK_CHECK_BUTTON(w.idleOn));
    wanted.minutes = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(w.idleMinutes));
    if (wanted.on == w.idleShown.on && (!wanted.on || wanted.minutes == w.idleShown.minutes)) return true;
    const std::vector<std::string> command = IdleStartCommand(w.idleProgram, wanted);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    char* errors = nullptr;
    int status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &errors,
                                  &status, &error);
    bool done = ran && g_spawn_check_wait_status(status, nullptr);
    if (!ran) {
        message = std::string("cannot run corvantis-idle: ") + error->message;
        g_error_free(error);
    } else if (!done) {
        std::string said = errors != nullptr ? errors : "";
        while (!said.empty() && said.back() == '\n') said.pop_back();
        message = said.substr(said.rfind('\n') == std::string::npos ? 0 : said.rfind('\n') + 1);
    } else {
        w.idleShown = wanted;
    }
    g_free(errors);
    return done;
}

void Save(GtkButton*, gpointer data) {
    SettingsWindow& w = *static_cast<SettingsWindow*>(data);
    SaverSettings settings;
    std::string message;
    // A refused text is not saved as the value put back in its place: the user meant another.
    if (!ReadFormSettings(w.form, settings, message)) {
        ShowMessage(w, "Not saved. " + message);
        return;
    }
    if (!SaveIdleStart(w, message)) {
        ShowMessage(w, "Not saved: " + message);
        return;
    }
    switch (SaveUserSettingsUnlessChanged(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), settings, w.seen,
                                          message)) {
    case SaveOutcome::saved:
        gtk_window_destroy(GTK_WINDOW(w.window));
        return;
    case SaveOutcome::changed:
        // Another window or program saved since: its values are not undone unasked. The window
        // now knows the file as it is, so a second Save replaces it (keeping its other lines).
        ShowMessage(w, "Not saved: " + message +
                           ", by another program or window. Save again to replace its values with "
                           "these, or Cancel to keep them.");
        return;
    case SaveOutcome::failed:
        break;
    }
    // The values stay in the window, to be saved again once the fault is mended.
    ShowMessage(w, "Not saved: " + message);
}

void Cancel(GtkButton*, gpointer data) {
    gtk_window_destroy(GTK_WINDOW(static_cast<SettingsWindow*>(data)->window));
}

void Defaults(GtkButton*, gpointer data) {
    SetFormSettings(static_cast<SettingsWindow*>(data)->form, defaultSaverSettings);
}

// The saver program: the one beside this program (a build tree, or an installation that keeps
// both in one folder), else the one on PATH.
std::string ProgramBeside(const char* name) {
    if (char* self = g_file_read_link("/proc/self/exe", nullptr)) {
        char* folder = g_path_get_dirname(self);
        char* beside = g_build_filename(folder, name, nullptr);
        std::string found = g_file_test(beside, G_FILE_TEST_IS_EXECUTABLE) ? beside : "";
        g_free(beside);
        g_free(folder);
        g_free(self);
        if (!found.empty()) {
            return found;
        }
    }
    char* onPath = g_find_program_in_path(name);
    std::string found = onPath != nullptr ? onPath : "";
    g_free(onPath);
    return found;
}

std::string SaverProgram() {
    return ProgramBeside("corvantis");
}

// The row "Start the saver after [N] minutes", where corvantis-idle is installed: on when its login
// entry starts it, with the entry's minutes.
void AddIdleStartRow(SettingsWindow* w, GtkWidget* box) {
    w->idleProgram = ProgramBeside("corvantis-idle");
    if (w->idleProgram.empty()) return;
    const std::string path = AutostartPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    char* text = nullptr;
    if (!path.empty() && g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) {
        w->idleShown = ReadIdleStart(text);
        g_free(text);
    }
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    w->idleOn = gtk_check_button_new_with_mnemonic("Start the saver aft_er");
    gtk_check_button_set_active(GTK_CHECK_BUTTON(w->idleOn), w->idleShown.on);
    gtk_widget_set_tooltip_text(w->idleOn, "At login, corvantis-idle starts the saver once GNOME has seen no input for "
                                           "this long (it writes or removes its login entry on Save)");
    w->idleMinutes = gtk_spin_button_new_with_range(fewestIdleMinutes, mostIdleMinutes, 1);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(w->idleMinutes), w->idleShown.minutes);
    gtk_box_append(GTK_BOX(row), w->idleOn);
    gtk_box_append(GTK_BOX(row), w->idleMinutes);
    gtk_box_append(GTK_BOX(row), gtk_label_new("minutes"));
    gtk_box_append(GTK_BOX(box), row);
}

// The saver of Preview ended. Its stderr goes on to this program's; when it failed, its last line
// (without the saver's own name) shows in the window.
void SaverEnded(GObject* source, GAsyncResult* result, gpointer data) {
    GSubprocess* saver = G_SUBPROCESS(source);
    GWeakRef* reference = static_cast<GWeakRef*>(data);
    char* errors = nullptr;
    g_subprocess_communicate_utf8_finish(saver, result, nullptr, &errors, nullptr);
    if (errors != nullptr) g_printerr("%s", errors);
    GtkWidget* window = static_cast<GtkWidget*>(g_weak_ref_get(reference));
    if (window != nullptr && g_subprocess_get_if_exited(saver) && g_subprocess_get_exit_status(saver) != 0) {
        auto* w = static_cast<SettingsWindow*>(g_object_get_data(G_OBJECT(window), "corvantis-settings-window"));
        std::string said = SaverComplaint(errors != nullptr ? errors : "");
        if (w != nullptr) ShowMessage(*w, "The saver did not run" + (said.empty() ? std::string(".") : ": " + said));
    }
    if (window != nullptr) g_object_unref(window);
    g_free(errors);
    g_weak_ref_clear(reference);
    g_free(reference);
    g_object_unref(saver);
}

void Preview(GtkButton*, gpointer data) {
    SettingsWindow& w = *static_cast<SettingsWindow*>(data);
    const std::string program = SaverProgram();
    if (program.empty()) {
        ShowMessage(w, "The saver program corvantis is not installed.");
        return;
    }
    SaverSettings settings;
    std::string refused;
    if (!ReadFormSettings(w.form, settings, refused)) {
        ShowMessage(w, "No preview. " + refused);
        return;
    }
    GdkDisplay* display = gtk_widget_get_display(w.window);
    const bool wayland = g_str_has_prefix(G_OBJECT_TYPE_NAME(display), "GdkWayland");
    const std::vector<std::string> command = SaverCommand(program, settings, wayland);
    std::vector<const char*> argv;
    for (const std::string& word : command) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);
    // The saver's stderr comes back here: a saver that cannot run says why in the window.
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_PIPE);
    if (!wayland) {
        // The saver's window goes to this window's X display, not to a Wayland session beside it.
        g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    }
    GError* error = nullptr;
    GSubprocess* saver = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (saver == nullptr) {
        ShowMessage(w, std::string("The saver did not start: ") + error->message);
        g_error_free(error);
        return;
    }
    ShowMessage(w, "");
    // Reaped when it ends, so that no zombie stays behind; the window (if it is still open) shows
    // what a saver that failed said.
    GWeakRef* window = g_new0(GWeakRef, 1);
    g_weak_ref_init(window, w.window);
    g_subprocess_communicate_utf8_async(saver, nullptr, nullptr, SaverEnded, window);
}

// Enter in a field saves, as the default button of GNOME's and KDE's dialogs does. It is taken
// before the field sees it, so that Save reads the text as typed (the field's own Enter would
// first put a refused text's last valid value back, and Save would then store that value); a
// refused text stops the save with its reason. Enter on a button stays that button's.
gboolean KeyPressed(GtkEventControllerKey*, guint key, guint, GdkModifierType modifiers, gpointer data) {
    SettingsWindow& w = *static_cast<SettingsWindow*>(data);
    const bool enter = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(w.window));
    if (!enter || (modifiers & gtk_accelerator_get_default_mod_mask()) != 0 || focus == nullptr ||
        !gtk_widget_is_ancestor(focus, w.form)) {
        return FALSE;
    }
    Save(nullptr, &w);
    return TRUE;
}

// Escape cancels: the window closes and the file stays as it was.
gboolean EscapePressed(GtkWidget*, GVariant*, gpointer data) {
    Cancel(nullptr, data);
    return TRUE;
}

void AddKeys(SettingsWindow* w) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(KeyPressed), w);
    gtk_widget_add_controller(w->window, keys);

    GtkEventController* shortcuts = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(shortcuts),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                         gtk_callback_action_new(EscapePressed, w, nullptr)));
    gtk_widget_add_controller(w->window, shortcuts);
}

GtkWidget* Button(const char* label, GCallback clicked, SettingsWindow* w) {
    GtkWidget* button = gtk_button_new_with_mnemonic(label);
    // A click leaves the focus in the field being typed in, so that Save and Preview read its
    // text themselves and a refused text stops them (leaving the field first would put the last
    // valid value back and let them go on with a value the user did not mean).
    gtk_widget_set_focus_on_click(button, FALSE);
    g_signal_connect(button, "clicked", clicked, w);
    return button;
}

void Activate(GtkApplication* application, gpointer) {
    // One window: a second start brings this one forward, rather than opening another whose Save
    // would undo this one's.
    if (GtkWindow* open = gtk_application_get_active_window(application)) {
        gtk_window_present(open);
        return;
    }
    SettingsWindow* w = new SettingsWindow;
    w->window = gtk_application_window_new(application);
    g_object_set_data_full(G_OBJECT(w->window), "corvantis-settings-window", w,
                           [](gpointer p) { delete static_cast<SettingsWindow*>(p); });
    gtk_window_set_title(GTK_WINDOW(w->window), "Corvantis Settings");
    gtk_window_set_icon_name(GTK_WINDOW(w->window), settingsApplicationId);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_set_margin_start(box, 12);
    gtk_widget_set_margin_end(box, 12);
    gtk_widget_set_margin_top(box, 12);
    gtk_widget_set_margin_bottom(box, 12);

    w->preview = NewPreviewArea();
    gtk_widget_set_size_request(w->preview, 320, 180);
    gtk_widget_set_vexpand(w->preview, TRUE);
    gtk_box_append(GTK_BOX(box), w->preview);

    // XScreenSaver starts the saver with its own settings and the saver then reads no file: a user
    // who picked Corvantis in xscreensaver-settings sets it there, and this window says so.
    if (XScreenSaverRunsCorvantis(std::getenv("HOME"))) {
        const char* note =
            "XScreenSaver runs Corvantis here, with its own settings: set them in xscreensaver-settings. "
            "The values below apply where Corvantis runs without XScreenSaver (MATE's and Xfce's savers, "
            "Wayland, a window of its own).";
        GtkWidget* label = gtk_label_new(note);
        gtk_label_set_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
        gtk_box_append(GTK_BOX(box), label);
        g_print("corvantis-settings: %s\n", note);
    }

    w->form = NewSettingsForm(FormChanged, FormRefused, w);
    gtk_box_append(GTK_BOX(box), w->form);
    AddIdleStartRow(w, box);

    w->message = gtk_label_new("");
    gtk_label_set_wrap(GTK_LABEL(w->message), TRUE);
    gtk_label_set_xalign(GTK_LABEL(w->message), 0.0f);
    gtk_label_set_selectable(GTK_LABEL(w->message), TRUE);
    gtk_widget_add_css_class(w->message, "error");
    gtk_widget_set_visible(w->message, FALSE);
    gtk_box_append(GTK_BOX(box), w->message);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_append(GTK_BOX(buttons), Button("De_faults", G_CALLBACK(Defaults), w));
    gtk_box_append(GTK_BOX(buttons), Button("_Preview", G_CALLBACK(Preview), w));
    GtkWidget* gap = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_hexpand(gap, TRUE);
    gtk_box_append(GTK_BOX(buttons), gap);
    gtk_box_append(GTK_BOX(buttons), Button("_Cancel", G_CALLBACK(Cancel), w));
    GtkWidget* save = Button("_Save", G_CALLBACK(Save), w);
    gtk_widget_add_css_class(save, "suggested-action");
    gtk_box_append(GTK_BOX(buttons), save);
    gtk_box_append(GTK_BOX(box), buttons);
    gtk_window_set_child(GTK_WINDOW(w->window), box);
    gtk_window_set_default_widget(GTK_WINDOW(w->window), save);
    AddKeys(w);

    SaverSettings settings;
    std::string message;
    const bool loaded = LoadUserSettings(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), settings, message, &w->seen);
    SetFormSettings(w->form, settings);
    if (!loaded) {
        ShowMessage(*w, "The defaults are shown: " + message);
    }
    gtk_window_present(GTK_WINDOW(w->window));
}

}  // namespace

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
    GtkApplication* application = gtk_application_new(settingsApplicationId, G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(application, "activate", G_CALLBACK(Activate), nullptr);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}
