#pragma once
#include <string>

#include "settings/saver_settings.h"

// The four fields of the settings window: their words, and which of the program's options each
// one is. Their defaults come from the options table (linux/program_options.cpp), the one owner of
// every default that the program, its --help and XScreenSaver's settings description show.
struct FormField {
    const char* label;                // with its mnemonic
    const char* name;                 // the label's words, for a message
    const char* unit;                 // shown after the field
    const char* option;               // the option of the table, which the saver's command line also uses
    const char* words;                // the tooltip before its default
    int32_t SaverSettings::*integer;  // the whole number it holds, or null for the margin
};

inline constexpr int formFieldCount = 4;
extern const FormField formFields[formFieldCount];

// The margin ("len" in the file): a real number, where the others are whole numbers.
inline bool IsMarginField(const FormField& field) {
    return field.integer == nullptr;
}

// The field's words and "(default VALUE)", VALUE as the options table writes it.
std::string FieldTooltip(const FormField& field);

// The field's value in a settings record, and the record with the field set to `value` (rounded to
// a whole number for the integer fields).
double FieldValue(const FormField& field, const SaverSettings& settings);
void SetFieldValue(const FormField& field, SaverSettings& settings, double value);
