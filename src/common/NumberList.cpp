/*
 * Splits typed text into fields and parses them as numbers, all or nothing. The list parsers check
 * the count from SplitList, parse into a local vector and copy to out only when every part has
 * passed, so a failure leaves the caller's array as it was.
 */
#include "common/NumberList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/Numbers.h"

std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (separator == ' ') {
        for (size_t i = 0; i < text.size();) {
            const size_t start = text.find_first_not_of(' ', i);
            if (start == std::string::npos) break;
            // The last word has no blank after it: min turns npos into the text's size, which ends
            // the loop.
            const size_t end = std::min(text.find(' ', start), text.size());
            parts.push_back(text.substr(start, end - start));
            i = end;
        }
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // "1,,2" gives "1", "" and "2"; empty text gives one empty part.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool ParseDecimal(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    // strtod accepts "inf" and "nan" and overflows on "1e999", hence the finite check.
    if (stop == text.c_str() || *stop || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseIntegerList(const std::string& text, char separator, int count, long long low, long long high,
                      int* out) {
    const std::vector<std::string> parts = SplitList(text, separator);
    if (static_cast<int>(parts.size()) != count) return false;
    std::vector<long long> values(parts.size());
    for (int i = 0; i < count; ++i)
        if (!ParseInteger(parts[i], low, high, values[i])) return false;
    // The cast keeps the value only while low..high lies within int.
    for (int i = 0; i < count; ++i) out[i] = static_cast<int>(values[i]);
    return true;
}

bool ParseDecimalList(const std::string& text, char separator, int count, double* out) {
    const std::vector<std::string> parts = SplitList(text, separator);
    if (static_cast<int>(parts.size()) != count) return false;
    std::vector<double> values(count);
    for (int i = 0; i < count; ++i)
        if (!ParseDecimal(parts[i], values[i])) return false;
    for (int i = 0; i < count; ++i) out[i] = values[i];
    return true;
}
