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
        EXPECT_EQ(row->value == OptionValue::settingReal, IsMarginField(field)) << field.option;
        const std::string tooltip = FieldTooltip(field);
        const std::string shown = std::string(" (default ") + row->byDefault + ")";
        ASSERT_GE(tooltip.size(), shown.size()) << tooltip;
        EXPECT_EQ(tooltip.substr(tooltip.size() - shown.size()), shown) << field.option;
        EXPECT_EQ(tooltip.find("default", 0), tooltip.size() - shown.size() + 2) << "one default only: " << tooltip;
        EXPECT_EQ(ParseSettingReal(row->byDefault), FieldValue(field, defaultSaverSettings)) << field.option;
    }
}

// Every field shows its unit beside it, in words (not only in a tooltip), and no label repeats it.
TEST(FormFields, EachFieldShowsItsUnit) {
    for (const FormField& field : formFields) {
        EXPECT_GT(std::strlen(field.unit), 0u) << field.option;
        EXPECT_EQ(std::strchr(field.label, '('), nullptr) << field.label;
    }
}

// Each field reads and writes its own member of the record, and together they cover all four.
TEST(FormFields, EachFieldIsOneMemberOfTheRecord) {
    SaverSettings settings = {0, 0, 0, 0.0f};
    const double values[formFieldCount] = {-7, 12.5, 31, 999};
    for (int i = 0; i < formFieldCount; ++i) SetFieldValue(formFields[i], settings, values[i]);
    for (int i = 0; i < formFieldCount; ++i)
        EXPECT_EQ(FieldValue(formFields[i], settings), values[i]) << formFields[i].option;
    EXPECT_EQ(settings.speed, -7);
    EXPECT_EQ(settings.margin, 12.5f);
    EXPECT_EQ(settings.xOffset, 31);
    EXPECT_EQ(settings.yOffset, 999);
}

}  // namespace
