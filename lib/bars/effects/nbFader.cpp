/*
 * Blends a small object between two looks over a few frames. One fader exists between the unit's
 * start-up and shut-down. Fade asks the object for both looks, copies their pixels into a new
 * element and queues it. Every 10 ms tick then advances each element: it blends the next frame
 * into the element's work pixels and asks the object to repaint. An element that ends frees
 * itself. Its destruction first takes it out of the queue, then shows the end look, then tells the
 * object the fade finished. The timer runs only while the queue holds elements.
 */
#include "lib/bars/effects/nbFader.h"

#include <algorithm>
#include <cmath>

#include "lib/foundation/nbGDIPlusClasses.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Set by FaderStartup and cleared by FaderShutdown, so nbFader answers nil outside that span.
TnbFader* gFader = nullptr;

void FaderStartup() { gFader = New<TnbFader>(); }
void FaderShutdown() { FreeAndNil(gFader); }

Integer NormalizedFrameCount(Integer AValue, Integer ADefault) {
  // A count of zero or less takes the default; a larger one is capped, so 0 gives ADefault and 50
  // gives 32.
  return AValue > 0 ? std::min(AValue, nbFadeMaxFrameCount) : ADefault;
}

Integer NormalizedFrameDelay(Integer AValue, Integer ADefault) {
  // A delay under 10 ms, one timer interval, takes the default; a larger one is capped, so 5 gives
  // ADefault and 500 gives 300.
  return AValue >= 10 ? std::min(AValue, nbFadeMaxFrameDelay) : ADefault;
}

// The bitmap's pixels as the fader keeps them: a pixel with colour but no
// alpha is made opaque; without an alpha channel every pixel is.
std::shared_ptr<std::vector<Cardinal>> FadePixelsOf(TBitmap* ABitmap) {
  auto pixels = std::make_shared<std::vector<Cardinal>>();
  TnbGPImage::GetBitmapBits(ABitmap, *pixels);
  const Boolean hasAlpha = ABitmap->PixelFormat() == pf32bit;
  for (Cardinal& p : *pixels)
    if (!hasAlpha || ((p & 0x00FFFFFFu) != 0 && (p >> 24) == 0)) p |= 0xFF000000u;
  return pixels;
}

TnbGPImage* FadeImageOf(std::shared_ptr<std::vector<Cardinal>> APixels, Integer AWidth, Integer AHeight) {
  // The image gets a share of the pixel buffer and the look's size.
  return CreateFrom(nbGPImageClass(), &TnbGPImage::CreateFromPattern, AWidth, AHeight, std::move(APixels), true);
}

// Every channel of the result: (AOut * (255 - AAlpha) + AIn * AAlpha) / 255,
// rounded; two channels at a time, each in a 16-bit lane.
void BlendPixels(const Cardinal* AOut, const Cardinal* AIn, Cardinal* ADest, size_t ACount, Byte AAlpha) {
  // na weighs the out look and a the in look; the two always sum to 255.
  const Cardinal a = AAlpha, na = 255 - a;
  for (size_t i = 0; i < ACount; ++i) {
    const Cardinal o = AOut[i], n = AIn[i];
    // Masking with 0x00FF00FF keeps bytes 0 and 2 apart. Each product is at most 255*255, and with
    // the rounding 0x80 added it still fits its 16-bit lane.
    Cardinal rb = (o & 0x00FF00FFu) * na + (n & 0x00FF00FFu) * a + 0x00800080u;
    // (x + (x >> 8)) >> 8 divides by 255 with rounding. For out 0, in 255 and a = 128: 32640 + 128
    // = 32768, plus 128 gives 32896, and shifting by 8 gives 128.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    Cardinal ag = ((o >> 8) & 0x00FF00FFu) * na + ((n >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    // The upper bytes went down by 8 first, so masking with 0xFF00FF00 both divides and puts them
    // back in place, with no shift.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    ADest[i] = rb | ag;
  }
}

}  // namespace

CL_UNIT_STEPS(nbFader, &FaderStartup, &FaderShutdown);

CL_IMPLEMENT_CLASS(TnbFadingElement)
CL_IMPLEMENT_CLASS(TnbFadingList)
CL_IMPLEMENT_CLASS(TnbFader)
CL_IMPLEMENT_CLASS(TnbFadingObjectHelper)

TnbFader* nbFader() { return gFader; }

Boolean nbFaderSystemAnimationEnabled() {
  win::BOOL on = win::FALSE;
  return win::SystemParametersInfoW(win::SPI_GETMENUANIMATION, 0, &on, 0) && on;
}

// --- TnbFadingElement ----------------------------------------------------------------------

