/*
 * Turns a film into the bytes of a paged animation file. EncodeAnmDelta splits a frame into
 * unchanged stretches, runs of one colour and literal pixels, and hands them to three helpers that
 * pick a short or long form by length and tally it. WriteAnm encodes all records first, then
 * shares them out to pages, and only then writes header, page table and pages, because the header
 * and table need the page totals. Tallies add up over calls, as nothing here resets the caller's
 * counts.
 */
#include "kit/AnmWriter.h"

#include <algorithm>

#include "kit/ByteWriter.h"

namespace {
// Long operations keep their counts below 0x4000, which every reader of
// the format accepts for all three kinds.
constexpr size_t kLongMax = 0x3FFF;
constexpr size_t kPageSize = 65536;
constexpr size_t kMaxPages = 256;
constexpr size_t kMaxRecordsPerPage = 256;
// A short run costs three bytes whatever its length, so four equal pixels are the first that come
// out smaller than their literal bytes.
constexpr size_t kMinRun = 4;

// Writes nothing for zero pixels. Longer skips are cut up: 16400 becomes a long skip of 16383 and
// a short one of 17.
void Skip(ByteWriter& w, size_t n, AnmOpCounts& c) {
    while (n > 0) {
        if (n <= 0x7F) {
            // The count is at least 1 here, so this byte is never 0x80, which introduces the long
            // operations.
            w.U8(0x80 | static_cast<uint32_t>(n));
            ++c.shortSkip;
            return;
        }
        size_t k = std::min(n, kLongMax);
        w.U8(0x80);
        w.U16(static_cast<uint32_t>(k));
        ++c.longSkip;
        n -= k;
    }
}

void Run(ByteWriter& w, size_t n, uint8_t value, AnmOpCounts& c) {
    while (n > 0) {
        if (n <= 0xFF) {
            w.U8(0);
            w.U8(static_cast<uint32_t>(n));
            w.U8(value);
            ++c.run;
            return;
        }
        size_t k = std::min(n, kLongMax);
        w.U8(0x80);
        // Both top bits mark a long run, and the count fits below them: 300 gives 0xC12C, stored
        // low byte first.
        w.U16(0xC000 | static_cast<uint32_t>(k));
        w.U8(value);
        ++c.longRun;
        n -= k;
    }
}

// A length of zero writes nothing, which EncodeAnmDelta relies on when a run opens or closes a
// stretch. A stray zero count byte would read as the start of a short run.
void Dump(ByteWriter& w, const uint8_t* p, size_t n, AnmOpCounts& c) {
    while (n > 0) {
        if (n <= 0x7F) {
            w.U8(static_cast<uint32_t>(n));
            w.Raw(p, n);
            ++c.dump;
            return;
        }
        size_t k = std::min(n, kLongMax);
        w.U8(0x80);
        // Only the top bit marks a long dump. The count must leave the next bit clear, or the word
        // would read as a long run.
        w.U16(0x8000 | static_cast<uint32_t>(k));
        w.Raw(p, k);
        ++c.longDump;
        p += k;
        n -= k;
    }
}
}  // namespace

void AnmOpCounts::Add(const AnmOpCounts& o) {
    dump += o.dump;
    run += o.run;
    shortSkip += o.shortSkip;
    longSkip += o.longSkip;
    longDump += o.longDump;
    longRun += o.longRun;
}

std::vector<uint8_t> EncodeAnmDelta(const uint8_t* previous, const uint8_t* frame, size_t count,
                                    AnmOpCounts* counts) {
    AnmOpCounts local;
    AnmOpCounts& c = counts ? *counts : local;
    ByteWriter w;
    auto same = [&](size_t i) { return previous && previous[i] == frame[i]; };
    size_t i = 0;
    while (i < count) {
        if (same(i)) {
            size_t j = i;
            while (j < count && same(j)) ++j;
            if (j == count) break;  // the rest stays as it is
            Skip(w, j - i, c);
            i = j;
            continue;
        }
        // A changed stretch ends where at least kMinRun pixels stay the same.
        size_t end = i;
        while (end < count) {
            if (same(end)) {
                // Looks ahead over unchanged pixels. Fewer than four are absorbed into the
                // stretch, unless they reach the end of the frame, where they are left off. With 0
                // to 4 changed, 5 and 6 the same and 7 changed, end moves from 5 to 7.
                size_t k = end;
                while (k < count && k - end < kMinRun && same(k)) ++k;
                if (k - end >= kMinRun || k == count) break;
                end = k;
            } else {
                ++end;
            }
        }
        size_t literal = i;
        size_t j = i;
        while (j < end) {
            size_t r = j + 1;
            while (r < end && frame[r] == frame[j]) ++r;
            if (r - j >= kMinRun) {
                // Literals gathered before the run must go out first to keep pixel order. The
                // stretch 1 2 5 5 5 5 9 becomes a dump of two, a run of four and a final dump of
                // one.
                Dump(w, frame + literal, j - literal, c);
                Run(w, r - j, frame[j], c);
                literal = r;
            }
            j = r;
        }
        Dump(w, frame + literal, end - literal, c);
        i = end;
    }
    // The end operation is a long prefix with count zero, which the helpers cannot produce.
    w.U8(0x80);
    w.U16(0);
    return w.bytes;
}

