// sdl_headless_gl.cpp - the headless context's window and context on SDL2:
// a hidden window of the offscreen driver (unless SDL_VIDEODRIVER names
// another), with the attributes headless_gl.h describes.
// Depends on SDL2.
#include "platform/doubles/headless_gl.h"
#include "platform/doubles/headless_gl_system.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

}  // namespace

bool systemOpenHeadlessGl(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // headless unless told otherwise
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  window = SDL_CreateWindow("talvenhold headless", 0, 0, HeadlessGlWidth, HeadlessGlHeight,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("context: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool systemBindHeadlessGl(std::string& error) {
  if (SDL_GL_MakeCurrent(window, context) == 0) return true;
  error = std::string("make current: ") + SDL_GetError();
  return false;
}

void systemReleaseHeadlessGl() { SDL_GL_MakeCurrent(window, nullptr); }

}  // namespace platform
