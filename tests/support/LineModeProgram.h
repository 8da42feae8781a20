// The program with its console in the line mode (lines the test types are
// typed into the console), run in dir so that loose files there stand in
// for entries, its settings in dir/zandrel.ini and its screenshots in dir.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Png.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

class LineModeProgram : public RunningProgram {
public:
    LineModeProgram(const TempDir& dir, const std::vector<std::string>& args);

    // The path of the next screenshot written after output position from,
    // once its line is there ("" after 15 s).
    std::string ScreenshotPath(size_t from) const;
    // Types "screenshot" and reads the picture it wrote.
    bool Screenshot(PngImage& image);
    std::string Window() const { return FindWindow(); }

    // Takes screenshots until one shows what `shows` looks for (at most
    // `tries`); false when none did. The last one taken is left in image.
    bool ScreenshotUntil(PngImage& image, const std::function<bool(const PngImage&)>& shows, int tries = 30);
};
