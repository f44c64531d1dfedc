/*
 * Chooses the display backend: the environment must name a display before SDL is tried, and each
 * failure leaves a one-line reason when the caller passes a string.
 */
#include "platform/backend/Select.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/backend/Sdl.h"

namespace backend {

bool DisplayNamed() {
  auto named = [](const char* v) {
    const char* s = std::getenv(v);
    // A variable that is set but empty counts as unnamed.
    return s && *s;
  };
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

std::unique_ptr<win::TBackend> OpenDisplayBackend(std::string* Why) {
  if (!DisplayNamed()) {
    if (Why)
      *Why = "no display to show the window on: set DISPLAY to the X display (for example DISPLAY=:0), "
             "or start it inside a desktop session";
    return nullptr;
  }
  // When SDL fails, the reason includes SDL_GetError's text.
  if (std::unique_ptr<TSdlBackend> sdl = TSdlBackend::Open()) return sdl;
  if (Why) {
    const char* d = std::getenv("DISPLAY");
    *Why = std::string("the display ") + (d && *d ? "'" + std::string(d) + "'" : std::string("named")) +
           " cannot be opened (" + SDL_GetError() + "): check DISPLAY and that its X server runs";
  }
  return nullptr;
}

}  // namespace backend
