// The tab image list: sizes, errors, following the base list, and the
// pictures of images drawn turned by a quarter on a background.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace pagecontrol_test {
namespace {

// Compares a bitmap, enlarged AScale times, with tests/lib/pagecontrol/reference/AName.png.
void ExpectPicture(TBitmap* ABitmap, const std::string& AName, int AScale) {
  ABitmap->SetPixelFormat(pf32bit);
  const int w = ABitmap->Width(), h = ABitmap->Height();
  std::vector<uint32_t> pixels(size_t(w * AScale) * size_t(h * AScale));
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = static_cast<const uint32_t*>(ABitmap->ScanLine(y));
    for (int x = 0; x < w; ++x)
      for (int dy = 0; dy < AScale; ++dy)
        for (int dx = 0; dx < AScale; ++dx)
          pixels[size_t(y * AScale + dy) * size_t(w * AScale) + size_t(x * AScale + dx)] = row[x];
  }
  testing_support::ExpectMatchesReference(
      pixels.data(), w * AScale, h * AScale,
      std::string(CL_SOURCE_DIR) + "/tests/lib/pagecontrol/reference/" + AName + ".png", AName);
}

// An image list of 16 x 24 images, each a frame with a mark in its top-left
// corner and a bar along its top, so that a turn shows which way it went.
void AddImages(TImageList* AImages, int ACount) {
  const TColor colours[] = {clRed, clGreen, clBlue, clPurple, clTeal};
  for (int i = 0; i < ACount; ++i) {
    TBitmap* bitmap = New<TBitmap>();
    bitmap->SetSize(16, 24);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect{0, 0, 16, 24});
    canvas->Brush()->SetColor(colours[i % 5]);
    canvas->FrameRect(TRect{0, 0, 16, 24});
    canvas->FillRect(TRect{0, 0, 16, 4});
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(TRect{2, 6, 6, 10});
    AImages->AddMasked(bitmap, clFuchsia);
    Free(bitmap);
  }
}

TImageList* NewImages(TComponent* AOwner, int ACount) {
  TImageList* images = New<TImageList>(AOwner);
  images->SetWidth(16);
  images->SetHeight(24);
  AddImages(images, ACount);
  return images;
}

String RaisedMessage(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EnbException& E) {
    return E.Message();
  }
  return String();
}

using PCImageList = TabControlFixture;

TEST_F(PCImageList, SizesFollowTheAngle) {
  // A list of its own: the control sets its own list's angle at every layout.
  TvlPCImageList* list = New<TvlPCImageList>(AddTabControl());
  EXPECT_EQ(0, list->BaseImageSize().cx);
  list->SetBaseImages(NewImages(Form, 1));
  const struct {
    TvlRotationAngle Angle;
    int Width, Height;
  } cases[] = {{ra0, 16, 24}, {raPlus90, 24, 16}, {raMinus90, 24, 16}, {ra180, 24, 16}};
  for (const auto& c : cases) {
    list->SetImageRotationAngle(c.Angle);
    EXPECT_EQ(c.Width, list->RotatedImageSize().cx);
    EXPECT_EQ(c.Height, list->RotatedImageSize().cy);
    EXPECT_EQ(16, list->BaseImageSize().cx);
  }
  Free(list);
}

TEST_F(PCImageList, DrawingErrors) {
  TvlPCImageList* list = New<TvlPCImageList>(AddTabControl());
  TBitmap* target = New<TBitmap>();
  target->SetSize(40, 40);
  TvlCanvas* canvas = New<TvlCanvas>(target->Canvas());
  EXPECT_EQ(u"TvlPCImageList.Draw: BaseImages is not assigned",
            RaisedMessage([&] { list->Draw(canvas, 0, 0, 0, clWhite, true); }));
  list->SetBaseImages(NewImages(Form, 0));
  EXPECT_EQ(u"TvlPCImageList.Draw: BaseImages is not assigned",
            RaisedMessage([&] { list->Draw(canvas, 0, 0, 0, clWhite, true); }));
  list->SetBaseImages(NewImages(Form, 5));
  for (TvlRotationAngle angle : {ra0, raPlus90}) {
    list->SetImageRotationAngle(angle);
    EXPECT_EQ(u"TvlPCImageList.Draw: Index (5) must be between 0 and 4",
              RaisedMessage([&] { list->Draw(canvas, 0, 0, 5, clWhite, true); }));
    EXPECT_EQ(u"TvlPCImageList.Draw: Index (-1) must be between 0 and 4",
              RaisedMessage([&] { list->Draw(canvas, 0, 0, -1, clWhite, true); }));
  }
  Free(canvas);
  Free(target);
  Free(list);
}

// The control relayouts on every change of its images and forgets a freed list.
TEST_F(PCImageList, TheControlFollowsItsImages) {
  TvlTabControl* control = AddTabControl({u"a", u"b"});
  TImageList* images = NewImages(Form, 2);
  PainterLog() = TPainterLog();
  control->SetImages(images);
  EXPECT_GE(PainterLog().Layouts, 1);
  control->Tabs()->Tabs(1)->SetImageIndex(1);
  EXPECT_EQ(1, control->Tabs()->Tabs(1)->ImageIndex());
  control->Tabs()->Tabs(1)->SetImageIndex(2);  // beyond the list
  EXPECT_EQ(-1, control->Tabs()->Tabs(1)->ImageIndex());
  PainterLog() = TPainterLog();
  AddImages(images, 1);
  EXPECT_GE(PainterLog().Layouts, 1);
  EXPECT_EQ(2, control->Tabs()->Tabs(1)->ImageIndex());
  PainterLog() = TPainterLog();
  Free(images);
  EXPECT_EQ(nullptr, control->Images());
  EXPECT_GE(PainterLog().Layouts, 1);
  EXPECT_EQ(-1, control->Tabs()->Tabs(1)->ImageIndex());
}

// The image unturned, turned +90 and -90 degrees, enabled on a yellow
// background and disabled on a cyan one.
TEST_F(PCImageList, RotatedImagesPicture) {
  TvlPCImageList* list = New<TvlPCImageList>(AddTabControl());
  list->SetBaseImages(NewImages(Form, 1));
  TBitmap* target = New<TBitmap>();
  target->SetPixelFormat(pf32bit);
  target->SetSize(84, 56);
  target->Canvas()->Brush()->SetColor(clWhite);
  target->Canvas()->FillRect(TRect{0, 0, 84, 56});
  TvlCanvas* canvas = New<TvlCanvas>(target->Canvas());
  const TvlRotationAngle angles[] = {ra0, raPlus90, raMinus90};
  int x = 2;
  for (TvlRotationAngle angle : angles) {
    list->SetImageRotationAngle(angle);
    list->Draw(canvas, x, 2, 0, clYellow, true);
    list->Draw(canvas, x, 30, 0, clAqua, false);
    x += list->RotatedImageSize().cx + 2;
  }
  ExpectPicture(target, "tab-images-rotated", 4);
  Free(canvas);
  Free(target);
  Free(list);
}

}  // namespace
}  // namespace pagecontrol_test
