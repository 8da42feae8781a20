/*
 * Parses into a local value and stores it only once every check has passed.
 */
#include "common/Numbers.h"

#include <cerrno>
#include <cstdlib>

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    // strtoll never resets errno, so a stale error would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}
