// A decoder of large-page films nobody here wrote: ffmpeg's frames as 24-bit
// RGB, back to back (empty, with a test failure, when ffmpeg refuses).
#pragma once

#include <cstdint>
#include <vector>

class TempDir;

std::vector<uint8_t> DecodeAnmWithFfmpeg(const TempDir& dir, const std::vector<uint8_t>& anm);
