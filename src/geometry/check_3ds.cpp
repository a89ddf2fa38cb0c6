// check_3ds.cpp - the 3DS structure walk: chunks by their lengths, lists by
// their counts, faces against their vertex lists.
//
// The walk stops where the structure can no longer be told (a chunk shorter
// than its header, a chunk running past its parent, the end of the file
// inside a chunk) and goes on past faults that leave the lengths intact (a
// list whose count disagrees with its chunk), so one broken list does not
// hide the next object's.
#include "geometry/check_3ds.h"

#include "geometry/reader_3ds.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace geometry {
namespace {

// Walks a 3DS file's chunk tree without building a mesh and reports in words where its structure
// breaks. check3dsFile opens the file and starts a Walk, whose chunks method recurses directly for
// containers and through objectBlock and list for the rest. They share the Check3ds result, where
// tallies and faults gather, and faceTops, which runs parallel to its objects. Checks that need an
// object's final vertex count wait until the walk is over. first3dsProblem then picks the one line
// that matters most.
constexpr int64_t HeaderBytes = Chunk3dsHeaderSize;
constexpr int64_t CountBytes = 2;          // a list's 16-bit count
constexpr int64_t VertexRecordBytes = 12;  // x, y, z floats
constexpr int64_t FaceRecordBytes = 8;     // a, b, c, flags
constexpr int64_t MapRecordBytes = 8;      // u, v floats

// Wording for the fault texts. An unknown id becomes four hex digits, such as "chunk B000", which
// fits the 16-byte buffer with room to spare.
std::string chunkName(uint16_t id) {
  switch (id) {
    case ChunkMain: return "main chunk";
    case Chunk3dEditor: return "editor chunk";
    case ChunkObjBlock: return "object block";
    case ChunkTriMesh: return "triangle mesh chunk";
    case ChunkVertList: return "vertex list";
    case ChunkFaceList: return "face list";
    case ChunkMapList: return "mapping list";
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "chunk %04X", unsigned(id));
  return text;
}

// Whether the reader steps over the chunk by its length (it enters or reads
// the known ones and never looks at their lengths).
bool skippedByReader(uint16_t id) {
  return id != ChunkMain && id != Chunk3dEditor && id != ChunkObjBlock && id != ChunkTriMesh &&
         id != ChunkVertList && id != ChunkFaceList && id != ChunkMapList;
}

// The four bytes are joined low byte first by shifts, so the result does not depend on the
// machine's byte order. Bytes 00 00 80 7F make 0x7F800000, which is infinity, and the answer is
// false.
bool finiteAt(const unsigned char* b) {
  const uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value);
}

std::string at(int64_t byte) { return " at byte " + std::to_string(byte); }

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// State of one walk. Its methods return true when the caller may go on with the next chunk, even
// after a fault was noted, and false when the whole walk has to stop.
struct Walk {
  std::FILE* file;
  Check3ds& out;
  int64_t size;
  int64_t unlisted = 0;                         // faults beyond Check3dsFaultLimit
  // The largest corner is enough to tell whether a face is out of range, and keeping it lets the
  // test wait for a vertex list that comes after the faces.
  std::vector<std::vector<uint16_t>> faceTops;  // per object: the largest corner of each face read

  // Past the limit, faults are only counted, so a badly broken file cannot fill the list without
  // bound.
  void fault(const std::string& text) {
    if (out.faults.size() < std::size_t(Check3dsFaultLimit))
      out.faults.push_back(text);
    else
      ++unlisted;
  }

  // All or nothing: a range that leaves the file is refused before any seek. It moves the file
  // position, so callers pass absolute offsets and do not rely on where the last read ended.
  bool readAt(int64_t from, unsigned char* bytes, std::size_t count) {
    return from >= 0 && from + int64_t(count) <= size && std::fseek(file, long(from), SEEK_SET) == 0 &&
           std::fread(bytes, 1, count, file) == count;
  }

  std::string objectName() const { return "object " + std::to_string(out.objects.size()); }

