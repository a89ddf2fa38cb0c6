// scenes.cpp - the content of the seven scenes.
//
// Camera paths are those of the segment timeline (t in tenths of a second);
// the comments give the reach of each so the placements can be checked.
// Meshes turn about the world origin, so meshes the timeline spins are
// built around the origin, and a mesh's place is baked into its points.
#include "assets/scenes.h"

#include "assets/image.h"
#include "assets/shapes.h"
#include "assets/textures.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace assets {
namespace {

constexpr double Tau = 2.0 * std::numbers::pi;

// Turns a shape built around the y axis to lie around the z axis, facing
// a camera on the z axis (a proper rotation: faces keep their outside).
void standUp(Shape& shape) {
  for (Point3& p : shape.points) p = {p.x, p.z, -p.y};
}

// Turns a shape facing up (+y) to face a camera on the +z axis.
void faceCamera(Shape& shape) {
  for (Point3& p : shape.points) p = {p.x, -p.z, p.y};
}

// Turns every face round, so a closed shape is seen from inside (the
// reader's normals follow the faces).
void inside(Shape& shape) {
  for (Triangle& face : shape.faces) std::swap(face[1], face[2]);
}

SceneMesh mesh(const std::string& file, Shape shape, MaterialColour colour = {}) {
  return {file, std::move(shape), colour};
}

// ---- scene.dat: the well (segment 3) --------------------------------------
// Camera at y = 10 on an ellipse of 8 x 9 round the y axis, looking near the
// origin; particles fall inside a column of radius 1.5 from y = 12 to -10,
// with three large glows at (0, -10, 0). Everything stays below y = 4.5.
SceneContent sceneWell() {
  SceneContent s{"scene.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", false);
  f.four("CAMERAPOSITION", 0, 10, 9, 0);
  f.four("CAMERATARGET", 0, 0, 0, 0);

  // Opaque meshes go nearest first, so the software rasteriser's early
  // depth test skips what they hide. Three rings round the column, written
  // at half size and scaled back.
  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexGold);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.number("SCALEVALUE", 2.0);
  f.filename("well_rings.3ds");
  Shape rings;
  rings.name = "well_rings";
  const double heights[] = {-9.0, -4.5, 0.0}, radii[] = {4.2, 3.6, 3.0};
  for (int i = 0; i < 3; ++i) {
    Shape ring = torusShape("ring", radii[i] / 2.0, 0.35 / 2.0, 40, 8, 8.0, 1.0);
    translateShape(ring, 0.0, heights[i] / 2.0, 0.0);
    appendShape(rings, ring);
  }
  s.meshes.push_back(mesh("well_rings.3ds", rings, {230, 180, 90}));
  f.number("SCALEVALUE", 1.0);

  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexWellFloor);
  f.filename("well_floor.3ds");
  s.meshes.push_back(
      mesh("well_floor.3ds", discShape("well_floor", 0.0, 18.0, -11.0, 48, 8, 8.0, 1.0), {220, 215, 205}));

  // The well's wall of ice blocks, seen from inside; its top stays 7 below
  // and 7.5 beside the camera's circle.
  f.integer("TEXTUREID", TexIceWall);
  f.filename("well_wall.3ds");
  Shape wall = cylinderShape("well_wall", 16.5, -11.0, 3.0, 48, 4, 12.0, 3.0);
  inside(wall);
  s.meshes.push_back(mesh("well_wall.3ds", wall, {120, 170, 255}));

  // The glass tube the particles fall through: blended, and only its far
  // wall drawn (front faces culled) so it does not veil the column.
  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexGlowGrid);
  f.onOff("BLEND", true);
  f.onOff("CULLBACK", false);
  f.filename("well_tube.3ds");
  s.meshes.push_back(
      mesh("well_tube.3ds", cylinderShape("well_tube", 1.9, -11.0, 4.0, 32, 3, 4.0, 3.0), {120, 200, 255}));

  f.four("OMNI", 6, 14, 6, 1);
  f.four("OMNI", 0, -6, 0, 1);
  f.four("SPOT", 4.2, -9, 0, 1.2);
  f.four("SPOT", -3, -4.5, 2, 1);
  f.four("SPOT", 0, 0, -3, 0.8);
  return s;
}

