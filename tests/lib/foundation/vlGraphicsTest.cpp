/*
 * Tests the vl graphics layer by drawing into a 32-bit bitmap and checking the result. It covers
 * region arithmetic and hit tests, canvas clipping with saved clip stacks and moved origins,
 * saving and restoring state, fills, frames, edges, text layout, pies, bitmap rotation, blending,
 * glyphs, and the shared paint and screen canvases. Most canvas tests use CanvasTest, which builds
 * a fresh bitmap with a TvlCanvas over that bitmap's canvas and reads pixels directly from the
 * scan lines. Tests that need the reference font derive from CanvasTextTest, which skips them when
 * the font is absent. The picture tests pass whole bitmaps to ExpectMatchesReference under a name.
 */
#include "lib/foundation/vlGraphics.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/foundation/vlGeometry.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "tests/lib/foundation/ReferencePicture.h"

namespace {

using namespace win;
using foundation_test::ExpectMatchesReference;

// Objects made with New or NewBy are released through the TObjectFree deleter, not plain delete,
// so every such object in these tests is held in this alias.
template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

::testing::AssertionResult RectIs(const TRect& R, Integer L, Integer T, Integer Rt, Integer B) {
  // All four edges must match exactly; Right and Bottom are compared as stored, so they are
  // exclusive edges just as in the rectangles given to the canvas.
  if (R.Left == L && R.Top == T && R.Right == Rt && R.Bottom == B) return ::testing::AssertionSuccess();
  // On failure the actual rectangle is streamed into the message, so a failing EXPECT_TRUE shows
  // the coordinates it got rather than just "false".
  return ::testing::AssertionFailure() << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom
                                       << ")";
}

// --- Regions -------------------------------------------------------------------------------

TEST(Region, OperationsCombineIntoThisRegion) {
  // One row per operation, each giving the expected bounds and membership of three probe points:
  // one only in this region, one in the overlap, and one only in the argument.
  struct Case {
    TvlRegionOperation Op;
    TRect Bounds;
    bool In5x5, In15x15, In25x25;
  };
  // this region (0, 0, 20, 20), the argument (10, 10, 30, 30)
  const Case cases[] = {
      {roSet, {10, 10, 30, 30}, false, true, true},
      {roAdd, {0, 0, 30, 30}, true, true, true},
      {roSubtract, {0, 0, 20, 20}, true, false, false},
      {roIntersect, {10, 10, 20, 20}, false, true, false},
  };
  // For roSubtract the bounds stay (0,0,20,20): removing the corner (10,10)-(20,20) leaves an L
  // shape that still spans the whole square, while (15,15) falls in the removed part.
  for (const Case& c : cases) {
    // SCOPED_TRACE tags any failure with the numeric operation, so the failing row can be found.
    SCOPED_TRACE(int(c.Op));
    // A fresh region is built for each row because Combine changes the region it is called on.
    Owned<TvlRegion> r(New<TvlRegion>(0, 0, 20, 20));
    // The temporary argument is given to Combine without an owner; the next test shows that
    // Combine frees it by default.
    r->Combine(New<TvlRegion>(10, 10, 30, 30), c.Op);
    EXPECT_EQ(r->BoundsRect(), c.Bounds);
    EXPECT_EQ(r->PtInRegion(5, 5), c.In5x5);
    EXPECT_EQ(r->PtInRegion(Point(15, 15)), c.In15x15);
    EXPECT_EQ(r->PtInRegion(25, 25), c.In25x25);
  }
}

// GetObjectType returns 0 for a handle that has been deleted, so it shows whether Combine
// destroyed the argument along with its region handle.
TEST(Region, CombineFreesTheArgumentOnlyWhenAsked) {
  Owned<TvlRegion> r(New<TvlRegion>());
  TvlRegion* arg = New<TvlRegion>(Rect(1, 2, 3, 4));
  HRGN argHandle = arg->Handle();
  // Passing false as the third argument keeps the argument alive. This is what allows arg to be
  // passed again on the next line.
  r->Combine(arg, roSet, false);
  EXPECT_NE(GetObjectType(argHandle), 0u);
  // With the default argument, Combine frees arg; it must not be used after this call.
  r->Combine(arg, roSet);
  EXPECT_EQ(GetObjectType(argHandle), 0u);  // freed with its handle
  EXPECT_EQ(r->BoundsRect(), Rect(1, 2, 3, 4));
}

// A rectangle of zero width, such as (50,50,50,60), makes an empty region. All empty regions
// compare equal, and an empty region reports (0,0,0,0) as its bounds, not the rectangle it was
// made from.
TEST(Region, EqualityEmptinessAndHitTests) {
  Owned<TvlRegion> empty1(New<TvlRegion>()), empty2(New<TvlRegion>(50, 50, 50, 60));
  EXPECT_TRUE(empty1->IsEmpty());
  EXPECT_TRUE(empty1->IsEqual(empty2.get()));
  EXPECT_TRUE(RectIs(empty2->BoundsRect(), 0, 0, 0, 0));
  // Comparing with a null region is false, even for an empty region, so null is not treated as
  // empty.
  EXPECT_FALSE(empty1->IsEqual(static_cast<TvlRegion*>(nullptr)));

  Owned<TvlRegion> a(New<TvlRegion>(0, 0, 10, 10)), b(New<TvlRegion>(5, 5, 15, 15));
  EXPECT_FALSE(a->IsEqual(b.get()));
  // Moving b from (5,5,15,15) by (-5,-5) gives (0,0,10,10), which equals a. IsEqual accepts either
  // another region or a raw handle.
  b->Offset(-5, -5);
  EXPECT_TRUE(a->IsEqual(b.get()));
  EXPECT_TRUE(a->IsEqual(b->Handle()));
  // RectInRegion is true for any overlap, not just containment. (8,8,20,20) overlaps a at its
  // corner, but (10,10,20,20) only touches a's exclusive right and bottom edges, so it does not
  // overlap.
  EXPECT_TRUE(a->RectInRegion(Rect(8, 8, 20, 20)));
  EXPECT_FALSE(a->RectInRegion(10, 10, 20, 20));

  // a round-corner region moves its left and top edges in by one pixel
  Owned<TvlRegion> round(NewBy<TvlRegion>(
      static_cast<void (TvlRegion::*)(const TRect&, Integer, Integer)>(&TvlRegion::CreateRoundCorners),
      Rect(0, 0, 10, 10), 4, 4));
  // The cast picks the (TRect, Integer, Integer) overload of CreateRoundCorners; without it the
  // member pointer would be ambiguous. The result is checked on both sides of the moved left edge:
  // x = 0 is outside and x = 1 is inside.
  EXPECT_EQ(round->BoundsRect().TopLeft(), Point(1, 1));
  EXPECT_FALSE(round->PtInRegion(0, 5));
  EXPECT_TRUE(round->PtInRegion(1, 5));
}

// --- Canvas fixture -------------------------------------------------------------------------

class CanvasTest : public ::testing::Test {
 protected:
  // Every canvas test starts from a 120 x 80 bitmap. The tests rely on a new bitmap being white,
  // as the many clWhite checks show.
  void SetUp() override { Reset(120, 80); }
  // The canvas is built over the bitmap's own canvas, so it is dropped first and never outlives
  // the object it wraps.
  void TearDown() override {
    FCanvas.reset();
    FBitmap.reset();
  }
  // The same order applies when resizing: the old canvas goes before its bitmap, and the new
  // canvas is made only after the size is set. Tests call this to get a different size or a clean
  // slate.
  void Reset(Integer W, Integer H) {
    FCanvas.reset();
    FBitmap.reset(New<TBitmap>());
    // A 32-bit format gives four bytes per pixel in ScanLine, which is what Pixel reads.
    FBitmap->SetPixelFormat(pf32bit);
    FBitmap->SetSize(W, H);
    FCanvas.reset(New<TvlCanvas>(FBitmap->Canvas()));
  }
  // Read from the pixels themselves (GetPixel answers nothing outside the clip).
  TColor Pixel(Integer X, Integer Y) {
    // The scan line holds the pixel as a 32-bit value with blue in the low byte, green next and
    // red above that.
    const uint32_t p = static_cast<const uint32_t*>(FBitmap->ScanLine(Y))[X];
    // Swaps the blue and red bytes into TColor order, with red low. For example, a stored
    // 0x00FF0000 (pure red) becomes 0x0000FF, which is clRed.
    return TColor(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  }
  // The clip region of the DC in device coordinates (empty when none).
  TRect DeviceClipBounds() {
    // The region object only provides a handle for GetClipRgn to fill; its initial shape does not
    // matter.
    Owned<TvlRegion> r(New<TvlRegion>());
    // GetClipRgn returns 1 only when the DC has a clip region. It returns 0 when there is none and
    // -1 on error, and both of those give an empty rectangle here.
    if (GetClipRgn(FCanvas->Handle(), r->Handle()) != 1) return TRect{};
    return r->BoundsRect();
  }

  // Declared before FCanvas, so the default member destruction also frees the canvas first.
  Owned<TBitmap> FBitmap;
  Owned<TvlCanvas> FCanvas;
};

// --- Clipping --------------------------------------------------------------------------------

TEST_F(CanvasTest, ClipRegionWithoutClippingIsTheLargeSquareInLogicalCoordinates) {
  // With no clip set, GetClipRegion returns a fixed square of 30000 on each side rather than an
  // empty or null region.
  Owned<TvlRegion> none(FCanvas->GetClipRegion());
  EXPECT_TRUE(RectIs(none->BoundsRect(), 0, 0, 30000, 30000));
  FCanvas->SetWindowOrg(Point(10, 20));
  FCanvas->SetViewportOrg(Point(3, 4));
  // DCOrigin is the viewport origin minus the window origin: (3 - 10, 4 - 20) = (-7, -16).
  EXPECT_EQ(FCanvas->DCOrigin(), Point(-7, -16));
  Owned<TvlRegion> moved(FCanvas->GetClipRegion());
  // In logical coordinates the same device square is shifted by minus the DC origin, so (0,0)
  // becomes (7,16) and the far corner becomes (30007,30016).
  EXPECT_TRUE(RectIs(moved->BoundsRect(), 7, 16, 30007, 30016));
  // Passing false asks for the region in device coordinates, which do not change with the origins.
  Owned<TvlRegion> device(FCanvas->GetClipRegion(false));
  EXPECT_TRUE(RectIs(device->BoundsRect(), 0, 0, 30000, 30000));
  // setting it back clips to that square
  FCanvas->SetClipRegion(moved.release(), roSet);
  EXPECT_TRUE(RectIs(DeviceClipBounds(), 0, 0, 30000, 30000));
}

TEST_F(CanvasTest, NestedClipSaveAndRestoreWithAMovedOriginRestoreExactly) {
  // The second round saves into the region objects the first one restored.
  for (int round = 0; round < 2; ++round) {
    // The loop runs twice so the second round checks that saving and restoring still work after
    // the first round has emptied the stack.
    SCOPED_TRACE(round);
    FCanvas->IntersectClipRect(Rect(10, 10, 100, 70));
    FCanvas->SaveClipRegion();
    FCanvas->IntersectClipRect(Rect(20, 20, 80, 60));
    // The DC clip after both intersections is (20,20,80,60); it is recorded so the inner restore
    // can be compared with it.
    const TRect outer = DeviceClipBounds();
    // The window origin is moved before the second save, so that restore must put the clip back at
    // the same device place even though logical coordinates now differ.
    FCanvas->SetWindowOrg(Point(-15, -5));
    FCanvas->SaveClipRegion();
    // With window origin (-15,-5), the logical (0,10,10,20) maps to device (15,15,25,25).
    // Intersecting that with (20,20,80,60) leaves (20,20,25,25).
    FCanvas->SetClipRegion(New<TvlRegion>(0, 10, 10, 20), roIntersect);
    EXPECT_TRUE(RectIs(DeviceClipBounds(), 20, 20, 25, 25));
    FCanvas->RestoreClipRegion();
    EXPECT_EQ(DeviceClipBounds(), outer);
    // The origin goes back before the outer restore, and the first clip (10,10,100,70) must still
    // come back exactly.
    FCanvas->SetWindowOrg(Point(0, 0));
    FCanvas->RestoreClipRegion();
    EXPECT_TRUE(RectIs(DeviceClipBounds(), 10, 10, 100, 70));
    EXPECT_EQ(FCanvas->ClipRegionCount(), 0);
    FCanvas->RestoreClipRegion();  // nothing saved: nothing happens
    EXPECT_TRUE(RectIs(DeviceClipBounds(), 10, 10, 100, 70));
  }
}

TEST_F(CanvasTest, ClipOperationsCombineWithTheCurrentClip) {
  // The clip is built step by step: the square (0,0,50,50), plus the island (60,0,70,10), minus
  // the corner (0,0,10,10). The red fill then shows where the clip lets drawing through.
  FCanvas->IntersectClipRect(Rect(0, 0, 50, 50));
  FCanvas->SetClipRegion(New<TvlRegion>(60, 0, 70, 10), roAdd);
  FCanvas->SetClipRegion(New<TvlRegion>(0, 0, 10, 10), roSubtract);
  FCanvas->FillRect(Rect(0, 0, 120, 80), clRed);
  EXPECT_EQ(Pixel(5, 5), clWhite);
  EXPECT_EQ(Pixel(20, 20), clRed);
  EXPECT_EQ(Pixel(65, 5), clRed);
  // (55,5) lies in the gap between the square and the island, so it stays white.
  EXPECT_EQ(Pixel(55, 5), clWhite);
  EXPECT_TRUE(FCanvas->RectFullyVisible(Rect(20, 20, 40, 40)));
  // (40,40,60,60) reaches past the square's edge at 50, so it is only partly visible.
  // RectFullyVisible is false, while RectVisible is true.
  EXPECT_FALSE(FCanvas->RectFullyVisible(Rect(40, 40, 60, 60)));
  EXPECT_TRUE(FCanvas->RectVisible(Rect(40, 40, 60, 60)));
  FCanvas->ExcludeClipRect(Rect(20, 20, 30, 30));
  EXPECT_FALSE(FCanvas->RectVisible(Rect(22, 22, 28, 28)));

  // a region kept by the caller comes back at its logical place
  FCanvas->SetWindowOrg(Point(5, 5));
  // The caller owns this region. The fourth argument false stops SetClipRegion from taking and
  // freeing it.
  Owned<TvlRegion> kept(New<TvlRegion>(0, 0, 10, 10));
  FCanvas->SetClipRegion(kept.get(), roSet, true, false);
  // The caller's region keeps its logical coordinates, while the DC clip is placed in device
  // coordinates. With window origin (5,5), logical (0,0,10,10) maps to device (-5,-5,5,5).
  EXPECT_TRUE(RectIs(kept->BoundsRect(), 0, 0, 10, 10));
  EXPECT_TRUE(RectIs(DeviceClipBounds(), -5, -5, 5, 5));
}

// --- State stacks ------------------------------------------------------------------------------

TEST_F(CanvasTest, SaveStateKeepsFontBrushAndPenUntilRestored) {
  // Restoring with an empty stack is a no-op for both the canvas state stack and the DC stack.
  FCanvas->RestoreState();  // nothing saved: nothing happens
  FCanvas->RestoreDC();
  FCanvas->Font()->SetName(u"Arial");
  FCanvas->Font()->SetHeight(-15);
  FCanvas->Font()->SetColor(clBlue);
  FCanvas->Brush()->SetColor(clYellow);
  FCanvas->Pen()->SetColor(clGreen);
  FCanvas->Pen()->SetWidth(3);
  FCanvas->SaveState();
  // CanvasStateCount counts SaveState calls not yet restored.
  EXPECT_EQ(FCanvas->CanvasStateCount(), 1);
  EXPECT_EQ(FCanvas->Font()->Name(), u"Arial");  // a font not yet selected is not lost
  FCanvas->Font()->SetHeight(-20);
  FCanvas->Font()->SetColor(clRed);
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->Pen()->SetMode(pmXor);
  // Drawing with the changed settings selects them into the DC before the restore, so the restore
  // has to undo real DC state, not just the property values.
  FCanvas->FillRect(Rect(0, 0, 10, 10));
  FCanvas->RestoreState();
  EXPECT_EQ(FCanvas->CanvasStateCount(), 0);
  // One RestoreState leaves both the canvas and DC state counts at zero.
  EXPECT_EQ(FCanvas->DCStateCount(), 0);
  EXPECT_EQ(FCanvas->Font()->Height(), -15);
  EXPECT_EQ(FCanvas->Font()->Color(), clBlue);
  EXPECT_EQ(FCanvas->Brush()->Color(), clYellow);
  EXPECT_EQ(FCanvas->Brush()->Style(), bsSolid);
  EXPECT_EQ(FCanvas->Pen()->Color(), clGreen);
  EXPECT_EQ(FCanvas->Pen()->Width(), 3);
  EXPECT_EQ(FCanvas->Pen()->Mode(), pmCopy);
  // the canvas draws with what it describes
  FCanvas->FillRect(Rect(0, 0, 10, 10));
  // The yellow fill shows that the restored brush is the one actually selected in the DC, not just
  // the value the Brush object reports.
  EXPECT_EQ(Pixel(5, 5), clYellow);
}

TEST_F(CanvasTest, SaveStateTakesObjectsSelectedDirectlyIntoTheDC) {
  // The fill makes the canvas select its own objects first, so the brush and ROP2 set next
  // directly on the handle replace them.
  FCanvas->FillRect(Rect(0, 0, 1, 1), clWhite);  // the canvas's objects are selected
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(FCanvas->Handle(), hatch);
  SetROP2(FCanvas->Handle(), R2_NOT);
  // SaveState reads back what is selected in the DC. The hatch brush becomes bsCross with colour
  // RGB(0,0,255), which as a TColor is 0xFF0000, and R2_NOT becomes pmNot.
  FCanvas->SaveState();
  EXPECT_EQ(FCanvas->Brush()->Style(), bsCross);
  EXPECT_EQ(FCanvas->Brush()->Color(), TColor(0xFF0000));
  EXPECT_EQ(FCanvas->Pen()->Mode(), pmNot);
  FCanvas->RestoreState();
  // The old object is selected back before DeleteObject, because a brush still selected in a DC is
  // not deleted.
  SelectObject(FCanvas->Handle(), old);
  DeleteObject(hatch);
}

// --- Fills, frames and edges ----------------------------------------------------------------------

TEST_F(CanvasTest, FillRectWithNoneOrDefaultColour) {
  FCanvas->Brush()->SetColor(clLime);
  // clNone draws nothing and leaves the brush colour unchanged.
  FCanvas->FillRect(Rect(0, 0, 10, 10), clNone);
  EXPECT_EQ(Pixel(5, 5), clWhite);
  EXPECT_EQ(FCanvas->Brush()->Color(), clLime);
  // clDefault fills with the current brush colour. An explicit colour is both used for the fill
  // and stored as the new brush colour.
  FCanvas->FillRect(Rect(0, 0, 10, 10), clDefault);
  EXPECT_EQ(Pixel(5, 5), clLime);
  FCanvas->FillRect(Rect(0, 0, 10, 10), clRed);
  EXPECT_EQ(Pixel(5, 5), clRed);
  EXPECT_EQ(FCanvas->Brush()->Color(), clRed);
}

TEST_F(CanvasTest, FrameRectDrawsTheChosenSidesAndCanExcludeThem) {
  // Draws a 2-pixel frame on the left and bottom sides only. The last argument true also removes
  // the frame from the clip.
  FCanvas->FrameRect(Rect(10, 10, 30, 30), clRed, 2, TvlBorders{bLeft, bBottom}, true);
  // The left band covers x = 10 and 11, and the bottom band covers y = 28 and 29. The right side
  // (29,20) and the top (20,10) were not asked for, so they stay white.
  EXPECT_EQ(Pixel(11, 20), clRed);
  EXPECT_EQ(Pixel(20, 29), clRed);
  EXPECT_EQ(Pixel(29, 20), clWhite);
  EXPECT_EQ(Pixel(20, 10), clWhite);
  FCanvas->FillRect(Rect(0, 0, 120, 80), clBlue);  // the frame was excluded from the clip
  EXPECT_EQ(Pixel(11, 20), clRed);
  EXPECT_EQ(Pixel(20, 20), clBlue);
  // a line wider than the rectangle stays inside it
  Reset(40, 40);
  // A 5-pixel line on a 3 x 3 rectangle is limited to the rectangle: (12,12) is painted, and
  // (13,12), just outside the exclusive right edge, is not.
  FCanvas->FrameRect(Rect(10, 10, 13, 13), clRed, 5);
  EXPECT_EQ(Pixel(12, 12), clRed);
  EXPECT_EQ(Pixel(13, 12), clWhite);
}

TEST_F(CanvasTest, FillRectTilesABitmapFromTheOrigin) {
  Owned<TBitmap> tile(New<TBitmap>());
  tile->SetSize(4, 4);
  tile->Canvas()->Brush()->SetColor(clRed);
  tile->Canvas()->FillRect(Rect(0, 0, 4, 4));
  // The tile is red except its top-left pixel, which is blue, so each blue pixel marks where a
  // copy of the tile starts.
  tile->Canvas()->SetPixels(0, 0, clBlue);
  // The tiles are aligned to the canvas origin, not to the rectangle, so copies start at multiples
  // of 4. (4,4) and (8,8) are blue, and (2,2), the rectangle's own corner, is red.
  FCanvas->FillRect(Rect(2, 2, 11, 11), tile.get(), true);
  EXPECT_EQ(Pixel(4, 4), clBlue);
  EXPECT_EQ(Pixel(8, 8), clBlue);
  EXPECT_EQ(Pixel(2, 2), clRed);
  // (1,1) is outside the rectangle's left and top, and (12,12) is past its exclusive right and
  // bottom edge at 11.
  EXPECT_EQ(Pixel(1, 1), clWhite);
  EXPECT_EQ(Pixel(12, 12), clWhite);
  FCanvas->FillRect(Rect(0, 0, 20, 20), clGreen);  // R was excluded
  EXPECT_EQ(Pixel(4, 4), clBlue);
  EXPECT_EQ(Pixel(1, 1), clGreen);
}

TEST_F(CanvasTest, EdgesUseTheSystemColoursPerRing) {
  // Each row gives whether the edge is sunken, whether it is the outer ring, and the system
  // colours expected on the left/top and right/bottom sides.
  struct Case {
    bool Sunken, Outer;
    TColor LeftTop, RightBottom;
  };
  const Case cases[] = {
      {false, true, cl3DLight, cl3DDkShadow},
      {true, true, clBtnShadow, clBtnHighlight},
      {false, false, clBtnHighlight, clBtnShadow},
      {true, false, cl3DDkShadow, cl3DLight},
  };
  for (const Case& c : cases) {
    // The fuchsia background is repainted each time so each row's edge is drawn over the same
    // surface.
    FCanvas->FillRect(Rect(0, 0, 120, 80), clFuchsia);
    FCanvas->DrawEdge(Rect(10, 10, 20, 20), c.Sunken, c.Outer);
    EXPECT_EQ(Pixel(10, 15), ColorToRGB(c.LeftTop));
    EXPECT_EQ(Pixel(15, 10), ColorToRGB(c.LeftTop));
    EXPECT_EQ(Pixel(19, 15), ColorToRGB(c.RightBottom));
    EXPECT_EQ(Pixel(15, 19), ColorToRGB(c.RightBottom));
    // The corner pixel (19,10) takes the right/bottom colour, so the right side is painted after
    // the top and covers it.
    EXPECT_EQ(Pixel(19, 10), ColorToRGB(c.RightBottom));  // right over top
    // The centre stays fuchsia, so the edge is a one-pixel ring and the inside is not filled.
    EXPECT_EQ(Pixel(15, 15), clFuchsia);
  }
}

TEST_F(CanvasTest, InvertRectLeavesTheCopyModeAtSourceCopy) {
  // The copy mode is set to something other than cmSrcCopy to show that InvertRect resets it
  // afterwards instead of restoring the old value.
  FCanvas->SetCopyMode(cmSrcAnd);
  FCanvas->InvertRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(FCanvas->CopyMode(), cmSrcCopy);
  // Inverting white gives black.
  EXPECT_EQ(Pixel(5, 5), clBlack);
  // InvertFrame only inverts a 2-pixel band, turning it back to white, while the already inverted
  // centre stays black.
  FCanvas->InvertFrame(Rect(0, 0, 10, 10), 2);
  EXPECT_EQ(Pixel(1, 5), clWhite);
  EXPECT_EQ(Pixel(5, 1), clWhite);
  EXPECT_EQ(Pixel(5, 5), clBlack);
}

// --- Text ------------------------------------------------------------------------------------------

TEST(CanvasTextFlags, ConvertToDrawTextFlags) {
  // Each row pairs vl text flags with the DrawText flags they should convert to.
  struct Case {
    Integer Flags;
    Cardinal Expected;
  };
  // The table shows three rules. DT_NOPREFIX is added unless vlShowPrefix is given. Word breaking
  // adds DT_EDITCONTROL unless vlDontBreakChars is given. vlNoFullWidthCharBreak only takes effect
  // together with word breaking and vlDontBreakChars.
  const Case cases[] = {
      {vlAlignLeft | vlAlignTop, DT_NOPREFIX},
      {vlAlignRight | vlAlignBottom | vlSingleLine, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX},
      {vlAlignHCenter | vlAlignVCenter | vlShowPrefix, DT_CENTER | DT_VCENTER},
      {vlDontClip | vlExpandTabs | vlCalcRect, DT_NOCLIP | DT_EXPANDTABS | DT_CALCRECT | DT_NOPREFIX},
      {vlWordBreak, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX},
      {vlWordBreak | vlDontBreakChars, DT_WORDBREAK | DT_NOPREFIX},
      {vlWordBreak | vlDontBreakChars | vlNoFullWidthCharBreak, DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK | DT_NOPREFIX},
      {vlNoFullWidthCharBreak, DT_NOPREFIX},
      {vlShowEndEllipsis | vlShowPathEllipsis, DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_NOPREFIX},
  };
  // Flags are printed in hex on failure so the combination can be read.
  for (const Case& c : cases) EXPECT_EQ(vlTextFlagsToDrawTextFlags(c.Flags), c.Expected) << std::hex << c.Flags;
}

class CanvasTextTest : public CanvasTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP here skips every test built on this fixture, including the picture tests, when
    // the reference font is missing.
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "test font missing";
    // The reference font is created before the canvas and released after it, so it stays available
    // while any canvas exists.
    FFont = std::make_unique<foundation_test::TReferenceFont>();
    CanvasTest::SetUp();
  }
  void TearDown() override {
    CanvasTest::TearDown();
    FFont.reset();
  }
  std::unique_ptr<foundation_test::TReferenceFont> FFont;
};

