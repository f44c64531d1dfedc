/*
 * Tests the editor style objects. It covers a new editor's fallback values, and how the focused
 * and hot state styles send writes to the normal style (except ButtonStyle) and read the normal
 * style where they have no value of their own. It also covers how the default controller reaches
 * only editors that are not in-place, why an editor's own controller takes precedence, what Assign
 * copies, and which properties a state style publishes. The last test checks HoldsInit, the
 * shortcut that lets a grid skip re-initialising a direct-access cell style. For each change in a
 * table, it drives one style through the shortcut and a twin through the full set-up every time,
 * then compares snapshots of the two.
 */
#include <gtest/gtest.h>

#include <functional>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

namespace {

// Casting the member pointer selects the Create overload that takes an owner and an in-place flag.
// AInplace = true gives an in-place editor, which the default controller test expects to be left
// alone.
TvlCustomEdit* NewEdit(Boolean AInplace = false) {
  return NewBy<TvlCustomEdit>(static_cast<void (TvlCustomEdit::*)(TComponent*, Boolean)>(&TvlCustomEdit::Create),
                              static_cast<TComponent*>(nullptr), AInplace);
}

TEST(vlEditStyle, AFreshEditorReadsTheFallbacks) {
  TvlCustomEdit* edit = NewEdit();
  Finally freed([&] { Free(edit); });
  TvlEditStyle* s = edit->Style();
  EXPECT_EQ(s->ButtonStyle(), btsDefault);
  EXPECT_EQ(s->ButtonTransparency(), ebtNone);
  EXPECT_EQ(s->GradientDirection(), dirDown);
  EXPECT_EQ(s->PopupBorderStyle(), epbsDefault);
  EXPECT_FALSE(s->Gradient());
  EXPECT_FALSE(s->GradientButtons());
  EXPECT_TRUE(s->PopupCloseButton());
  // A style has 16 values in all, and GetStyleValueName maps each value's enum to its property
  // name.
  EXPECT_EQ(s->GetStyleValueCount(), 16);
  String name;
  EXPECT_TRUE(s->GetStyleValueName(svGradientDirection, name));
  EXPECT_EQ(name, u"GradientDirection");
}

TEST(vlEditStyle, StateStylesSendTheirValuesToTheNormalStyleExceptButtonStyle) {
  TvlCustomEdit* edit = NewEdit();
  Finally freed([&] { Free(edit); });
  edit->StyleFocused()->SetButtonTransparency(ebtAlways);
  EXPECT_EQ(edit->Style()->ButtonTransparency(), ebtAlways);
  EXPECT_EQ(edit->StyleHot()->ButtonTransparency(), ebtAlways);
  // The write on the focused style is stored on the normal style (OwnAssigned is true there) and
  // not on the focused style itself. That is why the hot style reads it too.
  EXPECT_TRUE(edit->Style()->OwnAssigned(svButtonTransparency));
  EXPECT_FALSE(edit->StyleFocused()->OwnAssigned(svButtonTransparency));

  // ButtonStyle is the exception: it stays on the state style that set it.
  edit->StyleHot()->SetButtonStyle(btsFlat);
  EXPECT_EQ(edit->StyleHot()->ButtonStyle(), btsFlat);
  EXPECT_EQ(edit->Style()->ButtonStyle(), btsDefault);
  EXPECT_EQ(edit->StyleFocused()->ButtonStyle(), btsDefault);
  // A state style without its own value reads the normal style's.
  edit->Style()->SetButtonStyle(bts3D);
  EXPECT_EQ(edit->StyleFocused()->ButtonStyle(), bts3D);
  EXPECT_EQ(edit->StyleHot()->ButtonStyle(), btsFlat);
}

TEST(vlEditStyle, TheDefaultControllerReachesStandAloneEditorsOnly) {
  TvlEditStyleController* controller = vlDefaultEditStyleController();
  ASSERT_NE(controller, nullptr);
  TvlCustomEdit* standalone = NewEdit();
  TvlCustomEdit* inplace = NewEdit(true);
  Finally freed([&] {
    Free(standalone);
    Free(inplace);
    // The controller is shared by the whole process, so RestoreStyles undoes these writes before
    // the next test reads the fallbacks.
    controller->RestoreStyles();
  });
  controller->Style()->SetButtonStyle(btsUltraFlat);
  controller->Style()->SetGradient(true);
  EXPECT_EQ(standalone->Style()->ButtonStyle(), btsUltraFlat);
  EXPECT_TRUE(standalone->StyleFocused()->Gradient());
  // The in-place editor still shows the fallbacks while the stand-alone editor picks up the
  // controller's values.
  EXPECT_EQ(inplace->Style()->ButtonStyle(), btsDefault);
  EXPECT_FALSE(inplace->Style()->Gradient());
}

TEST(vlEditStyle, AnEditorsOwnControllerComesFirst) {
  TvlEditStyleController* own = New<TvlEditStyleController>(static_cast<TComponent*>(nullptr));
  TvlCustomEdit* edit = NewEdit();
  Finally freed([&] {
    Free(edit);
    Free(own);
  });
  own->StyleFocused()->SetButtonStyle(btsOffice11);
  // The controller's focused-state ButtonStyle reaches only the editor's focused style.
  // IsValueAssigned counts a value that comes from the controller, unlike the style's own
  // assignment that OwnAssigned checks.
  edit->Style()->SetStyleController(own);
  EXPECT_EQ(edit->StyleFocused()->ButtonStyle(), btsOffice11);
  EXPECT_EQ(edit->Style()->ButtonStyle(), btsDefault);
  EXPECT_TRUE(edit->StyleFocused()->IsValueAssigned(svButtonStyle));
  EXPECT_FALSE(edit->Style()->IsValueAssigned(svButtonStyle));
}

TEST(vlEditStyle, AssignCopiesThePopupCloseButton) {
  TvlCustomEdit* a = NewEdit();
  TvlCustomEdit* b = NewEdit();
  Finally freed([&] {
    Free(a);
    Free(b);
  });
  a->Style()->SetPopupCloseButton(false);
  a->Style()->SetGradientButtons(true);
  // Assign copies both switches, including PopupCloseButton, from one normal style to the other.
  b->Style()->Assign(a->Style());
  EXPECT_FALSE(b->Style()->PopupCloseButton());
  EXPECT_TRUE(b->Style()->GradientButtons());
  // Written on a state style, the switch lands on the normal style.
  b->StyleHot()->SetPopupCloseButton(true);
  EXPECT_TRUE(b->Style()->PopupCloseButton());
}

TEST(vlEditStyle, StateStylesShowOnlyTheirSixValues) {
  TvlCustomEdit* edit = NewEdit();
  Finally freed([&] { Free(edit); });
  const struct {
    const char16_t* Name;
    Boolean Shown;
  } values[] = {{u"BorderColor", true},  {u"BorderStyle", true},         {u"Color", true},
                {u"TextColor", true},    {u"TextStyle", true},           {u"ButtonStyle", true},
                {u"Edges", false},       {u"Font", false},               {u"Shadow", false},
                {u"Gradient", false},    {u"ButtonTransparency", false}, {u"PopupBorderStyle", false}};
  // Only the first six names are published on a state style. On a failure, the first four
  // characters of the name (narrowed to char) label the row.
  for (const auto& v : values)
    EXPECT_EQ(edit->StyleFocused()->IsExtendedStylePropertyPublished(v.Name), v.Shown)
        << std::string(v.Name, v.Name + 4);
}

// A grid's cells set one direct-access style up with each cell's look and
// skip the set-up where HoldsInit says it would change nothing. Over changes
// made to the style after a set-up, the skip must leave exactly what the
// full set-up makes (the own colour is seen through a copy to a normal style).
TvlEditStyle* NewCellStyle() {
  // Selects the container-style Create overload with no owner, no parent style and the normal
  // state. The true flag gives the direct-access style described above; the Notifying style at the
  // end is made with false.
  return NewBy<TvlEditStyle>(
      static_cast<void (TvlContainerStyle::*)(TPersistent*, Boolean, TvlContainerStyle*,
                                              TvlContainerStateItem)>(&TvlContainerStyle::Create),
      static_cast<TPersistent*>(nullptr), true, static_cast<TvlContainerStyle*>(nullptr), csNormal);
}

// A snapshot of everything the shortcut must leave as the full set-up would. The defaulted ==
// compares field by field, and DataFont by pointer, not by font contents.
struct TCellStyleState {
  TColor DataColor{}, DataFontColor{}, Color{}, TextColor{}, CopiedColor{}, CopiedTextColor{};
  TFont* DataFont{};
  TvlEditButtonTransparency Transparency{}, CopiedTransparency{};
  Boolean HotTrack{}, CopiedHotTrack{};
  TvlContainerStyleValues Assigned{};
  bool operator==(const TCellStyleState&) const = default;
};

// Reads the raw StyleData and the getters. It then copies the style into a fresh normal style
// through Assign, so values that only show up in a copy, such as the own colour, are compared too.
TCellStyleState StateOf(TvlEditStyle* AStyle) {
  TCellStyleState R;
  R.DataColor = AStyle->StyleData.Color;
  R.DataFont = AStyle->StyleData.Font;
  R.DataFontColor = AStyle->StyleData.FontColor;
  R.Color = AStyle->Color();
  R.TextColor = AStyle->TextColor();
  R.Transparency = AStyle->ButtonTransparency();
  R.HotTrack = AStyle->HotTrack();
  R.Assigned = AStyle->AssignedValues();
  TvlEditStyle* Copy = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false,
                                         static_cast<TvlContainerStyle*>(nullptr), csNormal);
  Finally Freed([&] { Free(Copy); });
  Copy->Assign(AStyle);
  R.CopiedColor = Copy->Color();
  R.CopiedTextColor = Copy->TextColor();
  R.CopiedTransparency = Copy->ButtonTransparency();
  R.CopiedHotTrack = Copy->HotTrack();
  return R;
}

