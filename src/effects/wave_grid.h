// wave_grid.h - a textured, grey-shaded tube of 31 x 32 quads along the Y
// axis, every vertex row a circle whose radius, sideways offset and texture
// offset come from three per-row tables.
//
// The grid draws into whatever modelview matrix, texture and state the
// caller has set; it sets only the colour and texture coordinate per vertex.
// The demo's timeline does not show it. fillWaveTables makes one shape for
// it (a rippling tube); nothing else writes the tables.
// Depends on GL and effects/random.h.
#pragma once

namespace effects {

constexpr int WaveRows = 32;     // vertex rows 0 .. 31 (31 rows of quads)
constexpr int WaveColumns = 32;  // quad columns; vertex column 32 closes the circle

extern double waveRadius[WaveRows];     // circle radius per row; also scales its grey level
extern double waveCentreX[WaveRows];    // x offset of the row's circle centre
extern double waveTexOffset[WaveRows];  // added to the row's s texture coordinate

// One GL_QUADS primitive of 31 x 32 quads.
void drawWaveGrid();
// Texture coordinate, colour and position of vertex row i (0 .. 31), column j (0 .. 32).
void waveGridVertex(int i, int j);

// The next value of the random generator scaled into [0, x) for positive x.
float randomScaled(float x);

// Fills the three tables for a time in tenths of a second: a tube whose
// radius ripples up its length, swaying sideways, its texture scrolling.
void fillWaveTables(float time);

}  // namespace effects