// ---- scene2.dat: magnets (segment 6) --------------------------------------
// Camera at y = -10 anywhere within 10 of the y axis in x and z, looking
// near the origin; two magnets of strength 5 wander within 6 of the origin.
// Meshes 1 and 2 spin about the origin, so they sit on it; deformed they
// reach at most 6.9 + 2.5 from it, short of the camera's 10.
SceneContent sceneMagnets() {
  SceneContent s{"scene2.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", false);
  f.four("CAMERAPOSITION", 0, -10, 10, 0);
  f.four("CAMERATARGET", 0, 0, 0, 0);

  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexPanels);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("gate_ring.3ds");
  Shape gate = torusShape("gate_ring", 15.0, 1.3, 64, 10, 16.0, 1.0);
  translateShape(gate, 0.0, 5.0, 0.0);
  s.meshes.push_back(mesh("gate_ring.3ds", gate, {140, 150, 170}));

  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexGold);
  f.onOff("MAGNETIC", true);
  f.filename("magnet_sphere.3ds");
  s.meshes.push_back(
      mesh("magnet_sphere.3ds", sphereShape("magnet_sphere", 3.4, 36, 24, 4.0, 2.0), {230, 180, 90}));

  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexIceMap);
  f.filename("magnet_torus.3ds");
  s.meshes.push_back(
      mesh("magnet_torus.3ds", torusShape("magnet_torus", 5.8, 1.1, 72, 12, 8.0, 1.0), {220, 215, 205}));

  // Stars all round, drawn last: blending turns the depth test off.
  f.onOff("MAGNETIC", false);
  f.shading("FLARE");
  f.integer("TEXTUREID", TexStar);
  f.onOff("CULLFACE", false);
  f.onOff("BLEND", true);
  f.filename("magnet_stars.3ds");
  s.meshes.push_back(
      mesh("magnet_stars.3ds", domeCloud("magnet_stars", 260, 34.0, -34.0, 4321u), {255, 255, 255}));

  f.four("ADDMAGNET", 0, 4, 0, 5);
  f.four("ADDMAGNET", 0, -3, 5, 5);
  f.four("OMNI", 0, -14, 4, 1);
  f.four("OMNI", 10, 12, -6, 1);
  for (int i = 0; i < 4; ++i) {
    const double a = Tau * (i + 0.5) / 4.0;
    f.four("SPOT", 15.0 * std::cos(a), 3.4, 15.0 * std::sin(a), 1.4);
  }
  return s;
}

// ---- scene3.dat: the valley (segments 2 and 8) ----------------------------
// Camera at y = 8 .. 12 within 15 x 18 of the y axis, looking at points
// within 4 x 6 of the origin on the ground; particles hang over +-20 from
// y = 1 to 21. The valley floor stays below y = 3 where the camera passes.
SceneContent sceneValley() {
  SceneContent s{"scene3.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", true);
  f.number("FOGVALUE", 35);
  // Where the segment's camera path starts (t = 260): its first frame
  // shows the file's camera.
  f.four("CAMERAPOSITION", -13.24, 12, -17.97, 0);
  f.four("CAMERATARGET", 3.99, 0, 2.81, 0);

  // Opaque meshes nearest first (the knot, the lake, the land), so the
  // software rasteriser's early depth test skips what they hide.
  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexIceMap);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("valley_knot.3ds");
  Shape knot = torusKnotShape("valley_knot", 2, 3, 2.8, 1.1, 0.65, 96, 10, 6.0, 1.0);
  translateShape(knot, 0.0, 2.8, 0.0);
  s.meshes.push_back(mesh("valley_knot.3ds", knot, {200, 210, 230}));

  // The frozen lake round the knot: a mirror of the night sky, so its
  // sparkle moves as the camera does. A flat polygon of broad triangles
  // (a round disc's thin spokes cost the rasteriser more for less).
  f.filename("valley_lake.3ds");
  s.meshes.push_back(
      mesh("valley_lake.3ds", flatDiscShape("valley_lake", 9.5, -1.7, 24, 2), {150, 200, 255}));

  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexSnow);
  f.filename("valley.3ds");
  // A bowl of snow: flat round the frozen lake, rising to the rim in drifts.
  // The texture draws the wind ridges; the geometry only the bowl and its
  // drifts, which 16 cells a side carry as well as 32 did, with a quarter of the
  // triangles.
  const auto height = [](double x, double z) {
    const double r = std::hypot(x, z);
    const double bumps = tiledFractal(x / 60.0 * 8.0 + 8.0, z / 60.0 * 8.0 + 8.0, 8, 4, 5u);
    return -2.5 + 5.5 * smoothstep(10.0, 30.0, r) + 1.2 * bumps * smoothstep(7.0, 12.0, r);
  };
  s.meshes.push_back(mesh("valley.3ds", terrainShape("valley", 30.0, 16, height, 6.0), {180, 185, 200}));

  // A ring of lanterns round the knot.
  f.shading("FLARE");
  f.integer("TEXTUREID", TexLantern);
  f.onOff("CULLFACE", false);
  f.onOff("BLEND", true);
  f.filename("valley_lanterns.3ds");
  Shape lanterns;
  lanterns.name = "valley_lanterns";
  for (int i = 0; i < 24; ++i) {
    const double a = Tau * i / 24.0;
    lanterns.points.push_back(
        {float(6.5 * std::cos(a)), float(1.0 + 0.4 * std::sin(3.0 * a)), float(6.5 * std::sin(a))});
  }
  s.meshes.push_back(mesh("valley_lanterns.3ds", lanterns, {255, 240, 220}));

  f.four("OMNI", 20, 30, 10, 0);  // a sun far away: w = 0 makes it directional
  f.four("OMNI", -10, 20, -15, 0);
  f.four("OMNI", 0, 12, 0, 1);
  f.four("SPOT", -6, 2.5, -4, 1.2);
  f.four("SPOT", 6, 2.5, 4, 1.2);
  f.four("SPOT", 0, 6.5, 0, 0.9);
  return s;
}

