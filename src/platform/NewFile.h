// Writing a file whole or not at all.
#pragma once

#include <cstddef>
#include <string>

// Writes all size bytes to fd, going on after interrupted writes. False
// (errno set) when the file takes fewer.
bool WriteAllBytes(int fd, const void* bytes, size_t size);

// Creates path as a new file (mode less the umask) holding the bytes:
// never through a symbolic link and never over an existing name, which
// fails with EEXIST. On any failure nothing is left under the name. Returns
// 0 or the errno of the failure.
int CreateNewFile(const std::string& path, const void* bytes, size_t size, int mode = 0644);
