// The scene file loader: keywords and values, pending settings and the k-th
// mesh rule, scratch values, the warning and its running line number, the
// process-wide entry limit, text limits and the fog end.
#include "scene/loader.h"

#include "platform/doubles/doubles.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scene/scene.h"
#include "support/capabilities.h"
#include "support/fixture_writers.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <climits>
#include <limits>

namespace {

using namespace testsupport;
using platform::doubles::BoxRecorder;
using scene::Scene;

// A 3DS file with `count` objects, each one vertex at (1, 2, 3).
std::string meshFile(const std::string& name, int count) {
  Bytes objects;
  for (int i = 0; i < count; ++i)
    objects += objectBlock3ds("Obj" + std::to_string(i), triMesh3ds(vertexList3ds({{1, 2, 3}})));
  return writeTempFile(name, file3ds(chunk3ds(0x3D3D, objects)));
}

struct Loaded {
  std::vector<platform::doubles::RecordedBox> boxes;
  display::Failure failure;  // what ends the show, as the load gave it back
};

// Loads text as a scene file into s with a fresh line counter unless told,
// its boxes shown as the program shows them.
Loaded load(Scene& s, const std::string& text, bool resetCounter = true) {
  if (resetCounter) scene::SceneLineCounter = 1;
  BoxRecorder recorder;
  display::FailureLog shown;
  display::Failure failure = s.load(writeTempFile("scene.dat", text).c_str(), shown);
  return {recorder.boxes(), std::move(failure)};
}

const char* const Warning = "no valid attrib found (line %d)";

std::string warningAt(int line) {
  char text[64];
  std::snprintf(text, sizeof text, Warning, line);
  return text;
}

TEST(SceneLoader, FullFileAppliesEveryKeyword) {
  const std::string a = meshFile("one.3ds", 1);
  Scene s;
  const Loaded r = load(s,
                        "LIGHTS=ON\nFOG=ON\nOMNI=1,2,3,1\nSPOT=5,6,7,0.5\nADDMAGNET=0,1,0,-2\n"
                        "CAMERAPOSITION=0,5,-20,9\nCAMERATARGET=1,2,3,4\nSCALEVALUE=0.5\n"
                        "SHADING=ENVMAPPING\nTEXTUREID=7\nVORTEX=ON\nCULLFACE=ON\nCULLBACK=OFF\n"
                        "MAGNETIC=ON\nBLEND=ON\nFLARE\nFILENAME=" +
                            a + "\nEOF");
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(s.lightingEnabled);
  EXPECT_TRUE(s.fogEnabled);
  ASSERT_EQ(s.omniLightCount, 1);
  ASSERT_EQ(s.spotLightCount, 1);
  EXPECT_EQ(s.spotLights[0].glLight, 1);
  EXPECT_EQ(s.spotLights[0].position.w, 0.5f);
  ASSERT_EQ(s.magnetCount, 1);
  EXPECT_EQ(s.magnets[0].w, -2.0f);
  EXPECT_EQ(s.camera.position.z, -20.0f);
  EXPECT_EQ(s.camera.position.w, 9.0f);
  EXPECT_EQ(s.camera.target.x, 1.0f);
  EXPECT_EQ(s.camera.target.z, 3.0f);
  EXPECT_EQ(s.camera.target.w, 0.0f);  // read, but 0 is stored
  ASSERT_EQ(s.meshCount, 1);
  const geometry::Mesh& m = s.meshes[0];
  EXPECT_EQ(m.vertices[0].position.y, 1.0f);  // scale 0.5
  EXPECT_EQ(m.mappingMode, geometry::EnvironmentMapping);
  EXPECT_EQ(m.textureId, 7);
  EXPECT_TRUE(m.vortex && m.cullFace && m.magnetic && m.blend && m.visible);
  EXPECT_FALSE(m.cullBack);
  EXPECT_EQ(scene::SceneLineCounter, 18);  // 17 entries, EOF not counted
}

TEST(SceneLoader, PendingSettingsStartAtTheirDefaultsAndPersist) {
  const std::string a = meshFile("a.3ds", 1), b = meshFile("b.3ds", 1);
  Scene s;
  load(s, "FILENAME=" + a + "\nSCALEVALUE=2\nBLEND=ON\nFILENAME=" + b + "\nFILENAME=" + a + "\nEOF\n");
  ASSERT_EQ(s.meshCount, 3);
  const geometry::Mesh& first = s.meshes[0];
  // Loader defaults differ from a fresh mesh's: cull face off.
  EXPECT_FALSE(first.cullFace);
  EXPECT_TRUE(first.cullBack);
  EXPECT_FALSE(first.blend || first.vortex || first.magnetic);
  EXPECT_EQ(first.mappingMode, geometry::TextureMapping);
  EXPECT_EQ(first.textureId, 0);
  EXPECT_EQ(first.vertices[0].position.z, 3.0f);
  for (int i : {1, 2}) {
    EXPECT_TRUE(s.meshes[i].blend);
    EXPECT_FALSE(s.meshes[i].cullFace);
    EXPECT_EQ(s.meshes[i].vertices[0].position.z, 6.0f);  // scale 2 for both
  }
}

TEST(SceneLoader, FilenameConfiguresTheKthMeshOfTheScene) {
  const std::string three = meshFile("three.3ds", 3), one = meshFile("one.3ds", 1),
                    none = meshFile("none.3ds", 0);
  Scene s;
  load(s, "TEXTUREID=5\nFILENAME=" + three + "\nTEXTUREID=6\nBLEND=ON\nFILENAME=" + one + "\nEOF\n");
  ASSERT_EQ(s.meshCount, 4);
  EXPECT_EQ(s.meshes[0].textureId, 5);  // first object of three.3ds
  EXPECT_FALSE(s.meshes[0].cullFace);
  EXPECT_EQ(s.meshes[1].textureId, 6);  // second object of three.3ds, not one.3ds
  EXPECT_TRUE(s.meshes[1].blend);
  for (int i : {2, 3}) {  // beyond the FILENAME lines: a fresh mesh's values
    EXPECT_EQ(s.meshes[i].textureId, 0);
    EXPECT_TRUE(s.meshes[i].cullFace);
    EXPECT_FALSE(s.meshes[i].blend);
  }

  // A file that adds no object: its settings go nowhere, later lines count on.
  Scene t;
  load(t, "FILENAME=" + none + "\nTEXTUREID=3\nFILENAME=" + three + "\nEOF\n");
  ASSERT_EQ(t.meshCount, 3);
  EXPECT_EQ(t.meshes[0].textureId, 0);
  EXPECT_EQ(t.meshes[1].textureId, 3);
}

TEST(SceneLoader, BackslashesInFilenameValuesMapToSlashes) {
  meshFile("one.3ds", 1);
  std::string windows = tempDirectory() + "\\one.3ds";
  Scene s;
  const Loaded r = load(s, "TEXTUREID=4\nFILENAME=" + windows + "\r\nEOF\r\n");
  EXPECT_TRUE(r.boxes.empty());
  ASSERT_EQ(s.meshCount, 1);
  EXPECT_EQ(s.meshes[0].textureId, 4);
}

TEST(SceneLoader, FourNumberScratchCarriesOverMissingFields) {
  Scene s;
  load(s,
       "OMNI=1,2,3,1\nSPOT=5,6,7\nADDMAGNET=9\nCAMERAPOSITION=x\nCAMERATARGET=,,8,\n"
       "OMNI=1 ,2,3,4\nEOF\n");
  EXPECT_EQ(s.spotLights[0].position.x, 5.0f);
  EXPECT_EQ(s.spotLights[0].position.w, 1.0f);  // from the omni line
  EXPECT_EQ(s.magnets[0].x, 9.0f);
  EXPECT_EQ(s.magnets[0].y, 6.0f);
  EXPECT_EQ(s.magnets[0].w, 1.0f);
  EXPECT_EQ(s.camera.position.x, 9.0f);  // nothing parsed: all four carried
  EXPECT_EQ(s.camera.position.z, 7.0f);
  EXPECT_EQ(s.camera.target.x, 9.0f);  // the first field fails, so nothing parses
  EXPECT_EQ(s.camera.target.z, 7.0f);
  ASSERT_EQ(s.omniLightCount, 2);
  EXPECT_EQ(s.omniLights[1].position.x, 1.0f);  // a blank before the comma stops the parse
  EXPECT_EQ(s.omniLights[1].position.y, 6.0f);

  Scene fresh;  // every load starts from zeros
  load(fresh, "SPOT=,\nEOF\n");
  EXPECT_EQ(fresh.spotLights[0].position.x, 0.0f);
  EXPECT_EQ(fresh.spotLights[0].position.w, 0.0f);
}

TEST(SceneLoader, OnOffNumbersAndTextureIds) {
  struct Case {
    const char* text;
    bool lighting;
  } onOff[] = {{"LIGHTS=ON\n", true}, {"LIGHTS=OFF\n", false}, {"LIGHTS=on\n", false}, {"LIGHTS=xN\n", true},
               {"LIGHTS=N\n", false}, {"LIGHTS=\n", false},    {"LIGHTS=", false}};
  for (const Case& c : onOff) {
    Scene s;
    load(s, std::string(c.text) + "EOF\n");
    EXPECT_EQ(s.lightingEnabled, c.lighting) << c.text;
  }

  struct IdCase {
    const char* value;
    int32_t id;
  } ids[] = {{"12", 12}, {"  -3 trailing", -3}, {"250", 250}, {"junk", 8}, {"99999999999", INT32_MAX}};
  const std::string a = meshFile("one.3ds", 1);
  for (const IdCase& c : ids) {
    Scene s;
    load(s, std::string("TEXTUREID=8\nTEXTUREID=") + c.value + "\nSCALEVALUE=abc\nFILENAME=" + a + "\nEOF\n");
    EXPECT_EQ(s.meshes[0].textureId, c.id) << c.value;
    EXPECT_EQ(s.meshes[0].vertices[0].position.x, 1.0f);  // the scale kept 1.0
  }
}

TEST(SceneLoader, ShadingTakesTheCodeOfTheKeywordThatFollows) {
  const std::string a = meshFile("one.3ds", 1);
  struct Case {
    const char* value;
    int32_t mode;
  } cases[] = {{"FLARE", 3}, {"TEXTUREMAPPING", 1}, {"ENVMAPPING", 2}, {"LIGHTS", 102}};
  for (const Case& c : cases) {
    Scene s;
    load(s, std::string("SHADING=") + c.value + "\nFILENAME=" + a + "\nEOF\n");
    EXPECT_EQ(s.meshes[0].mappingMode, c.mode) << c.value;
  }

  // An unknown value: the warning, mode 0, the next line lost, loading goes on.
  Scene s;
  const Loaded r = load(s, "SHADING=GOURAUD\nLIGHTS=ON\nFOG=ON\nFILENAME=" + a + "\nEOF\n");
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, warningAt(1));
  EXPECT_FALSE(s.lightingEnabled);
  EXPECT_TRUE(s.fogEnabled);
  ASSERT_EQ(s.meshCount, 1);
  EXPECT_EQ(s.meshes[0].mappingMode, 0);
}

