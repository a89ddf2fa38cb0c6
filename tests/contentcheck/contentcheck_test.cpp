// The content check, run as a program on copies of the generated content
// set: clean on the set itself, one fault per broken copy caught at the
// right file and line, the exit codes, the guide's example scene, and the
// check called directly leaving the process as it found it.
#include "audio/music_stream.h"
#include "checking/content_check.h"
#include "platform/bmp_files.h"
#include "platform/doubles/doubles.h"
#include "platform/wav_files.h"
#include "scene/loader.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The outcome of one run of the program. The exit code stays -1 when the run did not end with a
// normal exit, so it matches none of the codes the tests expect (0, 1 and 2).
struct CheckRun {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  // Splits standard output at its line ends. A final line end gives no empty last entry, and empty
  // output gives an empty vector, so a caller must check the size before it uses operator[] or
  // back().
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
};

// 'text', for the shell. Built by appending: GCC 12 takes "'" + a string
// temporary for an overlapping copy (a -Wrestrict false alarm).
std::string quote(const std::string& text) {
  // Inside single quotes the shell takes blanks, dollar signs and backslashes as they stand.
  // Nothing is escaped here, so the text itself must hold no single quote.
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

// One folder serves two purposes: it holds the contentcheck program and the generated content set
// that the copies link to. TALV_BIN_DIR wins when it is set; otherwise it is the folder of the
// running test program, read from Linux's /proc.
std::string binDirectory() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  return bin ? bin : fs::read_symlink("/proc/self/exe").parent_path().string();
}

// Runs contentcheck with the arguments given (already quoted), in the
// folder `cwd` when one is given.
CheckRun contentcheck(const std::string& args, const std::string& cwd = "") {
  // The program writes to two files that are read back after it ends, which keeps standard output
  // and standard error apart. Several tests depend on that, such as the one that wants an empty
  // standard output next to a usage text on standard error.
  const std::string dir = tempDirectory();
  // The opening quote of the program's path is the last character of either branch, and the piece
  // after binDirectory() closes it. With cwd /a the command reads: cd '/a' && '<bin>/contentcheck'
  // args >'<dir>/out.txt' 2>'<dir>/err.txt'. Because of the &&, the program does not run when the
  // folder cannot be entered.
  std::string command = cwd.empty() ? "'" : "cd " + quote(cwd) + " && '";
  command += binDirectory();
  command += "/contentcheck' ";
  command += args;
  command += " >'" + dir + "/out.txt' 2>'" + dir + "/err.txt'";
  // std::system gives a wait status, not an exit code: on Linux an exit code of 2 arrives as 512.
  // It has to go through WIFEXITED and WEXITSTATUS before a test compares it.
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(dir + "/out.txt"),
          readFileBytes(dir + "/err.txt")};
}

// Builds the start of the program's last line, singular for exactly one: summary(1, 0) is
// "contentcheck: 1 error, 0 warnings" and summary(0, 1) is "contentcheck: 0 errors, 1 warning".
// The real line goes on with the folder checked, so callers compare it as a prefix.
std::string summary(int errors, int warnings) {
  return "contentcheck: " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
         std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

// A clean run: exit code 0 and nothing but the summary of no problems.
void expectClean(const CheckRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // An ASSERT rather than an EXPECT, since the next line reads element 0. It leaves only this
  // helper, not the test that called it.
  ASSERT_EQ(run.lines().size(), 1u) << run.out;
  // rfind with position 0 can match only at the very start, so a result of 0 means "starts with".
  // The same idiom is used for the other prefix checks here.
  EXPECT_EQ(run.lines()[0].rfind(summary(0, 0), 0), 0u) << run.out;
}

// A copy of the generated content set: every file a link to the original
// until a test replaces it.
struct ContentCopy {
  // The folder handed to the program. File names given to the methods below are relative to it,
  // with forward slashes.
  fs::path root;

  // Builds the folder afresh, so nothing an earlier copy of the same name left behind can reach
  // this test. Two copies with one name must not live at the same time, because the second would
  // delete the first.
  explicit ContentCopy(const std::string& name) : root(fs::path(tempDirectory()) / name) {
    fs::remove_all(root);
    fs::create_directories(root);
    // A symbolic link's target is resolved from the folder the link lies in, so this path has to
    // be absolute for the links to lead back to the originals.
    const fs::path bin = binDirectory();
    fs::create_symlink(bin / "texture.dat", root / "texture.dat");
    for (const char* folder : {"textures", "data"}) {
      fs::create_directories(root / folder);
      for (const fs::directory_entry& entry : fs::directory_iterator(bin / folder))
        fs::create_symlink(entry.path(), root / folder / entry.path().filename());
    }
  }
  // remove_all deletes the links themselves and does not follow them, so the shared content set
  // outlives each copy.
  ~ContentCopy() { fs::remove_all(root); }

  // Reads through the link as long as the file has not been replaced, so a test can take the
  // original text, change it and write it back.
  std::string read(const std::string& file) const { return readFileBytes((root / file).string()); }
  // Gives the copy its own regular file. Binary mode keeps line ends and zero bytes just as they
  // were passed.
  void write(const std::string& file, const std::string& bytes) const {
    // The link has to go first: opening it for writing would follow it and overwrite the generated
    // original that every other test reads. Removing a name that does not exist is no error, so
    // this also creates new files.
    fs::remove(root / file);
    std::ofstream(root / file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  // Takes away the copy's entry only; the original behind a link stays.
  void remove(const std::string& file) const { fs::remove(root / file); }
  // The file's text with `from` (a whole line, without its line end) put
  // in place of `to`; returns the line's number.
  int replaceLine(const std::string& file, const std::string& from, const std::string& to) const {
    // Edits one line and leaves its line end in place. An empty replacement therefore leaves a
    // blank line, and a replacement with a line end inside it adds a line. When the line is not
    // found the test is marked as failed, the file stays unchanged and 0 is returned.
    std::string text = read(file);
    // The added line end makes the match reach the end of a line, so "SCALEVALUE=2" does not match
    // "SCALEVALUE=25". It also means that a file with CR LF line ends no longer matches.
    const std::size_t at = text.find(from + "\n");
    // The match must begin a line too: either at the start of the file or right after a line end.
    // Only the first match is looked at, so the text must not occur earlier as the tail of a
    // longer line.
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) {
      ADD_FAILURE() << file << " has no line " << from;
      return 0;
    }
    const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
    text.replace(at, from.size(), to);
    write(file, text);
    return line;
  }
  std::string quotedRoot() const { return quote(root.string()); }
  // The number of the first line of the file that holds `text`; 0 when none.
  int lineHolding(const std::string& file, const std::string& text) const {
    // Takes any part of a line, unlike replaceLine, and reads the file as it is now. Call it after
    // the copy has been changed when the change moves lines.
    const std::string all = read(file);
    const std::size_t at = all.find(text);
    if (at == std::string::npos) {
      ADD_FAILURE() << file << " holds no " << text;
      return 0;
    }
    return 1 + int(std::count(all.begin(), all.begin() + std::ptrdiff_t(at), '\n'));
  }
  // The lines of texture.dat, and the text of its line n (from 1).
  int textureLines() const {
    // Counts line ends, so a last line without one is not included. The fault that drops the final
    // line end adds one for that reason.
    const std::string all = read("texture.dat");
    return int(std::count(all.begin(), all.end(), '\n'));
  }
  std::string textureLine(int n) const {
    std::string all = read("texture.dat");
    std::size_t at = 0;
    for (int i = 1; i < n && at != std::string::npos; ++i) at = all.find('\n', at) + 1;
    return all.substr(at, all.find('\n', at) - at);
  }
};

// A valid 24-bit picture in a single colour. Tests use it as it is or change single header bytes;
// at 16 by 16 it has 54 bytes of header and 768 of pixels (48 bytes a row, which needs no
// padding).
std::string bitmap(int width, int height) {
  std::vector<testbmp::Rgb> pixels(std::size_t(width) * std::size_t(height), testbmp::Rgb{200, 100, 50});
  const std::vector<uint8_t> bytes = testbmp::encode(pixels, width, height, {24, false, false});
  return std::string(bytes.begin(), bytes.end());
}

// A bitmap header announcing a picture far beyond any GL limit, and no pixels.
std::string hugeBitmapHeader() {
  // The header is complete and consistent in itself, 14 bytes of file header and 40 of info
  // header, so the size in it is what gets reported: 40000 wide, 16 high. Only the width is beyond
  // the limit of 8192.
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  testbmp::appendLe32(b, 54);  // file size
  testbmp::appendLe32(b, 0);
  testbmp::appendLe32(b, 54);  // pixel offset
  testbmp::appendLe32(b, 40);  // info header
  testbmp::appendLe32(b, 40000);
  testbmp::appendLe32(b, 16);
  testbmp::appendLe16(b, 1);
  testbmp::appendLe16(b, 24);
  // Six zero fields of four bytes complete the 40-byte info header: 4 + 4 + 4 + 2 + 2 come before
  // them, 24 here. The first is the compression field, where 0 means plain pixels.
  for (int i = 0; i < 6; ++i) testbmp::appendLe32(b, 0);
  return std::string(b.begin(), b.end());
}

// The writer works on a path, so the sound goes through a temporary file and comes back as bytes
// for ContentCopy::write. Each call overwrites the same file.
std::string wavOfSeconds(int seconds) {
  const std::string path = tempDirectory() + "/short.wav";
  testwav::writeSquareWav(path, 1000, 1000, seconds);
  return readFileBytes(path);
}

// A 3DS file holding just the object (a modelling tool's file would add a
// camera and a light object).
std::string meshFile(const Object3ds& object) { return file3ds(chunk3ds(0x3D3D, toolObject3ds(object))); }

// One object's vertex and face lists, each open to damage, in a bare file:
// the vertex list starts at byte 26, the face list after it.
const Object3ds Floor{"floor", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 0}}, {}};
// The damage is done to the two lists before the chunks around them are built from the result. The
// outer chunks are thus made from the damaged bytes, and the problem found is the one inside the
// list. Byte 26 comes from four 6-byte chunk headers and the two bytes of the name "o" with its
// closing zero. With Floor's three points the vertex list takes 6 + 2 + 3 * 12 = 44 bytes, so what
// follows it starts at byte 70.
std::string meshFile(const Object3ds& object, const std::function<void(Bytes&, Bytes&)>& damage) {
  Bytes vertices = vertexList3ds(object.points), faces = faceList3ds(object.faces);
  damage(vertices, faces);
  return file3ds(chunk3ds(0x3D3D, objectBlock3ds("o", triMesh3ds(vertices + faces))));
}

