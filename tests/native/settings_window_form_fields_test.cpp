#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "linux/program_options.h"
#include "settings/settings_text.h"
#include "settings_window/form_fields.h"

namespace {

// Each field is one of the program's options, and its tooltip shows that option's default from
// the options table, which is what the Defaults button puts in the field (defaultSaverSettings) and
// what --help and XScreenSaver's settings description show
// (ProgramOptions.TheDefaultColumnIsWhatTheProgramHoldsAndWhatXScreenSaverShows).
TEST(FormFields, TooltipsShowTheDefaultsOfTheOptionsTable) {
    for (const FormField& field : formFields) {
        const OptionRow* row = nullptr;
        for (int i = 0; i < optionRowCount; ++i) {
            if (std::strcmp(optionRows[i].name, field.option) == 0) row = &optionRows[i];
        }
        ASSERT_NE(row, nullptr) << field.option;
        ASSERT_NE(row->byDefault, nullptr) << field.option;
        EXPECT_EQ(row->value == OptionValue::settingReal, field.margin) << field.option;
        const std::string tooltip = FieldTooltip(field);
        const std::string shown = std::string(" (default ") + row->byDefault + ")";
        ASSERT_GE(tooltip.size(), shown.size()) << tooltip;
        EXPECT_EQ(tooltip.substr(tooltip.size() - shown.size()), shown) << field.option;
        EXPECT_EQ(tooltip.find("default", 0), tooltip.size() - shown.size() + 2) << "one default only: " << tooltip;
        EXPECT_EQ(ParseSettingReal(row->byDefault), FieldValue(field, defaultSaverSettings)) << field.option;
    }
}

}  // namespace
