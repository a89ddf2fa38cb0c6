// hidden_frames.h - frames that take every step but put nothing on screen.
//
// A seek runs the show's frames up to the wanted moment with all their state
// changes (cameras, meshes, magnets, particle steps, vortex history,
// counters, the timeline) but without a picture and without a single GL
// call: while frames are hidden the GL calls go to a record that keeps on
// the CPU only what a frame reads back or leaves for the next (matrices,
// lights, fog end, switches: fixedgl/hidden_calls.h), which the drawn frame
// after them gets back. The mesh triangles and camera-facing quads, which
// change none of that, are not even sent to it (the drawing code asks
// framesHidden). What the hidden record does not keep (the depth buffer,
// the current vertex attributes) a frame drawn in full sets again: a seek
// draws the frames just before the wanted one in full
// (playback/show_player.h).
// Not here: which frames to hide.
// Depends on fixedgl/hidden_calls.h.
#pragma once

namespace display {

extern bool framesHidden;  // read by the drawing code: leave the primitives out

// Starts or ends hidden frames: the switch and the GL record they call.
void hideFrames(bool hidden);

}  // namespace display
