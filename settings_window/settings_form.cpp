#include "settings_window/settings_form.h"

#include <cmath>

#include "settings/settings_file_text.h"
#include "settings/settings_text.h"

namespace {

struct Field {
    const char* label;  // with its mnemonic
    const char* key;    // where the form keeps the spin button
    const char* tooltip;
};

constexpr Field speedField = {"_Rotation speed", "speed",
                              "Hundredths of a radian per frame; negative turns backward (default 4)"};
constexpr Field marginField = {"_Margin at the right edge", "margin",
                               "Where the curve stops, in pixels from the right edge (default 250)"};
constexpr Field xOffsetField = {"Starting _drift (pixels)", "x-offset",
                                "How far apart the copies start (default 50)"};
constexpr Field yOffsetField = {"Drift _turns at (pixels)", "y-offset",
                                "The drift at which the copies turn back (default 150)"};

struct FormCallback {
    void (*changed)(gpointer);
    gpointer data;
    bool filling = false;  // SetFormSettings is at work: one notice at its end, not four
};

GtkSpinButton* Spin(GtkWidget* form, const Field& field) {
    return GTK_SPIN_BUTTON(g_object_get_data(G_OBJECT(form), field.key));
}

// The margin's text as the settings file will hold it.
gboolean MarginOutput(GtkSpinButton* spin, gpointer) {
    char text[settingMarginTextSize];
    FormatSettingMargin(static_cast<float>(gtk_spin_button_get_value(spin)), text);
    gtk_editable_set_text(GTK_EDITABLE(spin), text);
    return TRUE;
}

// Typed text read by the settings file's rule for "len" (a point, never a comma, in every
// language), the first four characters only, as the saver will read them.
gint MarginInput(GtkSpinButton* spin, gdouble* value, gpointer) {
    const char* text = gtk_editable_get_text(GTK_EDITABLE(spin));
    const std::size_t length = SettingRealLength(text);
    if (length == 0) {
        return GTK_INPUT_ERROR;
    }
    *value = FitSettingMargin(NarrowToSingle(ParseSettingReal(text)));
    return TRUE;
}

void ValueChanged(GtkSpinButton* spin, gpointer data) {
    FormCallback* callback = static_cast<FormCallback*>(data);
    // The margin keeps only values that four characters hold.
    if (g_object_get_data(G_OBJECT(spin), "corvantis-margin") != nullptr) {
        const double value = gtk_spin_button_get_value(spin);
        const double fitted = FitSettingMargin(static_cast<float>(value));
        if (fitted != value) {
            gtk_spin_button_set_value(spin, fitted);
            return;
        }
    }
    if (!callback->filling) {
        callback->changed(callback->data);
    }
}

void AddField(GtkWidget* grid, const Field& field, int row, bool margin, FormCallback* callback) {
    GtkWidget* label = gtk_label_new_with_mnemonic(field.label);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    GtkWidget* spin = gtk_spin_button_new_with_range(lowestSettingInteger, highestSettingInteger, 1);
    gtk_widget_set_tooltip_text(spin, field.tooltip);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
    if (margin) {
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 3);
        g_object_set_data(G_OBJECT(spin), "corvantis-margin", spin);
        g_signal_connect(spin, "output", G_CALLBACK(MarginOutput), nullptr);
        g_signal_connect(spin, "input", G_CALLBACK(MarginInput), nullptr);
    } else {
        gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 0);
        gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);
        gtk_spin_button_set_snap_to_ticks(GTK_SPIN_BUTTON(spin), TRUE);
    }
    gtk_widget_set_hexpand(spin, TRUE);
    g_signal_connect(spin, "value-changed", G_CALLBACK(ValueChanged), callback);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), spin, 1, row, 1, 1);
    g_object_set_data(G_OBJECT(grid), field.key, spin);
}

int32_t IntegerOf(GtkSpinButton* spin) {
    gtk_spin_button_update(spin);
    return FitSettingInteger(static_cast<int32_t>(std::lround(gtk_spin_button_get_value(spin))));
}

}  // namespace

GtkWidget* NewSettingsForm(void (*changed)(gpointer data), gpointer data) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    FormCallback* callback = new FormCallback{changed, data};
    g_object_set_data_full(G_OBJECT(grid), "corvantis-form-callback", callback,
                           [](gpointer p) { delete static_cast<FormCallback*>(p); });
    AddField(grid, speedField, 0, false, callback);
    AddField(grid, marginField, 1, true, callback);
    AddField(grid, xOffsetField, 2, false, callback);
    AddField(grid, yOffsetField, 3, false, callback);
    return grid;
}

SaverSettings FormSettings(GtkWidget* form) {
    SaverSettings settings;
    settings.speed = IntegerOf(Spin(form, speedField));
    settings.xOffset = IntegerOf(Spin(form, xOffsetField));
    settings.yOffset = IntegerOf(Spin(form, yOffsetField));
    GtkSpinButton* margin = Spin(form, marginField);
    gtk_spin_button_update(margin);
    settings.margin = FitSettingMargin(static_cast<float>(gtk_spin_button_get_value(margin)));
    return settings;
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