// ---- scene4.dat: the title (segment 1) ------------------------------------
// Camera at (0, 0, 18) looking at the origin; mesh 0 and mesh 1 spin about
// z; magnet 0 roams +-10 in x and y, +-6 in z with strength 4 .. 8. The fog
// end is still 1 here, so this scene has no fog. Mesh 1 is the sky behind
// the knot: a round backdrop, so its turn never shows an edge.
SceneContent sceneTitle() {
  SceneContent s{"scene4.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", false);
  f.four("CAMERAPOSITION", 0, 0, 18, 0);
  f.four("CAMERATARGET", 0, 0, 0, 0);

  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexIceMap);
  f.onOff("MAGNETIC", true);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("title_knot.3ds");
  Shape knot = torusKnotShape("title_knot", 2, 3, 4.2, 1.6, 1.0, 144, 10, 8.0, 1.0);
  standUp(knot);
  s.meshes.push_back(mesh("title_knot.3ds", knot, {200, 210, 230}));

  // Mesh 1 turns slowly about z: the night sky behind the knot, 38 behind
  // the camera, where the view's corners reach 40.4 from its centre, so a
  // polygon round a circle of 42 fills the view at every angle. Flat
  // mapped, its triangles are few and broad: long thin ones (a round disc's
  // spokes) cost the rasteriser most for the pixels they fill.
  f.onOff("MAGNETIC", false);
  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexSkyDisc);
  f.filename("title_sky.3ds");
  Shape sky = flatDiscShape("title_sky", 42.0, 0.0, 8, 2);
  faceCamera(sky);
  translateShape(sky, 0.0, 0.0, -20.0);
  s.meshes.push_back(mesh("title_sky.3ds", sky, {40, 60, 140}));

  f.onOff("CULLFACE", false);
  f.shading("FLARE");
  f.integer("TEXTUREID", TexDot);
  f.onOff("BLEND", true);
  f.filename("title_spiral.3ds");
  Shape spiral = spiralCloud("title_spiral", 110, 3, 7.0, 12.5, 1.5, 1234u);
  translateShape(spiral, 0.0, 0.0, -2.0);
  s.meshes.push_back(mesh("title_spiral.3ds", spiral, {255, 240, 220}));

  f.four("ADDMAGNET", 0, 0, 6, 6);
  f.four("OMNI", 8, 10, 20, 1);
  f.four("SPOT", -10, 7, -3, 1.6);
  f.four("SPOT", 10, -7, -3, 1.6);
  return s;
}

