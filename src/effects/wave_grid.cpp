// wave_grid.cpp - the wave-grid tube and randomScaled.
#include "effects/wave_grid.h"

#include "effects/random.h"
#include "geometry/vector.h"

#include "fixedgl/gl.h"

#include <cmath>

namespace effects {
namespace {

// The grid's own rounded pi: its angles are built from this constant.
constexpr double GridPi = 3.141592;
constexpr double TexStep = 0.09375;   // 3 texture wraps over 32 columns
constexpr double RowStep = 0.171875;  // distance between vertex rows

using geometry::f32;

}  // namespace

double waveRadius[WaveRows] = {};
double waveCentreX[WaveRows] = {};
double waveTexOffset[WaveRows] = {};

void drawWaveGrid() {
  glBegin(GL_QUADS);
  for (int i = 0; i < WaveRows - 1; ++i) {
    for (int j = 0; j < WaveColumns; ++j) {
      waveGridVertex(i, j);
      waveGridVertex(i + 1, j);
      waveGridVertex(i + 1, j + 1);
      waveGridVertex(i, j + 1);
    }
  }
  glEnd();
}

void waveGridVertex(int i, int j) {
  glTexCoord2f(f32(j * TexStep + waveTexOffset[i]), f32(i * TexStep));
  const int k = j % WaveColumns;  // column 32 shares column 0's angle
  const float grey = f32(std::sin(k * GridPi * 3.0 / 32.0) * (1.2 * waveRadius[i]));
  glColor4f(grey, grey, grey, 1.0f);
  const double a = k * GridPi * 2 / 32.0;
  glVertex3f(f32(std::cos(a) * waveRadius[i] + waveCentreX[i]), f32(i * RowStep),
             f32(std::sin(a) * waveRadius[i]));
}

float randomScaled(float x) { return f32(drawRandom() / 32768.0 * x); }

void fillWaveTables(float time) {
  const double t = time;
  for (int i = 0; i < WaveRows; ++i) {
    waveRadius[i] = 1.0 + 0.35 * std::sin(i * 0.45 - t * 0.12);
    waveCentreX[i] = 0.4 * std::sin(i * 0.2 + t * 0.05);
    waveTexOffset[i] = t * 0.01;
  }
}

}  // namespace effects
