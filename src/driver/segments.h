// segments.h - the show's facts, each once: the eight segments (end mark,
// fog, which one fades the music, body, the scene it shows and what of it the
// body moves), the closing fade's formula and the show's length.
//
// The runner plays this table, the timeline draws its bodies, the timeline
// plan forecasts it at a fixed frame step, the content check holds the scene
// files against what the bodies move and takes the show's length from it as
// preview does, and contentgen times the music's sections
// on its end marks. Everything here but the bodies is a constant, so tools
// that read only the marks (contentgen's score) need none of the program's
// libraries; a reader of `body` links the driver (timeline.cpp).
// Not here: the frame loop (show.cpp), the clock (clock.h), the bodies'
// formulas (timeline.cpp).
#pragma once

#include <cstdint>

namespace driver {

struct DemoContent;

// One frame of a segment's moves and drawing at demo time t (tenths), the
// segment having started at segmentStart (tenths, the time toward zero at its
// first frame).
using SegmentBody = void (*)(double t, int32_t segmentStart, DemoContent& content);

// The bodies, in timeline.cpp; the landscape is shown twice with other cards.
void titleSegment(double t, int32_t segmentStart, DemoContent& content);
void landscapeSegment(double t, int32_t segmentStart, DemoContent& content);
void fallingLightSegment(double t, int32_t segmentStart, DemoContent& content);
void vortexSegment(double t, int32_t segmentStart, DemoContent& content);
void swarmSegment(double t, int32_t segmentStart, DemoContent& content);
void magnetSegment(double t, int32_t segmentStart, DemoContent& content);
void risingSegment(double t, int32_t segmentStart, DemoContent& content);
void closingSegment(double t, int32_t segmentStart, DemoContent& content);

constexpr float KeepFogEnd = 0.0f;  // a segment that leaves the fog end as the one before set it

// What a body moves in the scene it shows: mesh and magnet k are the k-th of
// the scene's file (counting from 0). A move whose mesh or magnet the file
// does not provide is skipped, so the scene then stands still there.
struct Segment {
  int32_t endMark;    // tenths: the segment runs while the demo time is below it
  float fogEnd;       // fog end set before its first frame, model units; KeepFogEnd for none
  bool fadesMusic;    // the closing fade runs during it, from its start; the fade running out ends the show
  SegmentBody body;   // one frame of it
  const char* scene;  // the scene file it shows, as driver/content.h names it
  int meshesMoved;    // meshes 0 .. meshesMoved - 1 of it are moved by their index
  int magnetsMoved;   // magnets 0 .. magnetsMoved - 1 of it are moved
};

constexpr int SegmentCount = 8;

// Segment k (1 .. 8) is Segments[k - 1]. The fog ends are set by the
// segments, not the scene files' FOGVALUE lines, which the loads before the
// show set in turn (the last one read stands until segment 2).
// One segment a row.
// clang-format off
constexpr Segment Segments[SegmentCount] = {
    {.endMark = 260,  .fogEnd = KeepFogEnd, .fadesMusic = false, .body = titleSegment,
     .scene = "data\\scene4.dat", .meshesMoved = 2, .magnetsMoved = 1},  // two meshes turn, a magnet wanders
    {.endMark = 543,  .fogEnd = 35.0f,      .fadesMusic = false, .body = landscapeSegment,
     .scene = "data\\scene3.dat", .meshesMoved = 0, .magnetsMoved = 0},
    {.endMark = 817,  .fogEnd = KeepFogEnd, .fadesMusic = false, .body = fallingLightSegment,
     .scene = "data\\scene.dat",  .meshesMoved = 0, .magnetsMoved = 0},
    {.endMark = 955,  .fogEnd = KeepFogEnd, .fadesMusic = false, .body = vortexSegment,
     .scene = "data\\scene5.dat", .meshesMoved = 1, .magnetsMoved = 0},  // mesh 0 flies and twists
    {.endMark = 1090, .fogEnd = 35.0f,      .fadesMusic = false, .body = swarmSegment,
     .scene = "data\\scene7.dat", .meshesMoved = 0, .magnetsMoved = 0},
    {.endMark = 1363, .fogEnd = KeepFogEnd, .fadesMusic = false, .body = magnetSegment,
     .scene = "data\\scene2.dat", .meshesMoved = 3, .magnetsMoved = 2},  // meshes 1, 2 spin; two magnets
    {.endMark = 1778, .fogEnd = 75.0f,      .fadesMusic = false, .body = risingSegment,
     .scene = "data\\scene8.dat", .meshesMoved = 2, .magnetsMoved = 0},  // mesh 1 rises and twists
    {.endMark = 2300, .fogEnd = 35.0f,      .fadesMusic = true,  .body = closingSegment,
     .scene = "data\\scene3.dat", .meshesMoved = 0, .magnetsMoved = 0},
};
// clang-format on

// The segment (1 .. 8) whose start the closing fade runs from.
constexpr int FadingSegment = [] {
  for (int k = 1; k <= SegmentCount; ++k)
    if (Segments[k - 1].fadesMusic) return k;
  return 0;
}();
static_assert(FadingSegment > 0, "one segment fades the music out");

// The closing fade: the volume falls from FullVolume by FadePerTenth each
// tenth of a second of demo time, so it runs out after FadeTenths.
constexpr double FullVolume = 100.0;
constexpr double FadePerTenth = 0.3;  // 3 volume points a second
constexpr double FadeTenths = FullVolume / FadePerTenth;

// The volume at demo time `time` (tenths) of a fade that started at
// fadeStart (tenths); the fade is over once it is below 0. The runner sets
// it, truncated toward zero, and the timeline plan forecasts with it.
constexpr float fadeVolume(float time, int32_t fadeStart) {
  return float(FullVolume - (double(time) - double(fadeStart)) * FadePerTenth);
}

// How long the show runs, in seconds: the fading segment starts at the end
// mark of the segment before it and the fade runs out FadeTenths later. A
// real run ends a little after, at its first frame past that (its fading
// segment starts at its first frame on or past the mark).
constexpr double showSeconds() { return (double(Segments[FadingSegment - 2].endMark) + FadeTenths) / 10.0; }

}  // namespace driver
