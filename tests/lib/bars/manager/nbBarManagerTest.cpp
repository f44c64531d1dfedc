// The bar manager: creation checks, defaults and setter rules, the style
// and painter choice, flat colours, fonts, items and bars by name, the
// update lock, and the manager read from a form.
#include "lib/bars/manager/nbBarManager.h"

#include <gtest/gtest.h>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarSkinPainter.h"
#include "lib/foundation/nbCore.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/UxTheme.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;

class TBarSkinTestPainter : public TvlUltraFlatLookAndFeelPainter {
  CL_CLASS(TBarSkinTestPainter, TvlUltraFlatLookAndFeelPainter)
};

}  // namespace

CL_IMPLEMENT_CLASS(TBarSkinTestPainter)

namespace {

using BarManagerTest = ManagerFixture;

// --- Creation -----------------------------------------------------------------

TEST_F(BarManagerTest, AnOwnerThatIsNoWindowedControlOrHasAManagerIsRefusedAndLeavesNothing) {
  // The count is taken first so the checks hold whatever managers are already registered; each
  // refused construction must leave it unchanged.
  const Integer before = nbBarManagerCount();
  // A plain TComponent is not a TWinControl, so it is an owner the manager constructor must
  // refuse. The Finally frees it even when an expectation fails.
  TComponent* plain = New<TComponent>(static_cast<TComponent*>(nullptr));
  Finally freePlain([&] { Free(plain); });
  try {
    // The result is discarded on purpose: if the constructor returns, FAIL() records the error.
    New<TnbBarManager>(plain);
    FAIL() << "created";
  } catch (const EnbException& E) {
    // The message is compared in full, so changing the text of the exception breaks this test.
    EXPECT_EQ(E.Message(), u"TnbBarManager should have TWinControl as its Owner");
  }
  // The refused constructor left nothing registered in the global manager list.
  EXPECT_EQ(nbBarManagerCount(), before);

  // NewManager puts a manager on the fixture's Form, as ManagerOf(Form) below confirms, so a
  // second manager for the same form must be refused.
  TnbBarManager* first = NewManager();
  try {
    New<TnbBarManager>(static_cast<TComponent*>(Form));
    FAIL() << "created";
  } catch (const EnbException& E) {
    EXPECT_EQ(E.Message(), u"A control should contain only a single TnbBarManager");
  }
  EXPECT_EQ(nbBarManagerCount(), before + 1);
  // The surviving manager is still the last entry of the global list, so the refused one neither
  // replaced it nor was appended after it.
  EXPECT_EQ(nbBarManagers(nbBarManagerCount() - 1), first);
  // The form still has only the first one, with its four docks.
  EXPECT_EQ(ManagerOf(Form), first);
  // The refused second manager added no docks to the form's manager; it keeps exactly its four
  // built-in ones.
  EXPECT_EQ(first->DockControlCount(), 4);
  Free(first);
  // Freeing the manager removes it from the global list again.
  EXPECT_EQ(nbBarManagerCount(), before);
}

TEST_F(BarManagerTest, WithoutOwnerTheManagerBelongsToTheMainFormOrIsRefused) {
  // Precondition: no main form exists yet, so a manager with a null owner has nothing to fall back
  // to and must throw.
  ASSERT_EQ(Application->MainForm(), nullptr);
  EXPECT_THROW(New<TnbBarManager>(static_cast<TComponent*>(nullptr)), EnbException);
  TForm* main = nullptr;
  // CreateForm fills main through its reference and makes it the application's main form.
  Application->CreateForm(main);
  Finally freeMain([&] { Free(main); });
  ASSERT_EQ(Application->MainForm(), main);
  // The same null-owner call now succeeds because the main form becomes the owner.
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(m->Owner(), main);
  // The manager is freed before the Finally frees its owner, main.
  Free(m);
}

TEST_F(BarManagerTest, DefaultsOfANewManager) {
  TnbBarManager* m = NewManager();
  EXPECT_TRUE(m->AllowReset());
  EXPECT_TRUE(m->AutoDockColor());
  EXPECT_FALSE(m->AutoAlignBars());
  EXPECT_EQ(m->ButtonArrowWidth(), 11);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 13);
  EXPECT_TRUE(m->CanCustomize());
  EXPECT_TRUE(m->HideFloatingBarsWhenInactive());
  EXPECT_TRUE(m->MenusShowRecentItemsFirst());
  EXPECT_EQ(m->MostRecentItemsPercents(), 95);
  EXPECT_EQ(m->MostRecentlyUsedUseCount(), 20);
  EXPECT_TRUE(m->Scaled());
  EXPECT_TRUE(m->ShowFullMenusAfterDelay());
  EXPECT_TRUE(m->ShowHint());
  EXPECT_TRUE(m->ShowHintForDisabledItems());
  EXPECT_FALSE(m->ShowShortCutInHint());
  EXPECT_TRUE(m->UseF10ForMenu());
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_EQ(m->WaitForDockingTime(), 21);
  // Enhanced is the default style, and it selects the enhanced painter class.
  EXPECT_EQ(m->Style(), bmsEnhanced);
  EXPECT_EQ(m->MenuAnimations(), maNone);
  EXPECT_TRUE(m->PainterClass() == ClassOf<TnbBarEnhancedPainter>());
  // CategoryNames is a fixture helper; a new manager has one category, "Default", at index 0,
  // which items are shown in always and which is visible.
  EXPECT_EQ(CategoryNames(m), std::vector<String>{u"Default"});
  EXPECT_EQ(m->GetCategoryItemsVisible(0), ivAlways);
  EXPECT_TRUE(m->GetCategoryVisible(0));
  // The dock colour follows the owner until it is set.
  EXPECT_EQ(m->DockColor(), Form->Color());
  m->SetDockColor(clRed);
  // Setting any dock colour, even one equal to the form's, turns AutoDockColor off.
  EXPECT_FALSE(m->AutoDockColor());
  EXPECT_EQ(m->DockColor(), clRed);
  // Four built-in docks on the owner, one per side, empty.
  for (auto side : {dsLeft, dsTop, dsRight, dsBottom}) {
    // The built-in docks are parented on the owner form and each reports the side it was asked
    // for.
    TnbDockControl* dock = m->BuiltInDockControl(side);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->Parent(), Form);
    EXPECT_EQ(dock->DockingStyle(), side);
  }
  Free(m);
}

