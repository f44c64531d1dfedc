// The program's choice of display backend.
#pragma once

#include <memory>
#include <string>

#include "platform/win/Backend.h"

namespace backend {

// Whether the environment names a display ($DISPLAY or $WAYLAND_DISPLAY).
bool DisplayNamed();

// Opens and installs the program's backend: the SDL2 one when a display is
// named and SDL reaches it. Otherwise nil, and Why (when given) says in one
// line what is missing and what to set. The program does not run without a
// display; tests make the headless backend themselves.
std::unique_ptr<win::TBackend> OpenDisplayBackend(std::string* Why = nullptr);

}  // namespace backend
