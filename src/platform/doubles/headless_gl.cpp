// headless_gl.cpp - makeHeadlessGlCurrent and releaseHeadlessGl.
#include "platform/doubles/headless_gl.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

// One context of each kind, on a hidden window of its own.
struct Headless {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string openError;  // why the context could not be made; kept for later calls
};
Headless kinds[2];  // indexed by fixedgl::Api
Headless* currentKind = nullptr;

bool open(Headless& h, fixedgl::Api api, std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // headless unless told otherwise
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_ResetAttributes();
  if (api == fixedgl::Api::Es2) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  h.window = SDL_CreateWindow("talvenhold headless", 0, 0, HeadlessGlWidth, HeadlessGlHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!h.window) {
    error = std::string("window: ") + SDL_GetError();
    return false;
  }
  h.context = SDL_GL_CreateContext(h.window);
  if (!h.context) {
    error = std::string("context: ") + SDL_GetError();
    return false;
  }
  if (!fixedgl::startContext(api, SDL_GL_GetProcAddress, error)) {
    SDL_GL_DeleteContext(h.context);
    h.context = nullptr;
    return false;
  }
  return true;
}

}  // namespace

bool makeHeadlessGlCurrent(fixedgl::Api api, std::string& error) {
  Headless& h = kinds[api == fixedgl::Api::Es2 ? 1 : 0];
  if (!h.openError.empty()) {
    error = h.openError;
    return false;
  }
  if (!h.context && !open(h, api, h.openError)) {
    error = h.openError;
    return false;
  }
  if (SDL_GL_MakeCurrent(h.window, h.context) != 0) {
    error = std::string("make current: ") + SDL_GetError();
    return false;
  }
  fixedgl::resumeContext(api);
  currentKind = &h;
  return true;
}

bool makeHeadlessGlCurrent(std::string& error) { return makeHeadlessGlCurrent(fixedgl::Api::Gl1, error); }

void releaseHeadlessGl() {
  if (currentKind && currentKind->window) SDL_GL_MakeCurrent(currentKind->window, nullptr);
}

}  // namespace platform
