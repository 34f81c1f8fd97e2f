/*
 * Holds the settings window's four fields in the order they are shown and maps each one onto its
 * SaverSettings member. The three whole-number fields use a member pointer, and the margin uses a
 * null pointer, which IsMarginField tests. A tooltip takes its default from the options table row
 * that has the same option name.
 */
#include "settings_window/form_fields.h"

#include <cmath>
#include <cstring>

#include "linux/program_options.h"

const FormField formFields[formFieldCount] = {
    {"_Rotation speed", "Rotation speed", "1/100 radian per frame", "speed",
     "How fast the curve turns; negative turns backward", &SaverSettings::speed},
    {"_Margin at the right edge", "Margin at the right edge", "pixels", "margin",
     "Where the curve stops, from the right edge", nullptr},
    {"Starting _drift", "Starting drift", "pixels", "x-offset", "How far apart the copies start",
     &SaverSettings::xOffset},
    {"Drift _turns at", "Drift turns at", "pixels", "y-offset", "The drift at which the copies turn back",
     &SaverSettings::yOffset},
};

std::string FieldTooltip(const FormField& field) {
    for (int i = 0; i < optionRowCount; ++i) {
        if (std::strcmp(optionRows[i].name, field.option) == 0 && optionRows[i].byDefault != nullptr) {
            return std::string(field.words) + " (default " + optionRows[i].byDefault + ")";
        }
    }
    // A field with no row in the options table, or a row with no default, gets its words alone.
    return field.words;
}

double FieldValue(const FormField& field, const SaverSettings& settings) {
    return IsMarginField(field) ? settings.margin : settings.*field.integer;
}

void SetFieldValue(const FormField& field, SaverSettings& settings, double value) {
    if (IsMarginField(field)) {
        settings.margin = static_cast<float>(value);
    } else {
        // std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        settings.*field.integer = static_cast<int32_t>(std::lround(value));
    }
}
