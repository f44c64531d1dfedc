// The card loader program: its window on the display when one is named
// (SDL2), on a headless screen otherwise.
#include <cstdio>

#include "app/ProgramMain.h"
#include "platform/backend/Select.h"

int main() {
  std::unique_ptr<win::TBackend> display = backend::OpenDisplayBackend();
  if (!display) {
    std::fprintf(stderr, "cardloader: no display backend\n");
    return 1;
  }
  return ProgramMain();
}
