// Runs another program with a fixed argument list (no shell), standard
// output into a file, standard error discarded unless asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The exit status, or -1 when the program could not be started or did not
// exit normally.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
               const std::string& stderrPath = "/dev/null");

// Whole file as bytes (empty when it cannot be read).
std::vector<uint8_t> ReadFileBytes(const std::string& path);
