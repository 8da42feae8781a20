// The form's files: the settings file, the game directory, the archives
// start-up opened from it and the art store their pictures are read into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/RTSFile.h"
#include "data/Art.h"
#include "data/GroupFile.h"

class FormFiles {
public:
    // A path of this platform can be longer than 255 characters.
    std::string gameDirectory;
    std::unique_ptr<GroupFile> archive;
    Art art;
    int32_t lookupPalette = -1;  // the title's palette slot, -1 until the title first shows

protected:
    // The settings file (this platform's registry key).
    std::string settingsPath;
    std::unique_ptr<RTSFile> voiceArchive;  // null when none was found
};