  // The chunks from `begin` to `end`, inside `parent` (null: the file).
  // False when the walk cannot go on anywhere.
  bool chunks(int64_t begin, int64_t end, int depth, const char* parent);
  bool objectBlock(int64_t start, int64_t chunkEnd, int depth);
  bool list(uint16_t id, int64_t start, int64_t chunkEnd, int depth);
};

// Steps from chunk to chunk by length and recurses into the containers. A false from any depth is
// handed up through each level, which ends the walk.
bool Walk::chunks(int64_t begin, int64_t end, int depth, const char* parent) {
  for (int64_t pos = begin; pos < end;) {
    // A parent may claim more than the file has, so the smaller bound counts. With a parent ending
    // at 500 in a 300-byte file, a child ending exactly at 300 leaves nothing here, and the walk
    // stops without a fault of its own.
    const int64_t left = std::min(end, size) - pos;
    if (left <= 0) return false;  // the end of the file inside the parent: told as cut short
    unsigned char header[HeaderBytes];
    if (left < HeaderBytes) {
      if (end > size) return false;  // a header cut off by the end of the file
      fault("the last " + plural(left, "byte", "bytes") + " of the " + (parent ? parent : "file") + at(pos) +
            " are too few for a chunk: the program reads them with what follows as one");
      return true;
    }
    readAt(pos, header, sizeof header);
    const uint16_t id = uint16_t(header[0] | header[1] << 8);
    // Built unsigned and then widened, so a length with its top bit set stays positive and adding
    // it to pos cannot overflow.
    const int64_t length = int64_t(uint32_t(header[2]) | uint32_t(header[3]) << 8 |
                                   uint32_t(header[4]) << 16 | uint32_t(header[5]) << 24);
    const int64_t chunkEnd = pos + length;
    // This also guarantees progress: a length of 0 would leave pos where it is and the loop would
    // never end.
    if (length < HeaderBytes) {
      std::string text = "the " + chunkName(id) + at(pos) + " gives a length of " + std::to_string(length) +
                         ", less than its own 6-byte header";
      if (skippedByReader(id))
        text += ": the program reads nothing after it, and the last " + plural(size - pos, "byte", "bytes") +
                " of the file are lost";
      else
        text += ": where its contents end cannot be told";
      fault(text);
      return false;
    }
    // A top-level chunk has no parent and may run past the end of the file. That is no fault here;
    // it shows later as claimed bytes exceeding the file's size.
    if (parent && chunkEnd > end) {
      fault("the " + chunkName(id) + at(pos) + " runs to byte " + std::to_string(chunkEnd) +
            ", past the end of the " + parent + " around it (byte " + std::to_string(end) + ")");
      return false;
    }
    out.claimedBytes = std::max(out.claimedBytes, chunkEnd);  // only what its parent allows
    // Each level of nesting is a level of recursion, so this bounds the stack a file can make the
    // walk use.
    if (depth >= Check3dsDepthLimit) {
      fault("chunks nested more than " + std::to_string(Check3dsDepthLimit) + " deep" + at(pos) +
            ": not followed further");
      return false;
    }
    bool goOn = true;
    switch (id) {
      case ChunkMain:
      case Chunk3dEditor:
      case ChunkTriMesh: {
        const std::string name = chunkName(id);
        // The name is held in a local because the callee keeps only a pointer to its characters as
        // the parent's name.
        goOn = chunks(pos + HeaderBytes, chunkEnd, depth + 1, name.c_str());
        break;
      }
      case ChunkObjBlock: goOn = objectBlock(pos, chunkEnd, depth); break;
      case ChunkVertList:
      case ChunkFaceList:
      case ChunkMapList: goOn = list(id, pos, chunkEnd, depth); break;
      default: break;  // passed over by its length, as the program does
    }
    // Tested after the contents were walked, so a chunk cut off by the end of the file still has
    // its readable part tallied.
    if (!goOn || chunkEnd > size) return false;
    pos = chunkEnd;
  }
  return true;
}