TEST_F(CanvasTextTest, DisabledTextIsDrawnTwiceTheHighlightOnePixelDownRight) {
  // A grey background means both the shadow and the highlight colour differ from the background
  // and can be told apart.
  FCanvas->FillRect(Rect(0, 0, 120, 80), clGray);
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Font()->SetColor(clBlack);
  FCanvas->Font()->SetHeight(-40);
  FCanvas->Font()->SetStyle(TFontStyles{fsBold});
  // Passing false as the last argument draws the text as disabled.
  FCanvas->DrawTexT(u"I", Rect(0, 0, 120, 80), vlAlignHCenter | vlAlignVCenter | vlSingleLine, false);
  // the last column and row of each copy: the highlight's lie one further
  Integer shadowRight = -1, highlightRight = -1, shadowBottom = -1, highlightBottom = -1;
  // Scans every pixel for the furthest right column and lowest row of each copy. These edges work
  // for any glyph shape, where a first-pixel search would depend on the font.
  for (Integer y = 0; y < 80; ++y)
    for (Integer x = 0; x < 120; ++x) {
      const TColor c = Pixel(x, y);
      if (c == ColorToRGB(clBtnShadow)) {
        shadowRight = std::max(shadowRight, x);
        shadowBottom = std::max(shadowBottom, y);
      } else if (c == ColorToRGB(clBtnHighlight)) {
        highlightRight = std::max(highlightRight, x);
        highlightBottom = std::max(highlightBottom, y);
      }
    }
  // The shadow must have been found at all, or the comparisons below would only compare the
  // starting value -1.
  ASSERT_GE(shadowRight, 0);
  EXPECT_EQ(highlightRight, shadowRight + 1);
  EXPECT_EQ(highlightBottom, shadowBottom + 1);
  // the brush style and the font colour come back
  EXPECT_EQ(FCanvas->Brush()->Style(), bsSolid);
  EXPECT_EQ(FCanvas->Font()->Color(), clBlack);
}

