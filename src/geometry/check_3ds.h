// check_3ds.h - walks a 3DS file's chunk structure as its lengths and counts
// describe it, and says where the file and the 3DS reader part ways.
//
// The reader (reader_3ds.cpp) walks flat: it trusts the counts of the lists
// and the lengths of the chunks it skips, and reads on from wherever a list
// stopped. A file whose chunks nest cleanly reads as written; where they do
// not, the reader takes bytes for what they are not and the mesh the author
// made is lost, in part or whole. This walk follows the nesting instead:
// every chunk inside its parent and the file, no chunk shorter than its
// header, each list's count matching its chunk's bytes, every face's
// corners inside its object's vertex list, every coordinate finite. It reads only (bounded by the
// file's size, never allocating what a count announces beyond the bytes
// there) and never ends the process; what it finds is said in plain lines
// for content checks and the mesh dump tool.
// Not here: reading meshes (reader_3ds.cpp) or deciding what is an error for
// a whole show (checking/content_check.cpp).
// Depends on the C library's file reading and the platform's checked opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geometry {

// Chunks nested deeper than this are not followed (modelling tools nest
// five deep: main, editor, object, triangle mesh, face list groups).
constexpr int Check3dsDepthLimit = 32;

// Faults listed for one file; the rest are counted in one closing line.
constexpr int Check3dsFaultLimit = 8;

// What one object block of the file holds, as its lists announce and as the
// bytes of the file carry.
struct Object3dsTally {
  uint32_t vertices = 0;      // the vertex list's count (0 to 65535)
  uint32_t verticesRead = 0;  // complete vertex records in the file
  uint32_t faces = 0;         // the face list's count (0 to 65535)
  uint32_t facesRead = 0;     // complete face records in the file
  int64_t facesOutside = 0;   // faces read that name a vertex at or beyond `vertices`
  int64_t notFinite = 0;      // vertex and mapping records read holding a NaN or infinity
};

struct Check3ds {
  bool opened = false;                  // false: missing, unreadable or not a regular file
  int64_t fileBytes = 0;                // the file's size
  bool empty = false;                   // 0 bytes
  bool notMain = false;                 // does not start with a whole main chunk header (4D 4D)
  int64_t claimedBytes = 0;             // the furthest end any chunk announces
  int64_t ignoredBytes = 0;             // bytes after the main chunk that the reader passes over
  std::vector<Object3dsTally> objects;  // object blocks in file order
  std::vector<std::string> faults;      // what is wrong, one line each, in file order

  bool cutShort() const { return claimedBytes > fileBytes; }
  // True when the reader reads the file as its chunks are written.
  bool sound() const { return opened && !empty && !notMain && faults.empty(); }
};

// Walks the file at path (a regular file; anything else is reported as not
// opened and never read). A file cut short gets one fault naming the bytes
// its chunks claim and the bytes it has, and what its objects keep. Bytes
// after the main chunk in which the reader meets no chunk it reads are no
// fault: they are counted in ignoredBytes and not walked.
Check3ds check3dsFile(const char* path);

// The one line that says why the reader refuses the file or what is wrong
// with it first; "" for a sound file.
std::string first3dsProblem(const Check3ds& check);

}  // namespace geometry