// An object block is a name ended by a 0 byte, followed by chunks. The new entries are added
// before anything can fail, so faults carry this object's number, counted from 1, and the lists
// inside find it at the back of both vectors.
bool Walk::objectBlock(int64_t start, int64_t chunkEnd, int depth) {
  out.objects.emplace_back();
  faceTops.emplace_back();
  const int64_t dataEnd = std::min(chunkEnd, size);
  if (std::fseek(file, long(start + HeaderBytes), SEEK_SET) != 0) return false;
  int64_t pos = start + HeaderBytes;
  bool named = false;
  // pos follows the bytes read and stops on the 0 byte. For a block at 100 named "Box", the name
  // fills 106 to 108, the 0 byte is at 109 and the chunks start at 110.
  for (; pos < dataEnd; ++pos) {
    const int c = std::fgetc(file);
    if (c == EOF) return false;
    if (c == 0) {
      named = true;
      break;
    }
  }
  if (!named) {
    if (chunkEnd > size) return false;  // the end of the file inside the name
    fault(objectName() + "'s name" + at(start + HeaderBytes) +
          " has no 0 byte inside its object block: the program reads on to the next 0 byte for the name");
    // The block's own length is still good, so the walk can continue behind it.
    return true;
  }
  const std::string name = chunkName(ChunkObjBlock);
  return chunks(pos + 1, chunkEnd, depth + 1, name.c_str());
}

// Checks one counted list against its chunk and tallies what can be read of it for the latest
// object. A wrong count is noted and the walk goes on, since the chunk's length still leads to the
// next one.
bool Walk::list(uint16_t id, int64_t start, int64_t chunkEnd, int depth) {
  const std::string name = chunkName(id);
  if (out.objects.empty()) {
    fault("the " + name + at(start) +
          " stands before any object block: the program gives it to the last mesh read before this file, or "
          "drops it");
    return true;
  }
  Object3dsTally& object = out.objects.back();
  // When the file ends inside this chunk, size faults are held back, because the cut-short line
  // covers them.
  const bool cut = chunkEnd > size;
  const int64_t dataStart = start + HeaderBytes + CountBytes;
  unsigned char countBytes[CountBytes];
  if (chunkEnd < dataStart || !readAt(start + HeaderBytes, countBytes, sizeof countBytes)) {
    if (cut) return false;
    fault(objectName() + "'s " + name + at(start) + " is too short to hold its count");
    return true;
  }
  const int64_t count = countBytes[0] | countBytes[1] << 8;
  const int64_t record = id == ChunkVertList   ? VertexRecordBytes
                         : id == ChunkFaceList ? FaceRecordBytes
                                               : MapRecordBytes;
  // A count is at most 65535 and a record at most 12 bytes, so this stays below 800,000.
  const int64_t needed = count * record;
  const int64_t held = chunkEnd - dataStart;                   // what the chunk says it holds
  const int64_t there = std::min(chunkEnd, size) - dataStart;  // what the file has of it
  // Only whole records present in both chunk and file are read. A count of 10 vertices needs 120
  // bytes; if the chunk holds 100, then 100 / 12 gives 8.
  const int64_t read = std::min(count, std::min(held, there) / record);
  const char* what = id == ChunkVertList ? "vertices" : id == ChunkFaceList ? "faces" : "texture coordinates";

  std::vector<unsigned char> records(std::size_t(read * record));  // at most the bytes there
  if (!records.empty() && !readAt(dataStart, records.data(), records.size())) return false;
  if (id == ChunkVertList || id == ChunkMapList) {
    for (std::size_t r = 0; r < records.size(); r += std::size_t(record)) {
      bool finite = true;
      for (std::size_t b = r; b < r + std::size_t(record); b += 4) finite = finite && finiteAt(&records[b]);
      // Adds one per record, however many of its floats are bad.
      object.notFinite += !finite;
    }
  }
  if (id == ChunkVertList) {
    // Set rather than added: a second list in the same object replaces the first one's counts, and
    // the face tops are cleared below for the same reason.
    object.vertices = uint32_t(count);
    object.verticesRead = uint32_t(read);
  } else if (id == ChunkFaceList) {
    object.faces = uint32_t(count);
    object.facesRead = uint32_t(read);
    std::vector<uint16_t>& tops = faceTops.back();
    tops.clear();
    for (int64_t f = 0; f < read; ++f) {
      const unsigned char* r = records.data() + f * record;
      tops.push_back(
          std::max({uint16_t(r[0] | r[1] << 8), uint16_t(r[2] | r[3] << 8), uint16_t(r[4] | r[5] << 8)}));
    }
  }
  // Leaving only now, with the tallies filled, lets lossAfterCut say how much of this object is
  // left.
  if (cut) return false;                    // the cut-short line tells what is left
  const bool nested = id == ChunkFaceList;  // material and smoothing groups follow the records
  // Vertex and mapping lists have to fill their chunk exactly. A face list may have bytes to
  // spare, which are examined below.
  if (needed > held || (!nested && needed < held)) {
    std::string text = objectName() + "'s " + name + at(start) + " counts " +
                       plural(count, "record", "records") + " (" + std::to_string(needed) +
                       " bytes) in a chunk holding " + std::to_string(held) + ": ";
    if (needed > held)
      text += std::string("the program reads the bytes after the list as ") + what +
              ", and what they held is lost";
    else
      text += "the program reads the " + std::to_string(held - needed) + " bytes after the records as chunks";
    fault(text);
    return true;
  }
  if (nested && needed < held) {
    // A count off by a few leaves room after the records, but not for
    // chunks: the first "chunk" after them tells.
    unsigned char header[HeaderBytes];
    const int64_t first = dataStart + needed;
    // The size test guards the read: fewer than six spare bytes cannot hold a header, so they fail
    // at once.
    bool fits = held - needed >= HeaderBytes && readAt(first, header, sizeof header);
    if (fits) {
      // The top byte is widened before its shift, since shifting it as an int could reach the sign
      // bit.
      const int64_t length = int64_t(header[2] | header[3] << 8 | header[4] << 16) | int64_t(header[5]) << 24;
      fits = length >= HeaderBytes && first + length <= chunkEnd;
    }
    if (!fits) {
      fault(objectName() + "'s " + name + at(start) + " counts " + plural(count, "record", "records") + " (" +
            std::to_string(needed) + " bytes), and the " + std::to_string(held - needed) +
            " bytes after them in its chunk are not chunks: the program reads them as chunks all the same");
      return true;
    }
    // From here the spare bytes are walked like any container's contents, with the face list named
    // as the parent in faults.
    return chunks(first, chunkEnd, depth + 1, name.c_str());
  }
  return true;
}