// One vertex per point of a ring: a flare mesh of `points` quads.
Object3ds pointCloud(int points) {
  // Lays the points out in rows of 100, so point 250 lies at (50, 2, 0) and no two coincide. There
  // are no faces: a flare or glow mesh is counted by its vertices, one quad each.
  Object3ds cloud{"cloud", {}, {}, {}};
  for (int i = 0; i < points; ++i) cloud.points.push_back({float(i % 100), float(i / 100), 0.0f});
  return cloud;
}

// One fault a broken copy: what breaks it, and the problem expected first
// for its file, with the summary's counts.
struct Fault {
  // Shown by SCOPED_TRACE, which makes it the only hint in a failure as to which entry of a table
  // failed.
  const char* name;
  // Breaks the copy; returns the line the problem is expected on (0: none).
  std::function<int(const ContentCopy&)> apply;
  // Relative to the content folder, as the program prints it. A broken bitmap is reported at the
  // line of texture.dat that names it, and a broken mesh at its FILENAME line in the scene file,
  // so this is often not the file that was changed.
  const char* path;     // where the problem is reported
  const char* message;  // text its message contains; "": no problem for the file
  // Whether the line says "warning: " after its place. It concerns the first problem of the file
  // only; the two counts below cover the whole run.
  bool warning;
  // Totals for the whole run, including problems that follow from the first one and those reported
  // for other files. They also decide the exit code that is expected.
  int errors, warnings;
  bool namesTextureId = false;  // a texture.dat line: its texture id (the line less one) follows the line
};

// Checks a copy broken by each fault in turn.
void expectFaults(const std::vector<Fault>& faults) {
  // For each fault: a fresh copy is broken, the program runs on it, and its exit code, the first
  // problem listed for the file and the last line are checked.
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Made anew for every fault and deleted at the end of the turn, so faults cannot add up
    // although each copy has the same name.
    const ContentCopy copy("broken");
    const int line = fault.apply(copy);
    const CheckRun run = contentcheck(copy.quotedRoot());
    // Warnings alone leave the exit code at 0; a single error makes it 1.
    EXPECT_EQ(run.exitCode, fault.errors > 0 ? 1 : 0) << run.out << run.err;
    std::string where = fault.path;
    if (line > 0) where += ':' + std::to_string(line);
    // Texture ids count from 0 while lines count from 1, hence the line less one.
    if (fault.namesTextureId) where += " (texture id " + std::to_string(line - 1) + ")";
    where += fault.warning ? ": warning: " : ": ";
    bool found = false;
    // An empty message asks for the opposite: no line of the output may begin with this path and a
    // colon. The counts at the end still apply, so an unexpected problem in another file fails the
    // entry as well.
    if (fault.message[0] == '\0') {  // no problem expected for the file
      for (const std::string& listed : run.lines())
        EXPECT_NE(listed.rfind(fault.path + std::string(":"), 0), 0u) << listed;
      // Makes the search below run over an empty list, so it cannot set the result back to false.
      found = true;
    }
    // Copies either nothing or the lines of the run, so the loop body is passed over entirely when
    // no problem was expected.
    for (const std::string& listed : found ? std::vector<std::string>() : run.lines()) {
      if (listed.rfind(fault.path + std::string(":"), 0) != 0) continue;  // another file's problem
      // Place and message must both fit the same line. The place has to be its start; the message
      // may stand anywhere in it, which lets the table quote only the part that matters.
      found = listed.rfind(where, 0) == 0 && listed.find(fault.message) != std::string::npos;
      // Stopping here makes the order part of the test: the right message listed second for the
      // file, behind another one, does not count.
      break;  // the first problem listed for the file is the one
    }
    EXPECT_TRUE(found) << "expected a line starting " << where << " with: " << fault.message << "\n"
                       << run.out;
    // back() on an empty vector is undefined, so the run must have printed something. A failure
    // here leaves the whole function, and the remaining faults are not tried.
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.lines().back().rfind(summary(fault.errors, fault.warnings), 0), 0u) << run.out;
  }
}

}  // namespace

// The baseline for every other test: the copies link to this very content, so a problem in it
// would appear in each of their counts.
TEST(ContentCheck, TheGeneratedContentIsClean) {
  const CheckRun run = contentcheck(quote(binDirectory()));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  ASSERT_EQ(run.lines().size(), 1u) << run.out;
  // The program prints the folder with links and dots resolved, so the expected text goes through
  // fs::canonical too. The name of the busiest scene is left open, as only the start of the line
  // is compared.
  EXPECT_EQ(run.lines()[0].rfind(
                summary(0, 0) + " in " + fs::canonical(binDirectory()).string() + " (busiest scene data/", 0),
            0u)
      << run.out;

  // Without DIR the folder of the program is checked: the same content.
  const CheckRun beside = contentcheck("");
  // Run from the test's own working directory. The whole output has to be equal, which covers the
  // folder named in the summary as well as the counts.
  EXPECT_EQ(beside.exitCode, 0) << beside.out;
  EXPECT_EQ(beside.out, run.out);
}