// ---- scene5.dat: the vortex (segment 4) -----------------------------------
// Mesh 0 flies within x +-10, y +-6, z 8 .. 24 and the camera follows it
// from a fixed place; the mesh also turns about the world origin by a tenth
// of a degree per axis each frame, so the camera stands well back (23 to 60
// units from it) where that swing stays in view at 60 and 144 frames a
// second. No fog: the fog end is 35 and the mesh is farther. The scene
// draws over the background card, so it has no backdrop of its own.
SceneContent sceneVortex() {
  SceneContent s{"scene5.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", false);
  f.four("CAMERAPOSITION", -24, 9, 33, 0);
  f.four("CAMERATARGET", 0, 0, 16, 0);

  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexGold);
  f.onOff("VORTEX", true);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("vortex_star.3ds");
  Shape star = sphereShape("vortex_star", 2.4, 24, 14, 2.0, 1.0);
  constexpr int Spikes = 14;
  for (int i = 0; i < Spikes; ++i) {
    // Directions spread evenly over the sphere (a golden-angle spiral).
    const double y = 1.0 - 2.0 * (i + 0.5) / Spikes;
    const double r = std::sqrt(1.0 - y * y);
    const double around = i * std::numbers::pi * (3.0 - std::sqrt(5.0));
    appendShape(star,
                spikeShape("spike", {r * std::cos(around), y, r * std::sin(around)}, 2.0, 6.5, 0.75, 13, 8));
  }
  s.meshes.push_back(mesh("vortex_star.3ds", star, {230, 180, 90}));

  f.onOff("VORTEX", false);
  f.four("OMNI", -30, 20, 40, 0);
  f.four("OMNI", 20, -10, 10, 1);
  f.four("SPOT", 12, 7, 12, 1.5);
  f.four("SPOT", -10, -6, 22, 1.5);
  return s;
}

// ---- scene7.dat: the cavern (segment 5) -----------------------------------
// Camera within x +-10, y +-2, z +-8 of the origin, looking anywhere within
// 12 x 8 x 14; green particles fill +-40 x +-10 x +-40. The cavern has no
// fog: black fog from -10 to 35 left it near black, and the grid's lines
// running to the wall give it its depth. It is close round the camera's
// box: a knot loops round it at 14.3 to 18.7 from the y axis (the camera,
// at most 12.8 from it, keeps 1.5 clear), a glowing grid floor and ceiling
// 4.5 below and above, and a wall of ice at 19.5.
SceneContent sceneCavern() {
  SceneContent s{"scene7.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", false);
  f.four("CAMERAPOSITION", 0, 0, 8, 0);
  f.four("CAMERATARGET", 0, 0, -10, 0);

  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexIceMap);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("cavern_knot.3ds");
  s.meshes.push_back(mesh("cavern_knot.3ds",
                          torusKnotShape("cavern_knot", 2, 3, 16.5, 1.2, 1.0, 160, 9, 40.0, 1.0),
                          {200, 210, 230}));

  // Floor and ceiling: a glowing grid in deep ice, opaque, seen from the
  // cavern between them.
  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexIceGrid);
  f.filename("cavern_grid.3ds");
  const auto flat = [](double, double) { return 0.0; };
  Shape grid = terrainShape("cavern_grid", 20.0, 10, flat, 6.0);
  translateShape(grid, 0.0, -4.5, 0.0);
  Shape ceiling = terrainShape("ceiling", 20.0, 10, flat, 6.0);
  for (Point3& p : ceiling.points) p.y = 4.5f;
  inside(ceiling);  // faces down
  appendShape(grid, ceiling);
  s.meshes.push_back(mesh("cavern_grid.3ds", grid, {120, 200, 255}));

  // Walls of ice blocks round it all, seen from inside.
  f.integer("TEXTUREID", TexIceWall);
  f.filename("cavern_wall.3ds");
  Shape wall = cylinderShape("cavern_wall", 19.5, -4.5, 4.5, 40, 2, 16.0, 1.0);
  inside(wall);
  s.meshes.push_back(mesh("cavern_wall.3ds", wall, {120, 170, 255}));

  f.four("OMNI", 0, 0, 0, 1);
  f.four("OMNI", 0, 1, 0, 0);
  f.four("OMNI", 0, -1, 0, 0);
  f.four("OMNI", 1, 0, 0.5, 0);
  // Lanterns hung in the cavern: their glows are the brightest points. GL
  // has eight lights: four omni lights and four spots use them all.
  f.four("SPOT", 11, 0, 0, 2.0);
  f.four("SPOT", -6, 2.5, 10, 2.0);
  f.four("SPOT", -6, -2.5, -10, 2.0);
  f.four("SPOT", 7, -2.5, -9, 1.6);
  return s;
}

