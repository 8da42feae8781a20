// The number argument of a console command.
#pragma once

#include <cstdint>

// The C library's decimal conversion: leading blanks, a sign, the digits up
// to the first other character; no digits give 0. A number beyond the int
// range stops at its edge rather than wrapping.
int32_t CommandNumber(const char* argument);
