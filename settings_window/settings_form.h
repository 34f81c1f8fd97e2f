#pragma once
#include <gtk/gtk.h>

#include "settings/saver_settings.h"

// The four settings as spin buttons in a grid, each with its label (XScreenSaver's words for
// them, x11/corvantis.xml) and a mnemonic. Every value shown is one the settings file holds and
// the saver reads back unchanged: whole numbers from -999 to 9999, and a margin of at most four
// characters ("250", "12.5", ".125"), shown as the file will hold it.
GtkWidget* NewSettingsForm(void (*changed)(gpointer data), gpointer data);

// Takes the text being typed into a field as its value first.
SaverSettings FormSettings(GtkWidget* form);
void SetFormSettings(GtkWidget* form, const SaverSettings& settings);
