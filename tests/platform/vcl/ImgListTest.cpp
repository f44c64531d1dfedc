/*
 * Tests the image list wrapper against a headless backend: editing the list, masked and disabled
 * drawing, change notification, form streaming, assignment and shared handles, drag images, bitmap
 * resources and overlays. The helpers build strips of solid 16 x 16 cells and read each image back
 * by drawing it on white and sampling its centre. Most checks therefore compare one colour per
 * image in index order. The drag test composes a simulated screen and reads its pixels directly.
 */
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"
#include "platform/vcl/ImgList.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// Goes through the sized constructor; the 16 x 16 default matches the cells that Strip makes, so a
// strip splits into one image per colour.
Owned<TImageList> MakeList(int W = 16, int H = 16) {
  return Owned<TImageList>(static_cast<TImageList*>(NewBy<TImageList>(&TCustomImageList::CreateSize, W, H)));
}

// A strip of 16 x 16 cells of the given colours.
Owned<TBitmap> Strip(std::initializer_list<TColor> Colors) {
  // The bitmap is 16 pixels wide per colour, so three colours give a 48 x 16 strip with cells at x
  // = 0, 16 and 32.
  Owned<TBitmap> b = MakeBitmap(16 * int(Colors.size()), 16, clWhite, pf24bit);
  int x = 0;
  for (TColor c : Colors) {
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(TRect{x, 0, x + 16, 16});
    x += 16;
  }
  return b;
}

// The colour at the centre of image Index, drawn on white.
TColor ImageColor(TCustomImageList* List, int Index) {
  // The centre pixel (8, 8) is sampled, so a transparent centre reads back as white.
  Owned<TBitmap> b = MakeBitmap(16, 16, clWhite);
  List->Draw(b->Canvas(), 0, 0, Index);
  return Px(b.get(), 8, 8);
}

// Returns one colour per image in index order, and an empty vector for an empty list.
std::vector<TColor> Colors(TCustomImageList* List) {
  std::vector<TColor> v;
  for (int i = 0; i < List->Count(); ++i) v.push_back(ImageColor(List, i));
  return v;
}

}  // namespace

TEST(ImageList, AddInsertMoveDeleteReplace) {
  Owned<TImageList> list = MakeList();
  EXPECT_EQ(list->Count(), 0);
  Owned<TBitmap> strip = Strip({clRed, clLime, clBlue});
  // Add splits the 48-wide strip into three images and returns the index of the first new one,
  // which is 0 on an empty list.
  EXPECT_EQ(list->Add(strip.get(), nullptr), 0);
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clRed, clLime, clBlue}));
  list->Insert(0, Strip({clYellow}).get(), nullptr);
  list->Insert(list->Count(), Strip({clAqua}).get(), nullptr);  // at Count: appends
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clYellow, clRed, clLime, clBlue, clAqua}));
  // Count is the highest valid insert position; one past it throws.
  EXPECT_THROW(list->Insert(list->Count() + 1, Strip({clNavy}).get(), nullptr), EInvalidOperation);
  list->Insert(1, Strip({clNavy, clTeal}).get(), nullptr);  // several images keep their order
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clYellow, clNavy, clTeal, clRed, clLime, clBlue, clAqua}));
  // Move(0, 3) takes yellow out and reinserts it at index 3 of the shortened list, so it lands
  // after red.
  list->Move(0, 3);
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clNavy, clTeal, clRed, clYellow, clLime, clBlue, clAqua}));
  // Blue moves back from index 5 to index 1, shifting teal through lime one place right.
  list->Move(5, 1);
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clNavy, clBlue, clTeal, clRed, clYellow, clLime, clAqua}));
  // Delete(1) removes blue, then Replace(0) swaps navy for purple, leaving six images.
  list->Delete(1);
  list->Replace(0, Strip({clPurple}).get(), nullptr);
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clPurple, clTeal, clRed, clYellow, clLime, clAqua}));
  EXPECT_THROW(list->Delete(list->Count()), EInvalidOperation);
  // With six images, 6 is not an existing destination index.
  EXPECT_THROW(list->Move(0, 6), EInvalidOperation);
  // A bitmap smaller than one 16 x 16 cell is rejected.
  EXPECT_THROW(list->Add(MakeBitmap(8, 8, clRed).get(), nullptr), EInvalidOperation);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