TEST(SceneLoader, WhatEndsLoading) {
  struct Case {
    const char* what;
    std::string text;
    bool warning;
    bool fogAfter;  // FOG=ON after the point in question was applied
  } cases[] = {
      {"EOF without a final LF", "LIGHTS=ON\nEOF", false, false},
      {"EOF stops reading", "LIGHTS=ON\nEOF\nFOG=ON\n", false, false},
      {"end of file without EOF", "LIGHTS=ON\nFOG=ON\n", true, true},
      {"a blank before '='", "LIGHTS=ON\nFOG =ON\nFOG=ON\nEOF\n", true, false},
      {"a blank line", "LIGHTS=ON\n\nFOG=ON\nEOF\n", true, false},
      {"lower case", "LIGHTS=ON\nfog=ON\nFOG=ON\nEOF\n", true, false},
      {"FLARE alone changes nothing", "LIGHTS=ON\nFLARE\nFOG=ON\nEOF\n", false, true},
      {"a keyword longer than the limit", "LIGHTS=ON\n" + std::string(120, 'F') + "=ON\nFOG=ON\n", true,
       false},
      {"EOF followed by more text on its line", "LIGHTS=ON\nEOF=x\nFOG=ON\n", false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    const Loaded r = load(s, c.text);
    EXPECT_TRUE(s.lightingEnabled) << c.what;
    EXPECT_EQ(s.fogEnabled, c.fogAfter) << c.what;
    ASSERT_EQ(r.boxes.size(), c.warning ? 1u : 0u) << c.what;
    if (!c.warning) continue;
    EXPECT_EQ(r.boxes[0].caption, "scenefile error");
    EXPECT_EQ(r.boxes[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
  }
}

TEST(SceneLoader, LongValuesAreCutAndTheirLinesConsumed) {
  const std::string a = meshFile("one.3ds", 1);
  Scene s;
  // 99 characters of the value are kept: the zeros, not the 7 after them.
  const Loaded r = load(s, "TEXTUREID=" + std::string(99, '0') + "7\nLIGHTS=" + std::string(200, 'O') +
                               "\nFOG=ON\nFILENAME=" + a + "\nEOF\n");
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_FALSE(s.lightingEnabled);
  EXPECT_TRUE(s.fogEnabled);
  EXPECT_EQ(s.meshes[0].textureId, 0);

  // A path beyond the limit is cut, so the cut path cannot be opened.
  Scene t;
  const Loaded cut = load(t, "FILENAME=" + a + std::string(100, 'x') + "\nEOF\n");
  EXPECT_EQ(cut.failure.kind, display::FailureKind::MeshFileUnreadable);
  EXPECT_TRUE(cut.failure.endsShow);
  ASSERT_EQ(cut.boxes.size(), 1u);
  EXPECT_EQ(cut.boxes[0].text, "cannot open 3ds-file");
}

TEST(SceneLoader, WarningLineNumbersRunOverAllFiles) {
  Scene first, second;
  const Loaded r1 = load(first, "LIGHTS=ON\nFOG=ON\n");
  ASSERT_EQ(r1.boxes.size(), 1u);
  EXPECT_EQ(r1.boxes[0].text, warningAt(3));
  const Loaded r2 = load(second, "FOG=ON\nBAD=1\n", false);
  ASSERT_EQ(r2.boxes.size(), 1u);
  EXPECT_EQ(r2.boxes[0].text, warningAt(4));

  scene::SceneErrorSwitch = false;  // silent, but loading still ends
  Scene third;
  const Loaded r3 = load(third, "BAD=1\nFOG=ON\n", false);
  scene::SceneErrorSwitch = true;
  EXPECT_TRUE(r3.boxes.empty());
  EXPECT_FALSE(third.fogEnabled);
}

TEST(SceneLoader, The256thEntryOfTheProcessEndsItsLoadOnce) {
  scene::SceneLineCounter = 254;
  Scene first, second, third;
  load(first, "LIGHTS=ON\nEOF\n", false);                      // entry 254
  load(second, "LIGHTS=ON\nVORTEX=ON\nFOG=ON\nEOF\n", false);  // 255, 256: FOG not read
  EXPECT_TRUE(second.lightingEnabled);
  EXPECT_FALSE(second.fogEnabled);
  EXPECT_EQ(scene::SceneLineCounter, 257);
  std::string many;
  for (int i = 0; i < 300; ++i) many += "OMNI=1,2,3,4\n";
  load(third, many + "EOF\n", false);  // later files are not limited
  EXPECT_EQ(third.omniLightCount, 300);
}

TEST(SceneLoader, MissingFileShowsItsBoxWhateverTheSwitch) {
  scene::SceneErrorSwitch = false;
  Scene s;
  s.addMagnet(1, 2, 3, 4);
  BoxRecorder recorder;
  display::FailureLog shown;
  EXPECT_FALSE(s.load((tempDirectory() + "/nothing.dat").c_str(), shown));
  EXPECT_FALSE(s.load(tempDirectory().c_str(), shown));  // a directory is no scene file
  scene::SceneErrorSwitch = true;
  ASSERT_EQ(recorder.boxes().size(), 2u);
  EXPECT_EQ(recorder.boxes()[0].text, "scenefile not found");
  EXPECT_EQ(recorder.boxes()[0].caption, "scenefile error");
  EXPECT_EQ(recorder.boxes()[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
  EXPECT_EQ(s.magnetCount, 1);
}

TEST(SceneLoader, FogValueNeedsACurrentContext) {
  TALV_SKIP_UNLESS(testsupport::SystemCanDraw, "draw: there is no GL context");
  testsupport::ensureGlContext();
  glFogf(GL_FOG_END, 7.0f);
  testsupport::releaseGlContext();
  ASSERT_FALSE(platform::glContextCurrent());
  Scene s;
  load(s, "FOGVALUE=42\nEOF\n");
  testsupport::ensureGlContext();
  float end = 0;
  glGetFloatv(GL_FOG_END, &end);
  EXPECT_EQ(end, 7.0f);
}

class SceneLoaderGl : public testsupport::GlTest {};

TEST_F(SceneLoaderGl, FogValueSetsTheFogEndOfTheCurrentContext) {
  glFogf(GL_FOG_END, 7.0f);
  Scene s;
  load(s, "FOGVALUE=-12.5\nFOGVALUE=junk\nEOF\n");
  float end = 0;
  glGetFloatv(GL_FOG_END, &end);
  EXPECT_EQ(end, -12.5f);  // a value that does not parse changes nothing
  EXPECT_FALSE(s.fogEnabled);
}

}  // namespace

// An observer (the content check's hook) is told each entry with the line its
// keyword starts on, also where an entry reaches into the next line; a
// FILENAME entry it turns down is not imported but still counts as a line.
TEST(SceneLoader, AnObserverSeesEveryEntryWithItsLine) {
  struct Seen {
    int32_t line, code;
    std::string keyword, value;
    bool cut;
  };
  struct Watch {
    std::vector<Seen> seen;
    std::string refuse;  // a FILENAME value to turn down
  } watch;
  watch.refuse = meshFile("refused.3ds", 1);
  const std::string taken = meshFile("taken.3ds", 1);
  const auto observe = [](const scene::SceneEntry& e, void* context) {
    Watch& w = *static_cast<Watch*>(context);
    w.seen.push_back({e.line, e.code, e.keyword, e.value, e.valueCut});
    return !(e.code == scene::KeywordFilename && w.refuse == e.value);
  };
  const scene::SceneLoadObserver previous =
      scene::setSceneLoadObserver({.entry = observe, .context = &watch});
  Scene s;
  const Loaded r =
      load(s, "FOG\nON\r\nSHADING=PHONG\nskipped line\nTEXTUREID=3\nFILENAME=" + watch.refuse +
                  "\nTEXTUREID=" + std::string(120, '4') + "\nFILENAME=" + taken + "\nBAD=1\nLIGHTS=ON\n");
  scene::setSceneLoadObserver(previous);

  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {1, scene::KeywordFog},         {3, scene::KeywordShading},   {5, scene::KeywordTextureId},
      {6, scene::KeywordFilename},    {7, scene::KeywordTextureId}, {8, scene::KeywordFilename},
      {9, scene::KeywordUnrecognised}};
  ASSERT_EQ(watch.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(watch.seen[i].line, expected[i].first) << i;
    EXPECT_EQ(watch.seen[i].code, expected[i].second) << i;
  }
  EXPECT_EQ(watch.seen[0].value, "ON");  // FOG without '=' takes the next line
  EXPECT_EQ(watch.seen[1].value, "PHONG");
  EXPECT_TRUE(watch.seen[4].cut);
  EXPECT_EQ(watch.seen[4].value.size(), std::size_t(scene::SceneTextLimit));
  EXPECT_EQ(watch.seen[6].keyword, "BAD");
  EXPECT_TRUE(s.fogEnabled);
  // The refused file added nothing, yet its line counted: the taken file's
  // mesh is mesh 0 while its line configures mesh 1, which does not exist,
  // so mesh 0 keeps its initial settings.
  ASSERT_EQ(s.meshes.size(), 1u);
  EXPECT_EQ(s.meshes[0].textureId, 0);
  EXPECT_EQ(s.meshes[0].mappingMode, geometry::TextureMapping);
  // The program's boxes are the same with an observer installed.
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0].text, warningAt(2));
  EXPECT_EQ(r.boxes[1].text, warningAt(7));
}

// Loaded with a failure log, every warning is a record placed in its file
// and on the line its keyword starts on, carrying the box the program shows;
// a quiet log shows nothing, a showing one shows the same boxes in order.
TEST(SceneLoader, WithALogWarningsAreRecordsWithFileLineAndBox) {
  using display::FailureKind;
  const std::string path =
      writeTempFile("warned.dat", "LIGHTS=ON\nSHADING=NOPE\nFOG=ON\nbad line\nOMNI=1,2,3,4\n");
  for (const bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "quiet");
    scene::SceneLineCounter = 1;
    BoxRecorder recorder;
    display::FailureLog log;
    log.show = show;
    Scene s;
    EXPECT_FALSE(s.load(path.c_str(), log));  // nothing that ends the show
    EXPECT_TRUE(s.lightingEnabled);
    EXPECT_FALSE(s.fogEnabled);      // the line after the bad SHADING value is lost
    EXPECT_EQ(s.omniLightCount, 0);  // the load ended at "bad line"
    struct Expected {
      int32_t line;
      std::string text;
    } expected[] = {{2, warningAt(2)}, {4, warningAt(3)}};
    ASSERT_EQ(log.failures.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      const display::Failure& failure = log.failures[i];
      EXPECT_EQ(failure.kind, FailureKind::SceneKeywordUnknown);
      EXPECT_EQ(failure.file, platform::mapPath(path.c_str()));  // as opened
      EXPECT_EQ(failure.line, expected[i].line);
      EXPECT_EQ(failure.text, expected[i].text);
      EXPECT_EQ(failure.caption, "scenefile error");
      EXPECT_EQ(failure.flags, platform::MB_OK | platform::MB_ICONWARNING);
      EXPECT_FALSE(failure.endsShow);
    }
    ASSERT_EQ(recorder.boxes().size(), show ? std::size(expected) : 0u);
    for (std::size_t i = 0; i < recorder.boxes().size(); ++i) {
      EXPECT_EQ(recorder.boxes()[i].text, expected[i].text);
      EXPECT_EQ(recorder.boxes()[i].caption, "scenefile error");
    }
  }
}

