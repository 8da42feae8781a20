// The sound loaders and the voice archive: the sample is the entry's window
// from byte 48 to 16 before the end, one cached record per key, and absent,
// short or damaged entries give no sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/RTSFile.h"
#include "audio/SoundLoading.h"
#include "data/GroupFile.h"
#include "kit/ByteWriter.h"
#include "kit/GrpWriter.h"
#include "kit/RtsWriter.h"
#include "support/TempDir.h"

namespace {
// Writes small sound archives to disk, loads entries back and compares them with the bytes that
// went in. Group entries pass through LoadSound and voice entries through LoadVoice, and both end
// up in the global soundCache, so its records and count carry over between tests that run in one
// process. The last test bypasses loaders and cache and questions RTSFile directly about a
// directory with bad records.
std::vector<uint8_t> Counting(size_t size, uint8_t seed) {
    std::vector<uint8_t> b(size);
    // The step of 7 is odd, so the bytes repeat only after 256 and a window read one byte too
    // early or late differs everywhere.
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// The entry must have at least 64 bytes, or the two iterators cross. 300 bytes give the 236 from
// 48 up to 284.
std::vector<uint8_t> Window(const std::vector<uint8_t>& entry) {
    return std::vector<uint8_t>(entry.begin() + 48, entry.end() - 16);
}

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

void ExpectSample(const SoundSample* s, const std::string& key, const std::vector<uint8_t>& entry) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(s, nullptr) << key;
    EXPECT_EQ(s->name, key);
    EXPECT_EQ(s->byteCount, static_cast<int32_t>(entry.size()) - 64);
    EXPECT_TRUE(s->data == Window(entry)) << key;
    EXPECT_EQ(s->format.formatTag, 1);
    EXPECT_EQ(s->format.channels, 1);
    EXPECT_EQ(s->format.samplesPerSecond, 8000u);
    EXPECT_EQ(s->format.averageBytesPerSecond, 8000u);
    EXPECT_EQ(s->format.blockAlign, 1);
    EXPECT_EQ(s->format.bitsPerSample, 8);
    EXPECT_EQ(s->format.extraSize, 0);
}
}  // namespace

TEST(SoundLoading, GroupEntriesBecomeCachedSamples) {
    TempDir dir;
    const auto ping = Counting(300, 1), exact = Counting(64, 2);
    // Text builds the string from a byte range, so zero bytes inside the archive survive.
    std::string path = dir.Write("s.grp", Text(WriteGrp({{"PING.VOC", ping},
                                                          {"EXACT.VOC", exact},
                                                          {"SHORT.VOC", Counting(63, 4)},
                                                          {"EMPTY.VOC", {}}})));
    GroupFile archive;
    ASSERT_TRUE(archive.Open(path.c_str()));

    SoundSample* first = LoadSound(&archive, "PING.VOC");
    ExpectSample(first, "PING.VOC", ping);
    EXPECT_EQ(LoadSound(&archive, "PING.VOC"), first) << "the same key gives the same record";
    // The archive ignores case, the cache does not: a second record.
    SoundSample* lower = LoadSound(&archive, "ping.voc");
    ExpectSample(lower, "ping.voc", ping);
    EXPECT_NE(lower, first);

    // The smallest entry that loads: 64 - 64 leaves no bytes, yet a record comes back, whereas 63
    // bytes give null.
    SoundSample* zero = LoadSound(&archive, "EXACT.VOC");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->byteCount, 0);
    EXPECT_TRUE(zero->data.empty());

    // Compared with an earlier reading, not a fixed number, because other tests may already have
    // filled the cache.
    int32_t before = soundCache.count;
    for (const char* name : {"SHORT.VOC", "EMPTY.VOC", "ABSENT.VOC"})
        EXPECT_EQ(LoadSound(&archive, name), nullptr) << name;
    EXPECT_EQ(soundCache.count, before) << "nothing cached for entries without a sample";
}

TEST(SoundLoading, CacheGrowsBySixteenAndRecordsStayPut) {
    TempDir dir;
    std::vector<KitEntry> entries;
    for (int i = 0; i < 40; ++i) {
        std::string name = std::to_string(i);
        name += ".VOC";
        // Sizes run from 70 to 109 and seeds differ, so each sample has its own length and content
        // and a mix-up shows.
        entries.push_back({name, Counting(70 + i, static_cast<uint8_t>(i))});
    }
    std::string path = dir.Write("g.grp", Text(WriteGrp(entries)));
    GroupFile archive;
    ASSERT_TRUE(archive.Open(path.c_str()));

    std::vector<SoundSample*> loaded;
    // Forty new keys cross at least two multiples of 16 wherever the count starts. From 3, for
    // example, capacity goes 16, 32, 48.
    for (const KitEntry& e : entries) {
        loaded.push_back(LoadSound(&archive, e.name.c_str()));
        ASSERT_NE(loaded.back(), nullptr);
        // Capacity is the count rounded up to a whole number of 16s.
        EXPECT_EQ(soundCache.capacity, (soundCache.count + 15) / 16 * 16);
    }
    // Runs after all the growth: each key must still yield the pointer first handed out, with its
    // contents intact.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(LoadSound(&archive, entries[i].name.c_str()), loaded[i]);
        ExpectSample(loaded[i], entries[i].name, entries[i].bytes);
    }
}