TEST(ImageList, MaskedImagesDrawTransparently) {
  Owned<TImageList> list = MakeList();
  // Red with an olive centre and a fuchsia bottom-left corner.
  Owned<TBitmap> img = MakeBitmap(16, 16, clRed, pf24bit);
  img->Canvas()->Brush()->SetColor(clOlive);
  img->Canvas()->FillRect(TRect{6, 6, 10, 10});
  img->Canvas()->SetPixels(0, 15, clFuchsia);
  // Olive becomes transparent, so the centre of the first image shows the lime background.
  list->AddMasked(img.get(), clOlive);
  // clDefault takes the transparent colour from the bottom-left pixel (fuchsia), so only that
  // corner is see-through and the olive centre is drawn.
  list->AddMasked(img.get(), clDefault);  // the corner's colour
  list->Add(img.get(), nullptr);
  Owned<TBitmap> dst = MakeBitmap(48, 16, clLime);
  // Each image is drawn into its own 16-pixel column of the destination.
  for (int i = 0; i < 3; ++i) list->Draw(dst->Canvas(), 16 * i, 0, i);
  EXPECT_EQ(Px(dst.get(), 8, 8), clLime);
  EXPECT_EQ(Px(dst.get(), 1, 1), clRed);
  EXPECT_EQ(Px(dst.get(), 16 + 8, 8), clOlive);
  EXPECT_EQ(Px(dst.get(), 16 + 0, 15), clLime);
  EXPECT_EQ(Px(dst.get(), 32 + 8, 8), clOlive);  // no mask: all drawn
  // Replacing with a mask colour.
  list->ReplaceMasked(2, img.get(), clRed);
  Owned<TBitmap> dst2 = MakeBitmap(16, 16, clLime);
  list->Draw(dst2->Canvas(), 0, 0, 2);
  EXPECT_EQ(Px(dst2.get(), 1, 1), clLime);
  EXPECT_EQ(Px(dst2.get(), 8, 8), clOlive);
  // The image and its mask read back.
  Owned<TBitmap> image(New<TBitmap>()), mask(New<TBitmap>());
  // In the returned mask, white marks the transparent olive centre and black marks opaque red.
  list->GetImages(0, image.get(), mask.get());
  EXPECT_EQ(mask->Width(), 16);
  EXPECT_EQ(Px(mask.get(), 8, 8), clWhite);  // 1 = transparent
  EXPECT_EQ(Px(mask.get(), 1, 1), clBlack);
  EXPECT_EQ(Px(image.get(), 1, 1), clRed);
  EXPECT_NE(list->GetImageBitmap(), nullptr);
  EXPECT_NE(list->GetMaskBitmap(), nullptr);
  DumpIfFailed(dst.get());
}

TEST(ImageList, DisabledImagesAreEmbossed) {
  Owned<TImageList> list = MakeList();
  Owned<TBitmap> img = MakeBitmap(16, 16, clWhite, pf24bit);
  img->Canvas()->Brush()->SetColor(clBlack);
  img->Canvas()->FillRect(TRect{4, 4, 8, 8});
  list->Add(img.get(), nullptr);
  Owned<TBitmap> dst = MakeBitmap(20, 20, clLime);
  // Passing false draws the disabled look. Black pixels are drawn in the shadow colour, with a
  // highlight copy offset one pixel down and right. For the square at 4..7, (4, 4) gets shadow and
  // (8, 8), just outside it, gets highlight.
  list->Draw(dst->Canvas(), 0, 0, 0, false);
  EXPECT_EQ(Px(dst.get(), 4, 4), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Px(dst.get(), 8, 8), ColorToRGB(clBtnHighlight));  // one down and right
  EXPECT_EQ(Px(dst.get(), 1, 1), clLime);                       // white stays clear
  // Drawing leaves the destination canvas's brush colour as it was.
  EXPECT_EQ(dst->Canvas()->Brush()->Color(), clLime);
  DumpIfFailed(dst.get());
}

