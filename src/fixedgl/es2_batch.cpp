// es2_batch.cpp - startBatches, drawBatch, endFrame: a batch's shared
// vertices found or taken from an earlier batch, then each attribute of its
// distinct vertices left off, made constant, drawn from a stored buffer or
// streamed (es2_batch.h says when which).
#include "fixedgl/es2_batch.h"

#include "fixedgl/gl.h"

#include <cstring>
#include <string_view>

namespace fixedgl::es2 {

namespace {

constexpr size_t VertexFloats = sizeof(Vertex) / sizeof(float);
static_assert(sizeof(Vertex) == VertexFloats * sizeof(float), "a vertex is floats only, unpadded");

// A float's bits. Contents are the same when their bits are (-0 is not 0,
// a NaN is itself): what is drawn from a kept buffer is then exactly what
// would have been sent.
uint32_t bitsOf(float v) {
  uint32_t word;
  std::memcpy(&word, &v, sizeof word);
  return word;
}

// Word by word: the web build's library memcmp goes byte by byte, and this
// runs for every vertex of every frame.
bool sameBits(const float* x, const float* y, size_t n) {
  uint32_t differ = 0;
  for (size_t i = 0; i < n; ++i) differ |= bitsOf(x[i]) ^ bitsOf(y[i]);
  return differ == 0;
}

// The values as 32-bit words, mixed (a multiply-rotate per word); a hit is
// compared bit for bit anyway, so this only has to spread.
uint64_t hashOf(const std::vector<float>& values, int attribute) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t(values.size()) << 3) ^ uint64_t(attribute);
  const size_t n = values.size();
  const float* v = values.data();
  for (size_t i = 0; i < n; ++i) {
    h = (h ^ bitsOf(v[i])) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return h;
}

void bind(Batches& b, GLuint buffer) {
  if (b.bound == buffer) return;
  gl.bindBuffer(ARRAY_BUFFER, buffer);
  b.bound = buffer;
}

// The attribute's array on, pointing at offset bytes into buffer.
void pointAt(Batches& b, int attribute, GLuint buffer, size_t offset) {
  Binding& binding = b.bindings[attribute];
  if (!binding.array) {
    gl.enableVertexAttribArray(GLuint(attribute));
    binding.array = true;
  }
  if (binding.buffer == buffer && binding.offset == offset) return;
  bind(b, buffer);
  gl.vertexAttribPointer(GLuint(attribute), AttributeSize[attribute], FLOAT, GL_FALSE, 0,
                         reinterpret_cast<const void*>(offset));
  binding.buffer = buffer;
  binding.offset = offset;
}

void arrayOff(Batches& b, int attribute) {
  Binding& binding = b.bindings[attribute];
  if (!binding.array) return;
  gl.disableVertexAttribArray(GLuint(attribute));
  binding.array = false;
}

// The attribute's array off and its constant value v.
void constant(Batches& b, int attribute, const float* v, int64_t& sent) {
  arrayOff(b, attribute);
  Binding& binding = b.bindings[attribute];
  float value[4] = {0, 0, 0, 1};
  std::memcpy(value, v, sizeof(float) * size_t(AttributeSize[attribute]));
  if (binding.valueSet && std::memcmp(binding.value, value, sizeof value) == 0) return;
  gl.vertexAttrib4fv(GLuint(attribute), value);
  std::memcpy(binding.value, value, sizeof value);
  binding.valueSet = true;
  sent += int64_t(sizeof value);
}

// The attribute's values of the batch into b.values[attribute]; true when
// every vertex has the same.
bool gather(Batches& b, const Vertex* vertices, size_t count, int attribute) {
  const int size = AttributeSize[attribute], offset = AttributeOffset[attribute];
  std::vector<float>& out = b.values[attribute];
  out.resize(count * size_t(size));
  const float* first = reinterpret_cast<const float*>(&vertices[0]) + offset;
  bool same = true;
  float* o = out.data();
  for (size_t i = 0; i < count; ++i) {
    const float* in = reinterpret_cast<const float*>(&vertices[i]) + offset;
    for (int k = 0; k < size; ++k) {
      o[k] = in[k];
      same = same && bitsOf(in[k]) == bitsOf(first[k]);
    }
    o += size;
  }
  return same;
}

// The stored buffer holding exactly these values, or null.
Stored* storedFor(Batches& b, uint64_t hash, const std::vector<float>& values) {
  auto range = b.stored.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.values.size() == values.size() &&
        sameBits(it->second.values.data(), values.data(), values.size()))
      return &it->second;
  return nullptr;
}

