/*
 * Builds the whole wave file in memory, sizes first because the data length is already known, then
 * writes it in one call.
 */
#include "zandrel-tool/WavFile.h"

#include "kit/ByteWriter.h"

bool WriteWavFile(const std::string& path, int rate, int channels, int bitsPerSample, const std::vector<uint8_t>& data) {
    const uint32_t block = static_cast<uint32_t>(channels * bitsPerSample / 8);
    ByteWriter w;
    w.Raw("RIFF", 4);
    // Counts the bytes after this field: 4 for WAVE, 24 of format block, 8 of data header, then
    // padded samples; 5 sample bytes give 42.
    w.U32(static_cast<uint32_t>(36 + data.size() + (data.size() & 1)));
    w.Raw("WAVEfmt ", 8);
    w.U32(16);
    w.U16(1);  // PCM
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(rate));
    w.U32(static_cast<uint32_t>(rate) * block);
    w.U16(static_cast<uint16_t>(block));
    w.U16(static_cast<uint16_t>(bitsPerSample));
    w.Raw("data", 4);
    // Leaves out the pad byte, so readers don't play it as sound.
    w.U32(static_cast<uint32_t>(data.size()));
    w.Raw(data);
    if (data.size() & 1) w.U8(0);  // blocks are padded to even lengths
    return WriteFileBytes(path, w.bytes);
}