TEST_F(CanvasTextTest, TextExtentInARectangleIsAlignedInsideIt) {
  // The text's own width and height set the expected rectangle for each alignment.
  const Integer w = FCanvas->TextWidth(u"Kart"), h = FCanvas->TextHeight(u"Kart");
  ASSERT_GT(w, 0);
  struct Case {
    Integer Flags;
    Integer Left, Top;
  };
  // For centring, the spare space is split evenly with integer division. Within (10,10,110,70), a
  // text 30 wide gets Left = 10 + (100 - 30) / 2 = 45.
  const Case cases[] = {
      {vlAlignLeft | vlAlignTop | vlSingleLine, 10, 10},
      {vlAlignRight | vlAlignBottom | vlSingleLine, 110 - w, 70 - h},
      {vlAlignHCenter | vlAlignVCenter | vlSingleLine, 10 + (100 - w) / 2, 10 + (60 - h) / 2},
  };
  for (const Case& c : cases) {
    TRect r = Rect(10, 10, 110, 70);
    // TextExtent replaces r with the text's aligned bounds inside the rectangle it is given.
    FCanvas->TextExtent(u"Kart", r, c.Flags);
    EXPECT_TRUE(RectIs(r, c.Left, c.Top, c.Left + w, c.Top + h)) << c.Flags;
  }
  // an empty width still measures the text
  TRect r = Rect(5, 5, 5, 5);
  // Even with zero width the result is the text's full single-line width, so no clipping or
  // wrapping to the empty width happens.
  FCanvas->TextExtent(u"Kart", r, vlSingleLine);
  EXPECT_EQ(r.Width(), w);
}

