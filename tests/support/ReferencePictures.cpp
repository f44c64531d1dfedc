/*
 * Compares a drawn picture with a reviewed PNG reference. The pixels are made opaque and encoded
 * once. That encoding is written as the new reference when CL_UPDATE_REFERENCES starts with '1';
 * otherwise the reference is decoded, its size checked, and differing pixels counted by colour
 * alone. The region form copies a rectangle out of a wider screen and hands it to the same
 * comparison.
 */
#include "tests/support/ReferencePictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win/ImageCodecs.h"

namespace testing_support {

namespace {

// A missing or unreadable file yields an empty vector, which the caller reports as an absent
// reference.
std::vector<uint8_t> ReadFile(const std::string& APath) {
  std::ifstream f(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& APath, const std::vector<uint8_t>& ABytes) {
  std::ofstream f(APath, std::ios::binary);
  f.write(reinterpret_cast<const char*>(ABytes.data()), std::streamsize(ABytes.size()));
}

}  // namespace

// Both faces must be readable; the first one that is not makes the answer false.
bool ProgramFontsInstalled() {
  for (const char* file : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"})
    if (::access(file, R_OK) != 0) return false;
  return true;
}

void ExpectMatchesReference(const uint32_t* Pixels, int Width, int Height, const std::string& Path,
                            const std::string& Name) {
  std::vector<uint32_t> opaque(Pixels, Pixels + size_t(Width) * size_t(Height));
  // Forcing alpha to 0xFF makes the encoded PNG fully opaque, whatever alpha the drawing left.
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  std::vector<uint8_t> png = win::EncodePng(opaque.data(), Width, Height, Width, false);
  if (const char* u = std::getenv("CL_UPDATE_REFERENCES"); u && *u == '1') {
    WriteFile(Path, png);
    return;
  }
  std::vector<uint8_t> bytes = ReadFile(Path);
  // ASSERT_* ends this function on failure, so later steps never decode empty or mismatched data.
  ASSERT_FALSE(bytes.empty()) << "no reference picture " << Path << " (run with CL_UPDATE_REFERENCES=1)";
  win::TDecodedImage ref = win::DecodePng(bytes.data(), bytes.size());
  ASSERT_EQ(ref.Width, Width) << Name;
  ASSERT_EQ(ref.Height, Height) << Name;
  // Exact: the tests draw text in one fixed font file and everything else
  // with the platform's own deterministic rasterizer, so any difference is a
  // change of what is drawn (a one-pixel line, a shade of a colour).
  int differing = 0, firstX = -1, firstY = -1;
  // Indexing ref.Pixels like opaque relies on the width and height asserts above.
  for (size_t i = 0; i < opaque.size(); ++i)
    if ((opaque[i] & 0xFFFFFFu) != (ref.Pixels[i] & 0xFFFFFFu)) {
      // Only the first difference is located, for example i = 250 with Width 100 gives (50, 2).
      if (differing++ == 0) {
        firstX = int(i % size_t(Width));
        firstY = int(i / size_t(Width));
      }
    }
  if (differing > 0) {
    const char* tmp = std::getenv("CL_TEST_TMP");
    const std::string actual = std::string(tmp ? tmp : "/tmp") + "/reference-" + Name + ".png";
    WriteFile(actual, png);
    ADD_FAILURE() << Name << ": " << differing << " pixels differ from " << Path << ", the first at (" << firstX
                  << ", " << firstY << "); drawn: " << actual;
  }
}

void ExpectRegionMatchesReference(const uint32_t* Screen, int Stride, int Left, int Top, int Width, int Height,
                                  const std::string& Path, const std::string& Name) {
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(Width) * size_t(Height));
  // Each row starts at y * Stride + Left, for example Top 5, Stride 640, Left 10 gives word 3210.
  for (int y = Top; y < Top + Height; ++y)
    pixels.insert(pixels.end(), Screen + size_t(y) * size_t(Stride) + size_t(Left),
                  Screen + size_t(y) * size_t(Stride) + size_t(Left) + size_t(Width));
  ExpectMatchesReference(pixels.data(), Width, Height, Path, Name);
}

}  // namespace testing_support