// Each broken copy holds one fault. The expected line is the first problem
// listed for that file; the counts include what a fault brings along (a
// texture list cut short also leaves scene texture ids without a line).
TEST(ContentCheck, CatchesEachFaultAtItsFileAndLine) {
  // Each entry gives a name, the change to the copy, the file and message expected, whether it is
  // a warning, the counts of errors and warnings, and for lines of texture.dat whether the texture
  // id is printed.
  const std::vector<Fault> faults = {
      // The texture list and its bitmaps.
      {"texture list missing",
       [](const ContentCopy& c) {
         // Just one error is expected: with no list at all, the TEXTUREID lines of the scenes are
         // not reported one by one.
         c.remove("texture.dat");
         return 0;
       },
       "texture.dat", "missing: the program stops at start-up", false, 1, 0},
      {"texture list over 100 lines",
       [](const ContentCopy& c) {
         std::string text = c.read("texture.dat");
         for (int i = c.textureLines(); i < 101; ++i) text += c.textureLine(1) + "\n";
         c.write("texture.dat", text);
         return 101;
       },
       "texture.dat", "more than 100 lines", false, 1, 0, true},
      {"bitmap missing",
       [](const ContentCopy& c) {
         // A line of texture.dat is nothing but the bitmap's path, so replacing the whole line
         // renames the bitmap without touching any file.
         return c.replaceLine("texture.dat", "textures/panels.bmp", "textures/nothere.bmp");
       },
       "texture.dat", "textures/nothere.bmp is missing", false, 1, 0, true},
      {"bitmap does not decode",
       [](const ContentCopy& c) {
         c.write("textures/gold.bmp", "GIF89a, not a bitmap");
         return c.lineHolding("texture.dat", "textures/gold.bmp");
       },
       "texture.dat", "textures/gold.bmp does not decode as a Windows bitmap", false, 1, 0, true},
      {"bitmap larger than GL's limit",
       [](const ContentCopy& c) {
         c.write(c.textureLine(11), hugeBitmapHeader());
         return 11;
       },
       "texture.dat", "40000 x 16 pixels, larger than GL's limit of 8192", false, 1, 0, true},
      {"bitmap not a power of two",
       [](const ContentCopy& c) {
         // Neither 3 nor 5 is a power of two. This is only a warning, so the run still ends with
         // exit code 0.
         c.write("textures/star.bmp", bitmap(3, 5));
         return c.lineHolding("texture.dat", "textures/star.bmp");
       },
       "texture.dat", "3 x 5 pixels, not a power of two", true, 0, 1, true},
      {"bitmap path a pipe",
       [](const ContentCopy& c) {
         // mkfifo fails when the name exists, so the link is removed first. Opening a pipe for
         // reading waits until someone writes to it, and nobody does here: the check must look at
         // the kind of file before it opens it, or this entry would never end.
         c.remove("textures/dot.bmp");
         EXPECT_EQ(mkfifo((c.root / "textures/dot.bmp").c_str(), 0600), 0);
         return c.lineHolding("texture.dat", "textures/dot.bmp");
       },
       "texture.dat", "textures/dot.bmp is not a regular file", false, 1, 0, true},
      {"bitmap pixels said to start inside its header",
       [](const ContentCopy& c) {
         // Byte 10 is the low byte of the four-byte pixel offset, lowest byte first, so setting it
         // to 2 turns an offset of 54 into 2.
         std::string bytes = bitmap(16, 16);
         bytes[10] = 2;  // the pixel offset: what the reader shows starts with the header's own bytes
         c.write("textures/gold.bmp", bytes);
         return c.lineHolding("texture.dat", "textures/gold.bmp");
       },
       "texture.dat",
       "textures/gold.bmp does not decode as a Windows bitmap (BMP): its pixels are said to start at byte 2, "
       "inside its header (which ends at byte 54)",
       false, 1, 0, true},
      {"bitmap header not fitting its pixels",
       [](const ContentCopy& c) {
         // Byte 28 holds the bits per pixel. An 8-bit bitmap has a palette of 256 entries of 4
         // bytes after its header, which would end at 54 + 1024 = 1078, while the pixels are still
         // said to start at 54.
         std::string bytes = bitmap(16, 16);
         bytes[28] = 8;  // 24-bit pixels labelled 8-bit: no room for a palette before them
         c.write("textures/gold.bmp", bytes);
         return c.lineHolding("texture.dat", "textures/gold.bmp");
       },
       "texture.dat",
       "textures/gold.bmp does not decode as a Windows bitmap (BMP): its pixels are said to start at byte "
       "54, "
       "inside its palette (which ends at byte 1078)",
       false, 1, 0, true},
      {"24-bit bitmap marked run-length compressed",
       [](const ContentCopy& c) {
         // Byte 30 is the low byte of the compression field. The value 1 stands for run-length
         // coding of 8-bit pixels, which cannot go with the 24 bits a pixel the header still
         // gives.
         std::string bytes = bitmap(16, 16);
         bytes[30] = 1;  // the compression field: one byte of damage
         c.write("textures/gold.bmp", bytes);
         return c.lineHolding("texture.dat", "textures/gold.bmp");
       },
       "texture.dat",
       "textures/gold.bmp does not decode as a Windows bitmap (BMP): it is marked as run-length compressed "
       "(8 bits a pixel, compression 1), which the program does not decode: the program stops at start-up",
       false, 1, 0, true},
      // The same picture with a larger header form's size, or with bytes
      // after it: read as before, so neither is said to be misread.
      {"bitmap header size of the V4 form",
       [](const ContentCopy& c) {
         std::string bytes = bitmap(16, 16);
         // Byte 14 is the low byte of the info header's size, 40 until now. The pixels still start
         // at byte 54, though a header of 108 bytes would end at 122, and this must not be
         // reported as pixels inside the header.
         bytes[14] = 108;
         c.write("textures/gold.bmp", bytes);
         return 0;
       },
       "texture.dat", "", false, 0, 0},
      {"bitmap header size of the V5 form",
       [](const ContentCopy& c) {
         std::string bytes = bitmap(16, 16);
         // As above with 124, which would put the header's end at byte 138.
         bytes[14] = 124;
         c.write("textures/gold.bmp", bytes);
         return 0;
       },
       "texture.dat", "", false, 0, 0},
      {"bitmap with bytes after its pixels",
       [](const ContentCopy& c) {
         // The picture is whole and is shown, so the extra bytes are worth a warning and no more.
         // The exact number, 100, has to be in the message.
         c.write("textures/gold.bmp", bitmap(16, 16) + std::string(100, 'x'));
         return c.lineHolding("texture.dat", "textures/gold.bmp");
       },
       "texture.dat", "textures/gold.bmp: 100 bytes after its pixels, which the program ignores", true, 0, 1,
       true},
      {"last texture line without line end",
       [](const ContentCopy& c) {
         std::string text = c.read("texture.dat");
         text.pop_back();
         c.write("texture.dat", text);
         // Without its line end the last line is no longer counted by textureLines(), so one more
         // is its number.
         return c.textureLines() + 1;
       },
       // The last line is not a texture then: the scenes' use of it is a second error.
       "texture.dat", "the last line has no line end", false, 2, 0},
      {"cards without a line",
       [](const ContentCopy& c) {
         std::string text;
         // Thirteen lines are kept, read from the copy before it is overwritten below. The seven
         // scene lines account for seven of the nine errors expected; an id without a line has no
         // line number to report, hence the 0 returned.
         for (int n = 1; n <= 13; ++n) text += c.textureLine(n) + "\n";
         c.write("texture.dat", text);  // ids 0 to 12 left
         return 0;
       },
       // and the seven TEXTUREID lines of the scenes that name ids 13 and up
       "texture.dat", "texture id 13 (the closing card of segment 8) has no line", false, 9, 0},
      // Scene files.
      {"scene file missing",
       [](const ContentCopy& c) {
         c.remove("data/scene7.dat");
         return 0;
       },
       "data/scene7.dat", "missing: the program shows a warning box and leaves this scene empty", false, 1,
       0},
      {"unrecognised keyword",
       [](const ContentCopy& c) { return c.replaceLine("data/scene7.dat", "FOG=OFF", "FOG =OFF"); },
       "data/scene7.dat", "unrecognised keyword \"FOG \" (no blank is allowed", false, 1, 0},
      {"blank line",
       [](const ContentCopy& c) { return c.replaceLine("data/scene3.dat", "OMNI=0,12,0,1", ""); },
       "data/scene3.dat", "blank line: the program shows a warning box and reads no further", false, 1, 0},
      {"no EOF line",
       [](const ContentCopy& c) {
         std::string text = c.read("data/scene8.dat");
         // Cuts from the last EOF to the end of the file. The line before keeps its line end, so
         // the missing EOF is the only thing wrong.
         text.erase(text.rfind("EOF"));
         c.write("data/scene8.dat", text);
         return 0;
       },
       "data/scene8.dat", "no EOF line at the end: the program shows a warning box", false, 1, 0},
      {"four numbers that do not parse",
       [](const ContentCopy& c) {
         // Reading stops at the first semicolon, where a comma is expected, so only the leading 0
         // is taken: one number of four.
         return c.replaceLine("data/scene.dat", "CAMERAPOSITION=0,10,9,0", "CAMERAPOSITION=0;10;9;0");
       },
       "data/scene.dat", "gives 1 of its four numbers", false, 1, 0},
      {"number that does not parse",
       [](const ContentCopy& c) { return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=two"); },
       "data/scene.dat", "SCALEVALUE value \"two\" is not a number", false, 1, 0},
      // Numbers the program stores but draws nothing with, or reads otherwise than written.
      {"scale not finite",
       [](const ContentCopy& c) { return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=inf"); },
       "data/scene.dat",
       "SCALEVALUE value \"inf\" is not a finite number (it reads as inf): the program scales the meshes "
       "after it",
       false, 1, 0},
      {"scale with text after it",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=2.5x");
       },
       "data/scene.dat", "SCALEVALUE value \"2.5x\" has text after its number: the program reads it as 2.5",
       false, 1, 0},
      {"light at nan",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene3.dat", "OMNI=0,12,0,1", "OMNI=0,nan,0,1");
       },
       "data/scene3.dat", "OMNI value \"0,nan,0,1\" holds a number that is not finite", false, 1, 0},
      {"camera beyond a float",
       [](const ContentCopy& c) {
         // The largest float is about 3.4e38, so 1e39 reads as infinity although it is written as
         // an ordinary number.
         return c.replaceLine("data/scene.dat", "CAMERAPOSITION=0,10,9,0", "CAMERAPOSITION=0,10,1e39,0");
       },
       "data/scene.dat", "CAMERAPOSITION value \"0,10,1e39,0\" holds a number that is not finite", false, 1,
       0},
      {"five numbers for four",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene3.dat", "OMNI=0,12,0,1", "OMNI=0,12,0,1,7");
       },
       "data/scene3.dat",
       "OMNI value \"0,12,0,1,7\" has text after its four numbers: the program reads 0,12,0,1", false, 1, 0},
      {"texture id with letters after it",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene2.dat", "TEXTUREID=14", "TEXTUREID=14abc");
       },
       "data/scene2.dat", "TEXTUREID value \"14abc\" is not a whole number: the program reads it as 14",
       false, 1, 0},
      {"texture id with a fraction",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene2.dat", "TEXTUREID=14", "TEXTUREID=14.9");
       },
       "data/scene2.dat", "TEXTUREID value \"14.9\" is not a whole number: the program reads it as 14", false,
       1, 0},
      {"texture id with an exponent",
       [](const ContentCopy& c) {
         // A whole number is read up to the first character that is no digit. From "1e39" that
         // leaves 1, which is an id with a line of its own, so only the way the value is written
         // gives the problem away.
         return c.replaceLine("data/scene2.dat", "TEXTUREID=14", "TEXTUREID=1e39");
       },
       "data/scene2.dat", "TEXTUREID value \"1e39\" is not a whole number: the program reads it as 1", false,
       1, 0},
      {"ON in lower case",
       [](const ContentCopy& c) { return c.replaceLine("data/scene2.dat", "LIGHTS=ON", "LIGHTS=on"); },
       "data/scene2.dat", "LIGHTS value \"on\" is neither ON nor OFF: the program reads it as OFF", false, 1,
       0},
      {"unknown mapping mode",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene5.dat", "SHADING=ENVMAPPING", "SHADING=PHONG");
       },
       "data/scene5.dat", "SHADING value \"PHONG\" is not a mapping mode", false, 1, 0},
      {"keyword without '='",
       [](const ContentCopy& c) { return c.replaceLine("data/scene4.dat", "BLEND=ON", "BLEND"); },
       // The next line (FILENAME=...) becomes BLEND's value.
       "data/scene4.dat", "no '=' after BLEND: the program takes the next line as its value", false, 2, 0},
      {"256th entry of the show",
       [](const ContentCopy& c) {
         std::string text;
         for (int i = 0; i < 260; ++i) text += "FLARE\n";
         c.write("data/scene.dat", text + c.read("data/scene.dat"));
         return 256;
       },
       "data/scene.dat", "this is entry 256 of all scene files", false, 1, 0},
      {"more lights than GL offers",
       [](const ContentCopy& c) {
         std::string text = c.read("data/scene7.dat");
         // Goes in before the EOF line, since nothing after that line is read. The file then ends
         // with the new light and EOF, so the count of all line ends is EOF's line and one less is
         // the light's.
         text.insert(text.rfind("EOF"), "OMNI=1,2,3,0\n");  // the ninth light
         c.write("data/scene7.dat", text);
         return int(std::count(text.begin(), text.end(), '\n')) - 1;
       },
       "data/scene7.dat", "light 9 of this scene: GL offers 8 lights", false, 1, 0},
      {"texture id without a line",
       [](const ContentCopy& c) { return c.replaceLine("data/scene2.dat", "TEXTUREID=14", "TEXTUREID=40"); },
       "data/scene2.dat", "TEXTUREID 40 has no line in texture.dat (it lists ", false, 1, 0},
      {"timeline mesh missing",
       [](const ContentCopy& c) {
         // An EOF in place of the second mesh ends the scene early with one mesh loaded. The
         // shortfall concerns the scene as a whole, so it is reported without a line number, and
         // the line returned by replaceLine is dropped.
         c.replaceLine("data/scene8.dat", "FILENAME=data\\gyroscope.3ds", "EOF");
         return 0;
       },
       "data/scene8.dat", "segment 7 moves meshes 0 to 1 of this scene; the file gives 1 mesh", false, 1, 0},
      // Mesh files.
      {"mesh file missing",
       [](const ContentCopy& c) {
         // Scene files write paths with a backslash; the messages show them with a forward slash.
         return c.replaceLine("data/scene3.dat", "FILENAME=data\\valley_knot.3ds",
                              "FILENAME=data\\nothere.3ds");
       },
       "data/scene3.dat", "data/nothere.3ds is missing: the program ends at start-up", false, 1, 0},
      {"mesh file not 3DS",
       [](const ContentCopy& c) {
         c.write("data/valley_knot.3ds", "solid knot\nendsolid\n");
         return c.lineHolding("data/scene3.dat", "valley_knot.3ds");
       },
       "data/scene3.dat", "data/valley_knot.3ds is not a 3DS file", false, 1, 0},
      {"mesh file empty",
       [](const ContentCopy& c) {
         c.write("data/valley_knot.3ds", "");
         return c.lineHolding("data/scene3.dat", "valley_knot.3ds");
       },
       "data/scene3.dat", "data/valley_knot.3ds is empty (0 bytes): the program ends at start-up", false, 1,
       0},
      {"mesh file cut short",
       [](const ContentCopy& c) {
         // Ten bytes keep the first chunk's 6-byte header, whose length still speaks for the whole
         // file, and only 4 bytes of what it should hold.
         c.write("data/valley_knot.3ds", c.read("data/valley_knot.3ds").substr(0, 10));
         return c.lineHolding("data/scene3.dat", "valley_knot.3ds");
       },
       "data/scene3.dat", "data/valley_knot.3ds: cut short: its chunks claim ", false, 1, 0},
      {"vertex count beyond its bytes",
       [](const ContentCopy& c) {
         // A list chunk starts with a 2-byte id and a 4-byte length, so its record count is the
         // two bytes at offset 6. A vertex takes 12 bytes: 65535 * 12 = 786420, far more than the
         // file has.
         c.write("data/well_floor.3ds",
                 meshFile(Floor, [](Bytes& vertices, Bytes&) { vertices.replace(6, 2, le16(65535)); }));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds: object 1's vertex list at byte 26 counts 65535 records (786420 bytes)", false, 1,
       0},
      {"face list running past its chunk",
       [](const ContentCopy& c) {
         // The count says 9 faces of 8 bytes, 72 in all, while the chunk holds Floor's two faces,
         // 16 bytes. The list sits at byte 70, right behind the 44 bytes of vertices that start at
         // byte 26.
         c.write("data/well_floor.3ds",
                 meshFile(Floor, [](Bytes&, Bytes& faces) { faces.replace(6, 2, le16(9)); }));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds: object 1's face list at byte 70 counts 9 records (72 bytes) in a chunk holding "
       "16",
       false, 1, 0},
      {"chunk length 0",
       [](const ContentCopy& c) {
         // The bare header is added behind the vertices and so begins at byte 70. With a length of
         // 0, stepping from chunk to chunk by length would stay on the same spot for good.
         c.write("data/well_floor.3ds",
                 meshFile(Floor, [](Bytes& vertices, Bytes&) { vertices += chunkHeader3ds(0x4160, 0); }));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds: the chunk 4160 at byte 70 gives a length of 0, less than its own 6-byte header: "
       "the program reads nothing after it",
       false, 1, 0},
      {"face beyond its vertices",
       [](const ContentCopy& c) {
         // With three vertices the valid indices are 0 to 2. The first face is good and the second
         // names vertex 7, so exactly one face is reported.
         c.write("data/well_floor.3ds",
                 meshFile({"floor", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 7}}, {}}));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat", "data/well_floor.3ds: object 1 has 1 face naming vertices beyond its 3", false, 1,
       0},
      {"several objects in one file",
       [](const ContentCopy& c) {
         const Object3ds a{"a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}};
         const Object3ds b{"b", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 1, 2}}, {}};
         c.write("data/cavern_knot.3ds", file3ds(chunk3ds(0x3D3D, toolObject3ds(a) + toolObject3ds(b))));
         return c.lineHolding("data/scene7.dat", "cavern_knot.3ds");
       },
       "data/scene7.dat", "data/cavern_knot.3ds holds 2 objects", true, 0, 1},
      {"over the triangle budget",
       [](const ContentCopy& c) {
         // 12000 points give 12000 quads and 24000 triangles, past the budget of 20000 from this
         // mesh alone. The sum belongs to the scene rather than to one of its lines, so no line is
         // expected.
         c.write("data/title_spiral.3ds", meshFile(pointCloud(12000)));  // a flare mesh
         return 0;
       },
       "data/scene4.dat", "triangles a frame (a flare or glow quad counts two), over the budget of 20000",
       true, 0, 1},
      // The music.
      {"music missing",
       [](const ContentCopy& c) {
         c.remove("data/matrix2.voc");
         return 0;
       },
       "data/matrix2.voc", "missing: the program ends at start-up", false, 1, 0},
      {"music does not decode",
       [](const ContentCopy& c) {
         c.write("data/matrix2.voc", std::string(4096, 'x'));
         return 0;
       },
       "data/matrix2.voc", "does not decode", false, 1, 0},
      {"music a pipe",
       [](const ContentCopy& c) {
         // The same trap as the bitmap pipe, for the code that reads the music: it must not wait
         // for a writer.
         c.remove("data/matrix2.voc");
         EXPECT_EQ(mkfifo((c.root / "data/matrix2.voc").c_str(), 0600), 0);
         return 0;
       },
       "data/matrix2.voc", "not a regular file", false, 1, 0},
      {"music shorter than the show",
       [](const ContentCopy& c) {
         c.write("data/matrix2.voc", wavOfSeconds(10));
         return 0;
       },
       "data/matrix2.voc", "10.0 s long, shorter than the show (211.1 s)", false, 1, 0},
      // Music of a form no system plays, and music that plays but loses something.
      {"music an MP3 under the music's name",
       [](const ContentCopy& c) {
         // The length 10 is given because the literal holds zero bytes; without it the string
         // would end at the first one. The bytes are the start of an ID3v2 tag, which is enough to
         // name the format.
         c.write("data/matrix2.voc", Bytes("ID3\x04\0\0\0\0\0\0", 10) + Bytes(4096, '\x55'));
         return 0;
       },
       "data/matrix2.voc",
       "music is MP3, not Ogg Vorbis or 16-bit PCM WAV: the program ends at start-up (\"Can't play stream\")",
       false, 1, 0},
      {"music a FLAC file",
       [](const ContentCopy& c) {
         c.write("data/matrix2.voc", Bytes("fLaC\0\0\0\x22", 8) + Bytes(4096, '\0'));
         return 0;
       },
       "data/matrix2.voc", "music is FLAC, not Ogg Vorbis or 16-bit PCM WAV", false, 1, 0},
      {"music a 24-bit WAV",
       [](const ContentCopy& c) {
         // 4410 samples in two channels last 0.05 s, yet only one error is expected: music that
         // never starts is not also reported as shorter than the show.
         Bytes wave = wave16(2, 44100, std::vector<int16_t>(4410, 1000));
         // Offset 34 of the WAV header holds the bits per sample. It now says 24 while the samples
         // are unchanged, so the format is refused on the strength of the header.
         wave.replace(34, 2, le16(24));
         c.write("data/matrix2.voc", wave);
         return 0;
       },
       "data/matrix2.voc", "music is a WAV of 24-bit PCM samples, not Ogg Vorbis or 16-bit PCM WAV", false, 1,
       0},
      {"music at 48 kHz",
       [](const ContentCopy& c) {
         c.write("data/matrix2.voc", wave16(2, 48000, std::vector<int16_t>(4800, 1000)));
         return 0;
       },
       "data/matrix2.voc", "its frequency is 48000 Hz; the program plays music at 44100 Hz", false, 1, 0},
      {"music with a damaged Ogg page",
       [](const ContentCopy& c) {
         Bytes music = c.read("data/matrix2.voc");
         // Takes a page from the middle of the file, well away from the first pages with the
         // Vorbis headers and from the last one.
         const OggPageSpan page = oggPageSpans(music)[oggPageSpans(music).size() / 2];
         // An exclusive or with a value other than 0 is sure to change the byte. Each Ogg page
         // carries a checksum over its content, so one changed byte is enough to show the damage.
         music[page.offset + page.length / 2] ^= 0x55;
         c.write("data/matrix2.voc", music);
         return 0;
       },
       "data/matrix2.voc", "a damaged Ogg page at byte ", false, 1, 0},
      {"music cut short",
       [](const ContentCopy& c) {
         const Bytes music = c.read("data/matrix2.voc");
         // Keeps three quarters of the file and 100 bytes more. The beginning is intact, so the
         // music starts and then ends too soon.
         c.write("data/matrix2.voc", music.substr(0, music.size() * 3 / 4 + 100));
         return 0;
       },
       "data/matrix2.voc", "cut short: its last Ogg pages are missing, and the music stops after ", false, 2,
       0},
      {"music whose WAV header claims more than it holds",
       [](const ContentCopy& c) {
         // The last argument is the size the header claims: 300 s of 44100 frames of 4 bytes (two
         // channels, 16 bits). The samples present are 2 * 441000, which is 441000 frames or 10 s.
         c.write("data/matrix2.voc",
                 wave16(2, 44100, std::vector<int16_t>(2 * 441000, 1000), 300 * 44100 * 4));
         return 0;
       },
       "data/matrix2.voc",
       "its WAV header claims 300.0 s of samples, the file holds 10.0 s: the music stops early", false, 2, 0},
      {"music silent throughout",
       [](const ContentCopy& c) {
         // Ten seconds of zeros. The second error expected comes from the length, as 10 s is also
         // shorter than the show's 211.1 s.
         c.write("data/matrix2.voc", wave16(2, 44100, std::vector<int16_t>(2 * 441000, 0)));
         return 0;
       },
       "data/matrix2.voc", "silent throughout (its loudest sample is 0 of 32768)", false, 2, 0},
  };
  expectFaults(faults);
}