// Builds the tail of the cut-short line. Whole objects are only counted, while damaged ones are
// listed: an object with 5 of 8 vertices and none of 12 faces read as the second gives "; object 2
// keeps 5 of its 8 vertices and 0 of its 12 faces".
std::string lossAfterCut(const Check3ds& check) {
  std::string kept;
  int complete = 0;
  for (std::size_t i = 0; i < check.objects.size(); ++i) {
    const Object3dsTally& o = check.objects[i];
    const bool last = i + 1 == check.objects.size();  // only the last can stop before its lists
    // Zero counts match trivially, so a last object without lists would pass as whole. An earlier
    // one does pass, because a later object shows that the walk got beyond it.
    if (o.verticesRead == o.vertices && o.facesRead == o.faces &&
        !(last && o.vertices == 0 && o.faces == 0)) {
      ++complete;
      continue;
    }
    kept += kept.empty() ? "; " : ", ";
    kept += "object " + std::to_string(i + 1);
    if (o.vertices == 0 && o.faces == 0) {
      kept += " is cut off before its lists";
      continue;
    }
    kept +=
        " keeps " + std::to_string(o.verticesRead) + " of its " + plural(o.vertices, "vertex", "vertices");
    if (o.faces > 0)
      kept += " and " + std::to_string(o.facesRead) + " of its " + plural(o.faces, "face", "faces");
  }
  // Has to come before the next test, as kept is empty here too and would give "0 objects are
  // whole".
  if (check.objects.empty()) return "; no object is left in it";
  if (kept.empty())
    return "; its " + plural(complete, "object is", "objects are") + " whole, what followed is lost";
  return kept;
}

