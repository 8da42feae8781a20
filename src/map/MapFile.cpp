/*
 * Reads a map from memory into records and checks the indices that link them. ReadMapFile takes
 * the header and then the sectors, walls and sprites, each array preceded by its count, through a
 * Reader that only moves forward. The checks run afterwards in a fixed order, because the wall
 * check indexes by sector ranges that the sector check has vetted. Broken links between sectors
 * and walls throw, while oddities the loader can work around become warnings.
 */
#include "map/MapFile.h"

#include <bit>
#include <cstdio>
#include <cstring>

const char* const kMapMissingText = "Map does not exist\n";
const char* const kMapVersionText = "Incorrect map version\n";
const char* const kMapDamagedText = "Map file is damaged\n";

// The records are copied byte for byte, so the host must share the file's
// byte order.
static_assert(std::endian::native == std::endian::little, "map records are little-endian");

namespace {
constexpr int32_t kMapVersion = 7;

// Walks once through bytes it does not own, which must outlive it. at_ advances only after Need
// has passed, so it stays within size_ and Left cannot wrap around.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    size_t Left() const { return size_ - at_; }
    size_t At() const { return at_; }
    template <typename T>
    T Value(const char* what) {
        T v;
        Need(sizeof v, what);
        // Copied rather than read through a cast pointer, as values may be unaligned: the header
        // and sector count take 22 bytes, so the sector records begin at byte 22.
        std::memcpy(&v, bytes_ + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    template <typename Record>
    std::vector<Record> Records(int32_t count, const char* what) {
        // count must not be negative, or the cast would make it huge; Count sees to that. The
        // length is checked before the vector is allocated, so a short file with a large count
        // fails without claiming the memory.
        size_t length = static_cast<size_t>(count) * sizeof(Record);
        Need(length, what);
        std::vector<Record> records(static_cast<size_t>(count));
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (length) std::memcpy(records.data(), bytes_ + at_, length);
        at_ += length;
        return records;
    }

private:
    void Need(size_t length, const char* what) {
        if (Left() < length) {
            char text[160];
            snprintf(text, sizeof text, "the file ends inside the %s (%zu bytes, %zu more needed)", what,
                     size_, length - Left());
            throw MapDamagedError(text);
        }
    }
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

// Formats may use one to three %d; snprintf ignores the arguments left over.
[[noreturn]] void Damaged(const char* format, int a, int b = 0, int c = 0) {
    char text[200];
    snprintf(text, sizeof text, format, a, b, c);
    throw MapDamagedError(text);
}

int32_t Count(Reader& in, const char* what) {
    int32_t count = in.Value<int16_t>(what);
    if (count < 0) {
        char text[120];
        snprintf(text, sizeof text, "the %s is negative (%d)", what, count);
        throw MapDamagedError(text);
    }
    return count;
}

// With 100 walls, a sector starting at wall 90 may list up to 10; a count of 11 exceeds 100 - 90
// and throws.
void CheckSectors(const MapFileRecords& m) {
    const int walls = static_cast<int>(m.walls.size());
    for (size_t s = 0; s < m.sectors.size(); ++s) {
        const Sector& sector = m.sectors[s];
        const int first = sector.firstWall, count = sector.numWalls;
        // A sector without walls may start just past the last wall; nothing
        // of it is read then.
        if (count == 0 && first == walls) continue;
        // Otherwise the first wall must exist even for a sector without
        // walls: the height functions take their reference direction from it.
        if (first < 0 || first >= walls || count < 0 || count > walls - first)
            Damaged("sector %d lists walls %d to %d, outside the map's walls", static_cast<int>(s), first,
                    first + count - 1);
    }
}

// The sector whose wall range holds each wall, -1 for walls of none.
std::vector<int> WallOwners(const MapFileRecords& m) {
    std::vector<int> owner(m.walls.size(), -1);
    for (size_t s = 0; s < m.sectors.size(); ++s) {
        const Sector& sector = m.sectors[s];
        // Where the ranges of two sectors overlap, the lower-numbered sector keeps the wall. The
        // index is not tested here, so CheckSectors must have run before.
        for (int w = sector.firstWall; w < sector.firstWall + sector.numWalls; ++w)
            if (owner[static_cast<size_t>(w)] < 0) owner[static_cast<size_t>(w)] = static_cast<int>(s);
    }
    return owner;
}

// The first pass throws on indices out of range, which lets the second use otherWall as an index
// without testing it again.
void CheckWalls(MapFileRecords& m) {
    const int walls = static_cast<int>(m.walls.size());
    const int sectors = static_cast<int>(m.sectors.size());
    for (int w = 0; w < walls; ++w) {
        const Wall& wall = m.walls[w];
        // Unlike the two links below, this one has no -1 for none: Map::ReferenceWallOf and
        // PointInSector follow it without a test.
        if (wall.nextInLoop < 0 || wall.nextInLoop >= walls)
            Damaged("wall %d continues to wall %d, which does not exist", w, wall.nextInLoop);
        if (wall.otherSector < -1 || wall.otherSector >= sectors)
            Damaged("wall %d faces sector %d, which does not exist", w, wall.otherSector);
        if (wall.otherWall < -1 || wall.otherWall >= walls)
            Damaged("wall %d is paired with wall %d, which does not exist", w, wall.otherWall);
    }
    // A two-sided wall without a twin is drawn from its own points; a twin
    // in another sector than the one the wall faces is used as it stands.
    const std::vector<int> owner = WallOwners(m);
    for (int w = 0; w < walls; ++w) {
        const Wall& wall = m.walls[w];
        if (wall.otherSector == -1 || wall.otherWall == -1) continue;
        const int twinSector = owner[static_cast<size_t>(wall.otherWall)];
        // A twin that belongs to no sector has owner -1, which differs from the faced sector and
        // so is reported too.
        if (twinSector == wall.otherSector) continue;
        char text[160];
        snprintf(text, sizeof text, "wall %d faces sector %d but its matching wall %d lies in sector %d", w,
                 wall.otherSector, wall.otherWall, twinSector);
        m.warnings.push_back(text);
    }
}

// A sprite with a bad sector stays in the array, so the indices of the others do not shift;
// Map::SpriteInSector later keeps it out of the lists by sector.
void CheckSprites(MapFileRecords& m) {
    const int sectors = static_cast<int>(m.sectors.size());
    for (size_t p = 0; p < m.sprites.size(); ++p) {
        int sector = m.sprites[p].sector;
        if (sector < 0 || sector >= sectors) {
            char text[120];
            snprintf(text, sizeof text, "sprite %d stands in sector %d, which does not exist; skipped",
                     static_cast<int>(p), sector);
            m.warnings.push_back(text);
        }
    }
}
}  // namespace

MapFileRecords ReadMapFile(const uint8_t* bytes, size_t size) {
    Reader in(bytes, size);
    MapFileRecords m;
    // The version is tested before anything else is read, so a file with another version number is
    // reported as such and not as damaged.
    if (in.Value<int32_t>("header") != kMapVersion) throw MessageError(kMapVersionText);
    m.startX = in.Value<int32_t>("header");
    m.startY = in.Value<int32_t>("header");
    m.startZ = in.Value<int32_t>("header");
    m.startAngle = in.Value<int16_t>("header");
    m.startSector = in.Value<int16_t>("header");
    // Count is evaluated as an argument, so the count is read before the records that follow it.
    m.sectors = in.Records<Sector>(Count(in, "sector count"), "sectors");
    m.walls = in.Records<Wall>(Count(in, "wall count"), "walls");
    m.sprites = in.Records<Sprite>(Count(in, "sprite count"), "sprites");
    if (in.Left() > 0) {
        char text[120];
        snprintf(text, sizeof text, "%zu bytes after the sprites are ignored", in.Left());
        m.warnings.push_back(text);
    }

    CheckSectors(m);
    CheckWalls(m);
    CheckSprites(m);
    // A map without sectors has nothing a start sector could name.
    const int sectors = static_cast<int>(m.sectors.size());
    // -1 passes as a start in no sector.
    if (sectors > 0 && (m.startSector < -1 || m.startSector >= sectors))
        Damaged("the start sector %d does not exist", m.startSector);
    return m;
}
