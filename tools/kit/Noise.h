// Tileable value noise: the lattice wraps after periodX by periodY cells, so
// a texture sampled over one period repeats without seams.
#pragma once

#include <cstdint>

// Noise in [0, 1] at (x, y) in lattice cells.
float PeriodicNoise(float x, float y, int periodX, int periodY, uint32_t seed);
// Sum of octaves, each twice the frequency and half the weight; u, v in
// [0, 1) over one repeat of the texture, cells the lattice of the first
// octave. Result in [0, 1].
float Fbm(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed);

// Cellular pattern over a wrapping grid of cellsX by cellsY points placed at
// random inside their cells: the distances to the nearest and second
// nearest point (in cell units) and the id of the nearest.
struct CellSample {
    float nearest, second;
    uint32_t id;
};
CellSample PeriodicCells(float u, float v, int cellsX, int cellsY, uint32_t seed);