// Whether the reader's flat walk passes over the bytes from `from` to the
// end of the file without meeting a chunk it enters or reads: it skips
// unknown chunks by their lengths and stops at a header it cannot read
// whole, at a length below a header and at a skip to the file's end.
bool readerPassesOver(std::FILE* file, int64_t from, int64_t size) {
  for (int64_t pos = from; pos < size;) {
    unsigned char header[HeaderBytes];
    if (size - pos < HeaderBytes) return true;
    if (std::fseek(file, long(pos), SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, file) != sizeof header)
      return true;
    const uint16_t id = uint16_t(header[0] | header[1] << 8);
    const int64_t length = int64_t(uint32_t(header[2]) | uint32_t(header[3]) << 8 |
                                   uint32_t(header[4]) << 16 | uint32_t(header[5]) << 24);
    if (!skippedByReader(id)) return false;
    if (length < HeaderBytes) return true;
    pos += length;
  }
  return true;
}

}  // namespace

Check3ds check3dsFile(const char* path) {
  Check3ds check;
  const platform::ContentFile file = platform::openContentFile(path);
  const int64_t fileBytes = file ? platform::openFileBytes(file.get()) : -1;
  if (fileBytes < 0) return check;
  check.opened = true;
  check.fileBytes = fileBytes;
  if (check.fileBytes == 0) {
    check.empty = true;
    return check;
  }
  unsigned char header[HeaderBytes];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header ||
      uint16_t(header[0] | header[1] << 8) != ChunkMain) {
    check.notMain = true;
    return check;
  }
  // Bytes after the main chunk that the reader passes over change nothing
  // it reads: the walk ends with the main chunk, and they are only counted.
  const int64_t mainEnd = int64_t(uint32_t(header[2]) | uint32_t(header[3]) << 8 | uint32_t(header[4]) << 16 |
                                  uint32_t(header[5]) << 24);
  int64_t walked = check.fileBytes;
  if (mainEnd >= HeaderBytes && mainEnd < check.fileBytes &&
      readerPassesOver(file.get(), mainEnd, check.fileBytes)) {
    walked = mainEnd;
    check.ignoredBytes = check.fileBytes - mainEnd;
  }
  Walk walk{file.get(), check, check.fileBytes, 0, {}};
  walk.chunks(0, walked, 0, nullptr);

  for (std::size_t i = 0; i < check.objects.size(); ++i) {
    Object3dsTally& object = check.objects[i];
    for (uint16_t top : walk.faceTops[i]) object.facesOutside += top >= object.vertices;
    if (object.notFinite > 0)
      walk.fault("object " + std::to_string(i + 1) + " has " +
                 plural(object.notFinite, "vertex or texture coordinate", "vertices or texture coordinates") +
                 " that are not finite numbers (NaN or infinity): the program cannot draw them as made");
    if (object.facesOutside > 0)
      walk.fault("object " + std::to_string(i + 1) + " has " + plural(object.facesOutside, "face", "faces") +
                 " naming vertices beyond its " + std::to_string(object.vertices) +
                 ": the program leaves them out");
  }
  if (walk.unlisted > 0) check.faults.push_back("and " + plural(walk.unlisted, "fault", "faults") + " more");
  if (check.cutShort())
    check.faults.insert(check.faults.begin(),
                        "cut short: its chunks claim " + std::to_string(check.claimedBytes) +
                            " bytes, the file has " + std::to_string(check.fileBytes) + lossAfterCut(check));
  return check;
}

// The flags are tested in the order check3dsFile can stop, each ruling out the later ones. An
// empty string means that no problem was found.
std::string first3dsProblem(const Check3ds& check) {
  if (!check.opened) return "cannot be opened (missing, unreadable or not a regular file)";
  if (check.empty) return "empty (0 bytes)";
  if (check.notMain) return "not a 3DS file (it does not start with the main chunk, 4D 4D)";
  return check.faults.empty() ? std::string() : check.faults.front();
}

}  // namespace geometry