TEST_F(CanvasTextTest, TextStringsBoundsStackTheWrappedLines) {
  std::vector<TRect> bounds;
  const Integer lineHeight = FCanvas->TextHeight(u"Wg");
  const Integer wordWidth = FCanvas->TextWidth(u"Sayaç");
  // The rectangle is only 4 pixels wider than one word, so "Sayaç Sayaç" wraps into two lines and
  // the line break adds a third. The "&" is shown as a prefix underline, so it adds no width to
  // "Kart".
  FCanvas->GetTextStringsBounds(u"Sayaç Sayaç\r\n&Kart", Rect(0, 0, wordWidth + 4, 100),
                                vlAlignRight | vlAlignBottom | vlWordBreak | vlShowPrefix, true, bounds);
  ASSERT_EQ(bounds.size(), 3u);
  // With right and bottom alignment, the first line ends at the rectangle's right edge and the
  // last line ends at its bottom, 100. The lines are stacked with no gap.
  EXPECT_EQ(bounds[0].Right, wordWidth + 4);
  EXPECT_EQ(bounds[2].Bottom, 100);
  EXPECT_EQ(bounds[1].Top, bounds[0].Bottom);
  EXPECT_EQ(bounds[2].Width(), FCanvas->TextWidth(u"Kart"));
  EXPECT_EQ(bounds[0].Height(), lineHeight);
  // a word wider than the line is broken between characters, unless 0x4000
  const Integer narrow = FCanvas->TextWidth(u"Kontör") + 1;
  // The bounds vector is refilled on each call, as the changing sizes show. A 1-pixel margin lets
  // each "Kontör" piece fit.
  FCanvas->GetTextStringsBounds(u"Kontörkontörkontör", Rect(0, 0, narrow, 100), vlWordBreak, true, bounds);
  EXPECT_EQ(bounds.size(), 3u);
  for (const TRect& b : bounds) EXPECT_LE(b.Width(), narrow);
  // With vlDontBreakChars the long word stays whole, so there is a single line wider than the
  // rectangle.
  FCanvas->GetTextStringsBounds(u"Kontörkontörkontör", Rect(0, 0, narrow, 100), vlWordBreak | vlDontBreakChars,
                                true, bounds);
  ASSERT_EQ(bounds.size(), 1u);
  EXPECT_GT(bounds[0].Width(), narrow);
}