TEST(ImageList, ChangeLinksAndUpdates) {
  Owned<TImageList> list = MakeList();
  TCounter onChange, linked;
  list->SetOnChange(TNotifyEvent(&onChange, &TCounter::Notify));
  TChangeLink* link = New<TChangeLink>();
  link->SetOnChange(TNotifyEvent(&linked, &TCounter::Notify));
  // Registering sets the link's sender to the list.
  list->RegisterChanges(link);
  EXPECT_EQ(link->Sender(), list.get());
  Owned<TBitmap> img = Strip({clRed});
  list->Add(img.get(), nullptr);
  EXPECT_EQ(linked.Count, 1);
  EXPECT_EQ(onChange.Count, 1);
  // Inside BeginUpdate the two adds raise no link notification; the closing EndUpdate raises
  // exactly one.
  list->BeginUpdate();
  list->Add(img.get(), nullptr);
  list->Add(img.get(), nullptr);
  EXPECT_EQ(linked.Count, 1);
  list->EndUpdate();
  EXPECT_EQ(linked.Count, 2);
  list->EndUpdate();  // unbalanced: nothing more
  EXPECT_EQ(linked.Count, 2);
  // After the link is freed, only the list's own handler counts: the first add, the EndUpdate and
  // this add make 3.
  Free(link);  // unregisters itself
  list->Add(img.get(), nullptr);
  EXPECT_EQ(onChange.Count, 3);
  TChangeLink* survivor = New<TChangeLink>();
  list->RegisterChanges(survivor);
  // Destroying the list clears the sender of any link still registered.
  list.reset();
  EXPECT_EQ(survivor->Sender(), nullptr);
  Free(survivor);
}

TEST(ImageList, FormDataRoundTrips) {
  Owned<TImageList> list = MakeList(24, 24);
  Owned<TBitmap> img = MakeBitmap(48, 24, clRed, pf24bit);
  img->Canvas()->Brush()->SetColor(clBlue);
  img->Canvas()->FillRect(TRect{24, 0, 48, 24});
  // clNone adds the 48-wide bitmap unmasked as two 24 x 24 images.
  list->AddMasked(img.get(), clNone);
  list->SetBkColor(clWhite);
  Owned<TMemoryStream> out(New<TMemoryStream>());
  WriteComponentToStream(out.get(), list.get());
  RawByteString text = ObjectBinaryToText(StreamBytes(out.get()));
  EXPECT_NE(text.find("Height = 24"), std::string::npos);
  EXPECT_NE(text.find("BkColor = clWhite"), std::string::npos);
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos);
  // The stream must be rewound before reading it back.
  out->SetPosition(0);
  // The target starts at 16 x 16; reading restores width 24 and both images.
  Owned<TImageList> back = MakeList();
  ReadComponentFromStream(out.get(), back.get());
  EXPECT_EQ(back->Width(), 24);
  EXPECT_EQ(back->Count(), 2);
  EXPECT_TRUE(back->Equal(list.get()));
  Owned<TBitmap> dst = MakeBitmap(24, 24, clLime);
  back->Draw(dst->Canvas(), 0, 0, 1);
  EXPECT_EQ(Px(dst.get(), 12, 12), clBlue);
  // An empty list writes no data.
  Owned<TImageList> empty = MakeList();
  Owned<TMemoryStream> e(New<TMemoryStream>());
  WriteComponentToStream(e.get(), empty.get());
  // With no images, no Bitmap property is written at all.
  EXPECT_EQ(ObjectBinaryToText(StreamBytes(e.get())).find("Bitmap"), std::string::npos);
}

