// Opening data files for reading: only regular files are data. A FIFO,
// device or folder of the wanted name is refused without blocking on it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The file at path open for binary reading, or null when it cannot be
// opened (errno says why) or is not a regular file (errno EINVAL).
FILE* OpenRegularFile(const char* path);

enum class RegularFileRead { Ok, Missing, Refused };
// The whole of a regular file of at most maxBytes into text. Missing when
// nothing has the name; Refused, with why saying so, when it cannot be read,
// is not a regular file or is larger.
RegularFileRead ReadRegularFile(const char* path, size_t maxBytes, std::string& text, std::string& why);