// --- Pies and bitmaps ---------------------------------------------------------------------------

TEST_F(CanvasTest, PieDrawsNothingForNoSweepAndTheWholeEllipseForAFullTurn) {
  FCanvas->Brush()->SetColor(clRed);
  FCanvas->Pen()->SetColor(clRed);
  // A sweep of 0 draws nothing, even at the centre.
  FCanvas->Pie(Rect(10, 10, 50, 50), 0, 0);
  EXPECT_EQ(Pixel(30, 30), clWhite);
  // A sweep of 360 fills the whole ellipse. The checks use the centre and points near the edge on
  // three sides.
  FCanvas->Pie(Rect(10, 10, 50, 50), 0, 360);
  EXPECT_EQ(Pixel(30, 30), clRed);
  EXPECT_EQ(Pixel(15, 30), clRed);
  EXPECT_EQ(Pixel(45, 30), clRed);
  EXPECT_EQ(Pixel(30, 45), clRed);
  // a quarter from 0 degrees lies up and to the right of the centre
  Reset(60, 60);
  FCanvas->Brush()->SetColor(clRed);
  // A 0 to 90 sweep fills the quarter above and to the right of the centre (30,30). (22,22)
  // above-left and (38,38) below-right stay white.
  FCanvas->Pie(Rect(10, 10, 50, 50), 0, 90);
  EXPECT_EQ(Pixel(38, 22), clRed);
  EXPECT_EQ(Pixel(22, 22), clWhite);
  EXPECT_EQ(Pixel(38, 38), clWhite);
}

