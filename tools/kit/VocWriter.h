// Creative Voice files for 8 kHz unsigned 8-bit mono sounds, laid out so
// that the sample is exactly the bytes from 48 to 16 before the end: the
// 26-byte header, a 16-byte text block, the sound block's 6-byte head, the
// sample, a 15-byte text block and the terminator.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kVocSampleOffset = 48;
constexpr int kVocTrailer = 16;
constexpr int kSoundRate = 8000;

std::vector<uint8_t> WriteVoc(const std::vector<uint8_t>& samples);
