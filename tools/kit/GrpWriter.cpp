/*
 * Directory records hold sizes but no offsets, so the data must follow in the same order as the
 * records.
 */
#include "kit/GrpWriter.h"

#include "kit/ByteWriter.h"

std::vector<uint8_t> WriteGrp(const std::vector<KitEntry>& entries) {
    ByteWriter w;
    w.Raw("Vastrelomink", 12);
    w.I32(static_cast<int32_t>(entries.size()));
    for (const KitEntry& e : entries) {
        w.Text(e.name, 12);
        w.I32(static_cast<int32_t>(e.bytes.size()));
    }
    for (const KitEntry& e : entries) w.Raw(e.bytes);
    return w.bytes;
}
