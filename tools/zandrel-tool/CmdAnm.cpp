// anm info NAME | anm frames NAME OUTDIR [--first N] [--last M]: a look
// inside a film, through the same player the program uses.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Anm.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "platform/Png.h"
#include "zandrel-tool/Tool.h"

namespace {
// Shared by the registration and the usage errors, so both show the same text.
const char* const kUsage =
    "  anm info NAME              frames, pages and palette of an animation\n"
    "  anm frames NAME OUTDIR [--first N] [--last M]\n"
    "                             one PNG per frame (frame_0000.png ...), as the player shows them";

// The film's own 8-bit palette entry i (the file's blue, green, red).
const uint8_t* PaletteEntry(const ANMFile& anm, int i) {
    // Entries lie 4 bytes apart and the first three are used. An entry that would run past the end
    // of the file reads as black. Other results point into the film's own data, so they last only
    // as long as the film.
    static const uint8_t kBlack[3] = {0, 0, 0};
    size_t at = ANMFile::kPaletteOffset + 4 * static_cast<size_t>(i);
    return at + 3 <= anm.FileSize() ? anm.fileData.get() + at : kBlack;
}

// Takes 0 to 65535 and nothing after the number: for "12x" strtol stops at the x, which is not the
// terminator, so the text is refused. errno is cleared first because strtol sets it on overflow
// but does not reset it.
bool ParseCount(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= 0 && value <= 0xFFFF;
}

// Returns null once the reason has been printed, so callers just return 1.
std::unique_ptr<ANMFile> OpenOrSay(GroupFile* archive, const std::string& name, Art* art) {
    try {
        return std::make_unique<ANMFile>(archive, name.c_str(), art);
    } catch (const MessageError& e) {
        fprintf(stderr, "zandrel-tool: %s: %s\n", name.c_str(), e.what());
    }
    return nullptr;
}

int Info(GroupFile* archive, const std::string& name) {
    // Declared before the film, which is given a pointer to it, so that it is destroyed after the
    // film.
    auto art = std::make_unique<Art>();
    auto anm = OpenOrSay(archive, name, art.get());
    if (!anm) return 1;
    printf("%s: %lld frames shown of %u records, %u large pages\n", name.c_str(),
           static_cast<long long>(anm->FrameCount()), anm->RecordCount(), anm->PageCount());
    // The page count is capped at kPages before it is used to index the page table.
    int pages = std::min<int>(anm->PageCount(), ANMFile::kPages);
    for (int p = 0; p < pages; ++p)
        printf("  page %d: records %u to %d\n", p, anm->pageTable[p].baseRecord,
               anm->pageTable[p].baseRecord + anm->pageTable[p].recordCount - 1);
    // A set keeps one copy of each value, so entries that share a 16-bit colour count once.
    std::set<uint16_t> distinct(anm->colours, anm->colours + 256);
    printf("palette: %zu distinct colours; entries 0 to 3:", distinct.size());
    for (int i = 0; i < 4; ++i) {
        const uint8_t* c = PaletteEntry(*anm, i);
        // Stored blue first, printed red first: the bytes 10 20 30 come out as #302010.
        printf(" #%02x%02x%02x", c[2], c[1], c[0]);
    }
    printf("\n");
    // Every frame once, so that damage anywhere in the film is counted.
    while (anm->NextFrame()) {
    }
    // Read after the loop because the count grows as frames are decoded.
    if (anm->DamagedFrames() > 0) {
        printf("damaged: %d frames could not be decoded\n", anm->DamagedFrames());
        return 1;
    }
    return 0;
}

int Frames(GroupFile* archive, const std::string& name, const std::string& outDir, long first, long last) {
    auto art = std::make_unique<Art>();
    auto anm = OpenOrSay(archive, name, art.get());
    if (!anm) return 1;
    if (anm->FrameCount() == 0) return ToolFail(name + " has no frames to show");
    // The default of 65535 becomes the real last frame here: a film of 10 frames gives 9. A first
    // frame beyond that is caught by the next check.
    last = std::min<long>(last, static_cast<long>(anm->FrameCount()) - 1);
    if (first > last) return ToolFail("no frames between --first and --last");
    // A folder that already exists is fine. mkdir makes one level only, so the parent must exist.
    if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) return ToolFail("cannot create " + outDir);
    // One buffer serves all frames, as each pass overwrites every pixel.
    std::vector<uint8_t> rgb(static_cast<size_t>(ANMFile::kFramePixels) * 3);
    int written = 0;
    for (long f = first; f <= last; ++f) {
        anm->SeekFrame(static_cast<int>(f));
        for (int i = 0; i < ANMFile::kFramePixels; ++i) {
            // The frame holds palette indices, so each pixel is looked up and its blue, green, red
            // order turned round for the PNG.
            const uint8_t* c = PaletteEntry(*anm, anm->frame[i]);
            rgb[3 * static_cast<size_t>(i)] = c[2];
            rgb[3 * static_cast<size_t>(i) + 1] = c[1];
            rgb[3 * static_cast<size_t>(i) + 2] = c[0];
        }
        // Room enough: f is at most 65535, so the longest name is 7 + 5 + 4 characters and a
        // terminator.
        char file[32];
        snprintf(file, sizeof file, "/frame_%04ld.png", f);
        std::string error;
        // The first failed write ends the run; the frames written before it stay in the folder.
        if (!WritePng(outDir + file, ANMFile::kWidth, ANMFile::kHeight, 3, rgb.data(), &error)) return ToolFail(error);
        ++written;
    }
    printf("%s: %d frames written to %s\n", name.c_str(), written, outDir.c_str());
    // Damage does not stop the export, but it does show in the exit status.
    if (anm->DamagedFrames() > 0) {
        fprintf(stderr, "zandrel-tool: %s: %d frames could not be decoded\n", name.c_str(), anm->DamagedFrames());
        return 1;
    }
    return 0;
}

int RunAnm(ToolContext& context, std::vector<std::string>& args) {
    if (args.size() < 2) return ToolUsage(std::string("usage:\n") + kUsage);
    const std::string verb = args[0];
    GroupFile* archive = context.Archive();
    // Without an archive a film can still be a loose file.
    std::unique_ptr<GroupFile> none;
    if (!archive) {
        // An empty archive object stands in, owned by this function so that it outlives the call
        // to Info or Frames.
        none = std::make_unique<GroupFile>();
        archive = none.get();
    }
    if (verb == "info" && args.size() == 2) return Info(archive, args[1]);
    if (verb != "frames" || args.size() < 3) return ToolUsage(std::string("usage:\n") + kUsage);
    long first = 0, last = 0xFFFF;
    // Options come in pairs of name and value, in either order; a name without a value falls into
    // the usage error.
    for (size_t i = 3; i < args.size(); i += 2) {
        long* target = args[i] == "--first" ? &first : args[i] == "--last" ? &last : nullptr;
        if (!target || i + 1 >= args.size() || !ParseCount(args[i + 1], *target))
            return ToolUsage(std::string("usage:\n") + kUsage);
    }
    return Frames(archive, args[1], args[2], first, last);
}

ToolRegistration reg{{"anm", kUsage, RunAnm}};
}  // namespace