TEST_F(CanvasTest, RotateBitmapMovesEveryPixelByTheTable) {
  // a 3 x 2 bitmap whose pixels are numbered 1..6 row by row
  auto make = [] {
    // A 32-bit format keeps the small numbers 1..6 exact when they are read back through Pixels.
    TBitmap* b = New<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(3, 2);
    for (Integer i = 0; i < 2; ++i)
      for (Integer j = 0; j < 3; ++j) b->Canvas()->SetPixels(j, i, TColor(1 + i * 3 + j));
    return b;
  };
  // Each row gives the rotation, whether to flip, the expected size after the turn, and the
  // expected numbers read row by row.
  struct Case {
    TvlRotationAngle Angle;
    bool Flip;
    Integer W, H;
    TColor Rows[6];
  };
  // The source rows are 1 2 3 and 4 5 6. raPlus90 without a flip gives 3 6 / 2 5 / 1 4, a quarter
  // turn that brings the right column to the top. ra0 with a flip only swaps the two rows.
  const Case cases[] = {
      {ra0, true, 3, 2, {4, 5, 6, 1, 2, 3}},
      {raPlus90, false, 2, 3, {3, 6, 2, 5, 1, 4}},
      {raPlus90, true, 2, 3, {1, 4, 2, 5, 3, 6}},
      {raMinus90, false, 2, 3, {4, 1, 5, 2, 6, 3}},
      {raMinus90, true, 2, 3, {6, 3, 5, 2, 4, 1}},
      {ra180, false, 3, 2, {6, 5, 4, 3, 2, 1}},
      {ra180, true, 3, 2, {3, 2, 1, 6, 5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Angle) << (c.Flip ? " flipped" : ""));
    Owned<TBitmap> b(make());
    FCanvas->RotateBitmap(b.get(), c.Angle, c.Flip);
    // ASSERT stops the row if the size is wrong, because the pixel loop below indexes with the
    // expected size.
    ASSERT_EQ(b->Width(), c.W);
    ASSERT_EQ(b->Height(), c.H);
    for (Integer i = 0; i < c.H; ++i)
      for (Integer j = 0; j < c.W; ++j) EXPECT_EQ(b->Canvas()->Pixels(j, i), c.Rows[i * c.W + j]) << i << "," << j;
  }
  Owned<TBitmap> b(make());
  FCanvas->RotateBitmap(b.get(), ra0);  // nothing to do
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), 1);
  // FlipHorizontally mirrors the columns: (0,0) now holds 3, and (2,1) holds 4, which was the
  // first pixel of the second row.
  FCanvas->FlipHorizontally(b.get());
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), 3);
  EXPECT_EQ(b->Canvas()->Pixels(2, 1), 4);
}

TEST_F(CanvasTest, TransparentDrawBlendsWithTheCanvas) {
  FCanvas->FillRect(Rect(0, 0, 120, 80), clBlack);
  Owned<TBitmap> b(New<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(10, 10);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, 10, 10));
  // A level of 128 blends white over black to about half intensity. The red byte is checked with a
  // tolerance of 2 for rounding.
  FCanvas->TransparentDraw(5, 5, b.get(), 128);
  const Integer grey = Pixel(8, 8) & 0xFF;
  EXPECT_NEAR(grey, 128, 2);
  // (2,2) lies left of and above the bitmap placed at (5,5), so it is untouched.
  EXPECT_EQ(Pixel(2, 2), clBlack);
}

TEST_F(CanvasTest, DrawGlyphSeesThroughTheTransparentColour) {
  Owned<TBitmap> glyph(New<TBitmap>());
  glyph->SetSize(8, 8);
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(Rect(0, 0, 8, 8));
  glyph->Canvas()->Brush()->SetColor(clBlack);
  glyph->Canvas()->FillRect(Rect(2, 2, 6, 6));
  FCanvas->FillRect(Rect(0, 0, 120, 80), clLime);
  // The glyph's fuchsia border is drawn as see-through: the lime background shows at (10,10) and
  // the black centre is copied.
  FCanvas->DrawGlyph(10, 10, glyph.get());
  EXPECT_EQ(Pixel(10, 10), clLime);
  EXPECT_EQ(Pixel(13, 13), clBlack);
  // A colour in the fifth argument fills the see-through part with that colour instead of leaving
  // it clear.
  FCanvas->DrawGlyph(30, 10, glyph.get(), true, clYellow);
  EXPECT_EQ(Pixel(30, 10), clYellow);
  // disabled: drawn by an image list, the see-through part stays
  FCanvas->DrawGlyph(50, 10, glyph.get(), false);
  EXPECT_EQ(Pixel(50, 10), clLime);
  // When disabled, the centre is drawn in a colour that is neither the original black nor the
  // background.
  EXPECT_NE(Pixel(53, 13), clBlack);
  EXPECT_NE(Pixel(53, 13), clLime);
  FCanvas->DrawGlyph(70, 10, glyph.get(), false, clYellow);
  EXPECT_EQ(Pixel(70, 10), clYellow);
}

