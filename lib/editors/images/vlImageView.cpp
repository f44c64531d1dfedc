// The image editor's layout and painting: the picture's target rectangle
// (scaled, centred or scrolled), the caption while there is no picture, and
// the measuring of picture cells.
#include <algorithm>

#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/images/vlImage.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

using namespace win;

// The image's view info holds the picture to show, its ownership state and the layout flags. Its
// view data fills these in from the properties or the editor before painting.
CL_IMPLEMENT_CLASS(TvlImageViewInfo)
CL_IMPLEMENT_CLASS(TvlImageViewData)

// --- View info -------------------------------------------------------------------------------------------

void TvlImageViewInfo::Destroy() {
  // The picture is freed only when this view made it in OwnPicture. A picture handed over by
  // ShowPicture is not freed here; a shared one is only released by dropping the reference.
  if (FFreePicture) FreeAndNil(Picture);
  FSharedPicture.reset();
  FreeAndNil(FTempBitmap);
  inherited::Destroy();
}

// Returns a picture this view owns and may load into. The first call after ShowPicture drops any
// shared reference and makes a new empty picture. Later calls reuse that same picture until
// ShowPicture hands over another.
TPicture* TvlImageViewInfo::OwnPicture() {
  if (!FFreePicture) {
    FSharedPicture.reset();
    Picture = New<TPicture>();
    FFreePicture = true;
  }
  return Picture;
}

// An owned picture is freed before APicture takes its place. A non-null AShared keeps a cached
// picture alive for as long as this view shows it. A call with the picture alone, as for an
// editor's own picture, leaves its lifetime to its owner.
void TvlImageViewInfo::ShowPicture(TPicture* APicture, std::shared_ptr<TPicture> AShared) {
  if (FFreePicture) {
    FreeAndNil(Picture);
    FFreePicture = false;
  }
  FSharedPicture = std::move(AShared);
  Picture = APicture;
}

void TvlImageViewInfo::Offset(Integer DX, Integer DY) { inherited::Offset(DX, DY); }

// The picture is scaled when stretching, or when proportional and larger than the client in either
// direction; otherwise it keeps its own size. Centring splits the spare space evenly, which is
// negative when the picture is bigger. Without centring, the rectangle moves left and up by
// ATopLeft to scroll.
TRect TvlImageViewInfo::CalcPictureRect(const TRect& AClientRect, TSize APictureSize, Boolean ACenter,
                                        Boolean AProportional, Boolean AStretch, TPoint ATopLeft) {
  const Integer aw = AClientRect.Width(), ah = AClientRect.Height();
  const Integer pw = APictureSize.cx, ph = APictureSize.cy;
  TRect r{};
  const Boolean scale = AStretch || (AProportional && (pw > aw || ph > ah));
  if (scale && AProportional && pw > 0 && ph > 0) {
    // The largest rectangle of the picture's aspect ratio.
    Integer w = aw, h = Integer(Int64(ph) * aw / pw);
    if (h > ah) {
      h = ah;
      w = Integer(Int64(pw) * ah / ph);
    }
    r = TRect{AClientRect.Left, AClientRect.Top, AClientRect.Left + w, AClientRect.Top + h};
  } else if (scale) {
    r = AClientRect;
  } else {
    r = TRect{AClientRect.Left, AClientRect.Top, AClientRect.Left + pw, AClientRect.Top + ph};
  }
  if (ACenter) {
    // A 200x50 rectangle in a 200x200 client gets dy = 75, so it runs from Top+75 to Top+125.
    const Integer dx = (aw - r.Width()) / 2, dy = (ah - r.Height()) / 2;
    r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  } else {
    r = TRect{r.Left - ATopLeft.X, r.Top - ATopLeft.Y, r.Right - ATopLeft.X, r.Bottom - ATopLeft.Y};
  }
  return r;
}

