#include "settings_window/form_fields.h"

#include <cstring>

#include "linux/program_options.h"

const FormField formFields[formFieldCount] = {
    {"_Rotation speed", "Rotation speed", "speed", "Hundredths of a radian per frame; negative turns backward",
     false},
    {"_Margin at the right edge", "Margin at the right edge", "margin",
     "Where the curve stops, in pixels from the right edge", true},
    {"Starting _drift (pixels)", "Starting drift", "x-offset", "How far apart the copies start", false},
    {"Drift _turns at (pixels)", "Drift turns at", "y-offset", "The drift at which the copies turn back", false},
};

std::string FieldTooltip(const FormField& field) {
    for (int i = 0; i < optionRowCount; ++i) {
        if (std::strcmp(optionRows[i].name, field.option) == 0 && optionRows[i].byDefault != nullptr) {
            return std::string(field.words) + " (default " + optionRows[i].byDefault + ")";
        }
    }
    return field.words;
}

double FieldValue(const FormField& field, const SaverSettings& settings) {
    if (field.margin) return settings.margin;
    if (std::strcmp(field.option, "speed") == 0) return settings.speed;
    if (std::strcmp(field.option, "x-offset") == 0) return settings.xOffset;
    return settings.yOffset;
}
