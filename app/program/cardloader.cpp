// The card loader program: its window on the display named by DISPLAY
// (SDL2). Without a display it says what to set and ends.
#include <cstdio>
#include <string>

#include "app/ProgramMain.h"
#include "platform/backend/Select.h"

int main() {
  std::string why;
  std::unique_ptr<win::TBackend> display = backend::OpenDisplayBackend(&why);
  if (!display) {
    std::fprintf(stderr, "cardloader: %s\n", why.c_str());
    return 2;
  }
  return ProgramMain();
}