// The image options' shortcuts are published on the manager: form data may
// name them, they reach the image options, and the manager never writes them
// (the image options do).
TEST_F(BarManagerTest, ImageOptionShortcutsAreReadButNeverWritten) {
  // The five image option settings are written at manager level in this text, as if they were
  // manager properties.
  TForm* form = ReadForm(
      "object F: TForm\n"
      "  object Manager: TnbBarManager\n"
      "    ImageListBkColor = clRed\n"
      "    LargeIcons = True\n"
      "    MakeDisabledImagesFaded = True\n"
      "    StretchGlyphs = False\n"
      "    UseLargeImagesForLargeIcons = True\n"
      "  end\n"
      "end\n");
  Finally freeForm([&] { Free(form); });
  TnbBarManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  TnbBarImageOptions* options = m->ImageOptions();
  EXPECT_EQ(options->ImageListBkColor(), clRed);
  EXPECT_TRUE(options->LargeIcons());
  EXPECT_TRUE(options->MakeDisabledImagesFaded());
  EXPECT_FALSE(options->StretchGlyphs());
  EXPECT_TRUE(options->UseLargeImagesForLargeIcons());
  // Writing the form back shows where the settings go when they are stored.
  const std::string text = WriteText(form);
  // The leading "\n" plus four spaces matches only a property line of the manager itself, so the
  // nested "ImageOptions.StretchGlyphs" line does not count as a match.
  for (const char* name : {"    ImageListBkColor", "    LargeIcons", "    MakeDisabledImagesFaded",
                           "    StretchGlyphs", "    UseLargeImagesForLargeIcons"})
    EXPECT_EQ(text.find(std::string("\n") + name), std::string::npos) << name;
  // The changed setting is stored only through the nested ImageOptions path.
  EXPECT_NE(text.find("ImageOptions.StretchGlyphs = False"), std::string::npos) << text;
}

// --- Defaults on the form ------------------------------------------------------------