// The full set-up: Init with the look, then the button transparency, then hot tracking on.
// HoldsInit is asked about the same look and transparency.
void SetUpLongWay(TvlEditStyle* AStyle, const TvlViewParams& AParams,
                  TvlEditButtonTransparency ATransparency) {
  AStyle->Init(AParams);
  AStyle->SetButtonTransparency(ATransparency);
  AStyle->SetHotTrack(true);
}

TEST(vlEditStyle, HoldsInitOnlyWhereTheSetUpWouldChangeNothing) {
  TFont* FontA = New<TFont>();
  TFont* FontB = New<TFont>();
  Finally FreedFonts([&] {
    Free(FontA);
    Free(FontB);
  });
  const TvlViewParams Look{.Color = clWindow, .Font = FontA, .TextColor = clWindowText};
  const struct {
    const char* Name;
    std::function<void(TvlEditStyle*)> Change;  // after the first set-up
    TvlViewParams Next;
    TvlEditButtonTransparency NextTransparency;
    // Held is the result HoldsInit is expected to give for this case.
    Boolean Held;
  } Cases[] = {
      {"the same look again", nullptr, Look, ebtNone, true},
      {"another colour", nullptr, {.Color = clRed, .Font = FontA, .TextColor = clWindowText}, ebtNone, false},
      {"another font",
       nullptr,
       {.Color = clWindow, .Font = FontB, .TextColor = clWindowText},
       ebtNone,
       false},
      {"another text colour",
       nullptr,
       {.Color = clWindow, .Font = FontA, .TextColor = clRed},
       ebtNone,
       false},
      {"buttons hidden", nullptr, Look, ebtHideInactive, false},
      {"own colour set apart", [](TvlEditStyle* S) { S->SetColor(clRed); }, Look, ebtNone, false},
      {"hot tracking off", [](TvlEditStyle* S) { S->SetHotTrack(false); }, Look, ebtNone, false},
      {"buttons changed", [](TvlEditStyle* S) { S->SetButtonTransparency(ebtAlways); }, Look, ebtNone, false},
      {"assigned values cleared", [](TvlEditStyle* S) { S->SetAssignedValues(TvlContainerStyleValues{}); },
       Look, ebtNone, false},
      {"defaults restored", [](TvlEditStyle* S) { S->RestoreDefaults(); }, Look, ebtNone, false},
      {"look data written", [](TvlEditStyle* S) { S->StyleData.FontColor = clRed; }, Look, ebtNone, false},
      {"font contents changed", [&](TvlEditStyle*) { FontA->SetSize(FontA->Size() + 3); }, Look, ebtNone,
       true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvlEditStyle* Short = NewCellStyle();
    TvlEditStyle* Long = NewCellStyle();
    Finally Freed([&] {
      Free(Short);
      Free(Long);
    });
    // Both styles get the same first set-up and the same change, so they are equal before the next
    // set-up.
    for (TvlEditStyle* S : {Short, Long}) {
      SetUpLongWay(S, Look, ebtNone);
      if (C.Change) C.Change(S);
    }
    const TCellStyleState Before = StateOf(Short);
    // For example, "buttons hidden" keeps Look but asks for ebtHideInactive where ebtNone was
    // applied, so the set-up would change something and must not be held.
    const Boolean Held = Short->HoldsInit(C.Next, C.NextTransparency, true);
    EXPECT_EQ(C.Held, Held);
    // Short runs the full set-up only when the shortcut refuses, while Long always runs it. Either
    // way the two snapshots must match.
    if (!Held) SetUpLongWay(Short, C.Next, C.NextTransparency);
    SetUpLongWay(Long, C.Next, C.NextTransparency);
    EXPECT_TRUE(StateOf(Short) == StateOf(Long));
    // A held set-up must be a no-op. Short's state before equals Long's after the full set-up.
    // This is why "font contents changed" holds: the font pointer is unchanged.
    if (Held) EXPECT_TRUE(Before == StateOf(Long)) << "a held set-up changed the style";
  }
  // A style that reports its changes is always set up.
  TvlEditStyle* Notifying = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false,
                                              static_cast<TvlContainerStyle*>(nullptr), csNormal);
  Finally Freed([&] { Free(Notifying); });
  SetUpLongWay(Notifying, Look, ebtNone);
  // The Notifying style was made with false, and HoldsInit refuses it even when nothing else
  // differs.
  EXPECT_FALSE(Notifying->HoldsInit(Look, ebtNone, true));
}

}  // namespace
