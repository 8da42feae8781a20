/*
 * Writes the film into the test's directory, runs ffmpeg on it and returns the raw output;
 * passthrough timing keeps frames from being repeated or dropped.
 */
#include "support/FfmpegAnm.h"

#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

std::vector<uint8_t> DecodeAnmWithFfmpeg(const TempDir& dir, const std::vector<uint8_t>& anm) {
    std::string in = dir.File("film.anm"), out = dir.File("film.rgb");
    dir.Write("film.anm", std::string(anm.begin(), anm.end()));
    int status = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", in, "-f", "rawvideo", "-pix_fmt", "rgb24",
                             "-fps_mode", "passthrough", "-y", out},
                            "/dev/null", dir.File("ffmpeg.log"));
    // A failed expectation does not return, so the output is still read.
    EXPECT_EQ(status, 0) << dir.Read("ffmpeg.log");
    return ReadFileBytes(out);
}