void TnbFadingElement::Create(TnbFader* AOwner, TObject* AElement, TnbFadingState AState, TBitmap* AFadeOutImage,
                              TBitmap* AFadeInImage, Integer AFadeInAnimationFrameCount,
                              Integer AFadeInAnimationFrameDelay, Integer AFadeOutAnimationFrameCount,
                              Integer AFadeOutAnimationFrameDelay) {
  FOwner = AOwner;
  FElement = AElement;
  // Null when the element does not implement InbFadingObject; every later call to the object
  // checks for this.
  FFadingObject = dynamic_cast<InbFadingObject*>(AElement);
  FState = AState;
  FFadeInAnimationFrameCount = NormalizedFrameCount(AFadeInAnimationFrameCount, nbFadeInAnimationFrameCount);
  FFadeInAnimationFrameDelay = NormalizedFrameDelay(AFadeInAnimationFrameDelay, nbFadeInAnimationFrameDelay);
  FFadeOutAnimationFrameCount = NormalizedFrameCount(AFadeOutAnimationFrameCount, nbFadeOutAnimationFrameCount);
  FFadeOutAnimationFrameDelay = NormalizedFrameDelay(AFadeOutAnimationFrameDelay, nbFadeOutAnimationFrameDelay);
  // The size comes from the out look alone; Fade has already refused looks whose sizes differ.
  const Integer w = AFadeOutImage->Width(), h = AFadeOutImage->Height();
  FOutBits = FadePixelsOf(AFadeOutImage);
  FInBits = FadePixelsOf(AFadeInImage);
  // The work buffer is the size of the looks and stays zero until ShowLook fills it.
  FWorkBits = std::make_shared<std::vector<Cardinal>>(FOutBits->size());
  FFadeOutImage = FadeImageOf(FOutBits, w, h);
  FFadeInImage = FadeImageOf(FInBits, w, h);
  FFadingWorkImage = FadeImageOf(FWorkBits, w, h);
  // ResetDelay reads FState, so it must come after FState is set.
  ResetDelay();
  Initialize();
}

void TnbFadingElement::Initialize() {
  if (FFadingObject) FFadingObject->FadeStarted(this);
  // A fade in starts on the out look (alpha 0) and a fade out starts on the in look (alpha 255).
  ShowLook(FState == fsFadeOut);
}

void TnbFadingElement::Finalize() {
  // Once Destroy is under way, a Finalize reached from a repaint does nothing.
  if (!FFinalizing) Free(this);
}

void TnbFadingElement::Destroy() {
  FFinalizing = true;
  // The element leaves the queue before the object repaints, so that what
  // the repaint runs finds no ending element to end again.
  if (FOwner) FOwner->ElementDestroyed(this);
  // The fade ends on its target look: the in look after a fade in, the out look after a fade out.
  if (FFadingWorkImage) ShowLook(FState == fsFadeIn);
  // FadeFinished comes after that last repaint, so the repaint can still draw from the element
  // data.
  if (FFadingObject) FFadingObject->FadeFinished();
  FreeAndNil(FFadeInImage);
  FreeAndNil(FFadeOutImage);
  FreeAndNil(FFadingWorkImage);
  FFadingObject = nullptr;
  inherited::Destroy();
}

void TnbFadingElement::ShowLook(Boolean AIn) {
  const std::vector<Cardinal>& source = AIn ? *FInBits : *FOutBits;
  // The whole look is copied, so the work image shows it exactly, with no blending.
  std::copy(source.begin(), source.end(), FWorkBits->begin());
  FAlpha = AIn ? 255 : 0;
  if (FFadingObject) FFadingObject->RepaintFadeFrame();
}

void TnbFadingElement::Blend(Byte AAlpha) {
  BlendPixels(FOutBits->data(), FInBits->data(), FWorkBits->data(), FWorkBits->size(), AAlpha);
  FAlpha = AAlpha;
}

void TnbFadingElement::ResetDelay() {
  const Integer delay = FState == fsFadeIn ? FFadeInAnimationFrameDelay : FFadeOutAnimationFrameDelay;
  // The delay is counted in 10 ms ticks with at least one, so 15 ms gives 1 tick, 20 ms gives 2
  // and 300 ms gives 30.
  FFadingDelayCount = std::max(delay / 10, 1);
  FFadingDelayIndex = 0;
}

