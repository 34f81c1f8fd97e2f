#pragma once
#include <string>

// How the text typed into one of the window's fields reads as a setting. The text must be wholly a
// number by the settings file's rules (blanks around it allowed), within what four characters of
// the file hold; anything else (letters, an empty field, "nan", "inf", "12abc") is refused with a
// reason, so that the window puts the last valid value back rather than saving one the user did
// not mean.
struct FieldReading {
    bool valid = false;
    double value = 0.0;
    std::string why;  // when not valid: the text, quoted, and what is wrong with it
};

// "speed", "X-offset", "Y-offset": a whole number from -999 to 9999.
FieldReading ReadIntegerField(const char* text);

// "len": a number from -999 to 9999 (a point, never a comma, in every language), as the saver
// reads back the file's four characters of it.
FieldReading ReadMarginField(const char* text);
