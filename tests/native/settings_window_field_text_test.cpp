/*
 * Feeds tables of field texts to ReadIntegerField and ReadMarginField and checks that each reading
 * agrees on three things: whether the text is taken, the value, and the reason shown. Whole-number
 * fields take an optional sign and surrounding spaces. Margin fields also take decimals and
 * exponents. Both kinds refuse non-numbers and anything outside -999 to 9999.
 */
#include <gtest/gtest.h>

#include "settings_window/field_text.h"

namespace {

// What a field takes and what it refuses, with the reason the window shows: the last valid value
// goes back whenever a text is refused, so no refused text may come through as a number (0 least
// of all).
TEST(FieldText, TakesWholeNumbersInRangeAndRefusesEverythingElse) {
    // Each row expects either a valid reading with an empty reason, or a refusal with value 0 and
    // the exact message.
    const struct {
        const char* text;
        bool valid;
        double value;
        const char* why;
    } cases[] = {
        {"12", true, 12, ""},
        {" -999 ", true, -999, ""},
        {"+9999", true, 9999, ""},
        {"0", true, 0, ""},
        {"", false, 0, "\"\" is not a whole number"},
        {"   ", false, 0, "\"   \" is not a whole number"},
        {"abc", false, 0, "\"abc\" is not a whole number"},
        {"nan", false, 0, "\"nan\" is not a whole number"},
        {"inf", false, 0, "\"inf\" is not a whole number"},
        {"-", false, 0, "\"-\" is not a whole number"},
        {"12abc", false, 0, "\"12abc\" is not a whole number"},
        {"12.5", false, 0, "\"12.5\" is not a whole number"},
        {"1e3", false, 0, "\"1e3\" is not a whole number"},
        {"10000", false, 0, "\"10000\" is beyond 9999"},
        {"-1000", false, 0, "\"-1000\" is below -999"},
        // Beyond 32 bits: refused, never wrapped into the range.
        {"4294967308", false, 0, "\"4294967308\" is beyond 9999"},
        {"99999999999999999999999", false, 0, "\"99999999999999999999999\" is beyond 9999"},
    };
    // Streaming c.text into each expectation names the input that failed, since all cases share
    // one test.
    for (const auto& c : cases) {
        const FieldReading reading = ReadIntegerField(c.text);
        EXPECT_EQ(reading.valid, c.valid) << c.text;
        // Exact equality on a double is sound here because every expected value is a small whole
        // number.
        EXPECT_EQ(reading.value, c.value) << c.text;
        EXPECT_EQ(reading.why, c.why) << c.text;
    }
}

// Margins accept decimals and exponents marked with e or d, but only the first four characters
// count, so "0.0625" reads as 0.062.
TEST(FieldText, TakesMarginsAsTheFileHoldsThemAndRefusesEverythingElse) {
    const struct {
        const char* text;
        bool valid;
        double value;
        const char* why;
    } cases[] = {
        {"250", true, 250, ""},
        {" 12.5 ", true, 12.5, ""},
        {".125", true, 0.125, ""},
        {"2e2", true, 200, ""},
        {"1d2", true, 100, ""},
        {"0.0625", true, 0.062, ""},  // four characters: ".062", as the saver reads the file
        {"", false, 0, "\"\" is not a number"},
        {"abc", false, 0, "\"abc\" is not a number"},
        {"nan", false, 0, "\"nan\" is not a number"},
        {"NaN", false, 0, "\"NaN\" is not a number"},
        {"inf", false, 0, "\"inf\" is not a number"},
        {"-infinity", false, 0, "\"-infinity\" is not a number"},
        {"12,5", false, 0, "\"12,5\" is not a number"},
        {".", false, 0, "\".\" is not a number"},
        {"1e999", false, 0, "\"1e999\" is beyond 9999"},
        {"10000", false, 0, "\"10000\" is beyond 9999"},
        {"-999.5", false, 0, "\"-999.5\" is below -999"},
    };
    for (const auto& c : cases) {
        const FieldReading reading = ReadMarginField(c.text);
        EXPECT_EQ(reading.valid, c.valid) << c.text;
        // Narrowing both values to float and comparing within a few units in the last place lets
        // 0.062 or 12.5 match without bit-exact doubles.
        EXPECT_FLOAT_EQ(static_cast<float>(reading.value), static_cast<float>(c.value)) << c.text;
        EXPECT_EQ(reading.why, c.why) << c.text;
    }
}

}  // namespace