// ---- scene8.dat: the rising armillary (segment 7) ------------------------
// Camera at y = 2 within 10 x 8 of the y axis, looking up at mesh 1, which
// rises and sinks on the y axis between 20 and 40 and turns about it. Its
// belts are bands of spheres of radius n / 2 + 0.25, so each lies in one
// vortex ring and the vortex tilts each belt whole, the outer ones later.
// Ice columns stand 22 from the axis and stars arch above; the fog reaches
// 75 here, and the frame card adds the aurora over the top of the view.
SceneContent sceneSpire() {
  SceneContent s{"scene8.dat", {}, {}};
  SceneFile& f = s.text;
  f.onOff("LIGHTS", true);
  f.onOff("FOG", true);
  f.number("FOGVALUE", 75);
  f.four("CAMERAPOSITION", 0, 2, 8, 0);
  f.four("CAMERATARGET", 0, 30, 0, 0);

  f.shading("TEXTUREMAPPING");
  f.integer("TEXTUREID", TexIce);
  f.onOff("CULLFACE", true);
  f.onOff("CULLBACK", true);
  f.filename("spire_pillars.3ds");
  Shape pillars;
  pillars.name = "spire_pillars";
  for (int i = 0; i < 8; ++i) {
    const double a = Tau * i / 8.0;
    Shape pillar = cylinderShape("pillar", 1.8, -3.0, 50.0, 10, 2, 1.0, 6.0);
    translateShape(pillar, 22.0 * std::cos(a), 0.0, 22.0 * std::sin(a));
    appendShape(pillars, pillar);
  }
  s.meshes.push_back(mesh("spire_pillars.3ds", pillars, {220, 215, 205}));

  // An armillary of ice belts: each a band of a sphere, so all its points
  // lie in one vortex ring and the vortex tilts each belt whole, the outer
  // ones later.
  // Drawn from both sides: from below the camera sees into the belts.
  f.shading("ENVMAPPING");
  f.integer("TEXTUREID", TexIceMap);
  f.onOff("VORTEX", true);
  f.onOff("CULLFACE", false);
  f.filename("gyroscope.3ds");
  Shape gyro = sphereShape("gyroscope", 1.2, 16, 10, 1.0, 1.0);
  for (int n = 4; n <= 24; n += 4) {
    const double r = n / 2.0 + 0.25, band = 0.28;  // half-height of a belt, radians of latitude
    const Surface belt = [r, band](double u, double t) {
      const double around = Tau * u, latitude = band * (2.0 * t - 1.0);
      return Vec3{r * std::cos(latitude) * std::cos(around), r * std::sin(latitude),
                  r * std::cos(latitude) * std::sin(around)};
    };
    appendShape(gyro, gridShape("belt", belt, 48, 2, 8.0, 1.0, true));
  }
  s.meshes.push_back(mesh("gyroscope.3ds", gyro, {200, 210, 230}));

  f.onOff("VORTEX", false);
  f.shading("FLARE");
  f.integer("TEXTUREID", TexStar);
  f.onOff("CULLFACE", false);
  f.onOff("BLEND", true);
  f.filename("spire_stars.3ds");
  s.meshes.push_back(
      mesh("spire_stars.3ds", domeCloud("spire_stars", 300, 42.0, 8.0, 777u), {255, 255, 255}));

  f.four("OMNI", 0, 0, 0, 1);
  f.four("OMNI", 0, 60, 0, 1);
  f.four("OMNI", 0, -1, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const double a = Tau * (i * 2 + 0.0) / 8.0;
    f.four("SPOT", 24.0 * std::cos(a), 51.0, 24.0 * std::sin(a), 2.0);
  }
  return s;
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::vector<SceneContent> buildScenes() {
  std::vector<SceneContent> scenes;
  scenes.push_back(sceneWell());
  scenes.push_back(sceneMagnets());
  scenes.push_back(sceneValley());
  scenes.push_back(sceneTitle());
  scenes.push_back(sceneVortex());
  scenes.push_back(sceneCavern());
  scenes.push_back(sceneSpire());
  return scenes;
}

bool writeScenes(const std::string& outDir, std::string& error) {
  for (const SceneContent& scene : buildScenes()) {
    for (const SceneMesh& m : scene.meshes) {
      if (!write3ds(outDir + "/data/" + m.file, m.shape, m.colour, error)) return false;
    }
    if (!writeText(outDir + "/data/" + scene.file, scene.text.text(), error)) return false;
  }
  return true;
}

}  // namespace assets
