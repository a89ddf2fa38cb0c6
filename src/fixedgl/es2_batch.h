// es2_batch.h - how the layer's gathered triangles reach ES 2.0: one draw
// per batch (the triangles gathered under one state), each vertex
// attribute sent on its own and only as far as it has to be.
//
// A batch's triangles share vertices (a mesh's corners, a quad's diagonal):
// a batch of at least MinSharedVertices is drawn by index, each distinct
// vertex once. The batch's sharing (which vertex is which distinct one) is
// found once and kept, with its index buffer, while batches of that length
// keep it: a later batch takes it when every vertex equals the one it is
// said to share with, which a deformed mesh keeps doing frame after frame.
//
// Per attribute of a batch's distinct vertices, in this order of preference:
//   - not read by the program: nothing is sent, the array is off;
//   - the same for every vertex (a mesh's colour, a card's normal): one
//     constant value, sent only when it differs from the one set;
//   - the same values as a batch of an earlier frame (a mesh that does not
//     move, a cloud's texture coordinates): drawn from the buffer they
//     were stored in, nothing sent. Values drawn in two frames running are
//     stored (uploaded once, STATIC_DRAW); a stored buffer not drawn for
//     KeepFrames frames is deleted. A hit is checked bit for bit, never
//     trusted to the hash alone;
//   - otherwise (a deformed mesh's normals, particles' positions): streamed,
//     with the batch's other streamed attributes, in one upload.
// Which buffer and offset each array points at is kept, so a pointer, a
// bind or an enable goes only when it changes.
// A frame, for the store, ends at each clear of the colour buffer.
// Not here: gathering the triangles and the state they are drawn with
// (es2_layer.cpp).
// Depends on es2_api.h and gl.h's constants.
#pragma once

#include "fixedgl/es2_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace fixedgl::es2 {

struct Vertex {
  float position[3];
  float normal[3];
  float texCoord[2];
  float colour[4];
};

// The attributes as the programs bind them (es2_programs.h's locations).
constexpr int AttributeCount = 4;
constexpr int AttributeSize[AttributeCount] = {3, 3, 2, 4};    // floats: position, normal, texCoord, colour
constexpr int AttributeOffset[AttributeCount] = {0, 3, 6, 8};  // floats into a Vertex

constexpr int KeepFrames = 4;                          // frames a stored buffer outlives its last draw
constexpr size_t MinSharedVertices = 24;               // shorter batches are drawn as they come
constexpr size_t MaxSharedVertices = 65535;            // distinct vertices an index of 16 bits reaches
constexpr size_t MaxStoredBytes = size_t(48) << 20;    // bytes all stored buffers may hold
constexpr size_t MaxRemembered = 4096;                 // streamed contents remembered for storing

// What one attribute array of ES 2.0 is set to.
struct Binding {
  bool array = false;        // on (reads the buffer) or off (reads value)
  GLuint buffer = 0;         // buffer and byte offset the array points at
  size_t offset = 0;
  bool valueSet = false;     // value holds what ES 2.0 has
  float value[4] = {0, 0, 0, 1};
};

// An attribute's values kept in a buffer of their own.
struct Stored {
  GLuint buffer = 0;
  std::vector<float> values;
  uint64_t lastFrame = 0;  // the frame it was last drawn in
};

// How a batch of `indices.size()` vertices shares them, with its index buffer.
struct Sharing {
  std::vector<uint32_t> first;     // per distinct vertex: where it first comes in the batch
  std::vector<uint16_t> indices;   // per vertex of the batch: its distinct vertex
  GLuint buffer = 0;               // ELEMENT_ARRAY_BUFFER holding indices
  uint64_t lastFrame = 0;
};

struct Batches {
  GLuint stream = 0;  // the buffer streamed values go through
  GLuint bound = 0;   // bound to ARRAY_BUFFER
  GLuint boundIndices = 0;  // bound to ELEMENT_ARRAY_BUFFER
  std::unordered_multimap<size_t, Sharing> sharings;  // by the batch's vertex count
  std::unordered_map<size_t, uint64_t> unshared;      // vertex count -> frame a batch of it shared too little
  Binding bindings[AttributeCount];
  std::unordered_multimap<uint64_t, Stored> stored;      // by hash of the values
  std::unordered_map<uint64_t, uint64_t> streamedAt;     // hash of streamed values -> frame
  size_t storedBytes = 0;
  uint64_t frame = 1;
  std::vector<float> values[AttributeCount];  // scratch: one attribute's values of a batch
  std::vector<float> streaming;               // scratch: a batch's streamed values
  std::vector<Vertex> distinct;               // scratch: a shared batch's distinct vertices
};

// Makes the stream buffer in a fresh context.
void startBatches(Batches& b);

// Draws count vertices as triangles, the attributes in `reads` (bits 1 <<
// attribute) from the vertices, the others off. Bytes handed to ES 2.0 are
// added to sent.
void drawBatch(Batches& b, const Vertex* vertices, size_t count, uint32_t reads, int64_t& sent);

// A frame ended: stored buffers not drawn for KeepFrames frames go.
void endFrame(Batches& b);

// How many stored buffers there are (for tests).
size_t storedCount(const Batches& b);

}  // namespace fixedgl::es2