TEST_F(CanvasTest, ParamsFontAnglePathsAndImages) {
  Owned<TFont> font(New<TFont>());
  font->SetHeight(-20);
  // The first field is left null. Only the colour, font and text colour are used here.
  TvlViewParams params{nullptr, clYellow, font.get(), clRed};
  FCanvas->SetParams(params);
  EXPECT_EQ(FCanvas->Brush()->Color(), clYellow);
  EXPECT_EQ(FCanvas->Font()->Height(), -20);
  EXPECT_EQ(FCanvas->Font()->Color(), clRed);
  TvlViewParams got;
  FCanvas->GetParams(got);
  EXPECT_EQ(got.Color, clYellow);
  // GetParams returns the canvas's own font object, not the font passed to SetParams, so the
  // canvas copies the font rather than keeping the caller's pointer.
  EXPECT_EQ(got.Font, FCanvas->Font());
  EXPECT_EQ(got.TextColor, clRed);

  FCanvas->SetFontAngle(90);
  // The angle is given in degrees and stored as an orientation in tenths of a degree (90 becomes
  // 900). The font height is unchanged.
  EXPECT_EQ(FCanvas->Font()->Orientation(), 900);
  EXPECT_EQ(FCanvas->Font()->Height(), -20);
  FCanvas->SetFontAngle(0);
  EXPECT_EQ(FCanvas->Font()->Orientation(), 0);

  FCanvas->BeginPath();
  FCanvas->Polygon({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
  FCanvas->EndPath();
  // The region follows the closed polygon's outline: (20,20) inside the square is in, and (40,20)
  // is out.
  Owned<TvlRegion> path(FCanvas->PathToRegion());
  EXPECT_TRUE(path->PtInRegion(20, 20));
  EXPECT_FALSE(path->PtInRegion(40, 20));

  Owned<TCustomImageList> images(NewBy<TCustomImageList>(&TCustomImageList::CreateSize, 4, 4));
  Owned<TBitmap> image(New<TBitmap>());
  image->SetSize(4, 4);
  image->Canvas()->Brush()->SetColor(clBlue);
  image->Canvas()->FillRect(Rect(0, 0, 4, 4));
  images->Add(image.get(), nullptr);
  // Index 1 is past the list's single image, so nothing is drawn.
  FCanvas->DrawImage(images.get(), 50, 50, 1);  // no such image: nothing
  EXPECT_EQ(Pixel(51, 51), clWhite);
  FCanvas->DrawImage(images.get(), 50, 50, 0);
  EXPECT_EQ(Pixel(51, 51), clBlue);
  // DrawImage leaves no DC state saved.
  EXPECT_EQ(FCanvas->DCStateCount(), 0);
}

// --- Paint and screen canvases ---------------------------------------------------------------------

TEST(PaintCanvas, NestedBeginAndEndPaintRestoreEachLevel) {
  // vlGetPaintCanvas returns the same shared object on each call.
  TvlPaintCanvas* canvas = vlGetPaintCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas, vlGetPaintCanvas());
  canvas->EndPaint();  // nothing open: nothing happens

  Owned<TBitmap> a(New<TBitmap>()), b(New<TBitmap>());
  a->SetSize(20, 20);
  b->SetSize(20, 20);
  HDC dc = a->Canvas()->Handle();
  HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 255));
  // BeginPaint on a raw DC takes the font and text colour already in it. The 20-point bold font is
  // read back as height -20, and the text colour RGB(0,0,255) is read back as TColor 0xFF0000.
  canvas->BeginPaint(dc);
  EXPECT_EQ(canvas->Handle(), dc);
  EXPECT_EQ(canvas->Font()->Height(), -20);  // the DC's objects are taken
  EXPECT_EQ(canvas->Font()->Color(), TColor(0xFF0000));
  // The font colour is changed at the outer level to check later that the inner level does not
  // overwrite it.
  canvas->Font()->SetColor(clRed);

  // A second BeginPaint nests a paint level over a TCanvas. The changes at this level must be
  // undone on that canvas by the matching EndPaint.
  canvas->BeginPaint(b->Canvas());
  EXPECT_EQ(canvas->Canvas(), b->Canvas());
  canvas->Font()->SetHeight(-30);
  canvas->FillRect(Rect(0, 0, 20, 20), clRed);
  canvas->EndPaint();
  // The pixels drawn at the inner level stay, while the wrapped canvas's font returns to its
  // default height.
  EXPECT_EQ(b->Canvas()->Font()->Height(), DefFontHeight);  // the wrapped canvas got its state back
  EXPECT_EQ(b->Canvas()->Pixels(5, 5), clRed);

  // After the inner EndPaint, the outer level's DC and its changed font colour are active again.
  EXPECT_EQ(canvas->Handle(), dc);
  EXPECT_EQ(canvas->Font()->Color(), clRed);
  canvas->EndPaint();
  // Closing the last level puts the DC's original font handle and text colour back, so the
  // caller's own cleanup below finds them as selected.
  EXPECT_EQ(canvas->PaintCount(), 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);  // the DC is as it was
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

TEST(ScreenCanvas, MeasuresTextOnTheDesktopAndReleasesItsDC) {
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  ASSERT_NE(canvas, nullptr);
  // Measuring text makes the screen canvas get a desktop DC.
  EXPECT_GT(canvas->TextWidth(u"Sayaç"), 0);
  EXPECT_TRUE(canvas->Canvas()->HandleAllocated());
  // Dormant releases the DC. The font height can still be measured afterwards.
  canvas->Dormant();
  EXPECT_FALSE(canvas->Canvas()->HandleAllocated());
  EXPECT_GT(canvas->FontHeight(canvas->Font()), 0);
}

// --- Reference pictures ----------------------------------------------------------------------------

class CanvasPictureTest : public CanvasTextTest {};

// Frames, edges, focus and selection rectangles, and filled or framed regions are drawn in one 240
// x 120 picture and compared as a whole.
TEST_F(CanvasPictureTest, FramesEdgesAndFocusRectangles) {
  Reset(240, 120);
  FCanvas->FillRect(Rect(0, 0, 240, 120), clBtnFace);
  // frames: all sides, per side, wide, and a complex frame
  FCanvas->FrameRect(Rect(8, 8, 48, 40), clNavy);
  FCanvas->FrameRect(Rect(56, 8, 96, 40), clRed, 3, TvlBorders{bLeft, bBottom});
  FCanvas->FrameRect(Rect(104, 8, 144, 40), clGreen, 4, TvlBorders{bTop, bRight});
  FCanvas->DrawComplexFrame(Rect(152, 8, 192, 40), clWhite, clGray, vlBordersAll, 2);
  TvlViewParams params;
  params.Color = clYellow;
  FCanvas->FillRect(Rect(200, 8, 232, 40), params, vlBordersAll, clMaroon, 2);
  // edges: raised and sunken, outer and inner, nested like a button and a field
  FCanvas->DrawEdge(Rect(8, 48, 48, 80), false, true);
  FCanvas->DrawEdge(Rect(9, 49, 47, 79), false, false);
  FCanvas->DrawEdge(Rect(56, 48, 96, 80), true, true);
  FCanvas->DrawEdge(Rect(57, 49, 95, 79), true, false);
  FCanvas->DrawEdge(Rect(104, 48, 144, 80), true, true, TvlBorders{bTop, bBottom});
  FCanvas->InvertFrame(Rect(152, 48, 192, 80), 3);
  // focus and design-selection rectangles
  FCanvas->DrawFocusRect(Rect(8, 88, 48, 112));
  FCanvas->DrawDesignSelection(Rect(56, 88, 96, 112), 3);
  // regions: filled, framed and both
  Owned<TvlRegion> round(NewBy<TvlRegion>(
      static_cast<void (TvlRegion::*)(Integer, Integer, Integer, Integer, Integer, Integer)>(
          &TvlRegion::CreateRoundCorners),
      104, 88, 144, 112, 10, 10));
  FCanvas->DrawRegion(round.get(), clSkyBlue, clNavy);
  Owned<TvlRegion> ring(New<TvlRegion>(152, 88, 192, 112));
  // Subtracting the smaller rectangle leaves a ring. Fill and frame are drawn separately over it.
  ring->Combine(New<TvlRegion>(160, 94, 184, 106), roSubtract);
  FCanvas->FillRegion(ring.get(), clTeal);
  FCanvas->FrameRegion(ring.get(), clBlack, 1, 1);
  ExpectMatchesReference(FBitmap.get(), "canvas-frames");
}