TEST(ImageList, AssignMaskedAndSharedHandles) {
  Owned<TImageList> a = MakeList();
  a->Add(Strip({clRed, clBlue}).get(), nullptr);
  Owned<TImageList> b = MakeList(32, 32);
  // Assign copies the size as well as the images, so b's 32 x 32 becomes 16.
  b->Assign(a.get());
  EXPECT_EQ(b->Width(), 16);
  EXPECT_EQ(Colors(b.get()), (std::vector<TColor>{clRed, clBlue}));
  // Turning masking off keeps the existing images and their colours.
  b->SetMasked(false);
  EXPECT_EQ(Colors(b.get()), (std::vector<TColor>{clRed, clBlue}));
  Owned<TImageList> c = MakeList();
  // Sharing is set before taking a's handle, so destroying c leaves the handle alive with both
  // images.
  c->SetShareImages(true);
  c->SetHandle(a->Handle());
  EXPECT_EQ(c->Count(), 2);
  c.reset();  // a shared handle is not destroyed
  EXPECT_EQ(win::ImageList_GetImageCount(a->Handle()), 2);
  Owned<TBitmap> one(New<TBitmap>());
  EXPECT_TRUE(a->GetBitmap(1, one.get()));
  EXPECT_EQ(Px(one.get(), 3, 3), clBlue);
  // Index 2 is past the two images, so GetBitmap reports failure.
  EXPECT_FALSE(a->GetBitmap(2, one.get()));
}