// A scene file that cannot be opened is a warning; a mesh file the reader
// refuses ends the load and is given back, where the program would end.
TEST(SceneLoader, WithALogAMissingFileWarnsAndARefusedMeshStopsTheLoadAsAValue) {
  using display::FailureKind;
  platform::doubles::ProcessEndTrap trap;
  BoxRecorder recorder;
  display::FailureLog log;
  log.show = false;

  Scene empty;
  const std::string nothing = tempDirectory() + "/nothing.dat";
  EXPECT_FALSE(empty.load(nothing.c_str(), log));
  ASSERT_EQ(log.failures.size(), 1u);
  EXPECT_EQ(log.failures[0].kind, FailureKind::SceneFileUnreadable);
  EXPECT_EQ(log.failures[0].file, platform::mapPath(nothing.c_str()));
  EXPECT_EQ(log.failures[0].line, 0);
  EXPECT_EQ(log.failures[0].text, "scenefile not found");

  log.failures.clear();
  scene::SceneLineCounter = 1;
  const std::string mesh = meshFile("kept.3ds", 1);
  const std::string missing = tempDirectory() + "/gone.3ds";
  Scene s;
  display::Failure failure;
  ASSERT_NO_THROW(
      failure = s.load(writeTempFile("refused.dat", "FILENAME=" + mesh + "\nLIGHTS=ON\nFILENAME=" + missing +
                                                        "\nFOG=ON\nEOF\n")
                           .c_str(),
                       log));
  EXPECT_EQ(failure.kind, FailureKind::MeshFileUnreadable);
  EXPECT_EQ(failure.file, platform::mapPath(missing.c_str()));
  EXPECT_EQ(failure.text, "cannot open 3ds-file");
  EXPECT_EQ(failure.caption, "multimedia error");
  EXPECT_TRUE(failure.endsShow);
  ASSERT_EQ(log.failures.size(), 1u);
  EXPECT_EQ(log.failures[0].kind, FailureKind::MeshFileUnreadable);
  EXPECT_TRUE(s.lightingEnabled);
  EXPECT_FALSE(s.fogEnabled);  // read no further
  EXPECT_EQ(s.meshCount, 1);
  EXPECT_EQ(scene::SceneLineCounter, 3);  // the refused entry is not counted, as in the program
  EXPECT_TRUE(recorder.boxes().empty());
}