TEST_F(CanvasPictureTest, TextFlagCombinations) {
  Reset(320, 176);
  FCanvas->FillRect(Rect(0, 0, 320, 176), clBtnFace);
  FCanvas->Font()->SetName(u"Tahoma");
  FCanvas->Font()->SetColor(clWindowText);
  struct Cell {
    const char16_t* Text;
    Integer Flags;
    bool Enabled;
  };
  const Cell cells[] = {
      {u"Sol üst", vlAlignLeft | vlAlignTop | vlSingleLine, true},
      {u"Orta", vlAlignHCenter | vlAlignVCenter | vlSingleLine, true},
      {u"Sağ alt", vlAlignRight | vlAlignBottom | vlSingleLine, true},
      {u"Pasif metin", vlAlignHCenter | vlAlignVCenter | vlSingleLine, false},
      {u"&Dosya ve A&yarlar", vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowPrefix, true},
      {u"&Dosya ve A&yarlar", vlAlignLeft | vlAlignVCenter | vlSingleLine, true},
      {u"Uzun bir sütun başlığı kısaltılır", vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowEndEllipsis,
       true},
      {u"C:\\Program\\Veri\\kayit.mdb", vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowPathEllipsis, true},
      {u"Kart okuyucu bağlı değil, kabloyu denetleyin", vlAlignLeft | vlAlignTop | vlWordBreak, true},
      {u"Alta hizalı çok satırlı metin", vlAlignHCenter | vlAlignBottom | vlWordBreak, true},
      {u"Ortada çok satırlı pasif metin", vlAlignHCenter | vlAlignVCenter | vlWordBreak, false},
      {u"Sözcükler kesilir kesilmez uzunsözcükkırılmaz",
       vlAlignLeft | vlAlignTop | vlWordBreak | vlShowEndEllipsis, true},
  };
  for (size_t i = 0; i < std::size(cells); ++i) {
    // Cell i goes in column i % 3 and row i / 3. For example, i = 4 is column 1, row 1, giving
    // Bounds(112, 50, 96, 36).
    const TRect r = Bounds(8 + Integer(i % 3) * 104, 8 + Integer(i / 3) * 42, 96, 36);
    FCanvas->Brush()->SetStyle(bsSolid);
    // The grey outline is drawn one pixel outside the cell with a solid brush. The brush is then
    // cleared so the text does not paint its own background.
    FCanvas->FrameRect(vlInflateRectBy(r, 1, 1), clGray);
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->DrawTexT(cells[i].Text, r, cells[i].Flags, cells[i].Enabled);
  }
  ExpectMatchesReference(FBitmap.get(), "canvas-text");
}

TEST_F(CanvasPictureTest, PiesRotationAndClipping) {
  Reset(288, 120);
  FCanvas->FillRect(Rect(0, 0, 288, 120), clWhite);
  // pies at several angles
  const Integer pies[][2] = {{0, 90}, {45, 180}, {90, 270}, {0, 360}, {300, 120}};
  FCanvas->Brush()->SetColor(clSkyBlue);
  FCanvas->Pen()->SetColor(clNavy);
  // Pie i is placed at Bounds(8 + i * 56, 4, 48, 40). The last row's start angle 300 plus a sweep
  // of 120 runs past 360.
  for (Integer i = 0; i < 5; ++i) FCanvas->Pie(Bounds(8 + i * 56, 4, 48, 40), pies[i][0], pies[i][1]);
  // a glyph (an arrow) in each rotation
  Owned<TBitmap> glyph(New<TBitmap>());
  glyph->SetPixelFormat(pf32bit);
  glyph->SetSize(18, 12);
  glyph->Canvas()->Brush()->SetColor(clYellow);
  glyph->Canvas()->FillRect(Rect(0, 0, 18, 12));
  glyph->Canvas()->Brush()->SetColor(clMaroon);
  glyph->Canvas()->FillRect(Rect(0, 4, 12, 8));
  glyph->Canvas()->Pen()->SetColor(clMaroon);
  const std::vector<TPoint> head{{11, 0}, {17, 6}, {11, 11}};
  glyph->Canvas()->Polygon(head);
  const TvlRotationAngle angles[] = {ra0, raPlus90, raMinus90, ra180};
  for (Integer i = 0; i < 4; ++i) {
    Owned<TBitmap> b(New<TBitmap>());
    b->Assign(glyph.get());
    // Only the first copy (ra0) is flipped. The others are only turned.
    FCanvas->RotateBitmap(b.get(), angles[i], i == 0);
    FCanvas->Draw(8 + i * 28, 56, b.get());
  }
  // a 3 x 2 bitmap of six colours, enlarged six times: as it is, then turned
  // by raPlus90, raMinus90 and ra180
  const TColor six[6] = {clRed, clLime, clBlue, clYellow, clFuchsia, clBlack};
  const TvlRotationAngle turns[] = {ra0, raPlus90, raMinus90, ra180};
  for (Integer i = 0; i < 4; ++i) {
    Owned<TBitmap> b(New<TBitmap>());
    b->SetPixelFormat(pf32bit);
    b->SetSize(3, 2);
    for (Integer k = 0; k < 6; ++k) b->Canvas()->SetPixels(k % 3, k / 3, six[k]);
    FCanvas->RotateBitmap(b.get(), turns[i]);
    // StretchDraw enlarges each 3 x 2 or turned 2 x 3 bitmap six times, so each source pixel
    // becomes a 6 x 6 block.
    FCanvas->Canvas()->StretchDraw(Bounds(8 + i * 28, 88, b->Width() * 6, b->Height() * 6), b.get());
  }
  // clipping: a saved clip restored after the origin moved and came back
  FCanvas->SaveClipRegion();
  // The clip becomes the band (128,48,248,112) with the hole (150,60,170,100) removed.
  FCanvas->SetClipRegion(New<TvlRegion>(128, 48, 248, 112), roSet);
  FCanvas->SetClipRegion(New<TvlRegion>(150, 60, 170, 100), roSubtract);
  // With window origin (-200,-60), logical (0,0,30,30) maps to device (200,60,230,90). That square
  // lies inside the band and clear of the hole, so the red fill covers only it.
  FCanvas->SetWindowOrg(Point(-200, -60));
  FCanvas->SaveClipRegion();
  FCanvas->SetClipRegion(New<TvlRegion>(0, 0, 30, 30), roIntersect);
  FCanvas->FillRect(Rect(-100, -100, 100, 100), clRed);  // only the 30 x 30 square
  FCanvas->RestoreClipRegion();
  FCanvas->SetWindowOrg(Point(0, 0));
  // The green fill ends at x = 196, before the red square at 200. Its clip still lacks the hole,
  // so the hole stays white.
  FCanvas->FillRect(Rect(128, 48, 196, 112), clGreen);  // around the hole, beside the square
  FCanvas->RestoreClipRegion();
  // After the outer restore there is no clip, so the black frame at (126,46,250,114) is drawn
  // around the whole band.
  FCanvas->FrameRect(Rect(126, 46, 250, 114), clBlack);
  ExpectMatchesReference(FBitmap.get(), "canvas-shapes");
}

}  // namespace
