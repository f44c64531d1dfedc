// The theme engine's size and its draw observer: a theme of other metrics
// (the sizes follow a theme switch) and a way for tests to hear which part
// a caller drew. Kept apart from UxTheme.h, which most units include.
#pragma once

#include "platform/win/UxTheme.h"

namespace win {

// The size of the theme's parts in percent of the engine's own (100 at
// start), as a theme with larger or smaller metrics has: part sizes and
// content margins scale, rounded down, never below 1 where they were set.
// A change is a theme switch: every window receives WM_THEMECHANGED. Values
// outside 25 .. 400 are refused (FALSE, nothing changes).
BOOL SetThemeSizePercent(int Percent);
int ThemeSizePercent();

// An observer told of every part DrawThemeBackground draws (its class name,
// part, state and rectangle), for tests that check which part a caller
// chose; nil removes it. Main thread only.
using TThemeDrawObserver = void (*)(void* Data, LPCWSTR ClassName, int PartId, int StateId, const RECT& Rect);
void SetThemeDrawObserver(TThemeDrawObserver Observer, void* Data);

}  // namespace win