Boolean TnbFadingElement::Tick() {
  // Only every FFadingDelayCount-th call moves the fade on; with a count of 1 every call does.
  FFadingDelayIndex = (FFadingDelayIndex + 1) % FFadingDelayCount;
  if (FFadingDelayIndex != 0) return true;
  const Integer frames = FState == fsFadeIn ? FFadeInAnimationFrameCount : FFadeOutAnimationFrameCount;
  // The tick after the last frame answers False and DoTimer frees the element.
  if (FStage >= frames) return false;
  ++FStage;
  Integer alpha;
  // The step is 256 / frames in integer division. Four fade-in frames give 64, 128, 192 and then
  // 255 (256 capped). Twelve fade-out frames step by 21, down to 255 - 252 = 3; Destroy then shows
  // alpha 0.
  if (FState == fsFadeIn)
    alpha = std::min(255, (256 / FFadeInAnimationFrameCount) * FStage);
  else
    alpha = std::max(0, 255 - (256 / FFadeOutAnimationFrameCount) * FStage);
  Blend(Byte(alpha));
  if (FFadingObject) FFadingObject->RepaintFadeFrame();
  return true;
}

void TnbFadingElement::SetState(TnbFadingState Value) {
  if (FState == Value) return;
  // The share of the old direction done carries over to the new one.
  Double stage;
  // Example: a fade out of 12 frames at stage 6 turns into a fade in of 4 frames. (1 - 6/13) * 4
  // is about 2.15, so stage 2 and alpha 128, next to the 129 shown.
  if (Value == fsFadeIn)
    stage = (1.0 - Double(FStage) / (FFadeOutAnimationFrameCount + 1)) * FFadeInAnimationFrameCount;
  else
    stage = (1.0 - Double(FStage) / (FFadeInAnimationFrameCount + 1)) * FFadeOutAnimationFrameCount;
  FStage = Integer(std::nearbyint(stage));
  FState = Value;
  // The work pixels stay as they are until the next frame step blends them.
  ResetDelay();
}

Boolean TnbFadingElement::DrawFrame(win::HDC DC, const TRect& R) {
  // False also before Create has made the work image.
  if (!FFadingWorkImage || FFadingWorkImage->Empty()) return false;
  FFadingWorkImage->Draw(DC, R);
  return true;
}

Boolean TnbFadingElement::GetFrame(TnbGPImage*& AImage) {
  AImage = FFadingWorkImage;
  return AImage != nullptr;
}

// --- TnbFadingList -----------------------------------------------------------------------

void TnbFadingList::Destroy() {
  Clear();
  inherited::Destroy();
}

void TnbFadingList::Clear() {
  while (!FItems.empty()) {
    // Freeing the first element normally takes it out of FItems through ElementDestroyed.
    TnbFadingElement* first = FItems.front();
    Free(first);
    // An element of no fader does not take itself out.
    if (!FItems.empty() && FItems.front() == first) FItems.erase(FItems.begin());
  }
}

void TnbFadingList::Extract(TnbFadingElement* AElement) {
  // An element not in the list is ignored.
  auto it = std::find(FItems.begin(), FItems.end(), AElement);
  if (it != FItems.end()) FItems.erase(it);
}

