/*
 * Takes a screenshot in two steps that share screenshotPending. TakeScreenshot asks the active
 * renderer's capture object for the next frame and raises the flag; SaveScreenshot later lowers
 * it, fetches the pixels and writes them under the first free number. Failures end in a console
 * line.
 */
#include "shell/Screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "console/Console.h"
#include "platform/Png.h"
#include "platform/UserFolders.h"
#include "render/FrameCapture.h"
#include "shell/Main.h"

std::string ScreenshotFolder() { return JoinPath(UserFolder("XDG_DATA_HOME", ".local/share"), "zandrel/screenshots"); }

std::string NextScreenshotPath(const std::string& folder) {
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        snprintf(name, sizeof name, "zandrel-%04d.png", n);
        std::string path = JoinPath(folder, name);
        std::error_code ec;
        // A lookup error counts as a taken name, so a folder that cannot be examined ends in the
        // empty string.
        if (!std::filesystem::exists(path, ec) && !ec) return path;
    }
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
    // Lowered before anything can fail, so a failed save is not left pending.
    screenshotPending = false;
    RgbFrame frame;
    FrameCapture* capture = FrameCaptureOf(activeRender);
    if (!capture || !capture->TakeCapturedFrame(frame)) {
        ConsolePrintf("Could not read the frame for the screenshot\n");
        return;
    }
    const std::string folder = ScreenshotFolder();
    std::error_code ec;
    // An error here is not reported by itself; a folder that is still missing shows up when the
    // PNG is written.
    std::filesystem::create_directories(folder, ec);
    const std::string path = NextScreenshotPath(folder);
    std::string error;
    if (path.empty()) {
        ConsolePrintf("No free screenshot name in %.200s\n", folder.c_str());
    } else if (!WritePng(path, frame.width, frame.height, 3, frame.rgb.data(), &error)) {
        ConsolePrintf("Could not write the screenshot: %.200s\n", error.c_str());
    } else {
        ConsolePrintf("Wrote screenshot %.220s\n", path.c_str());
    }
}
