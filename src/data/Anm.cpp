#include "data/Anm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ByteOrder.h"
#include "common/MessageError.h"
#include "console/Console.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "render/Render.h"

namespace {
// The largest entry that can hold anything the player reads: the fixed
// part and 256 pages. Bytes past it are never looked at, so they are not
// read into memory either.
constexpr size_t kLargestUsefulEntry = ANMFile::kFirstPageOffset + ANMFile::kPages * ANMFile::kPageBytes;

// One pass over the delta data; writes only when write is set. The
// destination may be skipped past the picture's end (nothing is written
// there), but no byte is written outside it. The data end with the end
// operation, or with their last byte where the next operation would start
// (a record that fills the picture may stop there without the end word).
bool RunDelta(const uint8_t* data, size_t size, uint8_t* picture, size_t pictureSize, bool write) {
    size_t in = 0, out = 0;
    auto fits = [&](size_t n) { return out <= pictureSize && n <= pictureSize - out; };
    for (;;) {
        if (in >= size) return true;
        int8_t c = static_cast<int8_t>(data[in++]);
        if (c > 0) {
            size_t n = static_cast<size_t>(c);
            if (n > size - in || !fits(n)) return false;
            if (write) memcpy(picture + out, data + in, n);
            in += n;
            out += n;
        } else if (c == 0) {
            if (size - in < 2) return false;
            size_t n = data[in];
            uint8_t value = data[in + 1];
            in += 2;
            if (!fits(n)) return false;
            if (write) memset(picture + out, value, n);
            out += n;
        } else if (c == -128) {
            if (size - in < 2) return false;
            uint16_t w = ReadLE16(data + in);
            in += 2;
            if (w == 0) return true;
            if (w < 0x8000) {
                out += w;
            } else if (w < 0xC000) {
                size_t n = w - 0x8000u;
                if (n > size - in || !fits(n)) return false;
                if (write) memcpy(picture + out, data + in, n);
                in += n;
                out += n;
            } else {
                size_t n = w - 0xC000u;
                if (size - in < 1 || !fits(n)) return false;
                if (write) memset(picture + out, data[in], n);
                in += 1;
                out += n;
            }
        } else {
            out += static_cast<size_t>(c & 0x7F);
        }
    }
}
}  // namespace

bool ApplyAnmDelta(const uint8_t* data, size_t size, uint8_t* picture, size_t pictureSize) {
    // Checked whole first, so that a record damaged half way leaves the
    // picture as it was.
    if (!RunDelta(data, size, picture, pictureSize, false)) return false;
    if (picture) RunDelta(data, size, picture, pictureSize, true);
    return true;
}

ANMFile::ANMFile(GroupFile* archive, const char* entryName, Art* art_) : art(art_), name_(entryName ? entryName : "") {
    int32_t size = archive && entryName ? archive->EntrySize(entryName) : -1;
    if (size < 0) throw MessageError("Animation file does not exist");
    fileSize_ = std::min(static_cast<size_t>(size), kLargestUsefulEntry);
    fileData = std::make_unique<uint8_t[]>(std::max<size_t>(fileSize_, 1));
    if (fileSize_ > 0 && !archive->ReadEntry(entryName, fileData.get(), static_cast<int32_t>(fileSize_), 0))
        fileSize_ = 0;
    Load();
}

ANMFile::ANMFile(const uint8_t* data, size_t size, const char* name, Art* art_) : art(art_), name_(name ? name : "") {
    fileSize_ = data ? std::min(size, kLargestUsefulEntry) : 0;
    fileData = std::make_unique<uint8_t[]>(std::max<size_t>(fileSize_, 1));
    if (fileSize_ > 0) memcpy(fileData.get(), data, fileSize_);
    Load();
}

void ANMFile::Load() {
    // A film too short for its fixed part keeps what it has; the rest reads
    // as zeros (no pages, no records).
    uint8_t fixed[kFirstPageOffset] = {};
    memcpy(fixed, fileData.get(), std::min(fileSize_, kFirstPageOffset));
    if (fileSize_ < kFirstPageOffset) ReportDamage("is too short for its header, palette and page table");

    currentPage = 0xFFFF;
    memcpy(header, fixed, kHeaderBytes);

    uint8_t table[768];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* p = fixed + kPaletteOffset + 4 * i;
        uint8_t blue = p[0], green = p[1], red = p[2];
        colours[i] = static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3) | 0x8000);
        table[3 * i] = red >> 2;
        table[3 * i + 1] = green >> 2;
        table[3 * i + 2] = blue >> 2;
    }
    if (art) {
        paletteSlot = art->AllocPaletteSlot();
        art->StorePalette(paletteSlot, table);
    }

    for (int i = 0; i < kPages; ++i) {
        const uint8_t* p = fixed + kPageTableOffset + 6 * i;
        pageTable[i] = {ReadLE16(p), ReadLE16(p + 2), ReadLE16(p + 4)};
    }
    if (ReadLE16(header + 6) > kPages) ReportDamage("has more than 256 pages; the rest are ignored");

    frame = std::make_unique<uint8_t[]>(kFramePixels);
    indexPixels = std::make_unique<uint8_t[]>(kTextureWidth * kTextureHeight);
    texture = std::make_unique<Texture>();
    texture->kind = 0;
    texture->width = kTextureWidth;
    texture->height = kTextureHeight;
    texture->pixels.assign(static_cast<size_t>(kTextureWidth) * kTextureHeight, 0);
    texture->deviceHandle = indexPixels.get();
    texture->palette = paletteSlot;
    texture->borderMode = 0;
    if (activeRender) activeRender->CreateTexture(texture.get());

    Decode(0, true);
    currentFrame = 0;
}