// The observer is told how each value was converted: the fields stored, the
// numbers as the entry's action then uses them (four-number fields not
// stored keep the previous line's), and the text the conversion left, so a
// checker never converts a value again.
TEST(SceneLoader, AnObserverSeesHowEachValueWasConverted) {
  struct Case {
    std::string line;
    int fields;
    std::array<float, 4> numbers;  // [0] for one number
    int32_t integer;
    bool on;
    const char* left;  // nullptr: not every field was stored
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"SCALEVALUE=2.5x", 1, {2.5f, 0, 0, 0}, 0, false, "x"},
      {"SCALEVALUE= 2 ", 1, {2.0f, 0, 0, 0}, 0, false, " "},
      {"FOGVALUE=two", 0, {0, 0, 0, 0}, 0, false, nullptr},
      {"FOGVALUE=inf", 1, {inf, 0, 0, 0}, 0, false, ""},
      {"TEXTUREID=14.9", 1, {0, 0, 0, 0}, 14, false, ".9"},
      {"TEXTUREID=99999999999", 1, {0, 0, 0, 0}, INT32_MAX, false, ""},
      {"TEXTUREID=x1", 0, {0, 0, 0, 0}, 0, false, nullptr},
      {"LIGHTS=ON", 0, {0, 0, 0, 0}, 0, true, nullptr},
      {"LIGHTS=oN", 0, {0, 0, 0, 0}, 0, true, nullptr},
      {"BLEND=on", 0, {0, 0, 0, 0}, 0, false, nullptr},
      {"OMNI=1,2,3,4", 4, {1, 2, 3, 4}, 0, false, ""},
      {"OMNI=5,6,7,8,9", 4, {5, 6, 7, 8}, 0, false, ",9"},
      {"SPOT=9;1", 1, {9, 6, 7, 8}, 0, false, nullptr},  // the rest as the line before left them
      {"CAMERATARGET=", 0, {9, 6, 7, 8}, 0, false, nullptr},
  };
  struct Watch {
    std::vector<scene::SceneValueRead> reads;
    std::vector<std::string> lefts;
  } watch;
  const auto observe = [](const scene::SceneEntry& e, void* context) {
    Watch& w = *static_cast<Watch*>(context);
    if (e.code == scene::KeywordEof) return true;
    w.reads.push_back(e.read);
    w.lefts.push_back(e.read.left ? e.read.left : "(none)");
    return true;
  };
  std::string text;
  for (const Case& c : cases) text += c.line + "\n";
  const scene::SceneLoadObserver previous =
      scene::setSceneLoadObserver({.entry = observe, .context = &watch});
  Scene s;
  load(s, text + "EOF\n");
  scene::setSceneLoadObserver(previous);

  ASSERT_EQ(watch.reads.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const scene::SceneValueRead& read = watch.reads[i];
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read.fields, c.fields);
    EXPECT_EQ(read.integer, c.integer);
    EXPECT_EQ(read.on, c.on);
    EXPECT_EQ(watch.lefts[i], c.left ? c.left : "(none)");
    const int numbers = c.line.rfind("SCALE", 0) == 0 || c.line.rfind("FOG", 0) == 0 ? 1
                        : c.line.find(',') != std::string::npos || c.line.rfind("SPOT", 0) == 0 ||
                                c.line.rfind("CAMERA", 0) == 0
                            ? 4
                            : 0;
    for (int n = 0; n < numbers; ++n) EXPECT_EQ(read.numbers[n], c.numbers[std::size_t(n)]) << n;
  }
  // The actions took what the observer was told.
  EXPECT_TRUE(s.lightingEnabled);
  ASSERT_EQ(s.omniLights.size(), 2u);
  EXPECT_EQ(s.omniLights[1].position.w, 8.0f);
  ASSERT_EQ(s.spotLights.size(), 1u);
  EXPECT_EQ(s.spotLights[0].position.x, 9.0f);
  EXPECT_EQ(s.spotLights[0].position.y, 6.0f);
  EXPECT_EQ(s.camera.target.x, 9.0f);
  EXPECT_EQ(s.camera.target.w, 0.0f);  // read, 0 stored
}
