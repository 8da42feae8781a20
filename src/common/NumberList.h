// Lists of numbers typed by people, such as a map position "X,Y,Z" or the
// words of a console command: each part a whole field, nothing left over.
#pragma once

#include <string>
#include <vector>

// The parts of text between separators (every one, empty ones included);
// with separator ' ' a run of blanks counts as one and leading or trailing
// blanks make no part.
std::vector<std::string> SplitList(const std::string& text, char separator);

// A decimal number that is the whole of text (leading blanks allowed), and
// finite. False, with value untouched, otherwise.
bool ParseDecimal(const std::string& text, double& value);

// Exactly count parts of text, each a whole number within low..high.
bool ParseIntegerList(const std::string& text, char separator, int count, long long low, long long high,
                      int* out);
// Exactly count parts of text, each a finite decimal number.
bool ParseDecimalList(const std::string& text, char separator, int count, double* out);