// A new manager writes only what is always stored; each setting changed from
// its default is written and reads back.
TEST_F(BarManagerTest, SettingsAreWrittenOnlyWhenChangedAndReadBack) {
  using M = TnbBarManager*;
  // Text is the exact line expected in the written form. Set changes the setting on a fresh
  // manager, and Check tests the manager read back from that text. The lambdas capture nothing, so
  // they convert to these plain function pointers.
  struct Case {
    const char* Text;
    void (*Set)(M);
    bool (*Check)(M);
  };
  // Some checks also test derived state. DockColor must turn AutoDockColor off.
  // MostRecentItemsPercents = 50 must yield a use count of 2 after reading, even though the use
  // count is not written.
  const Case cases[] = {
      {"AllowCallFromAnotherForm = True", [](M m) { m->SetAllowCallFromAnotherForm(true); },
       [](M m) { return m->AllowCallFromAnotherForm(); }},
      {"AllowReset = False", [](M m) { m->SetAllowReset(false); }, [](M m) { return !m->AllowReset(); }},
      {"AlwaysMerge = True", [](M m) { m->SetAlwaysMerge(true); }, [](M m) { return m->AlwaysMerge(); }},
      {"AlwaysSaveText = True", [](M m) { m->SetAlwaysSaveText(true); }, [](M m) { return m->AlwaysSaveText(); }},
      {"AutoAlignBars = True", [](M m) { m->SetAutoAlignBars(true); }, [](M m) { return m->AutoAlignBars(); }},
      {"AutoHideEmptyBars = True", [](M m) { m->SetAutoHideEmptyBars(true); },
       [](M m) { return m->AutoHideEmptyBars(); }},
      {"ButtonArrowWidth = 12", [](M m) { m->SetButtonArrowWidth(12); },
       [](M m) { return m->ButtonArrowWidth() == 12; }},
      {"CanCustomize = False", [](M m) { m->SetCanCustomize(false); }, [](M m) { return !m->CanCustomize(); }},
      {"DockColor = clRed", [](M m) { m->SetDockColor(clRed); },
       [](M m) { return m->DockColor() == clRed && !m->AutoDockColor(); }},
      {"FlatCloseButton = True", [](M m) { m->SetFlatCloseButton(true); },
       [](M m) { return m->FlatCloseButton(); }},
      {"HelpContext = 7", [](M m) { m->SetHelpContext(7); }, [](M m) { return m->HelpContext() == 7; }},
      {"HideFloatingBarsWhenInactive = False", [](M m) { m->SetHideFloatingBarsWhenInactive(false); },
       [](M m) { return !m->HideFloatingBarsWhenInactive(); }},
      {"LargeButtonArrowWidth = 14", [](M m) { m->SetLargeButtonArrowWidth(14); },
       [](M m) { return m->LargeButtonArrowWidth() == 14; }},
      {"MenuAnimations = maFade", [](M m) { m->SetMenuAnimations(maFade); },
       [](M m) { return m->MenuAnimations() == maFade; }},
      {"MenusShowRecentItemsFirst = False", [](M m) { m->SetMenusShowRecentItemsFirst(false); },
       [](M m) { return !m->MenusShowRecentItemsFirst(); }},
      {"MostRecentItemsPercents = 50", [](M m) { m->SetMostRecentItemsPercents(50); },
       [](M m) { return m->MostRecentItemsPercents() == 50 && m->MostRecentlyUsedUseCount() == 2; }},
      {"NotDocking = [dsLeft]", [](M m) { m->SetNotDocking(TnbBarDockingStyles{dsLeft}); },
       [](M m) { return m->NotDocking() == TnbBarDockingStyles{dsLeft}; }},
      {"Scaled = False", [](M m) { m->SetScaled(false); }, [](M m) { return !m->Scaled(); }},
      {"ShowCloseButton = True", [](M m) { m->SetShowCloseButton(true); },
       [](M m) { return m->ShowCloseButton(); }},
      {"ShowFullMenusAfterDelay = False", [](M m) { m->SetShowFullMenusAfterDelay(false); },
       [](M m) { return !m->ShowFullMenusAfterDelay(); }},
      {"ShowHelpButton = True", [](M m) { m->SetShowHelpButton(true); }, [](M m) { return m->ShowHelpButton(); }},
      {"ShowHint = False", [](M m) { m->SetShowHint(false); }, [](M m) { return !m->ShowHint(); }},
      {"ShowHintForDisabledItems = False", [](M m) { m->SetShowHintForDisabledItems(false); },
       [](M m) { return !m->ShowHintForDisabledItems(); }},
      {"ShowShortCutInHint = True", [](M m) { m->SetShowShortCutInHint(true); },
       [](M m) { return m->ShowShortCutInHint(); }},
      {"StoreInIniFile = True", [](M m) { m->SetStoreInIniFile(true); }, [](M m) { return m->StoreInIniFile(); }},
      {"StoreInRegistry = True", [](M m) { m->SetStoreInRegistry(true); },
       [](M m) { return m->StoreInRegistry(); }},
      {"Style = bmsFlat", [](M m) { m->SetStyle(bmsFlat); }, [](M m) { return m->Style() == bmsFlat; }},
      {"SunkenBorder = True", [](M m) { m->SetSunkenBorder(true); }, [](M m) { return m->SunkenBorder(); }},
      {"UseF10ForMenu = False", [](M m) { m->SetUseF10ForMenu(false); }, [](M m) { return !m->UseF10ForMenu(); }},
      {"UseFullReset = True", [](M m) { m->SetUseFullReset(true); }, [](M m) { return m->UseFullReset(); }},
      {"WaitForDockingTime = 0", [](M m) { m->SetWaitForDockingTime(0); },
       [](M m) { return m->WaitForDockingTime() == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The property name is the text up to the first space; for example, "AllowReset = False" gives
    // "AllowReset".
    const std::string setting = c.Text;
    const std::string name = setting.substr(0, setting.find(' '));
    // Each case gets its own ownerless form made with CreateNew, so one case's setting cannot leak
    // into the next.
    TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Finally freeForm([&] { Free(form); });
    TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
    // The name gives the written text an "object Manager" line to read back from.
    m->SetName(u"Manager");
    const std::string fresh = WriteText(form);
    // At its default value the property must not appear at the manager's four-space indent.
    EXPECT_EQ(fresh.find("    " + name + " = "), std::string::npos) << fresh;
    // These three properties are written even for an untouched manager.
    for (const char* always : {"    Categories.Strings = (", "    UseSystemFont = True", "    DockControlHeights = ("})
      EXPECT_NE(fresh.find(always), std::string::npos) << always;
    c.Set(m);
    const std::string changed = WriteText(form);
    // Requiring "\r\n" after the setting pins the exact value, so "ButtonArrowWidth = 12" would
    // not match a line holding 120.
    EXPECT_NE(changed.find("    " + setting + "\r\n"), std::string::npos) << changed;
    // The changed text is read into a second form, and Check runs on the manager found there.
    TForm* read = ReadForm(RawByteString(changed));
    Finally freeRead([&] { Free(read); });
    EXPECT_TRUE(c.Check(ManagerOf(read)));
  }
}

// --- Setter rules --------------------------------------------------------------

TEST_F(BarManagerTest, ArrowWidthsAndDockingTimeIgnoreValuesOutOfRange) {
  // Value is set on all three properties; the other fields are the values each property should
  // report afterwards.
  struct Case {
    Integer Value, ButtonArrow, LargeButtonArrow, WaitForDocking;
  };
  // Each value is set on a fresh manager's three properties.
  const Case cases[] = {
      {-5, 11, 13, 21}, {0, 11, 13, 0}, {1, 11, 13, 1}, {2, 2, 2, 2}, {40, 40, 40, 40},
  };
  TnbBarManager* m = NewManager();
  for (const Case& c : cases) {
    // Each case first resets the defaults, so an ignored value reads back as the default rather
    // than as the previous case's value.
    m->SetButtonArrowWidth(11);
    m->SetLargeButtonArrowWidth(13);
    m->SetWaitForDockingTime(21);
    m->SetButtonArrowWidth(c.Value);
    m->SetLargeButtonArrowWidth(c.Value);
    m->SetWaitForDockingTime(c.Value);
    EXPECT_EQ(m->ButtonArrowWidth(), c.ButtonArrow) << c.Value;
    EXPECT_EQ(m->LargeButtonArrowWidth(), c.LargeButtonArrow) << c.Value;
    EXPECT_EQ(m->WaitForDockingTime(), c.WaitForDocking) << c.Value;
  }
  Free(m);
}

TEST_F(BarManagerTest, MostRecentItemsPercentsIsClampedAndSetsTheUseCountThreshold) {
  struct Case {
    Byte Percents, Stored;
    Integer Threshold;
  };
  // Stored clamps to 100 (101 and 255 give 100). The thresholds match 100 / (100 - Percents)
  // rounded up: 95 gives 100/5 = 20, 99 gives 100, and 1 gives 100/99 ≈ 1.01, rounded up to 2. 100
  // gives 0.
  const Case cases[] = {
      {100, 100, 0}, {95, 95, 20}, {0, 0, 1}, {101, 100, 0}, {255, 100, 0}, {50, 50, 2}, {99, 99, 100}, {90, 90, 10},
      {1, 1, 2},
  };
  TnbBarManager* m = NewManager();
  for (const Case& c : cases) {
    m->SetMostRecentItemsPercents(c.Percents);
    EXPECT_EQ(m->MostRecentItemsPercents(), c.Stored) << int(c.Percents);
    EXPECT_EQ(m->MostRecentlyUsedUseCount(), c.Threshold) << int(c.Percents);
  }
  Free(m);
}

// --- Style and painter ------------------------------------------------------------

TEST_F(BarManagerTest, StyleTableGivesThePaintStyleAndThePainterClass) {
  TvlExtendedStylePainters* registry = vlGetStylePainterRegistry();
  ASSERT_NE(registry, nullptr);
  // The test painter is registered under the skin name that the cases set on the look and feel;
  // the Finally unregisters it so that later tests never see it.
  ASSERT_TRUE(registry->Register(u"BarTestSkin", ClassOf<TBarSkinTestPainter>(), nullptr));
  Finally unregister([&] { registry->Unregister(u"BarTestSkin"); });
  // Themes is whether theming is reported active. Kind, Native and Skin set up the look and feel.
  // PaintStyle and Painter are what the manager should report.
  struct Case {
    TnbBarManagerStyle Style;
    bool Themes;
    TvlLookAndFeelKind Kind;
    bool Native;
    bool Skin;
    TnbBarManagerStyle PaintStyle;
    TClass Painter;
  };
  // StaticClass values are compared with PainterClass().Class() below.
  const TClass standard = TnbBarStandardPainter::StaticClass(), enhanced = TnbBarEnhancedPainter::StaticClass(),
               flat = TnbBarFlatPainter::StaticClass(), xp = TnbBarXPPainter::StaticClass(),
               office = TnbBarOffice11Painter::StaticClass(), skin = TnbBarSkinPainter::StaticClass();
  // In the two native-with-themes cases the skin flag makes no difference: native style with
  // themes gives XP over a registered skin.
  const Case cases[] = {
      // The plain styles are themselves, whatever the look and feel says.
      {bmsStandard, true, lfOffice11, true, true, bmsStandard, standard},
      {bmsEnhanced, false, lfStandard, false, false, bmsEnhanced, enhanced},
      {bmsFlat, true, lfFlat, false, false, bmsFlat, flat},
      {bmsOffice11, false, lfFlat, false, false, bmsOffice11, office},
      // XP without themes paints enhanced but still answers XP.
      {bmsXP, true, lfFlat, false, false, bmsXP, xp},
      {bmsXP, false, lfFlat, false, false, bmsXP, enhanced},
      // Following the look and feel: native style with themes is XP ...
      {bmsUseLookAndFeel, true, lfFlat, true, false, bmsXP, xp},
      {bmsUseLookAndFeel, true, lfFlat, true, true, bmsXP, xp},
      // ... without themes the kind decides, as without native style.
      {bmsUseLookAndFeel, false, lfUltraFlat, true, false, bmsFlat, flat},
      {bmsUseLookAndFeel, true, lfFlat, false, false, bmsEnhanced, enhanced},
      {bmsUseLookAndFeel, true, lfStandard, false, false, bmsStandard, standard},
      {bmsUseLookAndFeel, true, lfUltraFlat, false, false, bmsFlat, flat},
      {bmsUseLookAndFeel, true, lfOffice11, false, false, bmsOffice11, office},
      // A skin painter takes the skin painter class (the skin painter's
      // module stores its own); the paint style ignores it.
      {bmsUseLookAndFeel, true, lfFlat, false, true, bmsEnhanced, skin},
      {bmsUseLookAndFeel, false, lfOffice11, false, true, bmsOffice11, skin},
  };
  for (const Case& c : cases) {
    // The Finally sits inside the loop, so theming is switched back on at the end of every case,
    // including a failing one.
    win::SetThemesActive(c.Themes);
    Finally themesOn([] { win::SetThemesActive(true); });
    TnbBarManager* m = NewManager();
    // The look and feel is set up before the style, so SetStyle sees the final look and feel.
    m->LookAndFeel()->SetKind(c.Kind);
    m->LookAndFeel()->SetNativeStyle(c.Native);
    // An empty skin name means no skin.
    m->LookAndFeel()->SetSkinName(c.Skin ? u"BarTestSkin" : u"");
    m->SetStyle(c.Style);
    EXPECT_EQ(m->GetPaintStyle(), c.PaintStyle) << int(c.Style) << " themes " << c.Themes << " kind " << int(c.Kind);
    EXPECT_EQ(m->PainterClass().Class(), c.Painter)
        << int(c.Style) << " themes " << c.Themes << " kind " << int(c.Kind) << " native " << c.Native;
    // Every paint style except standard shows recent items first.
    EXPECT_EQ(m->ShowsRecentItemsFirst(), c.PaintStyle != bmsStandard);
    Free(m);
  }
}

TEST_F(BarManagerTest, TheSkinPainterClassVariableAndTheLookAndFeelPassTheirClasses) {
  TvlExtendedStylePainters* registry = vlGetStylePainterRegistry();
  ASSERT_TRUE(registry->Register(u"BarTestSkin", ClassOf<TBarSkinTestPainter>(), nullptr));
  Finally unregister([&] { registry->Unregister(u"BarTestSkin"); });
  // nbBarSkinPainterClass() is assigned through, so it selects the painter class used for skins;
  // the saved class is put back by the Finally.
  const TnbBarPainterClass saved = nbBarSkinPainterClass();
  nbBarSkinPainterClass() = ClassOf<TnbBarOffice11Painter>();
  Finally restore([&] { nbBarSkinPainterClass() = saved; });
  TnbBarManager* m = NewManager();
  // The style is set first, so the painter change below comes from the look and feel changes
  // alone.
  m->SetStyle(bmsUseLookAndFeel);
  m->LookAndFeel()->SetNativeStyle(false);
  m->LookAndFeel()->SetSkinName(u"BarTestSkin");
  // The look and feel's change recreated the painter, with its skin painter.
  EXPECT_TRUE(m->PainterClass() == ClassOf<TnbBarOffice11Painter>());
  // The default painter's Data() holds the style painter class registered for the skin name.
  EXPECT_TRUE(m->DefaultPainter()->Data() == ClassOf<TBarSkinTestPainter>());
  // Controls inside bars take a copy of the manager's look and feel.
  TvlLookAndFeel* edit = New<TvlLookAndFeel>(static_cast<TPersistent*>(nullptr));
  m->UpdateLookAndFeel(edit);
  EXPECT_EQ(edit->SkinName(), u"BarTestSkin");
  // With the flat style, the copy carries no skin and the ultra-flat kind; this matches the style
  // table, where lfUltraFlat gives bmsFlat.
  m->SetStyle(bmsFlat);
  m->UpdateLookAndFeel(edit);
  EXPECT_EQ(edit->SkinName(), u"");
  EXPECT_EQ(edit->Kind(), lfUltraFlat);
  Free(edit);
  Free(m);
}

// --- Flat colours -------------------------------------------------------------------

TEST_F(BarManagerTest, FlatColoursFollowTheSystemColoursAndAreMadeAgainWhenTheyChange) {
  const int indexes[] = {win::COLOR_BTNSHADOW, win::COLOR_BTNFACE};
  // The Finally writes the saved colours back because the test changes these two system colours.
  const win::COLORREF saved[] = {win::GetSysColor(indexes[0]), win::GetSysColor(indexes[1])};
  Finally restore([&] { win::SetSysColors(2, indexes, saved); });
  // Recomputes every expected colour from the current system colours, so the same checks hold
  // before and after the change.
  auto expectFromSystem = [](TnbBarManager* m) {
    const Integer shadow = Integer(win::GetSysColor(win::COLOR_BTNSHADOW));
    const Integer face = Integer(win::GetSysColor(win::COLOR_BTNFACE));
    // Extracts the 8-bit channel at the given shift of a COLORREF: 0 is red, 8 green and 16 blue.
    auto ch = [](Integer c, int shift) { return (c >> shift) & 0xFF; };
    // Each shadow channel is scaled to 8/10 with MulDiv, which rounds; for example, 0x7F (127)
    // gives 101.6, which becomes 102.
    const TColor border = MulDiv(ch(shadow, 0), 8, 10) | (MulDiv(ch(shadow, 8), 8, 10) << 8) |
                          (MulDiv(ch(shadow, 16), 8, 10) << 16);
    // Moves a channel 16% of the way towards 255, with integer division truncating; for example,
    // 212 gives 212 + 43 * 16 / 100 = 212 + 6 = 218.
    auto light = [](Integer c) { return c + (255 - c) * 16 / 100; };
    const TColor toolbar = light(ch(face, 0)) | (light(ch(face, 8)) << 8) | (light(ch(face, 16)) << 16);
    EXPECT_EQ(m->FlatToolbarsBorderColor(), nbGetNearestScreenColor(border));
    EXPECT_EQ(m->FlatToolbarsColor(), nbGetNearestScreenColor(toolbar));
    EXPECT_EQ(m->FlatToolbarsDownedColor(), nbGetNearestScreenColor(nbMixSystemColors(11, 9, 73)));
    EXPECT_EQ(m->FlatToolbarsDownedSelColor(), nbGetNearestScreenColor(nbMixSystemColors(14, 44, 40)));
    EXPECT_EQ(m->FlatToolbarsSelColor(), nbGetNearestScreenColor(nbMixSystemColors(-2, 30, 72)));
    // Each brush paints its colour.
    win::LOGBRUSH lb{};
    // GetObjectW fills the LOGBRUSH of the brush handle. ColorToRGB turns the TColor into the
    // plain RGB value that lbColor holds.
    win::GetObjectW(m->FlatToolbarsBorderBrush(), sizeof(lb), &lb);
    EXPECT_EQ(Integer(lb.lbColor), ColorToRGB(m->FlatToolbarsBorderColor()));
    win::GetObjectW(m->FlatToolbarsBrush(), sizeof(lb), &lb);
    EXPECT_EQ(Integer(lb.lbColor), ColorToRGB(m->FlatToolbarsColor()));
  };
  TnbBarManager* m = NewManager();
  expectFromSystem(m);
  // A shadow whose channels round differently under MulDiv and under
  // truncation (0x7B * 8 / 10 = 98.4, 0x7F * 8 / 10 = 101.6).
  const win::COLORREF changed[] = {0x7B7F7B, 0xC8D0D4};
  win::SetSysColors(2, indexes, changed);
  // The manager rebuilds its flat colours only when SystemColorsChanged is called.
  m->SystemColorsChanged();
  expectFromSystem(m);
  // The mask keeps the green channel: 127 * 8 / 10 rounded by MulDiv gives 102, where truncation
  // would give 101.
  EXPECT_EQ(m->FlatToolbarsBorderColor() & 0xFF00, 102 << 8);
  Free(m);
}

// --- Fonts ---------------------------------------------------------------------------

TEST_F(BarManagerTest, SettingTheFontTurnsTheSystemFontOffAndTurningItOnRestoresTheMenuFont) {
  win::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // Reads the system menu font, which a manager using the system font takes on.
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  const String menuFace(metrics.lfMenuFont.lfFaceName);
  TnbBarManager* m = NewManager();
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_EQ(m->Font()->Name(), menuFace);
  EXPECT_EQ(m->Font()->Height(), metrics.lfMenuFont.lfHeight);

  // Scaled is turned off first so that the height set by hand stays as set; turning it back on
  // below replaces the height.
  m->SetScaled(false);
  TFont* other = New<TFont>();
  other->SetName(u"Courier New");
  other->SetHeight(-20);
  m->SetFont(other);
  // other is freed at once; the checks read the manager's own Font.
  Free(other);
  EXPECT_FALSE(m->UseSystemFont());
  EXPECT_EQ(m->Font()->Name(), u"Courier New");
  EXPECT_EQ(m->Font()->Height(), -20);
  // The edit font follows Font.
  EXPECT_EQ(m->EditFont()->Name(), u"Courier New");

  // With Scaled a font set by hand keeps its face but takes the menu height.
  m->SetScaled(true);
  EXPECT_EQ(m->Font()->Name(), u"Courier New");
  EXPECT_EQ(m->Font()->Height(), metrics.lfMenuFont.lfHeight);

  // Turning the system font back on replaces the hand-set face with the menu face.
  m->SetUseSystemFont(true);
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_EQ(m->Font()->Name(), menuFace);
  Free(m);
}

// --- Items and bars by name ----------------------------------------------------------

TEST_F(BarManagerTest, ItemsAreFoundByNameIgnoringCaseAndBarsByExactCaption) {
  TnbBarManager* m = NewManager();
  TnbBarItem* button = m->AddButton();
  button->SetName(u"OpenButton");
  TnbBarItem* sub = m->AddSubItem();
  sub->SetName(u"FileMenu");
  // Item lookup ignores case, so any casing of the name finds the item.
  EXPECT_EQ(m->GetItemByName(u"openbutton"), button);
  EXPECT_EQ(m->GetItemByName(u"FILEMENU"), sub);
  // A prefix of a name finds nothing: the whole name must match.
  EXPECT_EQ(m->GetItemByName(u"Open"), nullptr);
  // New items land in "Default" and take the next free name.
  EXPECT_EQ(button->Category(), 0);
  // The unique name is the class name without its leading T, plus the lowest free number;
  // "OpenButton" takes none of these numbers.
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TnbBarButton>()), u"nbBarButton1");
  button->SetName(u"nbBarButton1");
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TnbBarButton>()), u"nbBarButton2");

  // Bars()->Add returns a collection item, which is cast to the bar type.
  auto* bar = static_cast<TnbBar*>(m->Bars()->Add());
  bar->SetCaption(u"Main Menu");
  EXPECT_EQ(m->BarByCaption(u"Main Menu"), bar);
  // Bar lookup by caption is exact, so another casing finds nothing.
  EXPECT_EQ(m->BarByCaption(u"main menu"), nullptr);
  // "Main Menu" is taken, so the next free caption gets the suffix 1.
  EXPECT_EQ(m->GetUniqueToolbarCaption(u"Main Menu"), u"Main Menu1");
  // No bar is the main menu until one is marked as it.
  EXPECT_EQ(m->MainMenuBar(), nullptr);
  bar->SetIsMainMenu(true);
  EXPECT_EQ(m->MainMenuBar(), bar);
  // The items are owned by Form, so the failed FindComponent after Free shows that the manager
  // freed them too.
  Free(m);
  // The manager took its items with it.
  EXPECT_EQ(Form->FindComponent(u"OpenButton"), nullptr);
}

