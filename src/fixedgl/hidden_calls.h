// hidden_calls.h - the record hidden frames call through, and the GL state
// one frame leaves for later ones.
//
// A hidden frame (a seek's frame on the way to the wanted one) takes every
// step of the show but makes no GL call at all: from beginHiddenCalls the
// dispatch record is one that draws nothing and keeps on the CPU what a
// frame reads back or leaves for the next: the modelview stack with the
// matrix mode (drawBillboard reads the matrix), the lights in eye
// coordinates, the fog end, depth writes, the culled face, the switches of
// glEnable, the last colour and texture given. endHiddenCalls puts the
// record that was active back and sends it that state, so the next drawn
// frame starts from what a run that drew every frame would have left.
// Not kept: the pictures (colour and depth buffers), the current normal and
// texture coordinate and the modelview itself, which every frame of the show
// sets again before use (the view is loaded at each frame's start; a seek
// draws the frames just before the wanted one in full for the depth and the
// vertex attributes). The projection, texture objects and pixel transfers
// are no hidden frame's business: such a call is a fault (calls.h's
// layerFaults) and does nothing.
// The matrix and light arithmetic is glu_math.h's, GL's own float steps.
// Depends on calls.h, gl.h's constants and glu_math.h.
#pragma once

#include "fixedgl/calls.h"

#include <cstdint>

namespace fixedgl {

constexpr int CarriedLights = 8;  // GL_MAX_LIGHTS of GL 1.x, all a frame can leave set

// What one frame of GL leaves for the next beyond what every frame sets
// (the fog end, the eight lights, depth writes, the culled face); a
// checkpoint of the show keeps it too.
struct CarriedState {
  float fogEnd = 1.0f;  // GL_FOG_END
  struct Light {
    bool enabled = false;
    float ambient[4] = {}, diffuse[4] = {}, specular[4] = {};
    float position[4] = {};       // eye coordinates, as GL keeps it
    float spotDirection[3] = {};  // eye coordinates
    float spotExponent = 0.0f, spotCutoff = 180.0f;
  } lights[CarriedLights];
  bool depthWrites = true;  // GL_DEPTH_WRITEMASK
  int32_t cullFace = 0;     // GL_CULL_FACE_MODE
};

// Reads it through the active record.
CarriedState readCarried();
// Sets it through the active record: light positions and directions are
// given under the identity, so they stay the eye coordinates they were.
void sendCarried(const CarriedState& state);

// From here on the show's calls reach no GL: the record is the hidden one,
// its state read from the one that was active. Nothing when already hidden.
void beginHiddenCalls();
// The record that was active is back and is sent what the hidden calls
// changed. Nothing when not hidden.
void endHiddenCalls();
bool callsHidden();

}  // namespace fixedgl