// A transparent graphic on an opaque editor is first drawn on a bitmap filled with the background
// colour. That bitmap is then copied to the target. If the bitmap cannot be sized (SetSize
// raises), the target is filled with the background and the graphic is drawn directly.
void TvlImageViewInfo::PaintPicture(TvlCanvas* ACanvas, const TRect& ATarget) {
  TGraphic* graphic = Picture->Graphic();
  if (graphic->Transparent() && !Transparent && !IsBackgroundTransparent()) {
    // Through a bitmap of the target's size on the background colour.
    if (!FTempBitmap) FTempBitmap = New<TBitmap>();
    Boolean made = true;
    try {
      FTempBitmap->SetSize(ATarget.Width(), ATarget.Height());
    } catch (const Exception&) {
      made = false;
    }
    if (made) {
      TCanvas* c = FTempBitmap->Canvas();
      c->Brush()->SetColor(BackgroundColor());
      c->FillRect(TRect{0, 0, ATarget.Width(), ATarget.Height()});
      c->StretchDraw(TRect{0, 0, ATarget.Width(), ATarget.Height()}, graphic);
      ACanvas->Canvas()->Draw(ATarget.Left, ATarget.Top, FTempBitmap);
      return;
    }
    ACanvas->FillRect(ATarget, BackgroundColor());
  }
  ACanvas->Canvas()->StretchDraw(ATarget, graphic);
}

