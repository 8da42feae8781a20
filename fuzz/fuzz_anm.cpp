// The animation player on arbitrary films: the input's first 2816 bytes are
// the header, palette and page table, the rest is page 0 and is repeated as
// pages 1 and 2, so that page tables pointing at several pages and records
// running across page ends are reached with small inputs. Every frame is
// stepped through (up to a bound), then a few seeks go back and forth.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "data/Anm.h"
#include "data/Art.h"

namespace {
constexpr size_t kFixed = ANMFile::kFirstPageOffset;
constexpr int kMostSteps = 32;

std::vector<uint8_t> Film(const uint8_t* data, size_t size) {
    if (size <= kFixed) return {data, data + size};
    std::vector<uint8_t> film(data, data + kFixed);
    const uint8_t* page = data + kFixed;
    size_t pageBytes = std::min(size - kFixed, ANMFile::kPageBytes);
    for (int p = 0; p < 3; ++p) {
        film.insert(film.end(), page, page + pageBytes);
        if (p < 2) film.resize(kFixed + ANMFile::kPageBytes * static_cast<size_t>(p + 1), 0);
    }
    return film;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Art> art = std::make_unique<Art>();
    std::vector<uint8_t> film = Film(data, size);
    ANMFile anm(film.data(), film.size(), "fuzz.anm", art.get());
    for (int i = 0; i < kMostSteps && anm.NextFrame(); ++i) {
    }
    // Seeks chosen by the input's last bytes: forwards, backwards, the same.
    int seeks[4] = {0, 1, 0, 0};
    for (int i = 0; i < 4 && static_cast<size_t>(i) < size; ++i) seeks[i] = data[size - 1 - i] % 32;
    for (int n : seeks) anm.SeekFrame(n);
    anm.SeekFrame(static_cast<int>(std::min<int64_t>(anm.FrameCount() - 1, kMostSteps)));
    return 0;
}
