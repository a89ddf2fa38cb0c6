// show_player.cpp - the fixed-step player and its seek.
#include "playback/show_player.h"

#include "display/hidden_frames.h"
#include "display/window.h"
#include "playback/timeline_plan.h"

#include "fixedgl/gl.h"

#include <algorithm>

namespace playback {

namespace {

// The state at the start of the player's next frame, where none is kept yet.
void keepCheckpoint(ShowPlayer& player) {
  if (!player.keepsCheckpoints || player.offPlan) return;
  const int64_t spacing = std::max<int64_t>(1, CheckpointSpacingMs * player.fps / 1000);
  if (player.frame % spacing != 0) return;
  if (!player.checkpoints.empty() && player.checkpoints.back().frame >= player.frame) return;
  player.checkpoints.push_back({player.frame, driver::saveShow(player.position)});
}

void restore(ShowPlayer& player, const ShowCheckpoint& checkpoint) {
  driver::restoreShow(checkpoint.state, player.position);
  player.frame = checkpoint.frame;
  player.offPlan = false;
  // The music's start took reading 0; frame i's sample takes reading i + 1.
  if (player.timer) player.timer->setReadings(checkpoint.frame + 1);
}

}  // namespace

ShowPlayer startPlayer(StepTimer& timer, int fps, bool keepsCheckpoints) {
  ShowPlayer player;
  player.fps = fps;
  player.keepsCheckpoints = keepsCheckpoints;
  player.timer = &timer;
  keepCheckpoint(player);
  return player;
}

bool playFrame(ShowPlayer& player) {
  keepCheckpoint(player);
  if (!driver::enterFrame(player.position)) return false;
  if (player.takesMessages) display::pumpMessages();
  const bool drawn = driver::drawFrame(player.position);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // what every shown frame ends with
  if (!drawn) return false;
  player.frame += 1;
  return true;
}

void seekFrame(ShowPlayer& player, int64_t frame) {
  frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, showFrames(player.fps) - 1));
  // The nearest checkpoint that leaves room for the warm-up frames.
  const ShowCheckpoint* best = nullptr;
  for (const ShowCheckpoint& c : player.checkpoints)
    if (c.frame <= frame - WarmUpFrames || c.frame == 0) best = &c;
  const bool fromHere = player.frame <= frame - WarmUpFrames && !player.position.over && !player.offPlan &&
                        (!best || best->frame <= player.frame);
  if (!fromHere && best) restore(player, *best);

  while (player.frame < frame)
    if (!playFrameToward(player, frame)) break;
  if (display::framesHidden) display::hideFrames(false);
}

bool playFrameToward(ShowPlayer& player, int64_t wanted) {
  const bool hidden = player.frame < wanted - WarmUpFrames;
  if (hidden != display::framesHidden) display::hideFrames(hidden);
  return playFrame(player);
}

void leavePart(ShowPlayer& player) {
  driver::leaveSegment(player.position);
  player.offPlan = true;
}

int64_t frameMs(int64_t frame, int fps) { return stepMilliseconds(frame, fps); }

int64_t frameAtOrAfter(int64_t ms, int fps) {
  // stepMilliseconds grows by at least one ms a frame up to 1000 frames a
  // second: start from the estimate and walk.
  int64_t frame = std::max<int64_t>(0, ms * fps / 1000 - 1);
  while (stepMilliseconds(frame, fps) < ms) ++frame;
  while (frame > 0 && stepMilliseconds(frame - 1, fps) >= ms) --frame;
  return frame;
}

int64_t segmentFirstFrame(int k, int fps) {
  k = std::clamp(k, 1, driver::SegmentCount);
  return frameAtOrAfter(planTimeline(fps).segmentStartMs[k - 1], fps);
}

int64_t showFrames(int fps) { return planTimeline(fps).framesShown; }

void replaceContent(ShowPlayer& player) {
  if (player.checkpoints.empty()) return;
  player.checkpoints.resize(1);
  const driver::DemoContent* content = driver::demoContent();
  player.checkpoints.front().state.content =
      content ? std::make_unique<driver::DemoContent>(*content) : nullptr;
  // The frame the player is at belongs to the old content: only a seek
  // leads on from here.
  player.position.over = true;
}

}  // namespace playback
