// Comparing two renderings of one view by their coarse layout: both frames
// reduced to blocks of mean brightness, so that texture filtering and shade
// steps average out while geometry (where walls, floors and sky lie) stays.
#pragma once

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
    double gain = 1;      // factor b was scaled by to match a's overall brightness
    double largest = 0;   // largest brightness difference of one block
    double mean = 0;      // mean over all blocks
    int over = 0;         // blocks differing by more than the threshold asked for
};

// Compares b with a after scaling b by one factor that gives both the same
// mean brightness: a renderer that shades everything a little darker still
// agrees, a wall that is elsewhere does not.
BlockDifference CompareBlocks(const BlockFrame& a, const BlockFrame& b, double threshold);
