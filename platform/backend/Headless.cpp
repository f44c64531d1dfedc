/*
 * A headless display backend keeps the screen as an in-memory pixel buffer, starts it opaque
 * black, and installs itself as the current backend until it is destroyed. Compose paints pending
 * windows and copies the composed screen into that buffer, which Pixel and ScreenPng read.
 * WindowPng instead encodes one visible top-level window's own pixels. The input methods inject
 * mouse, wheel, key and character events, and ProcessMessages pumps the queue so they are
 * dispatched. Sounds and opened documents are only recorded.
 */
#include "platform/backend/Headless.h"

#include <algorithm>
#include <fstream>

#include "platform/rtl/CodePages.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/ImageCodecs.h"

namespace backend {

using namespace win;

namespace {

// Returns false when the file cannot be opened or the write fails.
bool WriteFile(const String& name, const std::vector<uint8_t>& data) {
  std::ofstream f(UTF16ToUTF8(name), std::ios::binary);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return bool(f);
}

// The pixel buffer of the last backend destroyed, kept for the next one:
// tests make a backend each, and a fresh screen-sized buffer costs its page
// faults every time.
std::vector<uint32_t>& SpareBuffer() {
  static auto* spare = new std::vector<uint32_t>();
  return *spare;
}

}  // namespace

THeadlessBackend::THeadlessBackend(int Width, int Height) {
  // Each side is clamped to 1..16384, so a width of 0 becomes 1 and 20000 becomes 16384.
  FWidth = std::clamp(Width, 1, 16384);
  FHeight = std::clamp(Height, 1, 16384);
  SetScreenSize(FWidth, FHeight);
  const size_t n = size_t(FWidth) * size_t(FHeight);
  // Takes any spare buffer and leaves the spare holding this member's former, empty vector.
  FPixels.swap(SpareBuffer());
  if (FPixels.size() != n) FPixels.resize(n);
  // Filled even when a buffer is reused, since a spare still holds the last backend's pixels.
  gdi::FillPixels(FPixels.data(), n, 0xFF000000u);
  FCursor = GetCursor();
  FPrevious = SetBackend(this);
}

THeadlessBackend::~THeadlessBackend() {
  // Only undoes the switch while this backend is still current, so one replaced by a later backend
  // leaves that one installed.
  if (CurrentBackend() == this) SetBackend(FPrevious);
  // Only one spare is kept; while it is occupied, the pixels of a destroyed backend are simply
  // freed.
  if (SpareBuffer().empty()) SpareBuffer().swap(FPixels);
}

void THeadlessBackend::Compose() {
  PaintPendingWindows();
  ComposeScreen();
  // The sizes are reread because the screen size can differ from the one set at construction.
  SIZE s = ScreenSize();
  FWidth = s.cx;
  FHeight = s.cy;
  const uint32_t* screen = ScreenPixels();
  FPixels.assign(screen, screen + size_t(FWidth) * size_t(FHeight));
}

bool THeadlessBackend::PlaySound(const String& Name, DWORD) {
  FSounds.push_back(Name);
  return true;
}

bool THeadlessBackend::OpenDocument(const String& Target) {
  FOpened.push_back(Target);
  return true;
}

COLORREF THeadlessBackend::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  // Row-major index: (3, 2) on a width of 100 reads element 203.
  return gdi::PixelToColor(FPixels[size_t(Y) * size_t(FWidth) + size_t(X)]);
}

std::vector<uint8_t> THeadlessBackend::ScreenPng() {
  Compose();
  return EncodePng(FPixels.data(), FWidth, FHeight, FWidth, false);
}

std::vector<uint8_t> THeadlessBackend::WindowPng(HWND Wnd) {
  // Pending windows are painted but the screen is not composed, since only this window's own
  // pixels are encoded.
  PaintPendingWindows();
  for (const TTopLevelView& v : VisibleTopLevelWindows())
    if (v.Handle == Wnd) {
      int w = v.Rect.right - v.Rect.left, h = v.Rect.bottom - v.Rect.top;
      if (w <= 0 || h <= 0) return {};
      return EncodePng(v.Pixels, w, h, v.Stride, false);
    }
  return {};
}

bool THeadlessBackend::SaveScreenshot(const String& FileName) { return WriteFile(FileName, ScreenPng()); }

bool THeadlessBackend::SaveWindowShot(HWND Wnd, const String& FileName) {
  std::vector<uint8_t> png = WindowPng(Wnd);
  // An empty PNG means no visible window matched, so no file is written.
  return !png.empty() && WriteFile(FileName, png);
}

void THeadlessBackend::MouseMove(int X, int Y) { InjectMouseMove(POINT{X, Y}); }
void THeadlessBackend::MouseDown(int X, int Y, int Button) { InjectMouseButton(Button, true, POINT{X, Y}); }
void THeadlessBackend::MouseUp(int X, int Y, int Button) { InjectMouseButton(Button, false, POINT{X, Y}); }

void THeadlessBackend::Click(int X, int Y, int Button) {
  MouseDown(X, Y, Button);
  MouseUp(X, Y, Button);
}

void THeadlessBackend::DoubleClick(int X, int Y, int Button) {
  Click(X, Y, Button);
  Click(X, Y, Button);
}

void THeadlessBackend::Wheel(int X, int Y, int Delta, bool Horizontal) {
  InjectMouseWheel(Delta, Horizontal, POINT{X, Y});
}

void THeadlessBackend::KeyDown(UINT VirtualKey, UINT Repeat) { InjectKey(VirtualKey, true, Repeat); }
void THeadlessBackend::KeyUp(UINT VirtualKey) { InjectKey(VirtualKey, false); }

void THeadlessBackend::KeyPress(UINT VirtualKey) {
  KeyDown(VirtualKey);
  KeyUp(VirtualKey);
}

void THeadlessBackend::SetSystemLockKeys(bool CapsLock, bool NumLock, bool ScrollLock) {
  InjectLockKeyToggles(CapsLock, NumLock, ScrollLock);
}

void THeadlessBackend::TypeText(const String& Text) {
  for (char16_t ch : Text) {
    SHORT scan = VkKeyScanW(ch);
    // Characters with no key on the layout are injected as characters directly.
    if (scan == -1) {
      InjectChar(ch);
      continue;
    }
    // The low byte is the key; bits 0x100, 0x200 and 0x400 ask for Shift, Ctrl and Alt, which are
    // released in reverse order of pressing.
    UINT vk = UINT(scan) & 0xFF;
    bool shift = scan & 0x100, ctrl = scan & 0x200, alt = scan & 0x400;
    if (ctrl) KeyDown(VK_CONTROL);
    if (alt) KeyDown(VK_MENU);
    if (shift) KeyDown(VK_SHIFT);
    KeyPress(vk);
    if (shift) KeyUp(VK_SHIFT);
    if (alt) KeyUp(VK_MENU);
    if (ctrl) KeyUp(VK_CONTROL);
  }
}

int THeadlessBackend::ProcessMessages() {
  int n = 0;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The quit is posted again with its exit code so an outer loop still sees it, and it is not
      // counted in the result.
      PostQuitMessage(int(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
    ++n;
  }
  return n;
}

}  // namespace backend