TEST(DragImageList, ShowsTheImageOverTheScreenWhileDragging) {
  // A 200 x 150 simulated screen; the pixel at (0, 0) after composing serves as the desktop
  // colour.
  backend::THeadlessBackend screen(200, 150);
  screen.Compose();
  const win::COLORREF desk = screen.Pixel(0, 0);
  Owned<TImageList> list = MakeList();
  list->Add(Strip({clRed, clBlue}).get(), nullptr);
  // Index 5 does not exist; image 1 (blue) is then chosen with hot spot (2, 3).
  EXPECT_FALSE(list->SetDragImage(5, 0, 0));
  EXPECT_TRUE(list->SetDragImage(1, 2, 3));
  EXPECT_EQ(list->GetHotSpot().X, 2);
  EXPECT_FALSE(list->DragMove(20, 20));  // no drag yet
  ASSERT_TRUE(list->BeginDrag(nullptr, 10, 10));
  EXPECT_TRUE(list->Dragging());
  // At (50, 40) with hot spot (2, 3), the 16 x 16 image covers x 48..63 and y 37..52, which the
  // four pixel checks bracket.
  EXPECT_TRUE(list->DragMove(50, 40));
  screen.Compose();
  // the image's top-left corner is the position less the hot spot
  EXPECT_EQ(screen.Pixel(48, 37), win::RGB(0, 0, 255));
  EXPECT_EQ(screen.Pixel(63, 52), win::RGB(0, 0, 255));
  EXPECT_EQ(screen.Pixel(47, 37), desk);
  EXPECT_EQ(screen.Pixel(64, 52), desk);
  // Hiding and showing keep the drag active and only toggle what is composed.
  list->HideDragImage();
  screen.Compose();
  EXPECT_EQ(screen.Pixel(50, 40), desk);
  list->ShowDragImage();
  screen.Compose();
  EXPECT_EQ(screen.Pixel(50, 40), win::RGB(0, 0, 255));
  // during the drag a new image is laid over as the cursor image
  EXPECT_TRUE(list->SetDragImage(0, 0, 0));
  screen.Compose();
  EXPECT_EQ(screen.Pixel(50, 40), win::RGB(255, 0, 0));
  EXPECT_EQ(screen.Pixel(49, 39), win::RGB(0, 0, 255));
  // EndDrag succeeds once; afterwards both EndDrag and DragMove report that no drag is active.
  EXPECT_TRUE(list->EndDrag());
  EXPECT_FALSE(list->Dragging());
  EXPECT_FALSE(list->EndDrag());
  EXPECT_FALSE(list->DragMove(1, 1));
  screen.Compose();
  EXPECT_EQ(screen.Pixel(50, 40), desk);
  // a list freed while dragging takes its image off the screen
  ASSERT_TRUE(list->BeginDrag(nullptr, 100, 100));
  list.reset();
  screen.Compose();
  EXPECT_EQ(screen.Pixel(100, 100), desk);
  EXPECT_EQ(win::ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

TEST(ImageList, LoadsBitmapResources) {
  // An RT_BITMAP resource holds the bitmap file without its 14-byte header.
  Owned<TBitmap> strip = Strip({clRed, clBlue});
  Owned<TMemoryStream> s(New<TMemoryStream>());
  strip->SaveToStream(s.get());
  // Dropping the first 14 bytes of the saved file gives the resource form.
  RawByteString packed = StreamBytes(s.get()).substr(14);
  // Type 2 is the standard RT_BITMAP resource type.
  const TResourceEntry entries[] = {
      {nullptr, 2, u"TESTSTRIP", 0, reinterpret_cast<const Byte*>(packed.data()), packed.size()}};
  RegisterResources(entries, 1);
  // The guard unregisters the entry however the test body is left.
  struct TUnregister {
    const TResourceEntry* E;
    ~TUnregister() { UnregisterResources(E, 1); }
  } unregister{entries};
  Owned<TBitmap> b(New<TBitmap>());
  // The lower-case name still finds the entry registered as TESTSTRIP.
  b->LoadFromResourceName(::HInstance, u"teststrip");
  EXPECT_EQ(b->Width(), 32);
  EXPECT_EQ(Px(b.get(), 20, 5), clBlue);
  EXPECT_THROW(b->LoadFromResourceName(::HInstance, u"NOSUCHBITMAP"), EResNotFound);
  Owned<TImageList> list = MakeList(8, 8);
  // The list's 8 x 8 size is replaced, so the 32 x 16 strip loads as two 16-wide images.
  EXPECT_TRUE(list->GetResource(rtBitmap, u"TESTSTRIP", 0, {}, clNone));
  EXPECT_EQ(list->Width(), 16);
  EXPECT_EQ(Colors(list.get()), (std::vector<TColor>{clRed, clBlue}));
  // Loading the same resource again appends, doubling the count to 4.
  EXPECT_TRUE(list->ResInstLoad(::HInstance, rtBitmap, u"TESTSTRIP", clNone));
  EXPECT_EQ(list->Count(), 4);
  EXPECT_FALSE(list->ResourceLoad(rtBitmap, u"NOSUCHBITMAP", clNone));
  // A bitmap registered under the bitmap type is not found when asked for as an icon.
  EXPECT_FALSE(list->ResourceLoad(rtIcon, u"TESTSTRIP", clNone));
}

TEST(ImageList, OverlaysDrawOverTheImage) {
  Owned<TImageList> list = MakeList();
  Owned<TBitmap> badge = MakeBitmap(16, 16, clLime, pf24bit);
  badge->Canvas()->Brush()->SetColor(clBlue);
  badge->Canvas()->FillRect(TRect{0, 0, 4, 4});
  list->Add(Strip({clRed}).get(), nullptr);
  list->AddMasked(badge.get(), clLime);
  // Image 5 does not exist and overlay index 15 is refused; image 1 then becomes overlay 0.
  EXPECT_FALSE(list->Overlay(5, 0));
  EXPECT_FALSE(list->Overlay(1, 15));
  EXPECT_TRUE(list->Overlay(1, 0));
  Owned<TBitmap> dst = MakeBitmap(16, 16, clWhite);
  // Image 0 is drawn and overlay 0 is drawn masked over it: the blue corner shows, while the lime
  // parts stay transparent over red.
  list->DrawOverlay(dst->Canvas(), 0, 0, 0, 0);
  EXPECT_EQ(Px(dst.get(), 1, 1), clBlue);
  EXPECT_EQ(Px(dst.get(), 8, 8), clRed);
}
