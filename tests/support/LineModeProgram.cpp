/*
 * Starts the program with its files in a test's folder and takes screenshots by typing a console
 * command. Screenshot notes the output length, types the command and has ScreenshotPath look for
 * the answer past that point; ScreenshotUntil repeats this until a picture passes the caller's
 * check.
 */
#include "support/LineModeProgram.h"

namespace {
std::vector<std::string> Arguments(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all = {ZANDREL_PROGRAM_PATH, "--config", dir.File("zandrel.ini")};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}
}  // namespace

LineModeProgram::LineModeProgram(const TempDir& dir, const std::vector<std::string>& args)
    : RunningProgram(Arguments(dir, args), dir.File("stdout.txt"),
                     {dir.Path(), "", {"XDG_DATA_HOME=" + dir.File("share")}}) {}

std::string LineModeProgram::ScreenshotPath(size_t from) const {
    if (!WaitFor(".png\n", from)) return "";
    // The console's 80 columns may wrap the path.
    std::string out = Output();
    // 17 is the length of "Wrote screenshot ", so at is where the path begins.
    size_t at = out.find("Wrote screenshot ", from) + 17;
    std::string path;
    for (size_t i = at; i < out.size() && path.find(".png") == std::string::npos; ++i)
        if (out[i] != '\n') path += out[i];
    return path;
}

bool LineModeProgram::Screenshot(PngImage& image) {
    // Taken before typing, so the line of an earlier screenshot is not matched.
    const size_t from = Output().size();
    Type("screenshot");
    const std::string path = ScreenshotPath(from);
    return !path.empty() && ReadPng(path, &image);
}

bool LineModeProgram::ScreenshotUntil(PngImage& image, const std::function<bool(const PngImage&)>& shows, int tries) {
    // A screenshot that fails uses up a try as well.
    for (int i = 0; i < tries; ++i)
        if (Screenshot(image) && shows(image)) return true;
    return false;
}
