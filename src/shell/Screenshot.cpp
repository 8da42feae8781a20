/*
 * Takes screenshots in two steps around a frame. TakeScreenshot asks the renderer to capture the
 * next frame and sets screenshotPending; SaveScreenshot, which must run after that frame, fetches
 * the pixels, encodes them as PNG and writes them under a free number. Failures end as console
 * messages.
 */
#include "shell/Screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "console/Console.h"
#include "platform/NewFile.h"
#include "platform/Png.h"
#include "platform/UserFolders.h"
#include "render/FrameCapture.h"
#include "shell/Main.h"

std::string ScreenshotFolder() { return JoinPath(UserFolder("XDG_DATA_HOME", ".local/share"), "zandrel/screenshots"); }

namespace {
std::string NumberedPath(const std::string& folder, int n) {
    char name[32];
    // Padded to four digits, so names sort by number: 7 gives zandrel-0007.png.
    snprintf(name, sizeof name, "zandrel-%04d.png", n);
    return JoinPath(folder, name);
}

// The first number from which no name exists, a dangling link counting as a
// name; 10000 when all do.
int FirstFreeNumber(const std::string& folder) {
    for (int n = 1; n <= 9999; ++n) {
        struct stat st;
        // Only ENOENT proves a name free. Any other error counts as taken, so a folder that cannot
        // be searched ends at 10000; a folder that does not exist gives 1.
        if (lstat(NumberedPath(folder, n).c_str(), &st) != 0 && errno == ENOENT) return n;
    }
    return 10000;
}
}  // namespace

std::string NextScreenshotPath(const std::string& folder) {
    int n = FirstFreeNumber(folder);
    return n <= 9999 ? NumberedPath(folder, n) : "";
}

std::string WriteScreenshotFile(const std::string& folder, const std::vector<uint8_t>& png, std::string& error) {
    for (int n = FirstFreeNumber(folder); n <= 9999; ++n) {
        const std::string path = NumberedPath(folder, n);
        int failure = CreateNewFile(path, png.data(), png.size());
        if (failure == 0) return path;
        // EEXIST means the name was taken after the search, so the next number is tried. Other
        // failures, such as a full disk, would not be cured by another name and end the loop.
        if (failure != EEXIST) {
            error = path + ": " + strerror(failure);
            return "";
        }
    }
    error = "no free screenshot name in " + folder;
    return "";
}

void TForm1::TakeScreenshot() {
    FrameCapture* capture = FrameCaptureOf(activeRender);
    if (!capture) {
        ConsolePrintf("This renderer cannot take screenshots\n");
        return;
    }
    capture->CaptureNextFrame();
    screenshotPending = true;
}

void TForm1::SaveScreenshot() {
    // Cleared before anything can fail, so a failed capture is reported once and not tried again.
    screenshotPending = false;
    RgbFrame frame;
    FrameCapture* capture = FrameCaptureOf(activeRender);
    if (!capture || !capture->TakeCapturedFrame(frame)) {
        ConsolePrintf("Could not read the frame for the screenshot\n");
        return;
    }
    const std::string folder = ScreenshotFolder();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, creating the file fails
    // and that message reaches the console.
    std::filesystem::create_directories(folder, ec);
    std::vector<uint8_t> png;
    std::string error, path;
    // A failed encoding leaves path empty and its reason in error, so the one test below covers
    // encoding and writing alike.
    if (EncodePng(frame.width, frame.height, 3, frame.rgb.data(), png, &error))
        path = WriteScreenshotFile(folder, png, error);
    if (path.empty())
        ConsolePrintf("Could not write the screenshot: %.200s\n", error.c_str());
    else
        ConsolePrintf("Wrote screenshot %.220s\n", path.c_str());
}
