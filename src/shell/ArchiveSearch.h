// Where start-up looks for the group archive and the voice archive: the
// working directory, the game directory, the bundled demo data directory,
// and for the group archive the file dialog as the last resort. Each place
// is tried with the file name as written and in upper case.
#pragma once

#include <functional>
#include <string>

class GroupFile;
class RTSFile;

constexpr const char* kGroupArchiveName = "zvelta.grp";
constexpr const char* kVoiceArchiveName = "brom.rts";

// A file in a directory: "dir/name", or "dirname" when dir already ends
// with '/' (an empty dir counts as not ending with one: "/name").
std::string DirectoryPath(const std::string& directory, const std::string& name);

struct ArchiveDialogs {
    // The open-file dialog; true with the chosen file's path.
    std::function<bool(std::string& chosen)> openFile;
    std::function<void(const char* text, const char* caption)> messageBox;
};

enum class ArchiveSearchResult {
    Opened,            // found at one of the fixed places
    OpenedFromDialog,  // found in the folder chosen in the dialog: store gameDirectory
    Cancelled,         // the dialog was cancelled
    NotFound,          // the chosen folder has no archive (the message box was shown)
};

// On OpenedFromDialog, gameDirectory is the chosen file's folder, made
// absolute, with its trailing '/'. namedForThisRun: gameDirectory was given
// on the command line, and a console line names it when it has no archive.
ArchiveSearchResult FindGroupArchive(GroupFile& archive, std::string& gameDirectory,
                                     const std::string& fixedDirectory, const ArchiveDialogs& dialogs,
                                     bool namedForThisRun = false);

// True when the voice archive opened at one of its three places.
bool FindVoiceArchive(RTSFile& voiceArchive, const std::string& gameDirectory, const std::string& fixedDirectory);

// The dialogs of the platform: the file dialog stand-in and the message box.
ArchiveDialogs PlatformArchiveDialogs();
