#pragma once
#include <gtk/gtk.h>

#include <array>
#include <string>

#include "settings/saver_settings.h"
#include "settings_window/form_fields.h"

// The four settings as spin buttons, one row of a grid each (label, field, unit), built from the
// table of fields. Every value shown is one the settings file holds and the saver reads back
// unchanged: whole numbers from -999 to 9999, and a margin of at most four characters ("250",
// "12.5", ".125"), shown as the file will hold it. Text that is no such value (letters, an empty
// field, "nan", "inf", a number beyond the range) is refused: the field gets its last valid value
// back, and the reason goes to the `refused` callback (when a field is left) or to the caller of
// Read.
class SettingsForm {
public:
    struct Callbacks {
        void (*changed)(gpointer data) = nullptr;
        void (*refused)(gpointer data, const std::string& why) = nullptr;
        gpointer data = nullptr;
    };

    // Adds the rows to `grid` from row `firstRow` on.
    void Build(GtkGrid* grid, int firstRow, const Callbacks& callbacks);

    // The values the fields show now, for the preview.
    SaverSettings Shown() const;

    // Takes the text being typed into each field as its value first. Returns false when a field's
    // text was refused, with the reasons in `why`; that field then shows its last valid value
    // again, and `settings` holds the values shown.
    bool Read(SaverSettings& settings, std::string& why);

    void Set(const SaverSettings& settings);

private:
    struct Row {
        const FormField* field = nullptr;
        GtkSpinButton* spin = nullptr;
        SettingsForm* form = nullptr;
    };
    static gboolean Output(GtkSpinButton* spin, gpointer data);
    static gint Input(GtkSpinButton* spin, gdouble* value, gpointer data);
    static void ValueChanged(GtkSpinButton* spin, gpointer data);

    std::array<Row, formFieldCount> rows_;
    Callbacks callbacks_;
    bool filling_ = false;  // Set is at work: one notice at its end, not four
    bool reading_ = false;  // Read is at work: refusals go to its caller
    std::string refusals_;  // what Read hands back
};
