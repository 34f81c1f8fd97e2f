#pragma once
#include <gtk/gtk.h>

// The settings window: the four settings of the Linux program's settings file with a live preview
// of the frames they give, Preview (the saver itself, full screen, with them), Reset, Cancel and
// Save, and where corvantis-idle works (GNOME on Wayland) the row that starts the saver at login.
// Its actions: win.preview and win.reset here, window.close (GTK's) for Cancel, and the
// application's app.save, which saves the active window (corvantis_settings_window_save).
G_DECLARE_FINAL_TYPE(CorvantisSettingsWindow, corvantis_settings_window, CORVANTIS, SETTINGS_WINDOW,
                     GtkApplicationWindow)
#define CORVANTIS_TYPE_SETTINGS_WINDOW (corvantis_settings_window_get_type())

CorvantisSettingsWindow* corvantis_settings_window_new(GtkApplication* application);

// Saves the values and the row's login entry, and closes the window; or keeps it open with the
// reason (a refused text, a file that cannot be written, a file that changed since it was read).
void corvantis_settings_window_save(CorvantisSettingsWindow* window);
