#pragma once
#include <gtk/gtk.h>

// corvantis-settings as a GtkApplication: one instance a session (a second start brings its window
// forward), the action app.save and the keys of every action.
G_DECLARE_FINAL_TYPE(CorvantisSettingsApplication, corvantis_settings_application, CORVANTIS, SETTINGS_APPLICATION,
                     GtkApplication)
#define CORVANTIS_TYPE_SETTINGS_APPLICATION (corvantis_settings_application_get_type())

CorvantisSettingsApplication* corvantis_settings_application_new();
