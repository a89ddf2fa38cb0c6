// hidden_frames.h - frames that take every step but put nothing on screen.
//
// A seek runs the show's frames up to the wanted moment with all their state
// changes (particle steps, vortex history, counters, matrices, lights, fog)
// but without a picture: the scissor box is empty, so clears and whatever is
// drawn touch no pixel, and the mesh triangles and camera-facing quads, the
// primitives that cost the most to send, are not sent at all (the drawing
// code asks framesHidden). Sending them changes no state that a frame reads
// except the depth buffer and the current vertex attributes, which a frame
// drawn in full sets again: a seek draws the frames just before the wanted
// one in full (playback/show_player.h).
// Not here: which frames to hide.
// Depends on GL.
#pragma once

namespace display {

extern bool framesHidden;  // read by the drawing code: leave the primitives out

// Starts or ends hidden frames: the switch and the empty scissor box.
void hideFrames(bool hidden);

}  // namespace display