// Without a picture, or with an empty graphic, the inherited painting runs and the caption or the
// unreadable message is centred. Otherwise the picture rectangle is calculated and the picture
// drawn, clipped to the client area.
void TvlImageViewInfo::DoPaint(TvlCanvas* ACanvas) {
  const Boolean hasPicture = Picture && Picture->Graphic() && !Picture->Graphic()->Empty();
  const Boolean focusFrame = ShowFocusRect && Focused && !IsInplace;
  if (!hasPicture) {
    inherited::DoPaint(ACanvas);
    const String text = Unreadable ? String(vlSImageUnreadable) : Caption;
    if (!text.empty()) {
      ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawTexT(text, ClientRect, taCenter, vaCenter, false, false);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    if (focusFrame) {
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->Canvas()->Rectangle(ClientRect);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
    return;
  }
  const TRect target = CalcPictureRect(ClientRect, TSize{Picture->Width(), Picture->Height()}, Center, Proportional,
                                       Stretch, Center || Stretch ? TPoint{} : TopLeft);
  // This is true only when the target reaches or passes all four client edges. No background then
  // shows around the picture.
  const Boolean covers = target.Left <= ClientRect.Left && target.Top <= ClientRect.Top &&
                         target.Right >= ClientRect.Right && target.Bottom >= ClientRect.Bottom;
  // Border and background (the background under the picture is painted over).
  vlDrawEditBackgroundAndButtons(ACanvas, this, !covers && !IsBackgroundTransparent());
  // The Finally restores the saved clip region even if painting raises, so the clip set below does
  // not reach later painting on this canvas.
  ACanvas->SaveClipRegion();
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  TRect clip = ClientRect;
  if (focusFrame) {
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Canvas()->Rectangle(ClientRect);
    ACanvas->Brush()->SetStyle(bsSolid);
    // The clip shrinks by one pixel on each side, so the picture leaves the focus frame just drawn
    // visible.
    clip = TRect{clip.Left + 1, clip.Top + 1, clip.Right - 1, clip.Bottom - 1};
  }
  ACanvas->IntersectClipRect(clip);
  PaintPicture(ACanvas, target);
}

// --- View data -------------------------------------------------------------------------------------------

void TvlImageViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                                 TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  // Layout flags come from the properties. With a live image editor, its picture, unreadable
  // state, scroll offset and focus are taken as well. Focus is ORed in, so focus already set by
  // the inherited step stays set.
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TvlImageViewInfo*>(AViewInfo);
  TvlCustomImageProperties* p = ImageProperties();
  vi->Caption = p->Caption();
  vi->Center = p->Center();
  vi->Proportional = p->Proportional();
  vi->Stretch = p->Stretch();
  vi->ShowFocusRect = p->ShowFocusRect();
  if (auto* image = dynamic_cast<TvlCustomImage*>(Edit())) {
    vi->ShowPicture(image->Picture());
    vi->Unreadable = image->IsPictureUnreadable();
    vi->UnreadableReason = image->UnreadableReason();
    vi->TopLeft = image->ScrollOffset();
    vi->Focused = vi->Focused || image->Focused();
  }
}

// The picture has one of three sources, chosen in this order. An image editor shows its own
// picture. An in-place cell with an item and a non-negative record index shows a picture the
// properties cache per record. Anything else is decoded here from AEditValue into the view's own
// picture.
void TvlImageViewData::EditValueToDrawValue(TvlCanvas*, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TvlImageViewInfo*>(AViewInfo);
  if (auto* image = dynamic_cast<TvlCustomImage*>(Edit())) {
    // An editor shows its own picture, read when its value was set.
    vi->ShowPicture(image->Picture());
    vi->Unreadable = image->IsPictureUnreadable();
    vi->UnreadableReason = image->UnreadableReason();
    return;
  }
  TvlCustomImageProperties* p = ImageProperties();
  const TvlInplaceEditPosition& cell = InplaceEditParams.Position;
  TGraphicClass cls = p->GetGraphicClass(cell.Item, cell.RecordIndex);
  String reason;
  if (IsInplace() && cell.Item && cell.RecordIndex >= 0) {
    // A grid cell: the picture decoded for this record before, while its bytes stay.
    TvlPictureReadResult result{};
    std::shared_ptr<TPicture> kept = p->CellPicture(cell.Item, cell.RecordIndex, AEditValue, cls, result, reason);
    // The shared pointer goes along with the raw one, so the cached picture stays alive while this
    // view shows it.
    vi->ShowPicture(kept.get(), kept);
    vi->Unreadable = result == prrUnreadable;
    vi->UnreadableReason = reason;
    return;
  }
  TPicture* picture = vi->OwnPicture();
  vi->Unreadable = vlLoadPicture(picture, cls, AEditValue, &reason) == prrUnreadable;
  vi->UnreadableReason = reason;
  // The change event is detached while the transparency is forced, so setting it fires no handler;
  // the saved handler is put back afterwards. With gtDefault, the graphic keeps the transparency
  // it was loaded with.
  if (TGraphic* g = picture->Graphic(); g && p->GraphicTransparency() != gtDefault) {
    const TNotifyEvent saved = g->OnChange();
    g->SetOnChange(TNotifyEvent());
    g->SetTransparent(p->GraphicTransparency() == gtTransparent);
    g->SetOnChange(saved);
  }
}

// A non-empty picture gives its own size. It is scaled to the given width (or, without one, the
// given height) when stretching, or when proportional and larger. The other side is rounded to
// nearest: a 300x100 proportional picture at width 150 gets (100*150 + 150)/300 = 50. Without a
// picture, the caption's extent is used, else the default in-place height.
TSize TvlImageViewData::PictureContentSize(TvlCanvas* ACanvas, TPicture* APicture,
                                           const TvlEditSizeProperties& ASize) {
  TvlCustomImageProperties* p = ImageProperties();
  if (APicture && APicture->Graphic() && !APicture->Graphic()->Empty()) {
    const Integer pw = APicture->Width(), ph = APicture->Height();
    TSize r{pw, ph};
    if (ASize.Width > 0) {
      if (p->Stretch() || (p->Proportional() && pw > ASize.Width))
        r = TSize{ASize.Width, pw > 0 ? Integer((Int64(ph) * ASize.Width + pw / 2) / pw) : 0};
    } else if (ASize.Height > 0) {
      if (p->Stretch() || (p->Proportional() && ph > ASize.Height))
        r = TSize{ph > 0 ? Integer((Int64(pw) * ASize.Height + ph / 2) / ph) : 0, ASize.Height};
    }
    return r;
  }
  if (!p->Caption().empty()) {
    ACanvas->SetFont(Style()->GetVisibleFont());
    return ACanvas->TextExtent(p->Caption());
  }
  return TSize{0, TvlCustomImageProperties::DefaultInplaceHeight};
}

TSize TvlImageViewData::ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                           const TvlEditSizeProperties& AEditSizeProperties) {
  // An image editor that is not in place reports its own picture's size, unscaled. Otherwise the
  // value is decoded into a temporary picture, which the Finally frees, and that picture is
  // measured.
  if (auto* image = dynamic_cast<TvlCustomImage*>(Edit()); image && !IsInplace())
    return TSize{image->Picture()->Width(), image->Picture()->Height()};
  TPicture* picture = New<TPicture>();
  Finally freePicture([&] { Free(picture); });
  vlLoadPicture(picture,
                ImageProperties()->GetGraphicClass(InplaceEditParams.Position.Item,
                                                   InplaceEditParams.Position.RecordIndex),
                AEditValue);
  return PictureContentSize(ACanvas, picture, AEditSizeProperties);
}
