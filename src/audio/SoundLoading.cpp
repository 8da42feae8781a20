/*
 * Turns an archive entry into a cached SoundSample. Each loader looks its key up first and, on a
 * miss, hands Build a read function for its own archive type, so that the window arithmetic and
 * the caching are shared. Both loaders fill the one soundCache, so entry names and voice keys
 * share one set of keys. A failed load caches nothing, and the next request tries the archive
 * again.
 */
#include "audio/SoundLoading.h"

#include <cstdio>
#include <functional>

#include "audio/RTSFile.h"
#include "data/GroupFile.h"

SoundCache soundCache;

namespace {
SoundSample* Cached(const char* key) {
    for (int32_t i = 0; i < soundCache.count; ++i)
        if (soundCache.samples[i]->name == key) return soundCache.samples[i].get();
    return nullptr;
}

// Growing moves only the owning pointers, not the records, so SoundSample pointers returned
// earlier stay valid.
SoundSample* Append(std::unique_ptr<SoundSample> sample) {
    if (soundCache.count == soundCache.capacity) {
        int32_t capacity = soundCache.capacity + 16;
        auto grown = std::make_unique<std::unique_ptr<SoundSample>[]>(static_cast<size_t>(capacity));
        for (int32_t i = 0; i < soundCache.count; ++i) grown[i] = std::move(soundCache.samples[i]);
        soundCache.samples = std::move(grown);
        soundCache.capacity = capacity;
    }
    soundCache.samples[soundCache.count] = std::move(sample);
    return soundCache.samples[soundCache.count++].get();
}

// Builds and caches the sample of an entry of size bytes, its window read
// by read (buffer, offset, length); null when there is no window or the
// read fails.
SoundSample* Build(const char* key, int32_t size, const std::function<bool(void*, int32_t, int32_t)>& read) {
    int32_t byteCount = SoundWindowBytes(size);
    if (byteCount < 0) return nullptr;
    auto sample = std::make_unique<SoundSample>();
    sample->name = key;
    sample->byteCount = byteCount;
    sample->data.resize(static_cast<size_t>(byteCount));
    // An empty window skips the read and is still cached, as a sample of no bytes.
    if (byteCount > 0 && !read(sample->data.data(), kSoundWindowStart, byteCount)) return nullptr;
    return Append(std::move(sample));
}
}  // namespace

int32_t SoundWindowBytes(int32_t size) {
    // 1064 bytes give a window of 1000, 64 give 0, and 63 give -1.
    if (size < kSoundWindowStart + kSoundWindowTrailer) return -1;
    return size - kSoundWindowStart - kSoundWindowTrailer;
}

SoundSample* LoadSound(GroupFile* archive, const char* entryName) {
    if (!archive || !entryName) return nullptr;
    if (SoundSample* found = Cached(entryName)) return found;
    return Build(entryName, archive->EntrySize(entryName), [&](void* buffer, int32_t offset, int32_t length) {
        return archive->ReadEntry(entryName, buffer, length, offset);
    });
}

SoundSample* LoadVoice(RTSFile* voices, int32_t n) {
    if (!voices) return nullptr;
    char key[16];
    snprintf(key, sizeof key, "RTS file #%d", static_cast<int>(n));
    if (SoundSample* found = Cached(key)) return found;
    // RTSFile takes the offset before the length, the reverse of GroupFile in LoadSound.
    return Build(key, voices->EntrySize(n), [&](void* buffer, int32_t offset, int32_t length) {
        return voices->ReadEntry(n, buffer, offset, length) != 0;
    });
}
