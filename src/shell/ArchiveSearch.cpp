/*
 * Opens the two data archives by walking a fixed list of places and stopping at the first open
 * that succeeds. OpenEither holds the rule for one place and takes the open call as a parameter,
 * so both archive classes share it. When the fixed places fail, the group search turns to the
 * caller's dialogs; its gameDirectory is read as a place first and overwritten once a file has
 * been chosen. The voice search has no dialog and just returns false.
 */
#include "shell/ArchiveSearch.h"

#include "audio/RTSFile.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "console/Console.h"
#include "data/GroupFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shell/DataPaths.h"

namespace {
// Game folders often hold upper-case names: try the name, then NAME.
template <class Opener>
bool OpenEither(const std::string& directory, bool inWorkingDirectory, const std::string& name, Opener open) {
    for (const std::string& n : {name, UpperCase(name)}) {
        // The working directory needs the bare name: DirectoryPath with an empty directory would
        // give "/zvelta.grp", a file in the root.
        std::string path = inWorkingDirectory ? n : DirectoryPath(directory, n);
        if (open(path.c_str())) return true;
    }
    return false;
}
}  // namespace

std::string DirectoryPath(const std::string& directory, const std::string& name) {
    // An empty directory does not end in a separator, so one is put in.
    return directory.empty() ? "/" + name : JoinPath(directory, name);
}

ArchiveSearchResult FindGroupArchive(GroupFile& archive, std::string& gameDirectory,
                                     const std::string& fixedDirectory, const ArchiveDialogs& dialogs,
                                     bool namedForThisRun) {
    auto open = [&archive](const char* path) { return archive.Open(path); };
    if (OpenEither("", true, kGroupArchiveName, open)) return ArchiveSearchResult::Opened;
    if (OpenEither(gameDirectory, false, kGroupArchiveName, open)) return ArchiveSearchResult::Opened;
    if (namedForThisRun) ConsolePrintf("No readable zvelta.grp in %.200s, looking further\n", gameDirectory.c_str());
    if (OpenEither(fixedDirectory, false, kGroupArchiveName, open)) return ArchiveSearchResult::Opened;

    std::string chosen;
    // A missing openFile callback counts as a cancelled dialog. Either way gameDirectory still has
    // the caller's value.
    if (!dialogs.openFile || !dialogs.openFile(chosen)) return ArchiveSearchResult::Cancelled;
    // Only the chosen file's folder counts, not its name. A path typed
    // relative to the working directory is stored as the folder it names
    // now, wherever the program is started next time.
    chosen = AbsolutePath(chosen);
    size_t slash = chosen.find_last_of('/');
    // A choice of "/games/z/any.txt" gives "/games/z/". Without the npos test, npos + 1 would wrap
    // to 0 and leave an empty directory, which DirectoryPath turns into the root.
    gameDirectory = slash == std::string::npos ? "./" : chosen.substr(0, slash + 1);
    if (OpenEither(gameDirectory, false, kGroupArchiveName, open)) return ArchiveSearchResult::OpenedFromDialog;
    if (dialogs.messageBox) dialogs.messageBox("Could not find ZVELTA.GRP", "Error");
    return ArchiveSearchResult::NotFound;
}

bool FindVoiceArchive(RTSFile& voiceArchive, const std::string& gameDirectory, const std::string& fixedDirectory) {
    // OpenEither tests a bool, so a nonzero result of Open counts as opened.
    auto open = [&voiceArchive](const char* path) { return voiceArchive.Open(path) != 0; };
    return OpenEither("", true, kVoiceArchiveName, open) || OpenEither(gameDirectory, false, kVoiceArchiveName, open) ||
           OpenEither(fixedDirectory, false, kVoiceArchiveName, open);
}

ArchiveDialogs PlatformArchiveDialogs() {
    ArchiveDialogs d;
    // The callbacks capture nothing, so they stay valid after this function has returned.
    d.openFile = [](std::string& chosen) {
        OpenDialogRequest request;
        request.title = "Locate ZVELTA.GRP in your Zandrel directory";
        request.initialName = kGroupArchiveName;
        request.filterLabel = "Zandrel Data File";
        request.filterName = "ZVELTA.GRP";
        return RunOpenFileDialog(request, chosen);
    };
    d.messageBox = [](const char* text, const char* caption) { ShowMessageBox(text, caption); };
    return d;
}
