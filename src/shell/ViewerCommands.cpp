/*
 * Carries out the viewer's frame pacing and map listing commands and holds the help text for them.
 * ExecuteViewerCommand compares the command name and returns false for one it does not handle,
 * "pos" among them, so the caller can tell. The map list joins the archive's entries with the .map
 * files of up to two folders, sorted group by group.
 */
#include "shell/ViewerCommands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "common/Text.h"
#include "console/Console.h"
#include "data/GroupFile.h"
#include "platform/GLContext.h"
#include "shell/CommandNumber.h"
#include "shell/Main.h"

const char* const kViewerHelpLines[4] = {
    "vid_maxfps n    - Limit the frame rate to n a second (0=unlimited)\n",
    "vid_vsync 0/1   - Wait for the display's refresh (OpenGL, Direct3D)\n",
    "maps            - List the maps of the archive and loose map files\n",
    "pos [x y z [pitch yaw]] - Show or set the viewpoint (map units, degrees)\n",
};

namespace {
// More than four characters are needed, so a bare ".map" does not count, while "A.MAP" does.
bool IsMapName(const std::string& name) {
    return name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".map";
}

// The regular .map files of a folder, by name or joined to prefix.
void LooseMapsIn(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
    // Sorted in a list of its own before it is appended, so that the groups already in out keep
    // their order.
    std::vector<std::string> found;
    std::error_code ec;
    // Errors go to ec and do not throw: a folder that cannot be opened adds nothing, and a failure
    // on the way ends the walk with the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, so that a file whose type cannot be read is skipped without ending
        // the loop.
        std::error_code typeError;
        if (IsMapName(name) && it->is_regular_file(typeError)) found.push_back(prefix.empty() ? name : JoinPath(prefix, name));
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}
}  // namespace

std::vector<std::string> ArchiveMapNames(GroupFile& archive) {
    // Records are 13 bytes each, with the name ended by a zero. The extra record keeps the buffer
    // from being empty when the archive has no entries.
    std::vector<char> records(13 * static_cast<size_t>(archive.KeyCount()) + 13);
    const int n = archive.ListEntries(records.data());
    std::vector<std::string> maps;
    for (int i = 0; i < n; ++i) {
        const std::string key(&records[13 * static_cast<size_t>(i)]);
        if (IsMapName(key)) maps.push_back(key);
    }
    return maps;
}

MapListing ListMaps(GroupFile* archive, const std::string& gameDirectory) {
    MapListing listing;
    if (archive) {
        listing.archive = ArchiveMapNames(*archive);
        std::sort(listing.archive.begin(), listing.archive.end());
        // A name two archives hold is one map.
        listing.archive.erase(std::unique(listing.archive.begin(), listing.archive.end()), listing.archive.end());
    }
    LooseMapsIn(".", "", listing.loose);
    std::error_code ec;
    // equivalent compares the folders themselves, so another spelling of the working directory is
    // not listed twice. It must run before ec is tested; a game directory it cannot check is left
    // out.
    if (!gameDirectory.empty() && !std::filesystem::equivalent(".", gameDirectory, ec) && !ec)
        LooseMapsIn(gameDirectory, gameDirectory, listing.loose);
    return listing;
}

void TForm1::ApplyFramePacing() {
    frameLimiter.SetRate(maxFps);
    SetWantedSwapInterval(vidVsync);
}

// Without an argument the pacing commands just print the value in use. A negative vid_maxfps
// becomes 0, which is unlimited, and any vid_vsync other than 0 becomes 1.
bool TForm1::ExecuteViewerCommand(const char* command, const char* argument) {
    if (!strcmp(command, "vid_maxfps")) {
        if (argument) maxFps = std::max(0, CommandNumber(argument));
        ApplyFramePacing();
        ConsolePrintf("vid_maxfps = %d\n", maxFps);
    } else if (!strcmp(command, "vid_vsync")) {
        if (argument) vidVsync = CommandNumber(argument) != 0 ? 1 : 0;
        ApplyFramePacing();
        ConsolePrintf("vid_vsync = %d\n", vidVsync);
    } else if (!strcmp(command, "maps")) {
        const MapListing listing = ListMaps(archive.get(), gameDirectory);
        ConsolePrintf("%d maps in the archive:\n", static_cast<int>(listing.archive.size()));
        // At most 200 bytes of a name are printed.
        for (const std::string& name : listing.archive) ConsolePrintf("  %.200s\n", name.c_str());
        ConsolePrintf("%d loose map files:\n", static_cast<int>(listing.loose.size()));
        for (const std::string& name : listing.loose) ConsolePrintf("  %.200s\n", name.c_str());
    } else {
        return false;
    }
    return true;
}
