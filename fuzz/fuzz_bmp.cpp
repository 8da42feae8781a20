// Any bytes as the bitmap files of a file texture: the first two bytes say
// where the input splits into the colour file and the alpha file. A file
// taken gives exactly its texels; a file refused leaves the image alone.
// Two files are written for every input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ByteOrder.h"
#include "data/BmpFile.h"
#include "FuzzFiles.h"

namespace {
void Check(bool condition) {
    if (!condition) abort();
}

bool Same(const BmpPixels& a, const BmpPixels& b) { return a.width == b.width && a.height == b.height && a.rgba == b.rgba; }

// An image of the size the alpha file's header gives (when it is small),
// so that its rows are reached whether or not a colour file was taken.
BmpPixels ImageFor(const uint8_t* alpha, size_t size) {
    BmpPixels image;
    if (size < 26) return image;
    const int32_t w = static_cast<int32_t>(ReadLE32(alpha + 18)), h = static_cast<int32_t>(ReadLE32(alpha + 22));
    const int32_t rows = h < 0 && h != INT32_MIN ? -h : h;
    if (w <= 0 || rows <= 0 || int64_t(w) * rows > 1 << 16) return image;
    image.width = w;
    image.height = rows;
    image.rgba.resize(size_t(w) * rows * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7);
    return image;
}

void CheckAlpha(const char* path, BmpPixels image) {
    const BmpPixels before = image;
    if (!ReadBmpAlpha(path, image)) {
        Check(Same(image, before));
        return;
    }
    Check(image.width == before.width && image.height == before.height && image.rgba.size() == before.rgba.size());
    for (size_t i = 0; i < image.rgba.size(); ++i)
        if (i % 4 != 3) Check(image.rgba[i] == before.rgba[i]);  // only the alpha bytes change
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFile colourFile("fuzz-bmp-colour"), alphaFile("fuzz-bmp-alpha");
    const std::string& colourPath = colourFile.Path();
    const std::string& alphaPath = alphaFile.Path();
    if (size < 2) return 0;
    const size_t split = std::min<size_t>(ReadLE16(data), size - 2);
    const uint8_t* colour = data + 2;
    const uint8_t* alpha = colour + split;
    const size_t alphaSize = size - 2 - split;
    if (!colourFile.Write(colour, split) || !alphaFile.Write(alpha, alphaSize)) return 0;

    BmpPixels image;
    image.width = -7;
    image.rgba = {1, 2, 3};
    const BmpPixels untouched = image;
    if (ReadBmpColour(colourPath.c_str(), image)) {
        Check(image.width > 0 && image.height > 0);
        Check(image.rgba.size() == size_t(image.width) * image.height * 4);
        Check(image.rgba.size() / 4 * 3 <= split);  // every texel came from the file
        for (size_t i = 3; i < image.rgba.size(); i += 4) Check(image.rgba[i] == 255);
        CheckAlpha(alphaPath.c_str(), image);
    } else {
        Check(Same(image, untouched));
    }
    CheckAlpha(alphaPath.c_str(), ImageFor(alpha, alphaSize));
    return 0;
}