TEST(SoundLoading, VoiceEntriesAndTheirKeys) {
    TempDir dir;
    const auto clip0 = Counting(90, 9), clip1 = Counting(200, 10);
    std::string path = dir.Write("v.rts", Text(WriteRts({{"A", clip0}, {"B", clip1}, {"C", Counting(40, 11)}})));
    RTSFile voices;
    EXPECT_EQ(voices.Open(dir.File("missing.rts").c_str()), 0);
    ASSERT_EQ(voices.Open(path.c_str()), 1) << "a failed open leaves the object usable";

    SoundSample* one = LoadVoice(&voices, 1);
    ExpectSample(one, "RTS file #1", clip1);
    EXPECT_EQ(LoadVoice(&voices, 1), one);
    ExpectSample(LoadVoice(&voices, 0), "RTS file #0", clip0);
    EXPECT_EQ(LoadVoice(&voices, 2), nullptr) << "shorter than 64 bytes";
    for (int n : {3, 1000, -1}) EXPECT_EQ(LoadVoice(&voices, n), nullptr) << "record " << n << " is past the directory";

    // The two loaders share one namespace of keys.
    const auto other = Counting(80, 12);
    std::string grp = dir.Write("k.grp", Text(WriteGrp({{"x", other}})));
    GroupFile archive;
    ASSERT_TRUE(archive.Open(grp.c_str()));
    // The group archive holds only "x", so the record can come only from the cache, where
    // LoadVoice put it above. The key is therefore looked up before a missing entry is refused.
    EXPECT_EQ(LoadSound(&archive, "RTS file #1"), one);
}

// Hand-made archives: the directory right after the header, and entries
// that point outside the file.
TEST(SoundLoading, VoiceArchiveReadsOnlyWhatTheFileHolds) {
    TempDir dir;
    ByteWriter w;
    w.Raw("ZRTS", 4);
    w.I32(4);
    w.I32(12);  // directory at 12: record n at 12 + 16n
    // Four 16-byte records follow the 12-byte header, so the clip starts at 76 and the file ends
    // at 176.
    const int32_t data = 12 + 16 * 4;
    const auto clip = Counting(100, 20);
    struct Record {
        int32_t offset, size;
    };
    const Record records[] = {
        {data, 100},        // whole
        {data, 101},        // one byte past the end of the file
        {data + 90, 64},    // starts inside, runs past the end
        {-5, 10},           // before the start
    };
    for (const Record& r : records) {
        w.I32(r.offset);
        w.I32(r.size);
        // Offset and size fill 8 bytes; these pad the record to 16.
        w.Zeros(8);
    }
    w.Raw(clip);
    std::string path = dir.Write("d.rts", Text(w.bytes));

    RTSFile voices;
    ASSERT_EQ(voices.Open(path.c_str()), 1);
    EXPECT_EQ(voices.directoryOffset, 12);
    EXPECT_EQ(voices.EntrySize(0), 100);
    std::vector<uint8_t> got(10, 0xEE);
    // Arguments are record, destination, start within the entry and length. None of the clip's
    // bytes 48 to 57 is 0xEE, so a byte left unread would show.
    EXPECT_EQ(voices.ReadEntry(0, got.data(), 48, 10), 1);
    EXPECT_TRUE(got == std::vector<uint8_t>(clip.begin() + 48, clip.begin() + 58));
    // Records 1 to 3 are the bad ones listed above; 4 and 5 lie past the four written.
    for (int n : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(voices.EntrySize(n), -1) << n;
        std::vector<uint8_t> untouched(4, 0xEE);
        EXPECT_EQ(voices.ReadEntry(n, untouched.data(), 0, 4), 0) << n;
        EXPECT_TRUE(untouched == std::vector<uint8_t>(4, 0xEE)) << "record " << n << " reads nothing";
    }
    // 95 + 10 is 105, beyond the entry's 100 bytes; the read is refused outright, not shortened to
    // 5.
    EXPECT_EQ(voices.ReadEntry(0, got.data(), 95, 10), 0) << "a range outside the entry";
}