ANMFile::~ANMFile() {
    if (art) art->FreePaletteSlot(paletteSlot);
    if (activeRender) activeRender->FreeTexture(texture.get());
}

uint16_t ANMFile::PageCount() const { return ReadLE16(header + 6); }
uint32_t ANMFile::RecordCount() const { return ReadLE32(header + 8); }
int64_t ANMFile::FrameCount() const { return std::max<int64_t>(0, static_cast<int64_t>(RecordCount()) - 1); }

int ANMFile::NextFrame() {
    ++currentFrame;
    if (currentFrame >= FrameCount()) return 0;
    Decode(currentFrame, true);
    return 1;
}

int ANMFile::SeekFrame(int n) {
    if (n < 0 || n >= FrameCount()) return 0;
    if (n == currentFrame) return 1;
    if (n < currentFrame) currentFrame = 0;
    for (int f = currentFrame; f < n; ++f) Decode(static_cast<uint32_t>(f), false);
    Decode(static_cast<uint32_t>(n), true);
    currentFrame = static_cast<uint16_t>(n);
    return 1;
}

void ANMFile::ReleaseDeviceTexture() {
    if (activeRender) activeRender->FreeTexture(texture.get());
}

void ANMFile::RecreateDeviceTexture() {
    texture->deviceHandle = indexPixels.get();
    if (activeRender) activeRender->CreateTexture(texture.get());
}

void ANMFile::Decode(uint32_t f, bool upload) {
    if (ApplyRecord(f)) textureBehind_ = true;
    // A seek decodes its way without touching the texture; the frame it
    // lands on brings both arrays up to date once (a rejected frame changed
    // nothing, so there may be nothing to bring).
    if (!upload || !textureBehind_) return;
    CopyToTexture();
    textureBehind_ = false;
    if (activeRender) activeRender->UpdateTexture(texture.get());
}

bool ANMFile::ApplyRecord(uint32_t f) {
    int pages = std::min<int>(PageCount(), kPages);
    int p = 0;
    auto holds = [&](const PageHeader& page) { return page.baseRecord <= f && f < uint32_t{page.baseRecord} + page.recordCount; };
    while (p < pages && !holds(pageTable[p])) ++p;
    if (p == pages) return Reject("has a frame in no page", f);
    size_t pageStart = kFirstPageOffset + kPageBytes * static_cast<size_t>(p);
    size_t pageEnd = std::min(pageStart + kPageBytes, fileSize_);
    if (pageStart + 8 > pageEnd) return Reject("has a page past its end", f);
    const uint8_t* data = fileData.get();
    currentPage = static_cast<uint16_t>(p);
    pageHeader = {ReadLE16(data + pageStart), ReadLE16(data + pageStart + 2), ReadLE16(data + pageStart + 4)};
    recordTable = pageStart + 8;

    // The page's own header decides where the record lies; it must agree
    // with the table well enough to hold the frame.
    if (f < pageHeader.baseRecord || f - pageHeader.baseRecord >= pageHeader.recordCount ||
        recordTable + 2 * size_t{pageHeader.recordCount} > pageEnd)
        return Reject("has a page whose records do not fit it", f);
    size_t start = recordTable + 2 * size_t{pageHeader.recordCount};
    for (uint32_t r = pageHeader.baseRecord; r < f; ++r) start += ReadLE16(data + recordTable + 2 * (r - pageHeader.baseRecord));
    size_t size = ReadLE16(data + recordTable + 2 * (f - pageHeader.baseRecord));
    if (start > pageEnd || size > pageEnd - start) return Reject("has a frame past the end of its page", f);
    if (size == 0) return true;  // an empty record: the picture stays
    if (size < 4) return Reject("has a frame shorter than its header", f);
    const uint8_t* record = data + start;
    size_t skip = 4;
    if (record[1] != 0) {
        uint16_t extra = ReadLE16(record + 2);
        skip = 4 + size_t{extra} + (extra & 1);
    }
    if (skip > size || !ApplyAnmDelta(record + skip, size - skip, frame.get(), kFramePixels))
        return Reject("has damaged frame data", f);
    return true;
}

void ANMFile::CopyToTexture() {
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* src = frame.get() + y * kWidth;
        uint8_t* index = indexPixels.get() + y * kTextureWidth;
        uint16_t* colour = texture->pixels.data() + y * kTextureWidth;
        memcpy(index, src, kWidth);
        for (int x = 0; x < kWidth; ++x) colour[x] = colours[src[x]];
    }
}

// One line per film: a damaged film played at ten frames a second would
// otherwise fill the console.
void ANMFile::ReportDamage(const char* what) {
    if (reported_) return;
    reported_ = true;
    ConsolePrintf("Animation %.64s %s\n", name_.c_str(), what);
}

bool ANMFile::Reject(const char* what, uint32_t f) {
    ++damagedFrames_;
    char text[96];
    snprintf(text, sizeof text, "%s (frame %u)", what, f);
    ReportDamage(text);
    return false;
}
