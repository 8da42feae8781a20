// Opening data files for reading: only regular files are data. A FIFO,
// device or folder of the wanted name is refused without blocking on it.
#pragma once

#include <cstdio>

// The file at path open for binary reading, or null when it cannot be
// opened or is not a regular file.
FILE* OpenRegularFile(const char* path);