bool sameVertex(const Vertex& a, const Vertex& b) {
  return sameBits(&a.position[0], &b.position[0], VertexFloats);
}

// Whether the batch shares its vertices as s says.
bool sharesAs(const Sharing& s, const Vertex* vertices, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!sameVertex(vertices[i], vertices[s.first[s.indices[i]]])) return false;
  return true;
}

// The batch's sharing found afresh (equal vertices, byte for byte, are one);
// false when there are too many distinct vertices for 16-bit indices or too
// few shared to be worth an index.
bool findSharing(const Vertex* vertices, size_t count, Sharing& s) {
  std::unordered_map<std::string_view, uint16_t> seen;
  seen.reserve(count);
  s.indices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view key(reinterpret_cast<const char*>(&vertices[i]), sizeof(Vertex));
    auto found = seen.find(key);
    if (found != seen.end()) {
      s.indices[i] = found->second;
      continue;
    }
    if (s.first.size() >= MaxSharedVertices) return false;
    const uint16_t index = uint16_t(s.first.size());
    seen.emplace(key, index);
    s.first.push_back(uint32_t(i));
    s.indices[i] = index;
  }
  return s.first.size() * 4 <= count * 3;  // a quarter of the vertices shared at least
}

// The sharing a batch is drawn with: a kept one it matches, or one found
// now (and kept); null when the batch is drawn as it comes.
Sharing* sharingFor(Batches& b, const Vertex* vertices, size_t count, int64_t& sent) {
  if (count < MinSharedVertices) return nullptr;
  auto range = b.sharings.equal_range(count);
  for (auto it = range.first; it != range.second; ++it)
    if (sharesAs(it->second, vertices, count)) {
      it->second.lastFrame = b.frame;
      return &it->second;
    }
  // A batch of this length that shared too little lately is not searched
  // again every frame (it is drawn as it comes, which is always right).
  auto failed = b.unshared.find(count);
  if (failed != b.unshared.end() && failed->second + KeepFrames > b.frame) return nullptr;
  Sharing s;
  if (!findSharing(vertices, count, s)) {
    if (b.unshared.size() >= MaxRemembered) b.unshared.clear();
    b.unshared[count] = b.frame;
    return nullptr;
  }
  s.lastFrame = b.frame;
  gl.genBuffers(1, &s.buffer);
  gl.bindBuffer(ELEMENT_ARRAY_BUFFER, s.buffer);
  b.boundIndices = s.buffer;
  const size_t bytes = s.indices.size() * sizeof(uint16_t);
  gl.bufferData(ELEMENT_ARRAY_BUFFER, std::ptrdiff_t(bytes), s.indices.data(), STATIC_DRAW);
  sent += int64_t(bytes);
  return &b.sharings.emplace(count, std::move(s))->second;
}

}  // namespace

void startBatches(Batches& b) {
  b = Batches{};
  gl.genBuffers(1, &b.stream);
  // Attribute 0 is never off (WebGL emulates an attribute 0 without an
  // array at a cost); the others start off, reading their current values.
  gl.enableVertexAttribArray(0);
  b.bindings[0].array = true;
  for (int a = 1; a < AttributeCount; ++a) gl.disableVertexAttribArray(GLuint(a));
}

