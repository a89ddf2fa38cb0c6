// both_ways.h - what the layer's tests share: a scene drawn once through the
// system's OpenGL 1.x and once through the layer over OpenGL ES 2.0, each in
// its own headless 800 x 600 context of the test program, and the two
// frames compared.
//
// Each drawing starts from the program's fixed state (its projection,
// depth test, blend function, sphere-map mode, linear black fog from -10
// to 35) with GL's initial lights, all made again through the subset's own
// calls in either context, so a case sees nothing an earlier one left.
// Depends on the GL subset (fixedgl/gl.h) and the platform doubles'
// headless contexts.
#pragma once

#include "fixedgl/gl.h"
#include "support/gl_context.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bothways {

constexpr int Width = testsupport::GlWidth;  // pixels, the tests' contexts' size
constexpr int Height = testsupport::GlHeight;

struct Frame {
  std::vector<uint8_t> rgb;  // Width x Height, bottom row first, read through glReadPixels
};

struct Comparison {
  double psnr = 0.0;      // dB over every channel; 99 for identical frames
  int most = 0;           // the largest difference of one channel, 0 .. 255
  long overEight = 0;     // pixels with a channel more than 8 levels apart
  long litReference = 0;  // pixels not black in the first frame (the scene drew something)
  std::string describe() const;
};

// Makes the context of kind api current, resets the state, clears and
// draws; the frame as read back. Fails the test (and returns an empty
// frame) when the context cannot be had.
Frame drawWith(fixedgl::Api api, const std::function<void()>& draw);

Comparison compare(const Frame& reference, const Frame& layer);

// How near the layer's frame must come to fixed function's (the scene
// table's header says why these figures).
constexpr double MinPsnr = 40.0;        // dB
constexpr double MostOffShare = 0.002;  // of the lit pixels, more than 8 levels off
constexpr long MinLit = 2000;           // pixels a scene must light for its case to mean anything

// The RGB of one pixel (x, y from the lower left).
std::array<uint8_t, 3> pixel(const Frame& frame, int x, int y);

// A mipmapped texture made as the program makes its textures (repeat,
// linear, linear-mipmap-nearest; sides rescaled to GLU's powers of two with
// gluScaleImage first), from tightly packed RGB bytes.
GLuint makeTexture(const std::vector<uint8_t>& rgb, int width, int height);

// A test picture: bands of colour with a diagonal grid, width x height.
std::vector<uint8_t> testImage(int width, int height);

// Geometry drawn with the subset's immediate mode.
void drawSphere(float x, float y, float z, float radius, int slices, int stacks);
// A square grid in the plane y = height, from -half to half in x and z,
// cells x cells quads, normal up, texture coordinates 0 .. repeat.
void drawGround(float height, float half, int cells, float repeat);

}  // namespace bothways