// Names and keywords show what is there: what does not show is escaped, a
// blank at a name's end is quoted, and what lies behind a looping link is
// "cannot be read", not missing.
TEST(ContentCheck, MessagesShowWhatIsThere) {
  const std::vector<Fault> faults = {
      {"a byte-order mark before LIGHTS",
       [](const ContentCopy& c) {
         // The three bytes EF BB BF are U+FEFF in UTF-8, which some editors put at the start of a
         // file. It is invisible in an editor, so the message has to spell it out.
         return c.replaceLine("data/scene.dat", "LIGHTS=ON", "\xEF\xBB\xBFLIGHTS=ON");
       },
       "data/scene.dat",
       "unrecognised keyword \"\\uFEFFLIGHTS\" (it holds a character that does not show, escaped here)",
       false, 1, 0},
      {"a blank after a bitmap's name",
       [](const ContentCopy& c) {
         // The blank belongs to the name, so the file is looked up with it and not found. Without
         // quotes around the name the message would seem to deny a file that is there.
         return c.replaceLine("texture.dat", "textures/dot.bmp", "textures/dot.bmp ");
       },
       "texture.dat", "\"textures/dot.bmp \" is missing", false, 1, 0, true},
      {"a control byte in a bitmap's name",
       [](const ContentCopy& c) {
         // A \x escape takes in every hexadecimal digit that follows, so the character after it
         // must not be one; the l here ends it.
         return c.replaceLine("texture.dat", "textures/gold.bmp", "textures/go\x01ld.bmp");
       },
       "texture.dat", "textures/go\\x01ld.bmp is missing", false, 1, 0, true},
      {"a byte that is not UTF-8 in a mesh's name",
       [](const ContentCopy& c) {
         // The byte F6 followed by a plain letter is no valid UTF-8 sequence, so it has to be
         // shown as a byte and not passed on as text.
         return c.replaceLine("data/scene.dat", "FILENAME=data\\well_floor.3ds",
                              "FILENAME=data\\well_fl\xF6or.3ds");
       },
       "data/scene.dat", "data/well_fl\\xF6or.3ds is missing", false, 1, 0},
      {"a mesh file that is a link to itself",
       [](const ContentCopy& c) {
         c.remove("data/well_floor.3ds");
         // The link names itself, so following it ends in a loop error and not in "no such file".
         // The name does exist in the folder, and the message must keep the two cases apart.
         fs::create_symlink(c.root / "data/well_floor.3ds", c.root / "data/well_floor.3ds");
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds cannot be read (a folder on its way cannot be entered, or a link loops)", false,
       1, 0},
  };
  expectFaults(faults);
}

// Music the program refuses is named for why, and what decoding would find
// in music that never starts is not told as if it played.
TEST(ContentCheck, MusicMessagesSayWhatTheProgramDoes) {
  const std::string ends = ": the program ends at start-up (\"Can't play stream\")";
  const std::vector<Fault> faults = {
      {"a WAV of 6 channels names them",
       [](const ContentCopy& c) {
         // 6 * 4410 samples are 4410 frames, a tenth of a second. As the music never starts, its
         // length is not reported and the count stays at one.
         c.write("data/matrix2.voc", wave16(6, 44100, std::vector<int16_t>(6 * 4410, 1000)));
         return 0;
       },
       "data/matrix2.voc", "6 channels; music plays in mono or stereo: the program ends at start-up", false,
       1, 0},
      {"a WAV over the size limit names the limit",
       [](const ContentCopy& c) {
         // Writing first turns the link into a file of the copy's own; the resize on the next line
         // would otherwise follow the link and change the original music.
         c.write("data/matrix2.voc", wave16(2, 44100, std::vector<int16_t>(2 * 4410, 1000)));
         fs::resize_file(c.root / "data/matrix2.voc", platform::MaxMusicFileBytes + 2);  // sparse
         return 0;
       },
       "data/matrix2.voc", "bytes, more than the 268435456 a music file may have", false, 1, 0},
      {"an Ogg whose end cannot be found never starts",
       [](const ContentCopy& c) {
         // 70000 zero bytes are more than the largest possible Ogg page (65307 bytes), so a search
         // for the last page that looks back by one page's size finds only padding.
         c.write("data/matrix2.voc", c.read("data/matrix2.voc") + Bytes(70000, '\0'));
         return 0;
       },
       "data/matrix2.voc", "its end cannot be found", false, 1, 0},
      {"an Ogg cut short and padded never starts: no word of where it stops",
       [](const ContentCopy& c) {
         const Bytes music = c.read("data/matrix2.voc");
         // Cut short and padded at once. Only the missing end is to be reported: the music never
         // starts, so a second error about where it stops would be wrong.
         c.write("data/matrix2.voc", music.substr(0, music.size() / 2) + Bytes(70000, '\0'));
         return 0;
       },
       "data/matrix2.voc", "its end cannot be found", false, 1, 0},
      {"10 bytes of an Ogg are no other codec",
       [](const ContentCopy& c) {
         // Ten bytes hold the "OggS" mark but not the whole page header, which takes at least 27.
         // The message must speak of decoding and not call the file another format.
         c.write("data/matrix2.voc", c.read("data/matrix2.voc").substr(0, 10));
         return 0;
       },
       "data/matrix2.voc", "does not decode (", false, 1, 0},
  };
  expectFaults(faults);
}

// What a damaged chunk id or a repeated line loses without breaking any
// structure the readers follow: each is one byte or one line an author's
// copy can get wrong, and each changes the show.
TEST(ContentCheck, ReportsWhatTheReadersLose) {
  // The floor of the well as a modelling tool exports it: vertices, mapping
  // coordinates and faces, each list open to damage. The scene draws it
  // texture mapped as triangles.
  const std::vector<std::array<float, 3>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  // One pair per point, so the undamaged file has no gap in its mapping.
  const std::vector<std::array<float, 2>> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const std::vector<std::array<uint16_t, 3>> faces = {{0, 1, 2}, {2, 1, 3}};
  struct Lists {
    Bytes vertices, mapping, faces;
  };
  // Builds the file from intact lists, lets the caller damage them, then wraps them up. Points,
  // mapping and faces are captured by copy, so every call starts from the same data.
  const auto floorFile = [=](const std::function<void(Lists&)>& damage, uint16_t objectId = 0x4000) {
    Lists lists{vertexList3ds(points), mappingList3ds(uv), faceList3ds(faces)};
    damage(lists);
    Bytes object = objectBlock3ds("floor", triMesh3ds(lists.vertices + lists.mapping + lists.faces));
    // The first two bytes of the object block are its id, written over once the block is complete.
    // Its length stays right, so a reader that does not know the id passes over the whole block.
    object.replace(0, 2, le16(objectId));
    return file3ds(chunk3ds(0x3D3D, object));
  };
  // Flips the lowest bit of the id and leaves the length alone. The structure still adds up, and
  // the reader simply skips a list it does not recognise; this is how data gets lost without any
  // broken chunk.
  const auto flipId = [](Bytes& list) { list[0] = char(list[0] ^ 1); };  // 4120 reads 4121, and so on
  const std::vector<Fault> faults = {
      {"the undamaged floor is clean",
       [=](const ContentCopy& c) {
         // The control for the entries after it: the same file without damage is clean, so what
         // they report comes from the damage alone.
         c.write("data/well_floor.3ds", floorFile([](Lists&) {}));
         return 0;
       },
       "data/scene.dat", "", false, 0, 0},
      {"face list id damaged",
       [=](const ContentCopy& c) {
         c.write("data/well_floor.3ds", floorFile([=](Lists& l) { flipId(l.faces); }));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds: object 1 (4 vertices) is drawn as triangles and has no face once read", false, 1,
       0},
      {"mapping list id damaged",
       [=](const ContentCopy& c) {
         c.write("data/well_floor.3ds", floorFile([=](Lists& l) { flipId(l.mapping); }));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds: object 1 (4 vertices) is texture mapped and has no mapping coordinates once "
       "read",
       false, 1, 0},
      {"a flare mesh's vertex list id damaged",
       [=](const ContentCopy& c) {
         // A flare mesh has no faces by design, so the lack of vertices is what has to be noticed
         // here.
         c.write("data/title_spiral.3ds", meshFile(pointCloud(5), [=](Bytes& v, Bytes&) { flipId(v); }));
         return c.lineHolding("data/scene4.dat", "title_spiral.3ds");
       },
       "data/scene4.dat", "data/title_spiral.3ds: object 1 has no vertex once read", false, 1, 0},
      {"object block id damaged",
       [=](const ContentCopy& c) {
         // The vertex list is at byte 30 and not 26 because the name "floor" takes 6 bytes with
         // its closing zero where "o" takes 2.
         c.write("data/well_floor.3ds", floorFile([](Lists&) {}, 0x4001));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat",
       "data/well_floor.3ds holds a vertex list of 4 vertices at byte 30, and the program reads no object "
       "from it",
       false, 1, 0},
      {"an empty export",
       [](const ContentCopy& c) {
         // The main chunk holds a single small chunk with a number and no object. The file is well
         // formed, so this is a warning.
         c.write("data/well_floor.3ds", file3ds(chunk3ds(0x3D3D, chunk3ds(0x3D3E, le32(3)))));
         return c.lineHolding("data/scene.dat", "well_floor.3ds");
       },
       "data/scene.dat", "data/well_floor.3ds holds no object: nothing is drawn for it", true, 0, 1},
      {"a scene line that adds a light given twice",
       [](const ContentCopy& c) {
         // The replacement holds a line end, so one line becomes two. replaceLine returns the
         // number of the first; the repeat is on the next.
         const int line = c.replaceLine("data/scene3.dat", "OMNI=0,12,0,1", "OMNI=0,12,0,1\nOMNI=0,12,0,1");
         return line + 1;
       },
       "data/scene3.dat", "repeats line ", true, 0, 1},
      {"a FILENAME line given twice",
       [](const ContentCopy& c) {
         const std::string line = "FILENAME=data\\gyroscope.3ds";
         return c.replaceLine("data/scene8.dat", line, line + "\n" + line) + 1;
       },
       "data/scene8.dat",
       "the program imports the file twice, and the meshes after it take indices one higher", true, 0, 1},
      {"texture line given twice",
       [](const ContentCopy& c) {
         std::string text = c.read("texture.dat");
         const std::string line = c.textureLine(8) + "\n";
         text.insert(text.find(line), line);
         c.write("texture.dat", text);
         return 9;
       },
       "texture.dat",
       "textures/gold.bmp is named again, as on line 8 (texture id 7): a line given twice by mistake gives "
       "every line after it an id one higher",
       true, 0, 1, true},
  };
  expectFaults(faults);
}

// A keyword typo stops the load; the meshes the timeline then misses are a
// second error, which says it follows from the first.
TEST(ContentCheck, AShortfallNamesTheLineThatCausedIt) {
  const ContentCopy copy("typo");
  std::string text = copy.read("data/scene8.dat");
  const std::size_t at = text.find("FILENAME=");
  ASSERT_NE(at, std::string::npos);
  // Placed before the first FILENAME so that reading stops with no mesh loaded at all, which gives
  // the "0 meshes" expected below.
  text.insert(at, "BLEMD=ON\n");  // before the scene's first mesh
  copy.write("data/scene8.dat", text);
  // Looked up after the file is written, as the number must be that of the inserted line.
  const int line = copy.lineHolding("data/scene8.dat", "BLEMD=ON");
  const CheckRun run = contentcheck(copy.quotedRoot());
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> lines = run.lines();
  // Two problems and the summary. An ASSERT, because the lines are then read by index; the cause
  // must come first and its consequence second.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].rfind("data/scene8.dat:" + std::to_string(line) + ": unrecognised keyword \"BLEMD\"", 0),
            0u)
      << run.out;
  EXPECT_EQ(lines[1].rfind(
                "data/scene8.dat: segment 7 moves meshes 0 to 1 of this scene; the file gives 0 meshes", 0),
            0u)
      << run.out;
  EXPECT_NE(lines[1].find("(this follows from line " + std::to_string(line) +
                          ", after which the program reads no further)"),
            std::string::npos)
      << run.out;
}

// What the program reads as written stays clean: CR LF or mixed line ends
// in the scene files and the texture list, an EOF line repeated, blanks
// around numbers, and bitmaps of every form the reader takes.
// Values that read as written and cannot be meant: each an error or a
// warning at the line that gives it (for a mesh, its FILENAME line).
TEST(ContentCheck, ValuesThatCannotBeMeantAreNamed) {
  const auto object = [](std::vector<std::array<float, 3>> points,
                         std::vector<std::array<uint16_t, 3>> faces) {
    // Every point gets the same mapping pair, so a missing mapping cannot add an error of its own.
    // The count is taken here, before the points are moved from.
    const std::vector<std::array<float, 2>> uv(points.size(), {0.5f, 0.25f});
    return Object3ds{"floor", std::move(points), std::move(faces), uv};
  };
  // A problem in the floor's mesh is reported at the line of scene.dat that names the file.
  const auto floorLine = [](const ContentCopy& c) {
    return c.lineHolding("data/scene.dat", "well_floor.3ds");
  };
  const std::vector<Fault> faults = {
      {"SCALEVALUE 0: the scale, and the mesh it leaves flat",
       [](const ContentCopy& c) { return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=0"); },
       "data/scene.dat", "SCALEVALUE 0: the meshes after it shrink to a point", false, 2, 0},
      {"SCALEVALUE below 0 mirrors",
       [](const ContentCopy& c) { return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=-2"); },
       "data/scene.dat", "SCALEVALUE -2 is below 0: the meshes after it are mirrored", true, 0, 1},
      {"SCALEVALUE far beyond a model's: the scale, and the mesh it sends away",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE=1e10");
       },
       "data/scene.dat", "SCALEVALUE 1e+10 is outside 0.001 to 1000", false, 2, 0},
      {"a point light far outside the scene",
       [](const ContentCopy& c) {
         // The first two coordinates hardly matter beside 2e10, so the distance printed equals the
         // third. The last number is 1, a light with a place.
         return c.replaceLine("data/scene4.dat", "OMNI=8,10,20,1", "OMNI=8,10,2e10,1");
       },
       "data/scene4.dat", "the light at (8, 10, 2e+10) lies 2e+10 units from the origin", false, 1, 0},
      {"a light from a direction has no place to be far",
       [](const ContentCopy& c) {
         // The same numbers with a last value of 0, which makes it a direction: however large, it
         // puts no light anywhere.
         c.replaceLine("data/scene4.dat", "OMNI=8,10,20,1", "OMNI=8,10,2e10,0");
         return 0;
       },
       "data/scene4.dat", "", false, 0, 0},
      {"a glow far outside the scene",
       [](const ContentCopy& c) {
         // 3.4e38 is just below the largest float, so it is still finite and has to be reported
         // for its distance. Its square would not fit a float.
         return c.replaceLine("data/scene4.dat", "SPOT=-10,7,-3,1.6", "SPOT=3.4e38,7,-3,1.6");
       },
       "data/scene4.dat", "the spot light at (3.4e+38, 7, -3) lies", false, 1, 0},
      {"a glow larger than the view",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene4.dat", "SPOT=-10,7,-3,1.6", "SPOT=-10,7,-3,1e6");
       },
       "data/scene4.dat", "SPOT glow half-size 1e+06 is outside 0 to 50", false, 1, 0},
      {"a camera on its target",
       [](const ContentCopy& c) {
         return c.replaceLine("data/scene5.dat", "CAMERATARGET=0,0,16,0", "CAMERATARGET=-24,9,33,7");
       },
       "data/scene5.dat", "the camera is placed on its target (-24, 9, 33)", false, 1, 0},
      {"a camera on its target where the program moves the camera from the first frame on",
       [](const ContentCopy& c) {
         // Here the program sets the camera itself from the first frame, so where the file puts it
         // is never seen and nothing is to be reported.
         c.replaceLine("data/scene4.dat", "CAMERATARGET=0,0,0,0", "CAMERATARGET=0,0,18,0");
         return 0;
       },
       "data/scene4.dat", "", false, 0, 0},
      {"fog in the scene of segment 1",
       [](const ContentCopy& c) { return c.replaceLine("data/scene4.dat", "FOG=OFF", "FOG=ON"); },
       "data/scene4.dat", "FOG=ON in the scene of segment 1", false, 1, 0},
      {"fog elsewhere is the author's choice",
       [](const ContentCopy& c) {
         // The same change as above in another scene: the error is tied to segment 1's scene, not
         // to fog as such.
         c.replaceLine("data/scene.dat", "FOG=OFF", "FOG=ON");
         return 0;
       },
       "data/scene.dat", "", false, 0, 0},
      {"a vertex coordinate of 1e30",
       [=](const ContentCopy& c) {
         c.write("data/well_floor.3ds", meshFile(object({{0, 0, 0}, {1e30f, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})));
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: object 1 has a coordinate of 1e+30", false, 1, 0},
      {"no face with an area",
       [=](const ContentCopy& c) {
         // All three points lie on one line, so both faces have no area and nothing of the object
         // can be seen.
         c.write("data/well_floor.3ds",
                 meshFile(object({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}, {2, 1, 0}})));
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: object 1: none of its 2 faces have an area", false, 1, 0},
      {"half the faces with no area",
       [=](const ContentCopy& c) {
         // Faces (0, 1, 2) and (2, 1, 0) lie on one line, the two with vertex 3 do not. Two of
         // four is enough for a warning.
         c.write("data/well_floor.3ds", meshFile(object({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}},
                                                        {{0, 1, 2}, {0, 1, 3}, {2, 1, 0}, {3, 1, 0}})));
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: object 1: 2 of its 4 faces have no area", true, 0, 1},
      {"a few faces with no area are a modelling choice",
       [=](const ContentCopy& c) {
         // One face of three is flat, and this stays clean. Together with the entry above it
         // places the limit above a third and no higher than a half.
         c.write("data/well_floor.3ds", meshFile(object({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}},
                                                        {{0, 1, 2}, {0, 1, 3}, {3, 1, 0}})));
         return 0;
       },
       "data/scene.dat", "", false, 0, 0},
      // Bytes after the last chunk: the reader passes over them, the
      // picture is the same; at most they are ignored, never "cut short".
      {"zero bytes after the last chunk",
       [=](const ContentCopy& c) {
         c.write("data/well_floor.3ds",
                 meshFile(object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})) + std::string(10, '\0'));
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: the 10 bytes after its last chunk are ignored", true, 0, 1},
      {"junk claiming a huge chunk after the last chunk",
       [=](const ContentCopy& c) {
         // 2 + 4 + 4 = 10 bytes that look like a chunk with an unknown id and an enormous length.
         // They lie outside the main chunk and must not be taken for a file cut short.
         c.write("data/well_floor.3ds", meshFile(object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})) +
                                            le16(0x9999) + le32(0x7FFFFFFF) + "junk");
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: the 10 bytes after its last chunk are ignored", true, 0, 1},
      {"an object block after the main chunk is read, and walked",
       [=](const ContentCopy& c) {
         // The counterpart of the junk above: 4000 is an object block, which the reader does take
         // up even here, so its impossible length is an error.
         c.write("data/well_floor.3ds", meshFile(object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})) +
                                            chunkHeader3ds(0x4000, 0x7FFFFFFF) + "o");
         return floorLine(c);
       },
       "data/scene.dat", "data/well_floor.3ds: cut short", false, 1, 0},
  };
  expectFaults(faults);
}

// All the changes go into one copy and the program runs once at the end, so a failure is told
// apart only by the output it prints. The edits by whole line have to come before the line ends
// are changed.
TEST(ContentCheck, HarmlessVariationsStayClean) {
  const ContentCopy copy("variations");
  // One bitmap for each depth the reader takes: 1, 4, 8, 16, 24 and 32 bits a pixel.
  const struct {
    const char* file;
    testbmp::Form form;
  } bitmaps[] = {{"textures/gold.bmp", {1, false, false}},  {"textures/ice.bmp", {4, true, false}},
                 {"textures/panels.bmp", {8, false, true}}, {"textures/lantern.bmp", {16, false, false}},
                 {"textures/fade.bmp", {24, true, false}},  {"textures/closing.bmp", {32, false, true}}};
  for (const auto& b : bitmaps) {
    // White with a single black pixel: two colours are all that a 1-bit bitmap can hold, so the
    // same picture serves every depth. 16 and 8 are powers of two and cause no warning.
    std::vector<testbmp::Rgb> pixels(16 * 8, testbmp::Rgb{255, 255, 255});
    pixels[3] = testbmp::Rgb{0, 0, 0};
    const std::vector<uint8_t> bytes = testbmp::encode(pixels, 16, 8, b.form);
    copy.write(b.file, std::string(bytes.begin(), bytes.end()));
  }
  copy.replaceLine("data/scene.dat", "SCALEVALUE=2", "SCALEVALUE= 2 ");
  copy.replaceLine("data/scene2.dat", "TEXTUREID=14", "TEXTUREID=14 ");
  // Puts a CR before every line end, or before every second one starting with the first. The
  // switch flips only in the second case, as the first condition already settles the other.
  auto crlf = [](const std::string& text, bool everyLine) {
    std::string out;
    bool odd = false;
    for (char c : text) {
      if (c == '\n' && (everyLine || (odd = !odd))) out += '\r';
      out += c;
    }
    return out;
  };
  // From here on replaceLine would not find its lines in this file, as each now ends in CR LF.
  copy.write("texture.dat", crlf(copy.read("texture.dat"), true));
  copy.write("data/scene.dat", crlf(copy.read("data/scene.dat"), true));
  copy.write("data/scene3.dat", crlf(copy.read("data/scene3.dat"), false));  // mixed
  copy.write("data/scene5.dat", copy.read("data/scene5.dat") + "EOF\nEOF\n");
  // The texture list under its name in capitals: the library finds it as
  // Windows would, and so does the check.
  const std::string list = copy.read("texture.dat");
  // The list was read just above, since after this it is gone from the copy. On a file system that
  // tells capitals apart, only the name in capitals is left.
  copy.remove("texture.dat");
  copy.write("TEXTURE.DAT", list);
  const CheckRun run = contentcheck(copy.quotedRoot());
  expectClean(run);
}

// Without DIR: the current folder when it holds a texture.dat, else the
// program's; the summary names the folder read.
TEST(ContentCheck, WithoutAFolderTheAuthorsOwnIsChecked) {
  const ContentCopy copy("own");
  // Removing a scene makes this copy differ from the program's own content: had the wrong folder
  // been checked, the run would be clean.
  copy.remove("data/scene7.dat");
  const CheckRun own = contentcheck("", copy.root.string());
  EXPECT_EQ(own.exitCode, 1) << own.out;
  EXPECT_NE(own.out.find("data/scene7.dat: missing"), std::string::npos) << own.out;
  EXPECT_EQ(own.lines().back().rfind(summary(1, 0) + " in " + fs::canonical(copy.root).string() + " (", 0),
            0u)
      << own.out;

  // A folder without a texture.dat, so the program has to fall back on its own. The path is stable
  // and may exist already, which create_directories accepts.
  const std::string elsewhere = tempDirectory() + "/no-content-here";
  fs::create_directories(elsewhere);
  const CheckRun program = contentcheck("", elsewhere);
  EXPECT_EQ(program.exitCode, 0) << program.out;
  EXPECT_EQ(
      program.lines().back().rfind(summary(0, 0) + " in " + fs::canonical(binDirectory()).string() + " (", 0),
      0u)
      << program.out;
}

TEST(ContentCheck, ArgumentsAndExitCodes) {
  const std::string empty = tempDirectory() + "/empty";
  fs::create_directories(empty);
  const struct {
    std::string args;
    int exitCode;
    const char* errHas;  // standard error holds this
  } cases[] = {
      {quote(tempDirectory() + "/no/such/folder"), 2, "no folder"},
      {quote(empty) + " " + quote(empty), 2, "too many arguments"},
      {"--fast " + quote(empty), 2, "unknown option --fast"},
      {quote(writeTempFile("plain.txt", "x")), 2, "no folder"},  // a file, not a folder
  };
  // Wrong use gives exit code 2, apart from the 1 for faulty content. The reason and the usage go
  // to standard error and standard output stays empty, so a script reading the results gets none.
  for (const auto& c : cases) {
    const CheckRun run = contentcheck(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("usage: contentcheck [DIR]"), std::string::npos) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
  }
  // Help that was asked for is no error: the same usage text goes to standard output, with exit
  // code 0.
  const CheckRun help = contentcheck("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: contentcheck [DIR]", 0), 0u);

  // An empty folder: no texture list, no scene files, no music. Every
  // scene file is listed, and the scenes the timeline moves are short.
  const CheckRun none = contentcheck(quote(empty));
  EXPECT_EQ(none.exitCode, 1);
  // A line end is put before both the output and the text sought, so a match has to begin a line,
  // and the very first line can match too.
  for (const char* expected :
       {"texture.dat: missing", "data/scene.dat: missing", "data/scene8.dat: missing",
        "data/scene4.dat: segment 1 moves meshes 0 to 1 and magnets 0 to 0", "data/matrix2.voc: missing"})
    EXPECT_NE(("\n" + none.out).find(std::string("\n") + expected), std::string::npos) << expected << "\n"
                                                                                       << none.out;
  // The texture list, seven scene files and the music make nine. The other four are scenes too
  // short for the timeline, the one of scene4.dat among them.
  EXPECT_NE(none.lines().back().find(summary(13, 0)), std::string::npos) << none.out;
}

// The example scene file of the authoring guide, between its marked
// fences, passes the check in place of the title scene.
TEST(ContentCheck, TheGuidesExampleSceneFilePasses) {
  // Must be set in the environment, as the guide lies in the source tree and not beside the
  // program.
  const char* source = std::getenv("TALV_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string guide = readFileBytes(std::string(source) + "/docs/authoring.md");
  // The marker and the opening fence have to stand in the guide exactly like this. The example is
  // cut from right after them up to the next closing fence.
  const std::string begin = "<!-- example scene file: data/scene4.dat -->\n```\n";
  const std::size_t start = guide.find(begin);
  ASSERT_NE(start, std::string::npos) << "the guide has no marked example";
  // Starts the search behind the opening fence, which would otherwise be found as the closing one.
  const std::size_t end = guide.find("```\n", start + begin.size());
  ASSERT_NE(end, std::string::npos);
  const std::string example = guide.substr(start + begin.size(), end - start - begin.size());
  EXPECT_NE(example.find("FILENAME="), std::string::npos);
  // The line end after EOF has to be part of the cut, as the text is written to the scene file
  // unchanged.
  EXPECT_EQ(example.substr(example.size() - 4), "EOF\n");

  const ContentCopy copy("example");
  copy.write("data/scene4.dat", example);
  const CheckRun run = contentcheck(copy.quotedRoot());
  expectClean(run);
}

// Called directly: a mesh file the 3DS reader refuses is caught rather than
// ending the process, and the box presenter, the process end, the working
// directory and the loader's entry count are as they were afterwards.
TEST(ContentCheck, LeavesTheProcessAsItFoundIt) {
  const ContentCopy copy("direct");
  copy.write("data/vortex_star.3ds", "not a mesh");
  // Records the boxes shown through the platform while it exists. The check has to set its own
  // presenter and then put this one back; both are tested below.
  platform::doubles::BoxRecorder boxes;
  // A value the loader would not leave by chance, so a check that merely reset the counter would
  // be noticed.
  scene::SceneLineCounter = 57;
  const fs::path before = fs::current_path();

  // Called inside this process, without the shell. If the refused mesh ended the process as it
  // does in the program, no test after this line would run.
  const checking::ContentReport report = checking::checkContent(copy.root.string());
  EXPECT_EQ(report.errors(), 1);
  ASSERT_FALSE(report.problems.empty());
  EXPECT_EQ(report.problems[0].path, "data/scene5.dat");
  // Compares with the line as found in the file, so the test still holds when the generated scene
  // changes its layout.
  EXPECT_EQ(report.problems[0].line, copy.lineHolding("data/scene5.dat", "vortex_star.3ds"));
  EXPECT_EQ(report.textureLines, copy.textureLines());
  ASSERT_EQ(report.scenes.size(), 7u);
  EXPECT_EQ(report.scenes[4].path, "data/scene5.dat");
  // A refused file still counts as one mesh, which keeps the indices of the meshes after it
  // unchanged.
  EXPECT_EQ(report.scenes[4].meshes, 1);  // the refused file's place kept

  // The check comes across problems for which the program shows a box, but none may reach the
  // presenter that was set before.
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(scene::SceneLineCounter, 57);
  EXPECT_EQ(fs::current_path(), before);
  // One box shown after the check must arrive at the recorder. Without this, the empty list above
  // could just as well mean that the recorder had been disconnected.
  platform::showMessageBox("after", "test", platform::MB_OK);
  EXPECT_EQ(boxes.boxes().size(), 1u);  // the recorder is the presenter again
  // The counter is shared by the whole process, so it goes back to 1 for the tests that run after
  // this one.
  scene::SceneLineCounter = 1;
}