// Unique names count from 1 (item names compared without case); item
// reordering ignores an index outside the list and clamps a move's target.
TEST_F(BarManagerTest, UniqueNamesCountFromOneAndReorderingKeepsToTheList) {
  TnbBarManager* m = NewManager();
  // With no items the numbering starts at 1.
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TnbBarButton>()), u"nbBarButton1");
  TnbBarItem* a = m->AddButton();
  a->SetName(u"nbBarButton1");
  TnbBarItem* b = m->AddButton();
  // An upper-case name still counts as taken, so the next free number below is 3.
  b->SetName(u"NBBARBUTTON2");
  TnbBarItem* c = m->AddButton();
  EXPECT_EQ(m->GetUniqueItemName(ClassOf<TnbBarButton>()), u"nbBarButton3");
  // With no bars, the unique toolbar name and caption both start at 1.
  EXPECT_EQ(m->GetUniqueToolbarName(u"Bar"), u"Bar1");
  EXPECT_EQ(m->GetUniqueToolbarCaption(u"Bar"), u"Bar1");
  auto* bar = static_cast<TnbBar*>(m->Bars()->Add());
  bar->SetName(u"Bar1");
  bar->SetCaption(u"Bar1");
  EXPECT_EQ(m->GetUniqueToolbarName(u"Bar"), u"Bar2");
  EXPECT_EQ(m->GetUniqueToolbarCaption(u"Bar"), u"Bar2");

  // Snapshots the current item order so each reordering can be compared as a whole.
  auto order = [m] {
    std::vector<TnbBarItem*> r;
    for (Integer i = 0; i < m->ItemCount(); ++i) r.push_back(m->Items(i));
    return r;
  };
  using V = std::vector<TnbBarItem*>;
  struct Case {
    const char* Name;
    void (*Act)(TnbBarManager*);
  };
  // Each case uses an index outside the three-item list (3 or -1); each must leave the order a, b,
  // c unchanged.
  const Case cases[] = {
      {"exchange past the end", [](TnbBarManager* x) { x->ExchangeItems(0, 3); }},
      {"exchange before the start", [](TnbBarManager* x) { x->ExchangeItems(-1, 0); }},
      {"move from past the end", [](TnbBarManager* x) { x->MoveItem(3, 0); }},
      {"move from before the start", [](TnbBarManager* x) { x->MoveItem(-1, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    k.Act(m);
    EXPECT_EQ(order(), (V{a, b, c}));
  }
  // This swap of the two ends gives c, b, a.
  m->ExchangeItems(0, 2);
  EXPECT_EQ(order(), (V{c, b, a}));
  // The target 9 is clamped to the last index 2, so c moves from the front to the end: b, a, c.
  m->MoveItem(0, 9);
  EXPECT_EQ(order(), (V{b, a, c}));
  // The target -4 is clamped to 0, so the last item, c, moves to the front: c, b, a.
  m->MoveItem(2, -4);
  EXPECT_EQ(order(), (V{c, b, a}));
  Free(m);
}

// The parent manager is the one serving the nearest window above the
// owner's window; none while the owner has no window, none above a form.
TEST_F(BarManagerTest, TheParentManagerServesTheWindowAboveTheOwner) {
  TnbBarManager* outer = NewManager();
  // The panel is owned by Form but has no parent yet, so the inner manager's owner has no window.
  TPanel* panel = New<TPanel>(static_cast<TComponent*>(Form));
  TnbBarManager* inner = New<TnbBarManager>(static_cast<TComponent*>(panel));
  // Without a parent window there is nothing above the owner's window to look in.
  EXPECT_EQ(inner->ParentBarManager(), nullptr);
  panel->SetParent(Form);
  // With a parent and a handle, the window above the panel is Form's, which the outer manager
  // serves.
  panel->HandleNeeded();
  EXPECT_EQ(inner->ParentBarManager(), outer);
  // The outer manager's owner is a form, so it has no parent manager.
  EXPECT_EQ(outer->ParentBarManager(), nullptr);
  // inner is freed before panel, its owner.
  Free(inner);
  Free(panel);
  Free(outer);
}

TEST_F(BarManagerTest, ItemsByCategoryAtRunTimeAreTheActuallyVisibleOnes) {
  TnbBarManager* m = NewManager();
  // The second category gets index 1.
  m->Categories()->Add(u"Second");
  TnbBarItem* a = m->AddButton();
  TnbBarItem* b = m->AddButton();
  TnbBarItem* c = m->AddButton();
  c->SetCategory(1);
  // b stays in category 0 but is never visible.
  b->SetVisible(ivNever);
  TList* list = New<TList>();
  // The "All" variant counts every item of the category whatever its visibility (a and b); the
  // plain variant counts only a.
  EXPECT_EQ(m->GetAllItemsByCategory(0, list), 2);
  EXPECT_EQ(m->GetItemsByCategory(0, list), 1);
  EXPECT_EQ(list->Items(0), a);
  EXPECT_EQ(m->GetCountByCategory(1), 1);
  EXPECT_EQ(m->GetItemByCategory(1, 0), c);
  EXPECT_EQ(m->GetItemByCategory(1, 1), nullptr);
  // Category indices outside the list (2 and -1) give no items.
  EXPECT_EQ(m->GetAllItemsByCategory(2, list), 0);
  EXPECT_EQ(m->GetAllItemsByCategory(-1, list), 0);
  Free(list);
  // A category index outside the list answers the neutral values.
  for (Integer index : {-1, 2}) {
    EXPECT_EQ(m->GetCategoryItemsVisible(index), ivNever) << index;
    EXPECT_FALSE(m->GetCategoryVisible(index)) << index;
  }
  // Hidden categories are skipped by the visible index.
  m->SetCategoryVisible(0, false);
  EXPECT_EQ(m->GetVisibleCategoryIndex(0), 1);
  EXPECT_EQ(m->GetVisibleCategoryIndex(1), -1);
  EXPECT_FALSE(m->GetCategoryVisible(5));
  Free(m);
}

TEST_F(BarManagerTest, CategoryItemsVisibilityMovesTheItemsThatFollowedIt) {
  TnbBarManager* m = NewManager();
  // follows keeps the visibility new items get, which equals the category's items visibility,
  // ivAlways.
  TnbBarItem* follows = m->AddButton();
  TnbBarItem* own = m->AddButton();
  own->SetVisible(ivInCustomizing);
  // Modified is cleared here so the check below shows that the category change sets it.
  m->SetModified(false);
  // Only items whose visibility equals the category's old value take the new one; own, set to
  // something else, keeps ivInCustomizing.
  m->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(follows->Visible(), ivNever);
  EXPECT_EQ(own->Visible(), ivInCustomizing);
  EXPECT_TRUE(m->Modified());
  m->SetCategoryItemsVisible(0, ivAlways);
  EXPECT_EQ(follows->Visible(), ivAlways);
  EXPECT_EQ(m->GetCategoryItemsVisible(0), ivAlways);
  // Indices the categories do not hold are ignored.
  m->SetCategoryItemsVisible(3, ivNever);
  m->SetCategoryVisible(-1, false);
  EXPECT_EQ(m->Categories()->Count(), 1);
  Free(m);
}

// --- Docking check --------------------------------------------------------------------

TEST_F(BarManagerTest, DockingCheckTable) {
  TnbBarManager* m = NewManager();
  auto* bar = static_cast<TnbBar*>(m->Bars()->Add());
  TnbDockControl* top = m->BuiltInDockControl(dsTop);
  // An extra dock on Form with no side (dsNone), tied to the manager, so docking into it depends
  // on its AllowDocking.
  TnbDockControl* alone =
      NewBy<TnbDockControl>(&TnbDockControl::CreateEx, static_cast<TComponent*>(Form), dsNone, m);
  // BarRefuses and ManagerRefuses are the NotDocking sets of the bar and of the manager.
  // AloneAllows is the extra dock's AllowDocking, and Expected is DoDocking's answer.
  struct Case {
    TnbBarDockingStyles BarRefuses, ManagerRefuses;
    TnbBarDockingStyle Style;
    TnbDockControl* Dock;
    bool AloneAllows;
    bool Expected;
  };
  // From the table: a side refused by the bar or by the manager fails, even with a null dock;
  // refusing some other side does not. For the extra dock, its AllowDocking and the bar's refusal
  // of dsNone decide, but the manager's refusal of dsNone does not.
  const Case cases[] = {
      {{}, {}, dsTop, top, true, true},
      {{dsTop}, {}, dsTop, top, true, false},
      {{}, {dsTop}, dsTop, top, true, false},
      {{}, {dsTop}, dsTop, nullptr, true, false},
      {{}, {dsLeft}, dsTop, nullptr, true, true},
      {{}, {}, dsNone, alone, true, true},
      {{}, {}, dsNone, alone, false, false},
      {{}, {dsNone}, dsNone, alone, true, true},
      {{dsNone}, {}, dsNone, alone, true, false},
  };
  for (const Case& c : cases) {
    bar->SetNotDocking(c.BarRefuses);
    m->SetNotDocking(c.ManagerRefuses);
    alone->SetAllowDocking(c.AloneAllows);
    EXPECT_EQ(m->DoDocking(bar, c.Style, c.Dock), c.Expected) << int(c.Style);
  }
  // The handler has the last word.
  struct TRefuse : TObject {
    void Docking(TnbBar*, TnbBarDockingStyle, TnbDockControl*, Boolean& Can) { Can = false; }
  } refuse;
  m->OnDocking = TnbBarCanDockingEvent(&refuse, &TRefuse::Docking);
  bar->SetNotDocking({});
  m->SetNotDocking({});
  // With no refusals left, the handler alone makes DoDocking fail.
  EXPECT_FALSE(m->DoDocking(bar, dsTop, top));
  Free(alone);
  // Once the extra dock is freed, the manager lists only its four built-in docks.
  EXPECT_EQ(m->DockControlCount(), 4);
  Free(m);
}

// --- Updates -----------------------------------------------------------------------------

TEST_F(BarManagerTest, NestedUpdatesRelayOutOnceAtTheLastEnd) {
  TnbBarManager* m = NewManager();
  TnbDockControl* top = m->BuiltInDockControl(dsTop);
  // The top dock needs a window for WM_SETREDRAW to reach its window procedure; Pump runs before
  // the log is hooked in.
  top->HandleNeeded();
  Pump();
  auto* bar = static_cast<TnbBar*>(m->Bars()->Add());
  // The top dock's redraw switches, counted through its window procedure.
  struct TRedrawLog : TObject {
    TWndMethod Old;
    std::vector<win::WPARAM> Switches;
    void Proc(TMessage& Msg) {
      if (Msg.Msg == win::WM_SETREDRAW) Switches.push_back(Msg.WParam);
      Old(Msg);
    }
  } log;
  log.Old = top->WindowProc();
  // The hook is removed again before the manager is freed.
  top->SetWindowProc(TWndMethod(&log, &TRedrawLog::Proc));

  const Integer relayouts = m->RelayoutCount();
  // Marking the bar changed gives the final EndUpdate something to relay out; IsChanged shows when
  // that happens.
  bar->SetChanged(true);
  m->BeginUpdate();
  m->BeginUpdate();
  // SetLockUpdate(true) counts as one more level, so the count reaches 3.
  m->SetLockUpdate(true);
  EXPECT_EQ(m->LockUpdateCount(), 3);
  m->SetLockUpdate(false);
  // Two of the three levels are undone, so the manager is still locked and the bar is still
  // marked.
  m->EndUpdate();
  EXPECT_TRUE(bar->IsChanged());
  EXPECT_TRUE(m->IsUpdateLocked());
  // The last level ends: the bar is laid out once, and redraw was switched off once and on once in
  // all.
  m->EndUpdate();
  EXPECT_FALSE(bar->IsChanged());
  EXPECT_FALSE(m->IsUpdateLocked());
  EXPECT_EQ(log.Switches, (std::vector<win::WPARAM>{0, 1}));
  EXPECT_EQ(m->RelayoutCount(), relayouts + 1);
  // An unbalanced end does nothing.
  m->EndUpdate();
  EXPECT_EQ(m->LockUpdateCount(), 0);
  EXPECT_EQ(m->RelayoutCount(), relayouts + 1);
  // A single update takes the redraw and gives it back as well.
  log.Switches.clear();
  // A single begin and end still relays out, even though the bar was not marked again.
  m->BeginUpdate();
  m->EndUpdate();
  EXPECT_EQ(log.Switches, (std::vector<win::WPARAM>{0, 1}));
  EXPECT_EQ(m->RelayoutCount(), relayouts + 2);
  top->SetWindowProc(log.Old);
  Free(m);
}

// --- Reading the main window's manager -------------------------------------------------

const char* const kMainWindowForm =
    "object MainForm: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  ClientHeight = 411\n"
    "  ClientWidth = 607\n"
    "  object Manager: TnbBarManager\n"
    "    Font.Charset = DEFAULT_CHARSET\n"
    "    Font.Color = clWindowText\n"
    "    Font.Height = -11\n"
    "    Font.Name = 'Tahoma'\n"
    "    Font.Style = []\n"
    "    Categories.Strings = (\n"
    "      'Default')\n"
    "    Categories.ItemsVisibles = (\n"
    "      2)\n"
    "    Categories.Visibles = (\n"
    "      True)\n"
    "    PopupMenuLinks = <>\n"
    "    UseSystemFont = True\n"
    "    Left = 336\n"
    "    Top = 48\n"
    "    DockControlHeights = (\n"
    "      0\n"
    "      0\n"
    "      23\n"
    "      0)\n"
    "    object nbBarSubItem1: TnbBarSubItem\n"
    "      Caption = '&Sistem Ayarlar'#305\n"
    "      Category = 0\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "    object nbBarSubItem2: TnbBarSubItem\n"
    "      Caption = '&Yard'#305'm'\n"
    "      Category = 0\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "    object nbBarButton1: TnbBarButton\n"
    "      Caption = 'Program Hakk'#305'nda..'\n"
    "      Category = 0\n"
    "      Hint = 'Program Hakk'#305'nda..'\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "    object nbBarButton2: TnbBarButton\n"
    "      Caption = 'Seri Port Se'#231'..'\n"
    "      Category = 0\n"
    "      Hint = 'Seri Port Se'#231'..'\n"
    "      Visible = ivAlways\n"
    "    end\n"
    "  end\n"
    "end\n";

// Reads a saved form text, in which quoted text and #-numbered character codes join into one
// caption.
TEST_F(BarManagerTest, TheMainWindowsManagerReadsFromItsForm) {
  const Integer before = nbBarManagerCount();
  TForm* form = ReadForm(kMainWindowForm);
  Finally freeForm([&] { Free(form); });
  TnbBarManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  // Reading the form registered exactly one new manager.
  EXPECT_EQ(nbBarManagerCount(), before + 1);
  EXPECT_EQ(m->Name(), u"Manager");
  EXPECT_EQ(m->Style(), bmsEnhanced);
  EXPECT_TRUE(m->PainterClass() == ClassOf<TnbBarEnhancedPainter>());
  // UseSystemFont, read after Font, gives the system menu font.
  win::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // UseSystemFont = True follows the Font lines in the text, so the stored Tahoma, -11 font is
  // replaced by the system menu font.
  EXPECT_TRUE(m->UseSystemFont());
  EXPECT_EQ(m->Font()->Name(), String(metrics.lfMenuFont.lfFaceName));
  EXPECT_EQ(CategoryNames(m), std::vector<String>{u"Default"});
  EXPECT_EQ(m->GetCategoryItemsVisible(0), ivAlways);
  EXPECT_TRUE(m->GetCategoryVisible(0));
  // The one non-zero entry of DockControlHeights, 23, becomes the top dock's height; the left and
  // right docks report theirs as width.
  EXPECT_EQ(m->BuiltInDockControl(dsTop)->Height(), 23);
  EXPECT_EQ(m->BuiltInDockControl(dsBottom)->Height(), 0);
  EXPECT_EQ(m->BuiltInDockControl(dsLeft)->Width(), 0);
  EXPECT_EQ(m->BuiltInDockControl(dsRight)->Width(), 0);
  ASSERT_EQ(m->ItemCount(), 4);
  // CategoriesOfItems is a fixture helper listing each item's category in item order.
  EXPECT_EQ(CategoriesOfItems(m), (std::vector<Integer>{0, 0, 0, 0}));
  // The #305 and #231 codes are joined to the quoted text around them into single captions.
  EXPECT_EQ(m->Items(0)->Caption(), u"&Sistem Ayarları");
  EXPECT_EQ(m->Items(1)->Caption(), u"&Yardım");
  EXPECT_EQ(m->Items(3)->Hint(), u"Seri Port Seç..");
  // The class on each object line decides the item's class.
  EXPECT_TRUE(m->Items(0)->InheritsFrom(TnbBarSubItem::StaticClass()));
  EXPECT_TRUE(m->Items(2)->InheritsFrom(TnbBarButton::StaticClass()));
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(m->Items(i)->Visible(), ivAlways);
    EXPECT_EQ(m->Items(i)->BarManager(), m);
    // The items belong to the manager but are owned by the form.
    EXPECT_EQ(m->Items(i)->Owner(), form);
  }
  // The empty <> collection reads as no popup menu links.
  EXPECT_EQ(m->PopupMenuLinks()->Count(), 0);
}

}  // namespace
