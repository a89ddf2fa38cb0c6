// fuzz_seeds - writes the seed corpora of the fuzz targets with the tests'
// fixture writers: DIR/3ds, DIR/lwo, DIR/scene and DIR/bitmap, a few files
// each, from tool-like files to the malformed shapes the readers must survive.
//   fuzz_seeds DIR
#include "platform/bmp_files.h"
#include "support/fixture_writers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Creates the folder on every call, so callers need no set-up order. Truncating lets a second run
// replace the earlier seeds, and binary mode keeps line endings and raw bytes as given.
void write(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];

  // Two triangles share the edge 0-2; corner 3 is lifted to 4, so they don't lie in one plane.
  const Object3ds quad{"Box01",
                       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 4}},
                       {{0, 1, 2}, {0, 2, 3}},
                       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  Object3ds plain = quad;
  plain.uv.clear();
  write(root / "3ds", "tool.3ds", toolFile3ds(toolObject3ds(quad)));
  write(root / "3ds", "plain.3ds", file3ds(chunk3ds(0x3D3D, toolObject3ds(plain))));
  // The vertex and mapping lists come before any object, with two mapping entries for one vertex.
  // Object A then has a face naming vertex 9 but no vertex list.
  write(root / "3ds", "lists_first.3ds",
        file3ds(vertexList3ds({{1, 1, 1}}) + mappingList3ds({{0.5f, 0.5f}, {1, 1}}) +
                objectBlock3ds("A", triMesh3ds(faceList3ds({{0, 1, 9}})))));
  // A 3DS chunk length counts its own six-byte header, so 3 is too short to step past even that.
  write(root / "3ds", "short_chunk.3ds", file3ds(chunkHeader3ds(0x1234, 3) + "xyz"));
  write(root / "3ds", "header_only.3ds", chunkHeader3ds(0x4D4D, 6));

  const std::vector<std::array<float, 3>> points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  write(root / "lwo", "tool.lwo", toolFileLwo(points, {{0, 1, 2}, {2, 1, 0}}));
  // The five-byte body is odd, where IFF expects a pad byte; a reader that miscounts it misses the
  // points that follow.
  write(root / "lwo", "odd_chunk.lwo",
        fileLwo(chunkLwo("CRVS", "abcde") + pointsLwo(points) + polygonsLwo({{3, {0, 1, 2}, 1}})));
  // Four corners over three points, with point 0 used twice.
  write(root / "lwo", "quad.lwo", fileLwo(pointsLwo(points) + polygonsLwo({{4, {0, 1, 2, 0}, 1}})));
  // The big-endian size reads 4294967280 (-16 if taken as signed), yet only 12 bytes follow.
  write(root / "lwo", "lying_size.lwo", fileLwo(Bytes("PNTS") + "\xff\xff\xff\xf0" + "abcdefghijkl"));

  // The scene target puts a.3ds and b.3ds in its scratch directory, so these FILENAME lines reach
  // real meshes.
  write(root / "scene", "full.dat",
        "LIGHTS=ON\nFOG=ON\nOMNI=1,2,3,1\nSPOT=5,6,7\nADDMAGNET=0,1,0,-2\n"
        "CAMERAPOSITION=0,5,-20,9\nCAMERATARGET=1,2,3,4\nSCALEVALUE=0.5\nSHADING=ENVMAPPING\n"
        "TEXTUREID=7\nVORTEX=ON\nCULLFACE=ON\nCULLBACK=OFF\nMAGNETIC=ON\nBLEND=ON\nFLARE\n"
        "FOGVALUE=30\nFILENAME=a.3ds\nFILENAME=b.3ds\nEOF\n");
  // CRLF endings, and no newline after the last line.
  write(root / "scene", "crlf.dat", "SHADING=FLARE\r\nFILENAME=b.3ds\r\nEOF");
  write(root / "scene", "unknown.dat", "SHADING=GOURAUD\nLIGHTS=ON\nFOG =ON\nFOG=ON\n");
  write(root / "scene", "missing_mesh.dat", "FILENAME=nothing.3ds\nEOF\n");

  // Three pixels a row make 9 bytes at 24 bits, so BMP's four-byte row alignment comes into play.
  const std::vector<testbmp::Rgb> picture = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                             {9, 9, 9},   {0, 0, 255}, {255, 0, 0}};
  const testbmp::Form forms[] = {{1, false, false},  {4, true, false},   {8, false, true},
                                 {16, false, false}, {24, false, false}, {32, false, true}};
  for (const testbmp::Form& form : forms) {
    const std::vector<uint8_t> bytes = testbmp::encode(picture, 3, 2, form);
    // Each form has a different bit depth, so no name repeats; the first gives 1.bmp.
    write(root / "bitmap", std::to_string(form.bits) + (form.coreHeader ? "_core" : "") + ".bmp",
          Bytes(bytes.begin(), bytes.end()));
  }
  return 0;
}
