#include "settings_window/settings_form.h"

#include <cmath>

#include "settings/settings_file_text.h"
#include "settings/settings_text.h"
#include "settings_window/field_text.h"
#include "settings_window/form_fields.h"

namespace {

using Field = FormField;
const Field& speedField = formFields[0];
const Field& marginField = formFields[1];
const Field& xOffsetField = formFields[2];
const Field& yOffsetField = formFields[3];

// Where the form keeps a field's spin button.
const char* KeyOf(const Field& field) {
    return field.option;
}

struct FormCallback {
    void (*changed)(gpointer) = nullptr;
    void (*refused)(gpointer, const std::string&) = nullptr;
    gpointer data = nullptr;
    bool filling = false;  // SetFormSettings is at work: one notice at its end, not four
    bool reading = false;  // ReadFormSettings is at work: refusals go to its caller
    std::string refusals;  // what ReadFormSettings hands back
};

// What a spin button keeps beside it: its field and the form's callback.
struct FieldState {
    const Field* field;
    FormCallback* callback;
};

GtkSpinButton* Spin(GtkWidget* form, const Field& field) {
    return GTK_SPIN_BUTTON(g_object_get_data(G_OBJECT(form), KeyOf(field)));
}

// The value as the field shows it: the margin as the settings file will hold it.
gboolean Output(GtkSpinButton* spin, gpointer data) {
    const FieldState* state = static_cast<FieldState*>(data);
    const double value = gtk_spin_button_get_value(spin);
    if (state->field->margin) {
        char text[settingMarginTextSize];
        FormatSettingMargin(static_cast<float>(value), text);
        gtk_editable_set_text(GTK_EDITABLE(spin), text);
    } else {
        char text[settingIntegerTextSize];
        FormatSettingInteger(static_cast<int32_t>(std::lround(value)), text);
        gtk_editable_set_text(GTK_EDITABLE(spin), text);
    }
    return TRUE;
}

// Typed text read by the settings file's rules (a point, never a comma, in every language). A
// text that is no value of the field is refused: GTK then shows the last valid value again
// (GTK_UPDATE_IF_VALID), and the reason is told, never a 0 in its place.
gint Input(GtkSpinButton* spin, gdouble* value, gpointer data) {
    const FieldState* state = static_cast<FieldState*>(data);
    const char* text = gtk_editable_get_text(GTK_EDITABLE(spin));
    const FieldReading reading = state->field->margin ? ReadMarginField(text) : ReadIntegerField(text);
    if (reading.valid) {
        *value = reading.value;
        return TRUE;
    }
    *value = gtk_spin_button_get_value(spin);
    char shown[settingIntegerTextSize > settingMarginTextSize ? settingIntegerTextSize : settingMarginTextSize];
    if (state->field->margin) {
        FormatSettingMargin(static_cast<float>(*value), shown);
    } else {
        FormatSettingInteger(static_cast<int32_t>(std::lround(*value)), shown);
    }
    const std::string why = std::string(state->field->name) + ": " + reading.why + "; it is back at " + shown + ".";
    FormCallback* callback = state->callback;
    if (callback->reading) {
        callback->refusals += (callback->refusals.empty() ? "" : " ") + why;
    } else {
        callback->refused(callback->data, why);
    }
    return GTK_INPUT_ERROR;
}

void ValueChanged(GtkSpinButton* spin, gpointer data) {
    const FieldState* state = static_cast<FieldState*>(data);
    // The margin keeps only values that four characters hold (the arrows step by 1 from .125).
    if (state->field->margin) {
        const double value = gtk_spin_button_get_value(spin);
        const double fitted = FitSettingMargin(static_cast<float>(value));
        if (fitted != value) {
            gtk_spin_button_set_value(spin, fitted);
            return;
        }
    }
    FormCallback* callback = state->callback;
    if (!callback->filling) {
        callback->changed(callback->data);
    }
}

void AddField(GtkWidget* grid, const Field& field, int row, FormCallback* callback) {
    GtkWidget* label = gtk_label_new_with_mnemonic(field.label);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    GtkWidget* spin = gtk_spin_button_new_with_range(lowestSettingInteger, highestSettingInteger, 1);
    gtk_widget_set_tooltip_text(spin, FieldTooltip(field).c_str());
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
    gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), field.margin ? 3 : 0);
    // A refused text leaves the value as it was (the default policy would take a refused text's
    // value, or 0, clamped to the range).
    gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_IF_VALID);
    FieldState* state = new FieldState{&field, callback};
    g_object_set_data_full(G_OBJECT(spin), "corvantis-field", state,
                           [](gpointer p) { delete static_cast<FieldState*>(p); });
    g_signal_connect(spin, "output", G_CALLBACK(Output), state);
    g_signal_connect(spin, "input", G_CALLBACK(Input), state);
    gtk_widget_set_hexpand(spin, TRUE);
    g_signal_connect(spin, "value-changed", G_CALLBACK(ValueChanged), state);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), spin, 1, row, 1, 1);
    g_object_set_data(G_OBJECT(grid), KeyOf(field), spin);
}

int32_t IntegerOf(GtkSpinButton* spin) {
    return FitSettingInteger(static_cast<int32_t>(std::lround(gtk_spin_button_get_value(spin))));
}

}  // namespace

GtkWidget* NewSettingsForm(void (*changed)(gpointer data), void (*refused)(gpointer data, const std::string& why),
                           gpointer data) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    FormCallback* callback = new FormCallback;
    callback->changed = changed;
    callback->refused = refused;
    callback->data = data;
    g_object_set_data_full(G_OBJECT(grid), "corvantis-form-callback", callback,
                           [](gpointer p) { delete static_cast<FormCallback*>(p); });
    AddField(grid, speedField, 0, callback);
    AddField(grid, marginField, 1, callback);
    AddField(grid, xOffsetField, 2, callback);
    AddField(grid, yOffsetField, 3, callback);
    return grid;
}

SaverSettings ShownFormSettings(GtkWidget* form) {
    SaverSettings settings;
    settings.speed = IntegerOf(Spin(form, speedField));
    settings.xOffset = IntegerOf(Spin(form, xOffsetField));
    settings.yOffset = IntegerOf(Spin(form, yOffsetField));
    settings.margin = FitSettingMargin(static_cast<float>(gtk_spin_button_get_value(Spin(form, marginField))));
    return settings;
}

bool ReadFormSettings(GtkWidget* form, SaverSettings& settings, std::string& why) {
    FormCallback* callback =
        static_cast<FormCallback*>(g_object_get_data(G_OBJECT(form), "corvantis-form-callback"));
    callback->reading = true;
    callback->refusals.clear();
    for (const Field* field : {&speedField, &marginField, &xOffsetField, &yOffsetField}) {
        gtk_spin_button_update(Spin(form, *field));
    }
    callback->reading = false;
    settings = ShownFormSettings(form);
    why = callback->refusals;
    return why.empty();
}

void SetFormSettings(GtkWidget* form, const SaverSettings& settings) {
    FormCallback* callback =
        static_cast<FormCallback*>(g_object_get_data(G_OBJECT(form), "corvantis-form-callback"));
    callback->filling = true;
    gtk_spin_button_set_value(Spin(form, speedField), FitSettingInteger(settings.speed));
    gtk_spin_button_set_value(Spin(form, xOffsetField), FitSettingInteger(settings.xOffset));
    gtk_spin_button_set_value(Spin(form, yOffsetField), FitSettingInteger(settings.yOffset));
    gtk_spin_button_set_value(Spin(form, marginField), FitSettingMargin(settings.margin));
    callback->filling = false;
    callback->changed(callback->data);
}
