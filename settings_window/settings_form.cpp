#include "settings_window/settings_form.h"

#include <cmath>

#include "settings/settings_file_text.h"
#include "settings/settings_text.h"
#include "settings_window/field_text.h"

namespace {

// The value as the settings file will hold it: the margin in at most four characters.
std::string FieldText(const FormField& field, double value) {
    char text[settingIntegerTextSize > settingMarginTextSize ? settingIntegerTextSize : settingMarginTextSize];
    if (IsMarginField(field)) {
        FormatSettingMargin(static_cast<float>(value), text);
    } else {
        FormatSettingInteger(static_cast<int32_t>(std::lround(value)), text);
    }
    return text;
}

}  // namespace

gboolean SettingsForm::Output(GtkSpinButton* spin, gpointer data) {
    const Row& row = *static_cast<Row*>(data);
    gtk_editable_set_text(GTK_EDITABLE(spin), FieldText(*row.field, gtk_spin_button_get_value(spin)).c_str());
    return TRUE;
}

// Typed text read by the settings file's rules (a point, never a comma, in every language). A
// text that is no value of the field is refused: GTK then shows the last valid value again
// (GTK_UPDATE_IF_VALID), and the reason is told, never a 0 in its place.
gint SettingsForm::Input(GtkSpinButton* spin, gdouble* value, gpointer data) {
    const Row& row = *static_cast<Row*>(data);
    const char* text = gtk_editable_get_text(GTK_EDITABLE(spin));
    const FieldReading reading = IsMarginField(*row.field) ? ReadMarginField(text) : ReadIntegerField(text);
    if (reading.valid) {
        *value = reading.value;
        return TRUE;
    }
    *value = gtk_spin_button_get_value(spin);
    const std::string why =
        std::string(row.field->name) + ": " + reading.why + "; it is back at " + FieldText(*row.field, *value) + ".";
    SettingsForm& form = *row.form;
    if (form.reading_) {
        form.refusals_ += (form.refusals_.empty() ? "" : " ") + why;
    } else {
        form.callbacks_.refused(form.callbacks_.data, why);
    }
    return GTK_INPUT_ERROR;
}

void SettingsForm::ValueChanged(GtkSpinButton* spin, gpointer data) {
    const Row& row = *static_cast<Row*>(data);
    // The margin keeps only values that four characters hold (the arrows step by 1 from .125).
    if (IsMarginField(*row.field)) {
        const double value = gtk_spin_button_get_value(spin);
        const double fitted = FitSettingMargin(static_cast<float>(value));
        if (fitted != value) {
            gtk_spin_button_set_value(spin, fitted);
            return;
        }
    }
    SettingsForm& form = *row.form;
    if (!form.filling_) {
        form.callbacks_.changed(form.callbacks_.data);
    }
}

void SettingsForm::Build(GtkGrid* grid, int firstRow, const Callbacks& callbacks) {
    callbacks_ = callbacks;
    for (int i = 0; i < formFieldCount; ++i) {
        Row& row = rows_[i];
        row.field = &formFields[i];
        row.form = this;
        GtkWidget* label = gtk_label_new_with_mnemonic(row.field->label);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        GtkWidget* spin = gtk_spin_button_new_with_range(lowestSettingInteger, highestSettingInteger, 1);
        row.spin = GTK_SPIN_BUTTON(spin);
        gtk_widget_set_tooltip_text(spin, FieldTooltip(*row.field).c_str());
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
        gtk_spin_button_set_digits(row.spin, IsMarginField(*row.field) ? 3 : 0);
        // A refused text leaves the value as it was (the default policy would take a refused
        // text's value, or 0, clamped to the range).
        gtk_spin_button_set_update_policy(row.spin, GTK_UPDATE_IF_VALID);
        g_signal_connect(spin, "output", G_CALLBACK(Output), &row);
        g_signal_connect(spin, "input", G_CALLBACK(Input), &row);
        g_signal_connect(spin, "value-changed", G_CALLBACK(ValueChanged), &row);
        gtk_widget_set_hexpand(spin, TRUE);
        GtkWidget* unit = gtk_label_new(row.field->unit);
        gtk_label_set_xalign(GTK_LABEL(unit), 0.0f);
        gtk_widget_add_css_class(unit, "dim-label");
        gtk_grid_attach(grid, label, 0, firstRow + i, 1, 1);
        gtk_grid_attach(grid, spin, 1, firstRow + i, 1, 1);
        gtk_grid_attach(grid, unit, 2, firstRow + i, 1, 1);
    }
}

SaverSettings SettingsForm::Shown() const {
    SaverSettings settings = defaultSaverSettings;
    for (const Row& row : rows_) {
        const double value = gtk_spin_button_get_value(row.spin);
        SetFieldValue(*row.field, settings,
                      IsMarginField(*row.field) ? FitSettingMargin(static_cast<float>(value))
                                                : FitSettingInteger(static_cast<int32_t>(std::lround(value))));
    }
    return settings;
}

bool SettingsForm::Read(SaverSettings& settings, std::string& why) {
    reading_ = true;
    refusals_.clear();
    for (const Row& row : rows_) {
        gtk_spin_button_update(row.spin);
    }
    reading_ = false;
    settings = Shown();
    why = refusals_;
    return why.empty();
}

void SettingsForm::Set(const SaverSettings& settings) {
    filling_ = true;
    for (const Row& row : rows_) {
        const double value = FieldValue(*row.field, settings);
        gtk_spin_button_set_value(row.spin, IsMarginField(*row.field)
                                                ? FitSettingMargin(static_cast<float>(value))
                                                : FitSettingInteger(static_cast<int32_t>(std::lround(value))));
    }
    filling_ = false;
    callbacks_.changed(callbacks_.data);
}