std::vector<uint8_t> WriteAnm(const AnmFilm& film, AnmOpCounts* counts, int* pageCount) {
    // Records: every frame against the one before, then the loop back.
    std::vector<std::vector<uint8_t>> records;
    const size_t n = film.frames.size();
    // One pass more than there are frames: with three frames, the fourth pass encodes frame 0
    // against frame 2. An empty film gets no records.
    for (size_t f = 0; f <= n && n > 0; ++f) {
        const uint8_t* prev = f == 0 ? nullptr : film.frames[f - 1].data();
        const uint8_t* cur = film.frames[f == n ? 0 : f].data();
        ByteWriter r;
        r.U8(0x42);  // record type
        r.U8(0);     // flags: no extra data
        r.U16(0);
        r.Raw(EncodeAnmDelta(prev, cur, kAnmFramePixels, counts));
        records.push_back(std::move(r.bytes));
    }

    struct Page {
        size_t base = 0, count = 0, bytes = 0;
    };
    std::vector<Page> pages;
    for (size_t i = 0; i < records.size(); ++i) {
        // The loop record gets a page of its own: readers that count frames
        // by pages then stop before it.
        bool loopRecord = i + 1 == records.size() && i > 0;
        // The size test counts the 8-byte page header, a two-byte size for each record including
        // the new one, and the record data.
        if (pages.empty() || loopRecord || pages.back().count == kMaxRecordsPerPage ||
            8 + 2 * (pages.back().count + 1) + pages.back().bytes + records[i].size() > kPageSize)
            pages.push_back(Page{i, 0, 0});
        pages.back().count++;
        pages.back().bytes += records[i].size();
    }
    pages.resize(std::min(pages.size(), kMaxPages));

    ByteWriter w;
    w.Raw("LPF ", 4);
    w.U16(kMaxPages);
    w.U16(static_cast<uint32_t>(pages.size()));
    w.U32(static_cast<uint32_t>(records.size()));
    w.U16(kMaxRecordsPerPage);
    // 128 bytes of header, 128 of colour cycling and 256 palette entries of 4 bytes make 1280;
    // changing any of those blocks moves the table.
    w.U16(1280);  // offset of the page table
    w.Raw("ANIM", 4);
    w.U16(kAnmWidth);
    w.U16(kAnmHeight);
    w.U8(0);  // variant
    w.U8(0);  // version
    w.U8(1);  // the last record leads back to the first frame
    w.U8(1);  // and is valid
    w.U8(0);  // 256-colour pixels
    w.U8(1);  // run / skip / dump compression
    w.U8(0);  // other records per frame
    w.U8(1);  // 320 by 200 bitmap
    w.Zeros(32);
    w.U32(static_cast<uint32_t>(n));
    w.U16(static_cast<uint32_t>(film.framesPerSecond));
    w.Zeros(128 - w.Size());
    w.Zeros(128);  // colour cycling: none
    for (const Rgb8& c : film.palette) {
        w.U8(c.b);
        w.U8(c.g);
        w.U8(c.r);
        w.U8(0);
    }
    // All 256 slots are written, used or not, so the first page starts at 1280 + 256 * 6 = 2816.
    for (size_t p = 0; p < kMaxPages; ++p) {
        if (p < pages.size()) {
            w.U16(static_cast<uint32_t>(pages[p].base));
            w.U16(static_cast<uint32_t>(pages[p].count));
            w.U16(static_cast<uint32_t>(std::min<size_t>(pages[p].bytes, 0xFFFF)));
        } else {
            w.Zeros(6);
        }
    }
    for (const Page& p : pages) {
        size_t start = w.Size();
        w.U16(static_cast<uint32_t>(p.base));
        w.U16(static_cast<uint32_t>(p.count));
        w.U16(static_cast<uint32_t>(std::min<size_t>(p.bytes, 0xFFFF)));
        w.U16(0);
        for (size_t r = p.base; r < p.base + p.count; ++r) w.U16(static_cast<uint32_t>(records[r].size()));
        for (size_t r = p.base; r < p.base + p.count; ++r) w.Raw(records[r]);
        // Full-size pages let a reader find page p at 2816 + p * 65536.
        w.Zeros(kPageSize - (w.Size() - start));
    }
    if (pageCount) *pageCount = static_cast<int>(pages.size());
    return w.bytes;
}
