// bench_gl.h - the GL context the drawing benchmarks share: 800 x 600 like
// the demo's window, double-buffered, 16-bit depth, RGB, compatibility
// profile, on a hidden window of SDL's offscreen driver (unless the caller
// chose another), made on first use and current from then on.
// Depends on SDL2 and GL.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace benchgl {

constexpr int ViewWidth = 800;  // the demo's window
constexpr int ViewHeight = 600;

struct BenchGl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;  // empty when the context is current

  BenchGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // headless unless told otherwise
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL video: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window = SDL_CreateWindow("talvenhold bench", 0, 0, ViewWidth, ViewHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0)
      error = std::string("GL context: ") + SDL_GetError();
  }
  // No teardown: the context lives as long as the process, and the system
  // releases it at exit (unloading the GL driver earlier only strands the
  // driver's own allocations).
  BenchGl(const BenchGl&) = delete;
  BenchGl& operator=(const BenchGl&) = delete;
};

inline BenchGl& benchGl() {
  static BenchGl gl;
  return gl;
}

}  // namespace benchgl
