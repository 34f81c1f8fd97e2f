#pragma once
#include <string>

#include "settings/saver_settings.h"

// The four fields of the settings window: their words, and which of the program's options each
// one is. Their defaults come from the options table (linux/program_options.cpp), the one owner of
// every default that the program, its --help and XScreenSaver's settings description show.
struct FormField {
    const char* label;   // with its mnemonic
    const char* name;    // the label's words, for a message
    const char* option;  // the option of the table, which the saver's command line also uses
    const char* words;   // the tooltip before its default
    bool margin;         // a real number (the file's "len"), else a whole number
};

inline constexpr int formFieldCount = 4;
extern const FormField formFields[formFieldCount];

// The field's words and "(default VALUE)", VALUE as the options table writes it.
std::string FieldTooltip(const FormField& field);

// The field's value in a settings record.
double FieldValue(const FormField& field, const SaverSettings& settings);
