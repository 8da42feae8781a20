// Writing PCM wave files: the RIFF header, one format block, one data block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be written.
bool WriteWavFile(const std::string& path, int rate, int channels, int bitsPerSample, const std::vector<uint8_t>& data);