Integer TnbFadingList::IndexOf(TnbFadingElement* AElement) const {
  auto it = std::find(FItems.begin(), FItems.end(), AElement);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

// --- TnbFader ----------------------------------------------------------------------------

void TnbFader::Create() {
  // The timer starts disabled and Fade's TrimQueue turns it on. fasDefault follows the system's
  // menu-animation setting.
  FList = New<TnbFadingList>();
  FMaxAnimationCount = nbFaderDefaultMaxAnimationCount;
  FState = fasDefault;
  FTimer = New<TvlTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(nbFaderTimerInterval);
  FTimer->SetOnTimer(TNotifyEvent(this, &TnbFader::TimerHandler));
}

void TnbFader::Destroy() {
  // The elements are freed while FList and FTimer still exist, since each one's destruction calls
  // ElementDestroyed, which uses both.
  if (FList) FList->Clear();
  FreeAndNil(FTimer);
  FreeAndNil(FList);
  inherited::Destroy();
}

Integer TnbFader::ScreenBitsPerPixel() {
  win::HDC dc = win::GetDC(nullptr);
  // Bits per pixel times colour planes of the screen's device context.
  const Integer bits = win::GetDeviceCaps(dc, win::BITSPIXEL) * win::GetDeviceCaps(dc, win::PLANES);
  win::ReleaseDC(nullptr, dc);
  return bits;
}

Boolean TnbFader::IsReady() {
  // fasEnabled allows fades whatever the system says, fasDisabled never allows them, and
  // fasDefault asks the system.
  const Boolean allowed = FState == fasEnabled || (FState == fasDefault && nbFaderSystemAnimationEnabled());
  return allowed && nbIsGdiPlusAvailable() && ScreenBitsPerPixel() > 16;
}

void TnbFader::FadeIn(TObject* AObject) { Fade(AObject, fsFadeIn); }

void TnbFader::FadeOut(TObject* AObject) { Fade(AObject, fsFadeOut); }

void TnbFader::Fade(TObject* AObject, TnbFadingState AState) {
  if (!AObject || !IsReady()) return;
  InbFadingObject* object = dynamic_cast<InbFadingObject*>(AObject);
  if (!object || !object->AgreesToFade()) return;
  TnbFadingElement* element = nullptr;
  // An object already fading only turns direction; its looks are not asked for again.
  if (Find(AObject, element)) {
    element->SetState(AState);
    return;
  }
  TBitmap* outImage = nullptr;
  TBitmap* inImage = nullptr;
  // The bitmaps are freed on every way out of Fade, because the element keeps copies of their
  // pixels.
  Finally freeImages([&] {
    Free(outImage);
    Free(inImage);
  });
  // The object receives the defaults and may change them; the element then normalizes whatever
  // comes back.
  Integer inCount = nbFadeInAnimationFrameCount, inDelay = nbFadeInAnimationFrameDelay;
  Integer outCount = nbFadeOutAnimationFrameCount, outDelay = nbFadeOutAnimationFrameDelay;
  object->ProvideFadeImages(outImage, inImage, inCount, inDelay, outCount, outDelay);
  if (!outImage || !inImage || outImage->Empty() || inImage->Empty()) return;
  // Two looks of different sizes cannot be blended: the object switches.
  if (outImage->Width() != inImage->Width() || outImage->Height() != inImage->Height()) return;
  element = New<TnbFadingElement>(this, AObject, AState, outImage, inImage, inCount, inDelay, outCount, outDelay);
  FList->Add(element);
  // The new element is last, so trimming ends the oldest fades first. With MaxAnimationCount 0 the
  // new fade ends at once on its end look.
  TrimQueue();
}

void TnbFader::Remove(TObject* AObject, Boolean /*ADestroying*/) {
  TnbFadingElement* element = nullptr;
  // An object with no running fade is left alone.
  if (Find(AObject, element)) element->Finalize();
}

Boolean TnbFader::Contains(TObject* AObject) {
  TnbFadingElement* element = nullptr;
  return Find(AObject, element);
}

Boolean TnbFader::Find(TObject* AObject, TnbFadingElement*& AFadingElement) {
  AFadingElement = nullptr;
  if (!AObject) return false;
  // A linear scan; the first element of the object wins.
  for (Integer i = 0; i < FList->Count(); ++i)
    if (FList->Items(i)->Element() == AObject) {
      AFadingElement = FList->Items(i);
      return true;
    }
  return false;
}

void TnbFader::Clear() { FList->Clear(); }

void TnbFader::SetMaxAnimationCount(Integer Value) {
  // For example, 25 becomes 20 and -1 becomes 0.
  Value = std::clamp(Value, 0, nbFaderMaxAnimationCountLimit);
  if (FMaxAnimationCount == Value) return;
  FMaxAnimationCount = Value;
  TrimQueue();
}

Boolean TnbFader::TimerEnabled() const { return FTimer && FTimer->Enabled(); }

void TnbFader::TrimQueue() {
  while (FList->Count() > FMaxAnimationCount) FList->Items(0)->Finalize();
  if (FTimer) FTimer->SetEnabled(FList->Count() > 0);
}

void TnbFader::ElementDestroyed(TnbFadingElement* AElement) {
  if (!FList) return;
  FList->Extract(AElement);
  // The timer stops when the last element leaves.
  if (FTimer) FTimer->SetEnabled(FList->Count() > 0);
}

void TnbFader::TimerHandler(TObject*) { DoTimer(); }

void TnbFader::DoTimer() {
  // A repaint may end other fades: each element is ticked only while it runs.
  std::vector<TnbFadingElement*> snapshot;
  for (Integer i = 0; i < FList->Count(); ++i) snapshot.push_back(FList->Items(i));
  // Ticks go from the newest element to the oldest.
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (FList->IndexOf(*it) < 0) continue;
    if (!(*it)->Tick()) (*it)->Finalize();
  }
}

// --- TnbFadingObjectHelper -----------------------------------------------------------------

void TnbFadingObjectHelper::ProvideFadeImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage, Integer&, Integer&,
                                              Integer&, Integer&) {
  // The timing values are left at the defaults they arrived with.
  GetFadingImages(AFadeOutImage, AFadeInImage);
}

void TnbFadingObjectHelper::GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
  // With no looks given, Fade starts no fade.
  AFadeOutImage = nullptr;
  AFadeInImage = nullptr;
}

Boolean TnbFadingObjectHelper::DrawImage(win::HDC DC, const TRect& R) {
  // False while no fade runs, since FadeFinished cleared the data.
  return FFadingElementData && FFadingElementData->DrawFrame(DC, R);
}
