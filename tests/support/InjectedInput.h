// Leaves the window system's input as a test found it: empties the thread's
// queue and lets go of every key a test left held, so that no key state or
// queued message reaches the next test; the lock keys are as a program
// finds them at its start. Header-only: the support library
// does not link the window system.
#pragma once

#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

namespace testing_support {

inline void ReleaseInjectedInput() {
  win::MSG m;
  while (win::PeekMessageW(&m, nullptr, 0, 0, win::PM_REMOVE)) {
  }
  for (int vk = 1; vk < 256; ++vk)
    if (win::GetAsyncKeyState(vk) & 0x8000) win::InjectKey(win::UINT(vk), false);
  while (win::PeekMessageW(&m, nullptr, 0, 0, win::PM_REMOVE)) {
  }
  // The lock keys as a program starts: Num Lock on, Insert off.
  win::InjectLockKeyToggles(false, true, false);
  win::BYTE keys[256];
  win::GetKeyboardState(keys);
  keys[win::VK_INSERT] &= 0x80;
  win::SetKeyboardState(keys);
}

}  // namespace testing_support
