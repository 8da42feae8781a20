#include "kit/VocWriter.h"

#include "kit/ByteWriter.h"

namespace {
void TextBlock(ByteWriter& w, const char* text, size_t length) {
    w.U8(5);  // text block
    w.U8(static_cast<uint32_t>(length));
    w.U16(static_cast<uint32_t>(length >> 8));
    w.Text(text, length);  // NUL-padded, so the text ends in a terminator
}
}  // namespace

std::vector<uint8_t> WriteVoc(const std::vector<uint8_t>& samples) {
    ByteWriter w;
    w.Raw("Creative Voice File\x1A", 20);
    w.U16(26);      // header size
    w.U16(0x010A);  // version 1.10
    w.U16(0x1129);  // check word: ~version + 0x1234
    TextBlock(w, "Zandrel kit", 12);
    const size_t size = samples.size() + 2;
    w.U8(1);  // sound data
    w.U8(static_cast<uint32_t>(size));
    w.U16(static_cast<uint32_t>(size >> 8));
    w.U8(256 - 1000000 / kSoundRate);  // rate divisor: 8000 Hz
    w.U8(0);                           // unsigned 8-bit PCM
    w.Raw(samples);
    TextBlock(w, "demo sound", 11);
    w.U8(0);  // terminator
    return w.bytes;
}