void drawBatch(Batches& b, const Vertex* batch, size_t batchCount, uint32_t reads, int64_t& sent) {
  if (batchCount == 0) return;
  reads |= 1u;  // the position, always
  Sharing* sharing = sharingFor(b, batch, batchCount, sent);
  const Vertex* vertices = batch;
  size_t count = batchCount;
  if (sharing) {
    b.distinct.resize(sharing->first.size());
    for (size_t j = 0; j < sharing->first.size(); ++j) b.distinct[j] = batch[sharing->first[j]];
    vertices = b.distinct.data();
    count = b.distinct.size();
  }
  // Where each streamed attribute goes in this batch's upload (floats).
  size_t streamedAt[AttributeCount] = {};
  bool streamed[AttributeCount] = {};
  b.streaming.clear();
  for (int a = 0; a < AttributeCount; ++a) {
    if (!(reads & (1u << a))) {
      if (a != 0) arrayOff(b, a);
      continue;
    }
    const bool same = gather(b, vertices, count, a);
    if (same && a != 0) {
      constant(b, a, b.values[a].data(), sent);
      continue;
    }
    const uint64_t hash = hashOf(b.values[a], a);
    if (Stored* s = storedFor(b, hash, b.values[a])) {
      s->lastFrame = b.frame;
      pointAt(b, a, s->buffer, 0);
      continue;
    }
    const size_t bytes = b.values[a].size() * sizeof(float);
    auto seen = b.streamedAt.find(hash);
    if (seen != b.streamedAt.end() && seen->second + 1 >= b.frame &&
        b.storedBytes + bytes <= MaxStoredBytes) {
      // Streamed in this frame or the last one already: from now on it is kept.
      Stored s;
      s.values = b.values[a];
      s.lastFrame = b.frame;
      gl.genBuffers(1, &s.buffer);
      bind(b, s.buffer);
      gl.bufferData(ARRAY_BUFFER, std::ptrdiff_t(bytes), s.values.data(), STATIC_DRAW);
      sent += int64_t(bytes);
      b.storedBytes += bytes;
      b.streamedAt.erase(seen);
      const GLuint buffer = s.buffer;
      b.stored.emplace(hash, std::move(s));
      pointAt(b, a, buffer, 0);
      continue;
    }
    if (b.streamedAt.size() >= MaxRemembered) b.streamedAt.clear();
    b.streamedAt[hash] = b.frame;
    streamed[a] = true;
    streamedAt[a] = b.streaming.size();
    b.streaming.insert(b.streaming.end(), b.values[a].begin(), b.values[a].end());
  }
  if (!b.streaming.empty()) {
    const size_t bytes = b.streaming.size() * sizeof(float);
    bind(b, b.stream);
    gl.bufferData(ARRAY_BUFFER, std::ptrdiff_t(bytes), b.streaming.data(), STREAM_DRAW);
    sent += int64_t(bytes);
    for (int a = 0; a < AttributeCount; ++a)
      if (streamed[a]) pointAt(b, a, b.stream, streamedAt[a] * sizeof(float));
  }
  if (!sharing) {
    gl.drawArrays(GL_TRIANGLES, 0, GLsizei(count));
    return;
  }
  if (b.boundIndices != sharing->buffer) {
    gl.bindBuffer(ELEMENT_ARRAY_BUFFER, sharing->buffer);
    b.boundIndices = sharing->buffer;
  }
  gl.drawElements(GL_TRIANGLES, GLsizei(batchCount), UNSIGNED_SHORT, nullptr);
}

void endFrame(Batches& b) {
  for (auto it = b.stored.begin(); it != b.stored.end();) {
    if (it->second.lastFrame + KeepFrames >= b.frame + 1) {
      ++it;
      continue;
    }
    const GLuint buffer = it->second.buffer;
    for (int a = 0; a < AttributeCount; ++a)
      if (b.bindings[a].buffer == buffer) b.bindings[a].buffer = 0, b.bindings[a].offset = 0;
    if (b.bound == buffer) b.bound = 0;  // GL unbinds a deleted buffer
    gl.deleteBuffers(1, &buffer);
    b.storedBytes -= it->second.values.size() * sizeof(float);
    it = b.stored.erase(it);
  }
  for (auto it = b.sharings.begin(); it != b.sharings.end();) {
    if (it->second.lastFrame + KeepFrames >= b.frame + 1) {
      ++it;
      continue;
    }
    if (b.boundIndices == it->second.buffer) b.boundIndices = 0;
    gl.deleteBuffers(1, &it->second.buffer);
    it = b.sharings.erase(it);
  }
  ++b.frame;
}

size_t storedCount(const Batches& b) { return b.stored.size(); }

}  // namespace fixedgl::es2
