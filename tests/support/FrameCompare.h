// Comparing two renderings of one view by their coarse layout: both frames
// reduced to blocks of mean brightness, so that texture filtering and shade
// steps average out while geometry (where walls, floors and sky lie) stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BlockFrame {
    int columns = 0, rows = 0;
    std::vector<double> luma;  // mean 0..255 brightness per block, rows top down
};

// rgb: width x height RGB rows top down; blocks of block x block pixels
// (partial blocks at the right and bottom edges are left out).
BlockFrame ReduceToBlocks(const std::vector<uint8_t>& rgb, int width, int height, int block);

struct BlockDifference {
    double largest = 0;   // largest brightness difference of one block
    double mean = 0;      // mean over all blocks
    int over = 0;         // blocks differing by more than the threshold asked for
};

// Compares b with a after giving b's blocks a's brightness values in b's own
// order (the k-th darkest block of b takes the brightness of the k-th
// darkest block of a). Two renderers whose shading maps brightness through
// different curves still agree; a wall that lies elsewhere, or is missing,
// does not.
BlockDifference CompareBlocks(const BlockFrame& a, const BlockFrame& b, double threshold);

// The pixels of two RGB frames of one size that differ by more than
// tolerance in any channel, and their share of the frame.
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);
