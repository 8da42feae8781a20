// Whole numbers typed by people: command-line values and the settings file.
#pragma once

#include <string>

// The decimal integer that is the whole of text (leading blanks allowed, an
// optional sign), within low..high. False, with value untouched, for empty
// text, trailing characters or a number out of range.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value);
