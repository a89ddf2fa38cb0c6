// sdl_headless_gl.cpp - the headless context's window and context on SDL2:
// a hidden window of the offscreen driver (unless SDL_VIDEODRIVER names
// another), with the attributes headless_gl.h describes; and beside it, on
// a hidden window of its own, the ES 2.0 context the GL subset's layer draws
// in, for the tests that draw a scene both ways.
// Depends on SDL2 and the GL subset's start (fixedgl/calls.h).
#include "platform/doubles/headless_gl.h"
#include "platform/port.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

// The ES 2.0 context: opened on first use, a failure kept for later calls.
struct Es2Headless {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string openError;
};
Es2Headless es2;

// The buffers headless_gl.h describes, both kinds alike: double-buffered,
// 16-bit depth, 8-bit RGB without alpha or stencil.
void askForTheBuffers() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

bool openEs2(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  askForTheBuffers();
  es2.window = SDL_CreateWindow("talvenhold headless ES 2.0", 0, 0, HeadlessGlWidth, HeadlessGlHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!es2.window) {
    SDL_GL_ResetAttributes();
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  es2.context = SDL_GL_CreateContext(es2.window);
  SDL_GL_ResetAttributes();  // a GL 1.x window made later is made as before
  if (!es2.context) {
    error = std::string("context: ") + SDL_GetError();
    return false;
  }
  if (!fixedgl::startContext(fixedgl::Api::Es2, SDL_GL_GetProcAddress, error)) {
    SDL_GL_DeleteContext(es2.context);
    es2.context = nullptr;
    return false;
  }
  return true;
}

}  // namespace

bool makeHeadlessGlCurrent(fixedgl::Api api, std::string& error) {
  if (api == fixedgl::Api::Gl1) return makeHeadlessGlCurrent(error);
  if (!es2.openError.empty()) {
    error = es2.openError;
    return false;
  }
  if (!es2.context && !openEs2(es2.openError)) {
    error = es2.openError;
    return false;
  }
  if (SDL_GL_MakeCurrent(es2.window, es2.context) != 0) {
    error = std::string("make current: ") + SDL_GetError();
    return false;
  }
  fixedgl::resumeContext(fixedgl::Api::Es2);
  return true;
}

bool systemOpenHeadlessGl(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // headless unless told otherwise
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  askForTheBuffers();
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
