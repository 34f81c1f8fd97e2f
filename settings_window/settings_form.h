#pragma once
#include <gtk/gtk.h>

#include <string>

#include "settings/saver_settings.h"

// The four settings as spin buttons in a grid, each with its label (XScreenSaver's words for
// them, x11/corvantis.xml) and a mnemonic. Every value shown is one the settings file holds and
// the saver reads back unchanged: whole numbers from -999 to 9999, and a margin of at most four
// characters ("250", "12.5", ".125"), shown as the file will hold it. Text that is no such value
// (letters, an empty field, "nan", "inf", a number beyond the range) is refused: the field gets
// its last valid value back, and the reason goes to `refused` (when a field is left) or to the
// caller of ReadFormSettings.
GtkWidget* NewSettingsForm(void (*changed)(gpointer data), void (*refused)(gpointer data, const std::string& why),
                           gpointer data);

// The values the fields show now, for the preview.
SaverSettings ShownFormSettings(GtkWidget* form);

// Takes the text being typed into each field as its value first. Returns false when a field's
// text was refused, with the reasons in `why`; that field then shows its last valid value again,
// and `settings` holds the values shown.
bool ReadFormSettings(GtkWidget* form, SaverSettings& settings, std::string& why);

void SetFormSettings(GtkWidget* form, const SaverSettings& settings);
