// The theme engine: a plain look of our own drawn with the GDI layer.
//
// Every class the library opens is known; each part of a class has one entry
// in the table below (parts not listed take the class's default entry). An
// entry gives how the part is drawn (its look and glyph), its content margins
// (left, top, right, bottom), its true and minimum sizes, whether it is
// stretched over the rectangle or drawn at its true size, and whether it
// leaves pixels of its rectangle undrawn (partially transparent).
//
// Colours follow the visual state that the part's state number means:
//
//   state      face                border            text / glyph
//   normal     COLOR_BTNFACE       (172, 172, 172)   COLOR_BTNTEXT
//   hot        (229, 241, 251)     COLOR_HIGHLIGHT   COLOR_BTNTEXT
//   pressed    (204, 228, 247)     COLOR_HOTLIGHT    COLOR_BTNTEXT
//   checked    (204, 228, 247)     COLOR_HIGHLIGHT   COLOR_BTNTEXT
//   default    COLOR_BTNFACE       COLOR_HIGHLIGHT   COLOR_BTNTEXT
//   focused    COLOR_WINDOW        COLOR_HOTLIGHT    COLOR_WINDOWTEXT
//   read-only  COLOR_BTNFACE       (172, 172, 172)   COLOR_WINDOWTEXT
//   disabled   COLOR_BTNFACE       (204, 204, 204)   COLOR_GRAYTEXT
//
// Fields (edits, list boxes, progress and track bars) fill with COLOR_WINDOW
// unless disabled or read-only. GetThemeColor answers these colours for
// TMT_FILLCOLOR, TMT_BORDERCOLOR and TMT_TEXTCOLOR.
#include "platform/win/UxTheme.h"
#include "platform/win/UxThemeEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageList.h"
#include "platform/win/Windows.h"

namespace win {

namespace {

// ---------------------------------------------------------------------------
// Classes

enum TClassId : int {
  // Class ids index ClassNames, so the order of these names must match the order of the strings
  // there; the search in ClassOfList returns the position it finds as the id.
  ckButton,
  ckClock,
  ckComboBox,
  ckEdit,
  ckExplorerBar,
  ckHeader,
  ckListBox,
  ckListView,
  ckMenu,
  ckPage,
  ckProgress,
  ckRebar,
  ckScrollBar,
  ckSpin,
  ckStartPanel,
  ckStatus,
  ckTab,
  ckTaskBand,
  ckTaskBar,
  ckToolBar,
  ckToolTip,
  ckTrackBar,
  ckTrayNotify,
  ckTreeView,
  ckWindow,
  // Not a class: the number of classes, used as the size of ClassNames and as the end of the
  // search in ClassOfList.
  ckCount
};

// Upper-case names indexed by TClassId; ClassOfList compares upper-cased list entries against them
// exactly, and DrawThemeBackground hands the matching name to the draw observer.
const char16_t* const ClassNames[ckCount] = {
    u"BUTTON",     u"CLOCK",      u"COMBOBOX", u"EDIT",     u"EXPLORERBAR", u"HEADER",    u"LISTBOX",
    u"LISTVIEW",   u"MENU",       u"PAGE",     u"PROGRESS", u"REBAR",       u"SCROLLBAR", u"SPIN",
    u"STARTPANEL", u"STATUS",     u"TAB",      u"TASKBAND", u"TASKBAR",     u"TOOLBAR",   u"TOOLTIP",
    u"TRACKBAR",   u"TRAYNOTIFY", u"TREEVIEW", u"WINDOW"};

// ---------------------------------------------------------------------------
// Parts

enum TLook : uint8_t {
  // DrawPart switches on the look to choose its drawing, and FillOf, BorderOf and TextOf switch on
  // it to choose colours, so a new look needs a case in each place that should not fall to the
  // defaults.
  lkFace,        // face fill, border, glyph
  lkToolButton,  // as lkFace, but the normal state has no border
  lkField,       // window fill (face when disabled or read-only) and border
  lkFill,        // the state's face colour, no border
  // Drawn by DrawCheckBox into the box Placement gives, which is the row's true size because check
  // boxes are not stretched.
  lkCheck,
  lkRadio,
  lkGroupBox,
  lkTrack,     // scroll-bar page area
  lkGripper,   // a column (or row) of grip dots
  lkSizeGrip,  // diagonal grip dots in the corner
  lkSepV,
  lkSepH,
  lkTreeGlyph,
  lkChevron,
  lkTabItem,
  lkPane,
  lkChunk,
  lkSelection,
  lkHeaderItem,
  lkCaption,
  lkTip,
  lkMenu,
  lkBranch,
  lkSortArrow,
};

enum TGlyph : uint8_t {
  glNone,
  // The four directions stay in this order: StateOf computes scroll-bar arrow directions as glUp
  // plus an offset from 0 to 3.
  glUp,
  glDown,
  glLeft,
  glRight,
  glClose,
  glMin,
  glMax,
  glRestore,
  glHelp,
  // Not a drawing of its own: DrawPart takes the glyph from TState::Arrow instead, as StateOf sets
  // it for scroll-bar arrows and sort arrows.
  glByState
};

// One row of Parts; FindSpec picks the row for a class and part, and drawing, placement, sizes,
// margins, transparency and colour queries all read that same row.
struct TPartSpec {
  TClassId Class;
  // Matched exactly; a -1 row catches every part number of its class that has no row of its own,
  // including 0 and negative numbers.
  int Part;  // -1: the class's default
  TLook Look;
  TGlyph Glyph;
  RECT Margins;  // left, top, right, bottom
  // Used by Placement when Stretch is false and by GetThemePartSize for TS_TRUE and TS_DRAW; both
  // scale it by the engine's size percent first.
  SIZE True;     // 0 x 0: the margins' sum
  // Answered for TS_MIN; a 0 x 0 minimum falls back to the sum of the scaled margins, as a 0 x 0
  // true size does.
  SIZE Min;
  bool Stretch;      // drawn over the whole rectangle; else at True size
  bool Transparent;  // leaves pixels of the rectangle undrawn
};

// The engine's parts, sizes and margins.
const TPartSpec Parts[] = {
    // class         part                   look          glyph     margins        true      min     stretch
    // transparent
    {ckButton, BP_PUSHBUTTON, lkFace, glNone, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, false},
    {ckButton, BP_RADIOBUTTON, lkRadio, glNone, {0, 0, 0, 0}, {13, 13}, {13, 13}, false, true},
    {ckButton, BP_CHECKBOX, lkCheck, glNone, {0, 0, 0, 0}, {13, 13}, {13, 13}, false, true},
    {ckButton, BP_GROUPBOX, lkGroupBox, glNone, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, true},
    {ckButton, -1, lkFace, glNone, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, false},

    {ckComboBox, CP_DROPDOWNBUTTON, lkFace, glDown, {1, 1, 1, 1}, {17, 17}, {9, 9}, true, false},
    {ckComboBox, CP_DROPDOWNBUTTONRIGHT, lkFace, glDown, {1, 1, 1, 1}, {17, 17}, {9, 9}, true, false},
    {ckComboBox, CP_DROPDOWNBUTTONLEFT, lkFace, glDown, {1, 1, 1, 1}, {17, 17}, {9, 9}, true, false},
    {ckComboBox, CP_READONLY, lkFace, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},
    {ckComboBox, -1, lkField, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckEdit, EP_BACKGROUND, lkField, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckEdit, -1, lkField, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckExplorerBar, EBP_HEADERCLOSE, lkFace, glClose, {1, 1, 1, 1}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, EBP_HEADERPIN, lkFace, glNone, {1, 1, 1, 1}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, EBP_NORMALGROUPCOLLAPSE, lkChevron, glUp, {0, 0, 0, 0}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, EBP_NORMALGROUPEXPAND, lkChevron, glDown, {0, 0, 0, 0}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, EBP_SPECIALGROUPCOLLAPSE, lkChevron, glUp, {0, 0, 0, 0}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, EBP_SPECIALGROUPEXPAND, lkChevron, glDown, {0, 0, 0, 0}, {15, 15}, {15, 15}, false, true},
    {ckExplorerBar, -1, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},

    {ckHeader, HP_HEADERSORTARROW, lkSortArrow, glByState, {0, 0, 0, 0}, {9, 5}, {9, 5}, false, true},
    {ckHeader, -1, lkHeaderItem, glNone, {0, 0, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckListBox, LBCP_ITEM, lkSelection, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckListBox, -1, lkField, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},
    {ckListView, LVP_LISTITEM, lkSelection, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckListView, -1, lkField, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckMenu, -1, lkMenu, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},

    {ckProgress, PP_CHUNK, lkChunk, glNone, {0, 0, 0, 0}, {8, 14}, {1, 1}, true, false},
    {ckProgress, PP_CHUNKVERT, lkChunk, glNone, {0, 0, 0, 0}, {14, 8}, {1, 1}, true, false},
    {ckProgress, -1, lkField, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckRebar, RP_GRIPPER, lkGripper, glNone, {0, 0, 0, 0}, {6, 6}, {6, 6}, true, true},
    {ckRebar, RP_GRIPPERVERT, lkGripper, glNone, {0, 0, 0, 0}, {6, 6}, {6, 6}, true, true},
    {ckRebar, RP_CHEVRON, lkToolButton, glRight, {1, 1, 1, 1}, {12, 12}, {12, 12}, true, false},
    {ckRebar, RP_CHEVRONVERT, lkToolButton, glDown, {1, 1, 1, 1}, {12, 12}, {12, 12}, true, false},
    {ckRebar, -1, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},

    {ckScrollBar, SBP_ARROWBTN, lkFace, glByState, {1, 1, 1, 1}, {17, 17}, {5, 5}, true, false},
    {ckScrollBar, SBP_THUMBBTNHORZ, lkFace, glNone, {1, 1, 1, 1}, {17, 17}, {8, 8}, true, false},
    {ckScrollBar, SBP_THUMBBTNVERT, lkFace, glNone, {1, 1, 1, 1}, {17, 17}, {8, 8}, true, false},
    {ckScrollBar, SBP_LOWERTRACKHORZ, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckScrollBar, SBP_UPPERTRACKHORZ, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckScrollBar, SBP_LOWERTRACKVERT, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckScrollBar, SBP_UPPERTRACKVERT, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckScrollBar, SBP_GRIPPERHORZ, lkGripper, glNone, {0, 0, 0, 0}, {8, 8}, {8, 8}, false, true},
    {ckScrollBar, SBP_GRIPPERVERT, lkGripper, glNone, {0, 0, 0, 0}, {8, 8}, {8, 8}, false, true},
    {ckScrollBar, SBP_SIZEBOX, lkSizeGrip, glNone, {0, 0, 0, 0}, {13, 13}, {13, 13}, false, true},
    {ckScrollBar, -1, lkFace, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckSpin, SPNP_UP, lkFace, glUp, {1, 1, 1, 1}, {17, 10}, {7, 5}, true, false},
    {ckSpin, SPNP_DOWN, lkFace, glDown, {1, 1, 1, 1}, {17, 10}, {7, 5}, true, false},
    {ckSpin, SPNP_UPHORZ, lkFace, glRight, {1, 1, 1, 1}, {10, 17}, {5, 7}, true, false},
    {ckSpin, SPNP_DOWNHORZ, lkFace, glLeft, {1, 1, 1, 1}, {10, 17}, {5, 7}, true, false},
    {ckSpin, -1, lkFace, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckStatus, SP_PANE, lkSepV, glNone, {0, 0, 0, 0}, {2, 2}, {2, 2}, true, true},
    {ckStatus, SP_GRIPPER, lkSizeGrip, glNone, {0, 0, 0, 0}, {13, 13}, {13, 13}, false, true},
    {ckStatus, -1, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},

    {ckTab, TABP_PANE, lkPane, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},
    {ckTab, TABP_BODY, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckTab, -1, lkTabItem, glNone, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, false},

    {ckToolBar, 0, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckToolBar, TP_DROPDOWNBUTTON, lkToolButton, glDown, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, false},
    {ckToolBar, TP_SPLITBUTTONDROPDOWN, lkToolButton, glDown, {1, 2, 1, 2}, {11, 11}, {7, 7}, true, false},
    {ckToolBar, TP_SEPARATOR, lkSepV, glNone, {0, 0, 0, 0}, {6, 6}, {6, 6}, true, true},
    {ckToolBar, TP_SEPARATORVERT, lkSepH, glNone, {0, 0, 0, 0}, {6, 6}, {6, 6}, true, true},
    {ckToolBar, -1, lkToolButton, glNone, {2, 2, 2, 2}, {0, 0}, {0, 0}, true, false},

    {ckToolTip, TTP_CLOSE, lkFace, glClose, {1, 1, 1, 1}, {10, 10}, {10, 10}, false, true},
    {ckToolTip, -1, lkTip, glNone, {1, 1, 1, 1}, {0, 0}, {0, 0}, true, false},

    {ckTrackBar, TKP_TRACK, lkField, glNone, {1, 1, 1, 1}, {4, 4}, {4, 4}, true, false},
    {ckTrackBar, TKP_TRACKVERT, lkField, glNone, {1, 1, 1, 1}, {4, 4}, {4, 4}, true, false},
    {ckTrackBar, TKP_TICS, lkSepV, glNone, {0, 0, 0, 0}, {1, 4}, {1, 4}, true, true},
    {ckTrackBar, TKP_TICSVERT, lkSepH, glNone, {0, 0, 0, 0}, {4, 1}, {4, 1}, true, true},
    {ckTrackBar, -1, lkFace, glNone, {1, 1, 1, 1}, {11, 19}, {11, 19}, true, false},

    {ckTreeView, TVP_TREEITEM, lkSelection, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckTreeView, TVP_GLYPH, lkTreeGlyph, glNone, {0, 0, 0, 0}, {9, 9}, {9, 9}, false, true},
    {ckTreeView, TVP_BRANCH, lkBranch, glNone, {0, 0, 0, 0}, {1, 1}, {1, 1}, true, true},
    {ckTreeView, -1, lkField, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},

    {ckWindow, WP_SYSBUTTON, lkFace, glNone, {1, 1, 1, 1}, {16, 16}, {16, 16}, true, false},
    {ckWindow, WP_MDISYSBUTTON, lkFace, glNone, {1, 1, 1, 1}, {16, 14}, {16, 14}, true, false},
    {ckWindow, WP_MINBUTTON, lkFace, glMin, {1, 1, 1, 1}, {21, 21}, {21, 21}, true, false},
    {ckWindow, WP_MDIMINBUTTON, lkFace, glMin, {1, 1, 1, 1}, {16, 14}, {16, 14}, true, false},
    {ckWindow, WP_MAXBUTTON, lkFace, glMax, {1, 1, 1, 1}, {21, 21}, {21, 21}, true, false},
    {ckWindow, WP_CLOSEBUTTON, lkFace, glClose, {1, 1, 1, 1}, {21, 21}, {21, 21}, true, false},
    {ckWindow, WP_SMALLCLOSEBUTTON, lkFace, glClose, {1, 1, 1, 1}, {13, 13}, {13, 13}, true, false},
    {ckWindow, WP_MDICLOSEBUTTON, lkFace, glClose, {1, 1, 1, 1}, {16, 14}, {16, 14}, true, false},
    {ckWindow, WP_RESTOREBUTTON, lkFace, glRestore, {1, 1, 1, 1}, {21, 21}, {21, 21}, true, false},
    {ckWindow, WP_MDIRESTOREBUTTON, lkFace, glRestore, {1, 1, 1, 1}, {16, 14}, {16, 14}, true, false},
    {ckWindow, WP_HELPBUTTON, lkFace, glHelp, {1, 1, 1, 1}, {21, 21}, {21, 21}, true, false},
    {ckWindow, WP_MDIHELPBUTTON, lkFace, glHelp, {1, 1, 1, 1}, {16, 14}, {16, 14}, true, false},
    {ckWindow, WP_HORZSCROLL, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckWindow, WP_VERTSCROLL, lkTrack, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckWindow, WP_HORZTHUMB, lkFace, glNone, {1, 1, 1, 1}, {17, 17}, {8, 8}, true, false},
    {ckWindow, WP_VERTTHUMB, lkFace, glNone, {1, 1, 1, 1}, {17, 17}, {8, 8}, true, false},
    {ckWindow, WP_DIALOG, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
    {ckWindow, -1, lkCaption, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false},
};

// The frames of the window class are plain border fills, not captions.
bool IsWindowFrame(int part) { return part >= WP_FRAMELEFT && part <= WP_SMALLFRAMEBOTTOM; }

// Linear scan of Parts: an exact row for the class is returned at once; otherwise the class's -1
// row is kept. Classes with no rows at all (clock, page, start panel, task band, task bar, tray
// notify) get the fallback, a plain stretched fill with no margins or size.
const TPartSpec& FindSpec(TClassId cls, int part) {
  static const TPartSpec fallback{ckButton, -1, lkFill, glNone, {0, 0, 0, 0}, {0, 0}, {0, 0}, true, false};
  const TPartSpec* def = nullptr;
  for (const TPartSpec& s : Parts) {
    if (s.Class != cls) continue;
    if (s.Part == part) return s;
    // The default's address is kept but the scan goes on, because an exact row for the same class
    // may still follow in the table.
    if (s.Part == -1) def = &s;
  }
  return def ? *def : fallback;
}

// ---------------------------------------------------------------------------
// States

enum TVisual : uint8_t {
  // The visual states that choose colours in FaceColor, BorderColor, TextColor and FieldColor;
  // StateOf maps each class's own state numbers onto them.
  vsNormal,
  vsHot,
  vsPressed,
  vsDisabled,
  vsDefault,
  vsChecked,
  vsFocused,
  vsReadOnly
};

// What StateOf reads out of a part's state number: one visual state plus, for some parts, a check
// value or an arrow direction; fields it does not set keep these defaults.
struct TState {
  TVisual Visual = vsNormal;
  int Check = 0;          // check boxes and radio buttons: 0 unchecked, 1 checked, 2 mixed
  TGlyph Arrow = glNone;  // scroll-bar arrows and sort arrows by state
};

TVisual Basic4(int s) {  // 1 normal, 2 hot, 3 pressed, 4 disabled
  switch (s) {
    case 2:
      return vsHot;
    case 3:
      return vsPressed;
    case 4:
      return vsDisabled;
    // Every other value, 0, negative numbers and numbers past 4, reads as normal.
    default:
      return vsNormal;
  }
}

// Maps each class's own state numbering onto TState; classes and parts not singled out here use
// the 1 to 4 normal, hot, pressed, disabled scheme of Basic4.
TState StateOf(TClassId cls, int part, int s) {
  TState r;
  switch (cls) {
    case ckButton:
      if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) {
        // Check boxes take 20 states in groups of four and radio buttons 8; the group gives Check
        // and the place in the group gives Basic4's state, and the modulo wraps larger numbers.
        // Example: check box state 7 gives i = 6, Check = 1 and Basic4(3), pressed; groups 3 and 4
        // of a check box clamp to Check 2, mixed.
        int i = s < 1 ? 0 : (s - 1) % (part == BP_CHECKBOX ? 20 : 8);
        r.Check = std::min(i / 4, part == BP_CHECKBOX ? 2 : 1);
        r.Visual = Basic4(i % 4 + 1);
        return r;
      }
      if (part == BP_GROUPBOX) {
        // Only GBS_DISABLED shows as disabled; a group box has no hot or pressed look.
        r.Visual = s == GBS_DISABLED ? vsDisabled : vsNormal;
        return r;
      }
      // Defaulted push buttons, still or animating, take the default look (highlight border);
      // every other state number goes through Basic4.
      r.Visual = s == PBS_DEFAULTED || s == PBS_DEFAULTED_ANIMATING ? vsDefault : Basic4(s);
      return r;
    case ckEdit:
      switch (part) {
        case EP_EDITTEXT:
        case EP_PASSWORD:
          // Text and password parts read the ETS_ names; any state number not named here reads as
          // normal.
          r.Visual = s == ETS_HOT        ? vsHot
                     : s == ETS_DISABLED ? vsDisabled
                     : s == ETS_FOCUSED  ? vsFocused
                     : s == ETS_READONLY ? vsReadOnly
                                         : vsNormal;
          return r;
        case EP_BACKGROUND:
          r.Visual = s == EBS_HOT        ? vsHot
                     : s == EBS_DISABLED ? vsDisabled
                     : s == EBS_FOCUSED  ? vsFocused
                     : s == EBS_READONLY ? vsReadOnly
                                         : vsNormal;
          return r;
        case EP_BACKGROUNDWITHBORDER:
          // This part keeps its own numbering: 2 hot, 3 disabled, 4 focused, anything else normal.
          r.Visual = s == 2 ? vsHot : s == 3 ? vsDisabled : s == 4 ? vsFocused : vsNormal;
          return r;
        default:  // the borders
          // Border parts have no read-only state, so a read-only look only comes through the text
          // and background parts.
          r.Visual = s == EPSN_HOT        ? vsHot
                     : s == EPSN_FOCUSED  ? vsFocused
                     : s == EPSN_DISABLED ? vsDisabled
                                          : vsNormal;
          return r;
      }
    case ckScrollBar:
      if (part == SBP_ARROWBTN) {
        // Arrow states 1 to 16 come in four groups of four, one group per direction in TGlyph
        // order, each normal, hot, pressed, disabled; 17 to 20 give one direction each and always
        // show hot, and other numbers are clamped into 1 to 16. Example: state 10 gives glLeft and
        // hot; state 19 gives i = 9, also glLeft and hot.
        int i = s >= 17 && s <= 20 ? (s - 17) * 4 + 1 : std::clamp(s, 1, 16);
        r.Arrow = TGlyph(glUp + (i - 1) / 4);
        r.Visual = s >= 17 && s <= 20 ? vsHot : Basic4((i - 1) % 4 + 1);
        return r;
      }
      r.Visual = Basic4(s);
      return r;
    case ckHeader:
      if (part == HP_HEADERSORTARROW) {
        // Only state 2 points down; Visual stays normal, since DrawPart draws sort arrows in the
        // shadow colour whatever the state.
        r.Arrow = s == 2 ? glDown : glUp;
        return r;
      }
      // Header states repeat in groups of three (normal, hot, pressed), so 4 reads as normal again
      // rather than disabled. Example: state 5 gives (5 - 1) % 3 + 1 = 2, hot.
      r.Visual = s >= 1 ? Basic4((s - 1) % 3 + 1) : vsNormal;
      return r;
    case ckTab:
      // A selected tab reads as checked, which FillOf turns into a window-coloured fill and
      // DrawPart into a tab with no bottom border.
      r.Visual = s == TIS_HOT        ? vsHot
                 : s == TIS_SELECTED ? vsChecked
                 : s == TIS_DISABLED ? vsDisabled
                                     : vsNormal;
      return r;
    case ckToolBar:
      // Checked and hot-checked buttons share the checked look; the hot part of hot-checked does
      // not show.
      r.Visual = s == TS_CHECKED || s == TS_HOTCHECKED ? vsChecked : Basic4(s);
      return r;
    case ckListBox:
    case ckListView:
    case ckTreeView:
      // items: 1 normal, 2 hot, 3 selected, 4 disabled or selected (list box), 5 selected without focus
      if ((cls == ckListBox && part == LBCP_ITEM) || (cls != ckListBox && part == 1)) {
        // Example: a tree item in state 4 shows disabled, while a list box or list view item in
        // state 4 shows selected (checked); 3, 5 and 6 are selected for all three classes.
        r.Visual = s == 2                        ? vsHot
                   : s == 3 || s == 5 || s == 6  ? vsChecked
                   : s == 4 && cls != ckTreeView ? vsChecked
                   : s == 4                      ? vsDisabled
                                                 : vsNormal;
        return r;
      }
      // Other parts of these classes use 3 as focused, not pressed.
      r.Visual = s == 2 ? vsHot : s == 3 ? vsFocused : s == 4 ? vsDisabled : vsNormal;
      return r;
    case ckWindow:
      // Caption parts (every number up to WP_SMALLMAXCAPTION, so 0 and negatives too) and frame
      // parts carry inactive as vsDisabled, which FillOf and TextOf turn into the inactive system
      // colours.
      if (part <= WP_SMALLMAXCAPTION || IsWindowFrame(part)) {
        r.Visual = s == 2 ? vsDisabled : vsNormal;  // 1 active, 2 inactive
        return r;
      }
      r.Visual = Basic4(s);
      return r;
    default:
      r.Visual = Basic4(s);
      return r;
  }
}

// ---------------------------------------------------------------------------
// Colours

COLORREF Sys(int i) { return GetSysColor(i); }
// The normal and read-only border; header items draw their lines in it whatever their state.
constexpr COLORREF BorderNormal = RGB(172, 172, 172);
constexpr COLORREF BorderDisabled = RGB(204, 204, 204);
// Also paints the inside of the restore glyph's front box, so it hides the back box's lines there.
constexpr COLORREF FaceHot = RGB(229, 241, 251);
constexpr COLORREF FacePressed = RGB(204, 228, 247);

// Default, disabled, read-only and normal states all share the button face; focused faces use the
// window colour.
COLORREF FaceColor(TVisual v) {
  switch (v) {
    case vsHot:
      return FaceHot;
    case vsPressed:
    case vsChecked:
      return FacePressed;
    case vsFocused:
      return Sys(COLOR_WINDOW);
    default:
      return Sys(COLOR_BTNFACE);
  }
}
// Normal and read-only borders are the same grey; the focus and pressed borders share
// COLOR_HOTLIGHT.
COLORREF BorderColor(TVisual v) {
  switch (v) {
    case vsHot:
    case vsDefault:
    case vsChecked:
      return Sys(COLOR_HIGHLIGHT);
    case vsPressed:
    case vsFocused:
      return Sys(COLOR_HOTLIGHT);
    case vsDisabled:
      return BorderDisabled;
    default:
      return BorderNormal;
  }
}
// Disabled wins over both text colours; field picks window text instead of button text.
COLORREF TextColor(TVisual v, bool field) {
  if (v == vsDisabled) return Sys(COLOR_GRAYTEXT);
  return field ? Sys(COLOR_WINDOWTEXT) : Sys(COLOR_BTNTEXT);
}
// Only disabled and read-only fields fall back to the button face; hot and focused fields stay
// window-coloured.
COLORREF FieldColor(TVisual v) {
  return v == vsDisabled || v == vsReadOnly ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW);
}

// Looks whose text is window text, not button text (see TextOf).
bool IsFieldLook(TLook l) { return l == lkField || l == lkSelection; }

// The fill colour a part shows in a state (TMT_FILLCOLOR).
COLORREF FillOf(TClassId cls, const TPartSpec& sp, const TState& st, int part) {
  switch (sp.Look) {
    case lkField:
    case lkTreeGlyph:
      return FieldColor(st.Visual);
    case lkSelection:
      // Selected items fill with the highlight colour, hot ones with FaceHot, all others with the
      // window colour; focus and disabled make no difference here.
      return st.Visual == vsChecked ? Sys(COLOR_HIGHLIGHT) : st.Visual == vsHot ? FaceHot : Sys(COLOR_WINDOW);
    case lkChunk:
      return Sys(COLOR_HIGHLIGHT);
    case lkTrack:
      // A pressed page area darkens to the shadow colour; every other state shares one light grey.
      return st.Visual == vsPressed ? Sys(COLOR_BTNSHADOW) : RGB(232, 232, 232);
    case lkCheck:
    case lkRadio:
      return st.Visual == vsDisabled  ? Sys(COLOR_BTNFACE)
             : st.Visual == vsHot     ? FaceHot
             : st.Visual == vsPressed ? FacePressed
                                      : Sys(COLOR_WINDOW);
    case lkCaption:
      // Window frames fall to the window class's -1 caption row, so this test is what tells frames
      // (border colours) from captions (caption colours).
      if (cls == ckWindow && IsWindowFrame(part))
        return Sys(st.Visual == vsDisabled ? COLOR_INACTIVEBORDER : COLOR_ACTIVEBORDER);
      return Sys(st.Visual == vsDisabled ? COLOR_INACTIVECAPTION : COLOR_ACTIVECAPTION);
    case lkTip:
      return Sys(COLOR_INFOBK);
    case lkMenu:
      return Sys(COLOR_MENU);
    case lkHeaderItem:
      // Header items are window-coloured at rest and take the face colours of hot, pressed and
      // other states.
      return st.Visual == vsNormal ? Sys(COLOR_WINDOW) : FaceColor(st.Visual);
    case lkTabItem:
      // The selected tab takes the window colour, the same as the pane, while other tabs show face
      // colours.
      return st.Visual == vsChecked ? Sys(COLOR_WINDOW) : FaceColor(st.Visual);
    case lkPane:
      return Sys(COLOR_WINDOW);
    // Looks without a case of their own (face, tool button, plain fill, chevron, grippers,
    // separators and more) take the state's face colour.
    default:
      return FaceColor(st.Visual);
  }
}
// Tool tips are framed in the info-text colour; every other look uses the state's border colour.
COLORREF BorderOf(const TPartSpec& sp, const TState& st) {
  if (sp.Look == lkTip) return Sys(COLOR_INFOTEXT);
  return BorderColor(st.Visual);
}
// Tip, menu and caption looks are answered before the selection and generic tests; an edit counts
// as a field by its class, whatever the look of its row.
COLORREF TextOf(TClassId cls, const TPartSpec& sp, const TState& st) {
  if (sp.Look == lkTip) return Sys(COLOR_INFOTEXT);
  if (sp.Look == lkMenu) return st.Visual == vsDisabled ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_MENUTEXT);
  if (sp.Look == lkCaption)
    return Sys(st.Visual == vsDisabled ? COLOR_INACTIVECAPTIONTEXT : COLOR_CAPTIONTEXT);
  if (sp.Look == lkSelection && st.Visual == vsChecked) return Sys(COLOR_HIGHLIGHTTEXT);
  return TextColor(st.Visual, IsFieldLook(sp.Look) || cls == ckEdit);
}

// ---------------------------------------------------------------------------
// Handles and settings

constexpr uint32_t ThemeMagic = 0x54484D45;  // "THME"

// The record behind one handle; the handle's value is Id, not the record's address, so a closed or
// stray handle is simply a key missing from Live.
struct TTheme {
  uint32_t Magic = ThemeMagic;
  uintptr_t Id = 0;  // the handle's value
  // Fixed when the handle is opened; drawing and metric calls read only this plus the part and
  // state numbers they are given.
  TClassId Class = ckButton;
  // The window passed to OpenThemeData, which may be null.
  HWND Window = nullptr;
};

// The one process-wide engine, reached through Engine(); calls read and write its fields under
// Lock and copy out what they need before painting or sending messages.
struct TEngine {
  std::mutex Lock;
  // Handles count up and are never reused: a closed handle stays unknown.
  std::unordered_map<uintptr_t, std::unique_ptr<TTheme>> Live;
  // Starts at 0x10000 and grows by 4 with each successful open.
  uintptr_t NextId = 0x10000;
  // The latest theme opened for each window, answered by GetWindowTheme; CloseThemeData removes
  // entries that point at the closed theme.
  std::unordered_map<HWND, TTheme*> WindowThemes;
  // The id list as SetWindowTheme received it; OpenThemeData searches it before the caller's own
  // list.
  std::unordered_map<HWND, std::u16string> WindowClassLists;  // SetWindowTheme's id lists
  // Read by OpenThemeData and the Is calls; turning it off makes new opens fail but leaves handles
  // already open working.
  bool Active = true;
  // Scales every size and margin of the table; SetThemeSizePercent keeps it within 25 to 400.
  int SizePercent = 100;
  // Called by DrawThemeBackground before each draw, outside the lock, with the class name, part,
  // state and rectangle.
  TThemeDrawObserver Observer = nullptr;
  void* ObserverData = nullptr;
  // Answered by GetCurrentThemeName; SetCurrentThemeName puts these same defaults back when given
  // null.
  std::u16string ThemeFileName = u"C:\\Windows\\Resources\\Themes\\Plain\\Plain.msstyles";
  std::u16string ThemeColorName = u"Plain";
  // SetThemeAppProperties keeps only these three flags; IsAppThemed needs STAP_ALLOW_CONTROLS
  // among them.
  DWORD AppProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
  TEngine() {
    // CL_THEMES set to off, OFF or 0 starts the engine inactive; any other value, or no variable,
    // leaves it active.
    const char* v = std::getenv("CL_THEMES");
    if (v && (std::strcmp(v, "off") == 0 || std::strcmp(v, "0") == 0 || std::strcmp(v, "OFF") == 0))
      Active = false;
  }
};

// A function-local static, so the engine is built, and CL_THEMES read, once on first use; C++
// makes that first construction thread-safe.
TEngine& Engine() {
  static TEngine e;
  return e;
}

// The theme behind a live handle, or nil.
const TTheme* Lookup(HTHEME h) {
  // Null, values never handed out by OpenThemeData and closed handles all give nullptr, which
  // callers answer with E_HANDLE or FALSE.
  if (!h) return nullptr;
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  auto it = e.Live.find(reinterpret_cast<uintptr_t>(h));
  return it == e.Live.end() ? nullptr : it->second.get();
}

int SizePercent() {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  return e.SizePercent;
}

// A size of the table at the theme's size; a set size stays at least 1.
int ScaledLength(int v, int percent) {
  if (v <= 0 || percent == 100) return v;
  return std::max(1, v * percent / 100);
}
SIZE ScaledSize(SIZE s) {
  // The percent is read once, under the lock, so both sides of the size are scaled by the same
  // value.
  int p = SizePercent();
  return SIZE{ScaledLength(s.cx, p), ScaledLength(s.cy, p)};
}
// Keeps RECT's order of left, top, right, bottom; each side is scaled on its own.
RECT ScaledMargins(const RECT& m) {
  int p = SizePercent();
  return RECT{ScaledLength(m.left, p), ScaledLength(m.top, p), ScaledLength(m.right, p), ScaledLength(m.bottom, p)};
}

// Only ASCII letters change; every other character passes as it is.
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return s;
}

// Only spaces are trimmed, not tabs; an empty or all-space string gives the empty string.
std::u16string Trimmed(const std::u16string& s) {
  size_t b = s.find_first_not_of(u' '), e = s.find_last_not_of(u' ');
  return b == std::u16string::npos ? std::u16string() : s.substr(b, e - b + 1);
}

// The first known class of a ";"-separated list ("Explorer::TreeView" is the
// tree view); -1 when none.
int ClassOfList(const std::u16string& list) {
  size_t pos = 0;
  // The <= lets an empty entry after a final ';' be tried; once the last entry is read, pos moves
  // past the size and the loop ends, and an empty list makes one pass.
  while (pos <= list.size()) {
    size_t end = list.find(u';', pos);
    if (end == std::u16string::npos) end = list.size();
    std::u16string name = Upper(Trimmed(list.substr(pos, end - pos)));
    size_t sub = name.rfind(u"::");
    if (sub != std::u16string::npos) name = name.substr(sub + 2);
    for (int i = 0; i < ckCount; ++i)
      if (name == ClassNames[i]) return i;
    pos = end + 1;
  }
  return -1;
}

// Callback for EnumChildWindows; returning TRUE keeps the walk going.
BOOL NotifyChild(HWND h, LPARAM) {
  SendMessageW(h, WM_THEMECHANGED, 0, 0);
  return TRUE;
}
// Callback for EnumWindows: tells the top-level window first, then walks its child windows; TRUE
// keeps the outer walk going.
BOOL NotifyTopLevel(HWND h, LPARAM) {
  SendMessageW(h, WM_THEMECHANGED, 0, 0);
  EnumChildWindows(h, &NotifyChild, 0);
  return TRUE;
}

// WM_THEMECHANGED to every window, top-level windows first.
void BroadcastThemeChanged() { EnumWindows(&NotifyTopLevel, 0); }

// ---------------------------------------------------------------------------
// Drawing helpers

void Fill(HDC dc, const RECT& r, COLORREF c) {
  // Empty or inverted rectangles draw nothing; each call makes and frees its own brush, so no GDI
  // object outlives it.
  if (r.left >= r.right || r.top >= r.bottom) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}
void Frame(HDC dc, const RECT& r, COLORREF c) {
  // Skips empty rectangles like Fill; FrameRect draws a one-pixel border just inside r.
  if (r.left >= r.right || r.top >= r.bottom) return;
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}
void Pixel(HDC dc, int x, int y, COLORREF c) { SetPixelV(dc, x, y, c); }
// A one-pixel row from x0 up to, but not including, x1; drawn as a fill, so empty spans draw
// nothing.
void HLine(HDC dc, int x0, int x1, int y, COLORREF c) { Fill(dc, RECT{x0, y, x1, y + 1}, c); }
void VLine(HDC dc, int x, int y0, int y1, COLORREF c) { Fill(dc, RECT{x, y0, x + 1, y1}, c); }

// Halves round toward zero, so an odd leftover puts the extra pixel on the right or bottom, and a
// size bigger than r overhangs both sides. Example: an 18-pixel width and a 13-pixel size start 2
// pixels in and leave 3 on the right.
RECT Centered(const RECT& r, SIZE s) {
  int x = r.left + (r.right - r.left - s.cx) / 2, y = r.top + (r.bottom - r.top - s.cy) / 2;
  return RECT{x, y, x + s.cx, y + s.cy};
}

// A filled triangle pointing in the direction, centred in r, drawn by rows
// so that it stays inside r.
void Arrow(HDC dc, const RECT& r, TGlyph dir, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  bool vertical = dir == glUp || dir == glDown;
  int along = vertical ? h : w, across = vertical ? w : h;
  int n = std::max(1, std::min(across / 4, along / 2));  // rows of the triangle
  // The cap keeps the widest row, 2n - 1 pixels, within the width across; rows run from the apex
  // at i = 0 outward.
  n = std::min(n, std::max(1, std::min(along, (across + 1) / 2)));
  // Empty boxes return before any row is drawn.
  if (along < 1 || across < 1) return;
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < n; ++i) {
    int half = i;  // row i spans 2i + 1 pixels
    switch (dir) {
      case glUp:
        HLine(dc, cx - half, cx + half + 1, cy - n / 2 + i, c);
        break;
      case glDown:
        // Example: a 15 x 15 box pointing down gives n = 3 and rows of 1, 3 and 5 pixels at cy +
        // 1, cy and cy - 1, the single pixel lowest.
        HLine(dc, cx - half, cx + half + 1, cy + (n - 1) / 2 - i, c);
        break;
      case glLeft:
        VLine(dc, cx - n / 2 + i, cy - half, cy + half + 1, c);
        break;
      case glRight:
        VLine(dc, cx + (n - 1) / 2 - i, cy - half, cy + half + 1, c);
        break;
      default:
        break;
    }
  }
}

// Arrows use the whole rectangle; every other glyph draws in a square of half the shorter side, at
// least 3, centred. Rectangles under 3 pixels either way get nothing.
void Glyph(HDC dc, const RECT& r, TGlyph g, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w < 3 || h < 3) return;
  // Example: a 15 x 15 inner rectangle gives s = 7.
  int s = std::max(3, std::min(w, h) / 2);
  RECT box = Centered(r, SIZE{s, s});
  switch (g) {
    case glUp:
    case glDown:
    case glLeft:
    case glRight:
      Arrow(dc, r, g, c);
      break;
    case glClose:
      // Two diagonals of s pixels each, one from the top-left and one from the top-right, crossing
      // at the centre of the box.
      for (int i = 0; i < s; ++i) {
        Pixel(dc, box.left + i, box.top + i, c);
        Pixel(dc, box.right - 1 - i, box.top + i, c);
      }
      break;
    case glMin:
      HLine(dc, box.left, box.right, box.bottom - 1, c);
      // Two rows at the bottom of the box.
      HLine(dc, box.left, box.right, box.bottom - 2, c);
      break;
    case glMax:
      Frame(dc, box, c);
      // A frame plus a second row under its top, which thickens the top edge.
      HLine(dc, box.left, box.right, box.top + 1, c);
      break;
    case glRestore: {
      // Two boxes offset by d: the back one up and right, then the front one down and left, whose
      // inside is painted first so that the back box's lines do not show through it.
      int d = std::max(1, s / 4);
      Frame(dc, RECT{box.left + d, box.top, box.right, box.bottom - d}, c);
      Fill(dc, RECT{box.left, box.top + d, box.right - d, box.bottom}, FaceHot);
      Frame(dc, RECT{box.left, box.top + d, box.right - d, box.bottom}, c);
      break;
    }
    case glHelp:
      // Only a frame is drawn for help, with no mark inside.
      Frame(dc, box, c);
      break;
    default:
      break;
  }
}

// The 7 x 7 check mark, rows from the top, bit 6 = left pixel.
const BYTE CheckRows[7] = {0x01, 0x03, 0x47, 0x6E, 0x7C, 0x38, 0x10};

// Fills and frames the whole box, then draws the 7 x 7 mark centred for Check 1, or a square inset
// by 3 pixels for Check 2; Check 0 draws no mark.
void DrawCheckBox(HDC dc, const RECT& box, const TState& st, COLORREF fill) {
  Fill(dc, box, fill);
  // Normal boxes are framed in the system shadow colour instead of BorderNormal; other states
  // follow BorderColor.
  Frame(dc, box,
        st.Visual == vsDisabled ? BorderDisabled
        : st.Visual == vsNormal ? Sys(COLOR_BTNSHADOW)
                                : BorderColor(st.Visual));
  COLORREF mark = st.Visual == vsDisabled ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT);
  int w = box.right - box.left, h = box.bottom - box.top;
  if (st.Check == 1) {
    int x0 = box.left + (w - 7) / 2, y0 = box.top + (h - 7) / 2;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        if (CheckRows[y] & (0x40 >> x)) Pixel(dc, x0 + x, y0 + y, mark);
  } else if (st.Check == 2) {
    Fill(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, mark);
  }
}

// Draws with its own pen and brush selected, puts the DC's first objects back, and only then
// deletes its own; the dot's pen and brush are swapped out again before they are deleted.
void DrawRadio(HDC dc, const RECT& box, const TState& st, COLORREF fill) {
  COLORREF border = st.Visual == vsNormal ? Sys(COLOR_BTNSHADOW) : BorderColor(st.Visual);
  HPEN pen = CreatePen(PS_SOLID, 1, border);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (st.Check) {
    COLORREF dot = st.Visual == vsDisabled ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT);
    HPEN pd = CreatePen(PS_SOLID, 1, dot);
    HBRUSH bd = CreateSolidBrush(dot);
    SelectObject(dc, pd);
    SelectObject(dc, bd);
    int w = box.right - box.left, h = box.bottom - box.top;
    // The dot's diameter is 5/13 of the shorter side, at least 2: 5 pixels at the 13-pixel true
    // size.
    int d = std::max(2, std::min(w, h) * 5 / 13);
    RECT c = Centered(box, SIZE{d, d});
    Ellipse(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    DeleteObject(pd);
    DeleteObject(bd);
  }
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

void GripDots(HDC dc, const RECT& r, bool vertical) {
  // 2 x 2 dots every 4 pixels along the strip, centred across it
  COLORREF dark = Sys(COLOR_BTNSHADOW), light = Sys(COLOR_BTNHIGHLIGHT);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (vertical) {
    // (w - 3) / 2 centres the 3-pixel footprint of one dot with its light offset.
    int x = r.left + (w - 3) / 2;
    // Each step draws the light square one pixel down and right, then the dark one over it, so a
    // light edge shows below and right; the loop ends when a 3-pixel footprint would pass the end.
    for (int y = r.top + 1; y + 3 <= r.bottom; y += 4) {
      Fill(dc, RECT{x + 1, y + 1, x + 3, y + 3}, light);
      Fill(dc, RECT{x, y, x + 2, y + 2}, dark);
    }
  } else {
    int y = r.top + (h - 3) / 2;
    for (int x = r.left + 1; x + 3 <= r.right; x += 4) {
      Fill(dc, RECT{x + 1, y + 1, x + 3, y + 3}, light);
      Fill(dc, RECT{x, y, x + 2, y + 2}, dark);
    }
  }
}

void SizeGripDots(HDC dc, const RECT& r, bool leftAligned) {
  // dots on the three diagonals nearest the corner
  COLORREF dark = Sys(COLOR_BTNSHADOW), light = Sys(COLOR_BTNHIGHLIGHT);
  int w = r.right - r.left, h = r.bottom - r.top;
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k <= row; ++k) {
      // Row 0 has one dot at the corner, row 1 two, row 2 three, each 4 pixels apart; dots that
      // would not fit are skipped. Example: row 1, k = 0 gives dx = 7 and dy = 3, a dot 7 pixels
      // in from the right on the bottom row.
      int dx = (row - k) * 4 + 3, dy = k * 4 + 3;
      if (dx > w || dy > h) continue;
      // Left-aligned grips mirror x so the dots sit in the bottom-left corner.
      int x = leftAligned ? r.left + dx - 3 : r.right - dx;
      int y = r.bottom - dy;
      Fill(dc, RECT{x + 1, y + 1, x + 3, y + 3}, light);
      Fill(dc, RECT{x, y, x + 2, y + 2}, dark);
    }
  }
}

// Draws the part into r (already placed), with the DC's state saved around.
void DrawPart(HDC dc, TClassId cls, int part, int stateId, const RECT& r) {
  // DrawThemeBackground passes the rectangle from Placement, so parts that are not stretched
  // arrive already at their true size.
  const TPartSpec& sp = FindSpec(cls, part);
  TState st = StateOf(cls, part, stateId);
  // All three colours are worked out once, even for looks that do not use them.
  COLORREF fill = FillOf(cls, sp, st, part), border = BorderOf(sp, st), text = TextOf(cls, sp, st);
  int w = r.right - r.left, h = r.bottom - r.top;
  // Rows marked glByState take the direction StateOf read from the state number.
  TGlyph glyph = sp.Glyph == glByState ? st.Arrow : sp.Glyph;
  // One pixel in from each side, inside the frame, where face looks draw their glyphs.
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  switch (sp.Look) {
    case lkFace:
      Fill(dc, r, fill);
      Frame(dc, r, border);
      Glyph(dc, inner, glyph, text);
      break;
    case lkToolButton:
      Fill(dc, r, fill);
      if (st.Visual != vsNormal) Frame(dc, r, border);
      Glyph(dc, inner, glyph, text);
      break;
    case lkField:
    case lkTip:
    case lkPane:
      Fill(dc, r, fill);
      // The left margin stands for all four: rows with zero margins, such as the edit background
      // and the tree view's default, are filled with no frame.
      if (sp.Margins.left > 0) Frame(dc, r, border);
      break;
    case lkFill:
    case lkMenu:
    case lkChunk:
    case lkTrack:
    case lkSelection:
    case lkCaption:
      Fill(dc, r, fill);
      break;
    case lkCheck:
      DrawCheckBox(dc, r, st, fill);
      break;
    case lkRadio:
      DrawRadio(dc, r, st, fill);
      break;
    case lkGroupBox:
      // Only the frame is drawn; the inside keeps whatever the DC already shows, which is why the
      // row is marked transparent.
      Frame(dc, r, st.Visual == vsDisabled ? BorderDisabled : Sys(COLOR_BTNSHADOW));
      break;
    case lkGripper:
      // rebar part 1 and scroll-bar part 9 are vertical strips, the others horizontal
      GripDots(dc, r,
               (cls == ckRebar && part == RP_GRIPPER) || (cls == ckScrollBar && part == SBP_GRIPPERVERT));
      break;
    case lkSizeGrip:
      // Only the scroll-bar size box honours the left-aligned state, as in Placement; the status
      // gripper always sits right.
      SizeGripDots(dc, r, cls == ckScrollBar && stateId == SZB_LEFTALIGN);
      break;
    case lkSepV: {
      // Centres a dark then a light column; a rectangle under 2 wide keeps the dark one at its
      // left edge and drops the light one when it does not fit.
      int x = r.left + (w - 2) / 2;
      if (w < 2) x = r.left;
      VLine(dc, x, r.top, r.bottom, Sys(COLOR_BTNSHADOW));
      if (x + 1 < r.right) VLine(dc, x + 1, r.top, r.bottom, Sys(COLOR_BTNHIGHLIGHT));
      break;
    }
    case lkSepH: {
      int y = r.top + (h - 2) / 2;
      if (h < 2) y = r.top;
      HLine(dc, r.left, r.right, y, Sys(COLOR_BTNSHADOW));
      if (y + 1 < r.bottom) HLine(dc, r.left, r.right, y + 1, Sys(COLOR_BTNHIGHLIGHT));
      break;
    }
    case lkTreeGlyph: {
      // A framed box with a minus; the vertical stroke makes it a plus in every state but
      // GLPS_OPENED.
      Fill(dc, r, Sys(COLOR_WINDOW));
      Frame(dc, r, Sys(COLOR_BTNSHADOW));
      int cy = r.top + h / 2, cx = r.left + w / 2;
      HLine(dc, r.left + 2, r.right - 2, cy, Sys(COLOR_WINDOWTEXT));
      if (stateId != GLPS_OPENED) VLine(dc, cx, r.top + 2, r.bottom - 2, Sys(COLOR_WINDOWTEXT));
      break;
    }
    case lkChevron: {
      Fill(dc, r, fill);
      Frame(dc, r, st.Visual == vsNormal ? Sys(COLOR_BTNSHADOW) : border);
      // Splits the box inside a 2-pixel inset into two halves and draws the same arrow in each.
      // Example: 15 high gives a from top + 2 to top + 7 and b from top + 7 to top + 13.
      RECT a{r.left + 2, r.top + 2, r.right - 2, r.top + 2 + (h - 4) / 2};
      RECT b{r.left + 2, a.bottom, r.right - 2, r.bottom - 2};
      Arrow(dc, a, glyph, text);
      Arrow(dc, b, glyph, text);
      break;
    }
    case lkTabItem:
      Fill(dc, r, fill);
      HLine(dc, r.left, r.right, r.top, border);
      VLine(dc, r.left, r.top, r.bottom, border);
      VLine(dc, r.right - 1, r.top, r.bottom, border);
      // A selected tab leaves its bottom row unframed.
      if (st.Visual != vsChecked) HLine(dc, r.left, r.right, r.bottom - 1, border);
      break;
    case lkHeaderItem:
      Fill(dc, r, fill);
      // Only right and bottom lines, in BorderNormal whatever the state, matching the row's 0, 0,
      // 1, 1 margins.
      VLine(dc, r.right - 1, r.top, r.bottom, BorderNormal);
      HLine(dc, r.left, r.right, r.bottom - 1, BorderNormal);
      break;
    case lkBranch: {
      int x = r.left + w / 2;
      // Every other pixel down the centre column gives a dotted line.
      for (int y = r.top; y < r.bottom; y += 2) Pixel(dc, x, y, Sys(COLOR_BTNSHADOW));
      break;
    }
    case lkSortArrow:
      // Drawn in the shadow colour in any state; an unset direction points up.
      Arrow(dc, r, glyph == glNone ? glUp : glyph, Sys(COLOR_BTNSHADOW));
      break;
  }
}

// Where a part is drawn inside the rectangle the caller gives.
RECT Placement(TClassId cls, int part, int stateId, const RECT& r) {
  // Stretched rows use the caller's rectangle as it is; others get the scaled true size centred,
  // except size grips, which sit in the bottom corner and shrink to fit. Example: a 13 x 13 check
  // box in a 20 x 17 rectangle at 100 percent lands 3 pixels in from the left and 2 from the top.
  const TPartSpec& sp = FindSpec(cls, part);
  if (sp.Stretch) return r;
  SIZE s = ScaledSize(sp.True);
  if (sp.Look == lkSizeGrip) {  // anchored in its corner
    // Only size grips are cut down to the rectangle; centred parts may overhang it, and
    // DrawThemeBackground's clip trims what does.
    int w = std::min<int>(s.cx, r.right - r.left), h = std::min<int>(s.cy, r.bottom - r.top);
    bool left = cls == ckScrollBar && stateId == SZB_LEFTALIGN;
    return left ? RECT{r.left, r.bottom - h, r.left + w, r.bottom}
                : RECT{r.right - w, r.bottom - h, r.right, r.bottom};
  }
  return Centered(r, s);
}

// Copies the text with its terminator or not at all; a buffer too small is left holding an empty
// string. Example: "NormalSize" has 10 characters and needs cch of at least 11.
HRESULT CopyText(const char16_t* text, LPWSTR buf, int cch) {
  if (!buf || cch <= 0) return E_INVALIDARG;
  size_t n = std::char_traits<char16_t>::length(text);
  if (n + 1 > size_t(cch)) {
    buf[0] = 0;
    return static_cast<HRESULT>(0x8007007Au);  // HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
  }
  std::memcpy(buf, text, (n + 1) * sizeof(char16_t));
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Setting

void SetThemesActive(bool Active) {
  // Broadcasts only on a real change, and only after the lock is released, so windows that open
  // themes while handling WM_THEMECHANGED can take the lock.
  TEngine& e = Engine();
  {
    std::lock_guard<std::mutex> l(e.Lock);
    if (e.Active == Active) return;
    e.Active = Active;
  }
  BroadcastThemeChanged();
}

// A null name puts back the built-in default for that name alone; no windows are told.
void SetCurrentThemeName(const char16_t* FileName, const char16_t* ColorName) {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  e.ThemeFileName = FileName ? FileName : u"C:\\Windows\\Resources\\Themes\\Plain\\Plain.msstyles";
  e.ThemeColorName = ColorName ? ColorName : u"Plain";
}

BOOL SetThemeSizePercent(int Percent) {
  // Values outside 25 to 400 are refused; an unchanged value returns TRUE with no broadcast, and a
  // change broadcasts only while themes are active.
  if (Percent < 25 || Percent > 400) return FALSE;
  TEngine& e = Engine();
  bool active;
  {
    std::lock_guard<std::mutex> l(e.Lock);
    if (e.SizePercent == Percent) return TRUE;
    e.SizePercent = Percent;
    active = e.Active;
  }
  if (active) BroadcastThemeChanged();
  return TRUE;
}

int ThemeSizePercent() { return SizePercent(); }

// Null turns the observer off; function and data are set together under the lock, so a draw never
// reads a new function with old data.
void SetThemeDrawObserver(TThemeDrawObserver Observer, void* Data) {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  e.Observer = Observer;
  e.ObserverData = Data;
}

bool ThemesActive() {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  return e.Active;
}

HRESULT EnableTheming(BOOL fEnable) {
  // Always S_OK; SetThemesActive broadcasts when the state actually flips.
  SetThemesActive(fEnable != FALSE);
  return S_OK;
}

BOOL IsThemeActive() { return ThemesActive() ? TRUE : FALSE; }

BOOL IsAppThemed() {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  // Needs both the engine switch and the controls flag.
  return e.Active && (e.AppProperties & STAP_ALLOW_CONTROLS) ? TRUE : FALSE;
}

DWORD GetThemeAppProperties() {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  return e.AppProperties;
}

void SetThemeAppProperties(DWORD dwFlags) {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  // Flags other than the three known ones are dropped.
  e.AppProperties = dwFlags & (STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
}

// The theme's file, colour and size names: a theme of our own, whose colour
// name is none of the platform's default ones.
HRESULT GetCurrentThemeName(LPWSTR pszThemeFileName, int cchMaxNameChars, LPWSTR pszColorBuff,
                            int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars) {
  // While inactive, no buffer is written.
  if (!IsThemeActive()) return E_PROP_ID_UNSUPPORTED;
  std::u16string fileName, colorName;
  {
    TEngine& e = Engine();
    std::lock_guard<std::mutex> l(e.Lock);
    fileName = e.ThemeFileName;
    colorName = e.ThemeColorName;
  }
  // Buffers are filled in order and stop at the first failure; a null buffer is skipped and is not
  // a failure. The size name is always "NormalSize".
  HRESULT hr = S_OK;
  if (pszThemeFileName) hr = CopyText(fileName.c_str(), pszThemeFileName, cchMaxNameChars);
  if (hr == S_OK && pszColorBuff) hr = CopyText(colorName.c_str(), pszColorBuff, cchMaxColorChars);
  if (hr == S_OK && pszSizeBuff) hr = CopyText(u"NormalSize", pszSizeBuff, cchMaxSizeChars);
  return hr;
}

HRESULT GetThemeDocumentationProperty(LPCWSTR, LPCWSTR, LPWSTR pszValueBuff, int cchMaxValChars) {
  // Every property is unknown; the value buffer is emptied when it can hold at least one
  // character.
  if (pszValueBuff && cchMaxValChars > 0) pszValueBuff[0] = 0;
  return E_PROP_ID_UNSUPPORTED;
}

// ---------------------------------------------------------------------------
// Handles

HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
  // Under one lock it refuses while inactive, puts the window's SetWindowTheme list before the
  // caller's, finds the first known class, then stores a new record under a fresh id and makes it
  // the window's theme; each failure sets the last error and returns null.
  TEngine& e = Engine();
  if (!pszClassList) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string list = pszClassList;
  std::lock_guard<std::mutex> l(e.Lock);
  if (!e.Active) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (hwnd) {
    auto it = e.WindowClassLists.find(hwnd);
    // The window's list is searched first. Example: after SetWindowTheme(hwnd, nullptr, L"Edit"),
    // opening "Button" for that window gives an edit theme.
    if (it != e.WindowClassLists.end()) list = it->second + u";" + list;
    // A list made only of spaces, not an empty one, turns the window's themes off; an empty list
    // just adds an empty entry that matches nothing.
    if (it != e.WindowClassLists.end() && Trimmed(it->second).empty() && !it->second.empty()) {
      // SetWindowTheme(hwnd, " ", " ") turns the window's themes off
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
  }
  int cls = ClassOfList(list);
  if (cls < 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto owned = std::make_unique<TTheme>();
  TTheme* t = owned.get();
  t->Class = TClassId(cls);
  t->Window = hwnd;
  // The id is taken only after every check has passed, so failed opens use no id.
  t->Id = e.NextId;
  e.NextId += 4;
  e.Live.emplace(t->Id, std::move(owned));
  // Replaces any earlier theme of the window in WindowThemes without closing it; the earlier
  // handle stays live.
  if (hwnd) e.WindowThemes[hwnd] = t;
  return reinterpret_cast<HTHEME>(t->Id);
}

// The flags are not used.
HTHEME OpenThemeDataEx(HWND hwnd, LPCWSTR pszClassList, DWORD) { return OpenThemeData(hwnd, pszClassList); }

// Drops every window entry that points at this theme, then frees the record; null, unknown and
// already-closed handles give E_HANDLE.
HRESULT CloseThemeData(HTHEME hTheme) {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  auto live = e.Live.find(reinterpret_cast<uintptr_t>(hTheme));
  if (!hTheme || live == e.Live.end()) return E_HANDLE;
  const TTheme* t = live->second.get();
  for (auto it = e.WindowThemes.begin(); it != e.WindowThemes.end();) {
    if (it->second == t)
      it = e.WindowThemes.erase(it);
    else
      ++it;
  }
  e.Live.erase(live);
  return S_OK;
}

// Null when the window has no open theme, including after its theme was closed.
HTHEME GetWindowTheme(HWND hwnd) {
  TEngine& e = Engine();
  std::lock_guard<std::mutex> l(e.Lock);
  auto it = e.WindowThemes.find(hwnd);
  return it == e.WindowThemes.end() ? nullptr : reinterpret_cast<HTHEME>(it->second->Id);
}

// Stores or clears the id list under the lock, then sends the window WM_THEMECHANGED outside it,
// whether or not the list changed.
HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList) {
  if (!IsWindow(hwnd)) return E_HANDLE;
  {
    TEngine& e = Engine();
    std::lock_guard<std::mutex> l(e.Lock);
    // an id list is searched before the caller's classes; a sub-application
    // name alone changes nothing here ("Sub::Class" names the class)
    if (pszSubIdList)
      e.WindowClassLists[hwnd] = pszSubIdList;
    else
      e.WindowClassLists.erase(hwnd);
  }
  SendMessageW(hwnd, WM_THEMECHANGED, 0, 0);
  return S_OK;
}

// Checks only the window; no texture setting is kept, and IsThemeDialogTextureEnabled always
// answers FALSE.
HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD) { return IsWindow(hwnd) ? S_OK : E_HANDLE; }
BOOL IsThemeDialogTextureEnabled(HWND) { return FALSE; }

// Every part number of a class is drawn (parts without an entry of their own
// take the class's default entry), so every positive part is defined.
BOOL IsThemePartDefined(HTHEME hTheme, int iPartId, int) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return FALSE;
  for (const TPartSpec& s : Parts)
    if (s.Class == t->Class && s.Part == iPartId) return TRUE;
  // Parts 0 and below count as defined only when the class has a row for that exact number, as the
  // toolbar has for part 0.
  return iPartId >= 1 ? TRUE : FALSE;
}

// Read from the row FindSpec picks, or the default row; the state number is not used.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return FALSE;
  return FindSpec(t->Class, iPartId).Transparent ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Drawing

HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect,
                            LPCRECT pClipRect) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pRect) return E_POINTER;
  // GetObjectType returns 0 for a handle that is not a GDI object.
  if (GetObjectType(hdc) == 0) return E_HANDLE;
  RECT r = *pRect;
  TThemeDrawObserver observer;
  void* observerData;
  {
    TEngine& e = Engine();
    std::lock_guard<std::mutex> l(e.Lock);
    observer = e.Observer;
    observerData = e.ObserverData;
  }
  // Called without the lock held, so the observer may call back into the engine.
  if (observer) observer(observerData, ClassNames[t->Class], iPartId, iStateId, r);
  // An empty or inverted rectangle is a success that draws nothing.
  if (r.left >= r.right || r.top >= r.bottom) return S_OK;
  // RestoreDC undoes both clip intersections, so the caller's clip region is left as it was.
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);
  if (pClipRect) IntersectClipRect(hdc, pClipRect->left, pClipRect->top, pClipRect->right, pClipRect->bottom);
  DrawPart(hdc, t->Class, iPartId, iStateId, Placement(t->Class, iPartId, iStateId, r));
  RestoreDC(hdc, saved);
  return S_OK;
}

HRESULT DrawThemeBackgroundEx(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect,
                              const DTBGOPTS* pOptions) {
  // Only the clip flag of the options is used; other option fields are not read.
  const RECT* clip = pOptions && (pOptions->dwFlags & DTBG_CLIPRECT) ? &pOptions->rcClip : nullptr;
  return DrawThemeBackground(hTheme, hdc, iPartId, iStateId, pRect, clip);
}

// Paints what the parent shows under the window: the parent's erase and
// client painting into hdc, moved so that the parent's pixels land under the
// window, clipped to prc.
HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc) {
  if (!IsWindow(hwnd)) return E_HANDLE;
  HWND parent = GetParent(hwnd);
  // A window with no parent has nothing under it to paint, which counts as success.
  if (!parent) return S_OK;
  POINT origin{0, 0};
  // origin becomes the window's top-left in parent coordinates. Example: a child at (10, 20) in
  // its parent moves the DC's origin so the parent's point (10, 20) lands at the child's (0, 0).
  MapWindowPoints(hwnd, parent, &origin, 1);
  int saved = SaveDC(hdc);
  // A failed SaveDC means hdc cannot be used, so nothing is sent to the parent.
  if (saved == 0) return E_HANDLE;
  if (prc) IntersectClipRect(hdc, prc->left, prc->top, prc->right, prc->bottom);
  OffsetWindowOrgEx(hdc, origin.x, origin.y, nullptr);
  // The parent first erases, then paints its client area, both into the shifted and clipped hdc.
  SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
  RestoreDC(hdc, saved);
  return S_OK;
}

// The part and state are not used: DrawEdge draws the edge, and BF_ADJUST shrinks r to the inside,
// which comes back as the content rectangle.
HRESULT DrawThemeEdge(HTHEME hTheme, HDC hdc, int, int, LPCRECT pDestRect, UINT uEdge, UINT uFlags,
                      LPRECT pContentRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pDestRect) return E_POINTER;
  RECT r = *pDestRect;
  if (!DrawEdge(hdc, &r, uEdge, uFlags | BF_ADJUST)) return E_FAIL;
  if (pContentRect) *pContentRect = r;
  return S_OK;
}

// Centres one image of the list in the rectangle at the list's icon size; a list whose size cannot
// be read gives E_INVALIDARG.
HRESULT DrawThemeIcon(HTHEME hTheme, HDC hdc, int, int, LPCRECT pRect, HIMAGELIST himl, int iImageIndex) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pRect) return E_POINTER;
  int cx = 0, cy = 0;
  if (!ImageList_GetIconSize(himl, &cx, &cy)) return E_INVALIDARG;
  RECT at = Centered(*pRect, SIZE{cx, cy});
  return ImageList_Draw(himl, iImageIndex, hdc, at.left, at.top, ILD_TRANSPARENT) ? S_OK : E_FAIL;
}

namespace {
// Shared by both text entry points: the colour is the given one, else gray text when grayed, else
// the part's text colour; the text is drawn on a transparent background and the DC's colour and
// mode are put back. pRect goes to DrawTextW as it is, so DT_CALCRECT rewrites it.
HRESULT ThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int cchText,
                  DWORD flags, bool grayed, LPRECT pRect, const COLORREF* colour) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pRect || !pszText) return E_POINTER;
  const TPartSpec& sp = FindSpec(t->Class, iPartId);
  TState st = StateOf(t->Class, iPartId, iStateId);
  COLORREF c = colour ? *colour : grayed ? Sys(COLOR_GRAYTEXT) : TextOf(t->Class, sp, st);
  COLORREF oldColor = SetTextColor(hdc, c);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  int h = DrawTextW(hdc, pszText, cchText, pRect, flags);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldColor);
  // DrawTextW returning 0 fails only for text that is not empty; cchText of 0 or an empty string
  // is success.
  return h == 0 && cchText != 0 && pszText[0] != 0 ? E_FAIL : S_OK;
}
}  // namespace

HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int cchText,
                      DWORD dwTextFlags, DWORD dwTextFlags2, LPCRECT pRect) {
  // Draws into a copy of the rectangle with DT_CALCRECT removed, so the caller's rectangle is not
  // changed; of dwTextFlags2 only DTT_GRAYED is used.
  if (!pRect) return E_POINTER;
  RECT r = *pRect;
  return ThemeText(hTheme, hdc, iPartId, iStateId, pszText, cchText, dwTextFlags & ~DWORD(DT_CALCRECT),
                   (dwTextFlags2 & DTT_GRAYED) != 0, &r, nullptr);
}

HRESULT DrawThemeTextEx(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int cchText,
                        DWORD dwTextFlags, LPRECT pRect, const DTTOPTS* pOptions) {
  if (!pRect) return E_POINTER;
  // DTT_CALCRECT becomes DT_CALCRECT; measuring writes the result into the caller's pRect, while
  // drawing uses a copy.
  DWORD flags = dwTextFlags;
  const COLORREF* colour = nullptr;
  if (pOptions) {
    // Points into the caller's options and is read only during this call.
    if (pOptions->dwFlags & DTT_TEXTCOLOR) colour = &pOptions->crText;
    if (pOptions->dwFlags & DTT_CALCRECT) flags |= DT_CALCRECT;
  }
  if (flags & DT_CALCRECT)
    return ThemeText(hTheme, hdc, iPartId, iStateId, pszText, cchText, flags, false, pRect, colour);
  RECT r = *pRect;
  return ThemeText(hTheme, hdc, iPartId, iStateId, pszText, cchText, flags, false, &r, colour);
}

// ---------------------------------------------------------------------------
// Geometry

HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC, int iPartId, int, LPCRECT pBoundingRect,
                                      LPRECT pContentRect) {
  // Shrinks the bounding rectangle by the scaled margins with no clamping, so a rectangle smaller
  // than its margins comes back inverted. Example: a 75 x 23 push button at 200 percent has
  // 4-pixel margins and a 67 x 15 content rectangle.
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pBoundingRect || !pContentRect) return E_POINTER;
  const RECT m = ScaledMargins(FindSpec(t->Class, iPartId).Margins);
  RECT b = *pBoundingRect;
  *pContentRect = RECT{b.left + m.left, b.top + m.top, b.right - m.right, b.bottom - m.bottom};
  return S_OK;
}

HRESULT GetThemeBackgroundExtent(HTHEME hTheme, HDC, int iPartId, int, LPCRECT pContentRect,
                                 LPRECT pExtentRect) {
  // The inverse of the content rectangle: grows by the same scaled margins.
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pContentRect || !pExtentRect) return E_POINTER;
  const RECT m = ScaledMargins(FindSpec(t->Class, iPartId).Margins);
  RECT c = *pContentRect;
  *pExtentRect = RECT{c.left - m.left, c.top - m.top, c.right + m.right, c.bottom + m.bottom};
  return S_OK;
}

HRESULT GetThemeBackgroundRegion(HTHEME hTheme, HDC, int iPartId, int iStateId, LPCRECT pRect,
                                 HRGN* pRegion) {
  // The region covers where the part is drawn, as Placement gives it, cut to the given rectangle:
  // an ellipse for radio buttons, a rectangle for everything else. The caller owns the region it
  // gets.
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pRect || !pRegion) return E_POINTER;
  *pRegion = nullptr;
  RECT at = Placement(t->Class, iPartId, iStateId, *pRect);
  RECT r{};
  // IntersectRect leaves r empty when the two do not meet, which gives an empty region.
  IntersectRect(&r, &at, pRect);
  const TPartSpec& sp = FindSpec(t->Class, iPartId);
  *pRegion = sp.Look == lkRadio ? CreateEllipticRgn(r.left, r.top, r.right + 1, r.bottom + 1)
                                : CreateRectRgn(r.left, r.top, r.right, r.bottom);
  return *pRegion ? S_OK : E_FAIL;
}

HRESULT HitTestThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, DWORD, LPCRECT pRect,
                               HRGN hrgn, POINT ptTest, WORD* pwHitTestCode) {
  // The hit code is set to HTNOWHERE before any other check, so even a failed call leaves it
  // defined; a hit only ever answers HTCLIENT.
  if (!pwHitTestCode) return E_POINTER;
  *pwHitTestCode = WORD(HTNOWHERE);
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pRect) return E_POINTER;
  // A caller's region takes the place of the part's own shape.
  if (hrgn) {
    if (PtInRegion(hrgn, ptTest.x, ptTest.y)) *pwHitTestCode = WORD(HTCLIENT);
    return S_OK;
  }
  HRGN rgn = nullptr;
  // The region made here is freed once the point is tested.
  HRESULT hr = GetThemeBackgroundRegion(hTheme, hdc, iPartId, iStateId, pRect, &rgn);
  if (hr != S_OK) return hr;
  if (PtInRegion(rgn, ptTest.x, ptTest.y)) *pwHitTestCode = WORD(HTCLIENT);
  DeleteObject(rgn);
  return S_OK;
}

// TS_MIN and TS_TRUE use the row's sizes scaled, or the sum of the margins when the row has 0 x 0;
// TS_DRAW gives prc's size for stretched parts, clamped at 0, and the true size otherwise.
// Example: a push button's true size at 100 percent is 4 x 4, the sum of its 2-pixel margins.
HRESULT GetThemePartSize(HTHEME hTheme, HDC, int iPartId, int, LPCRECT prc, THEMESIZE eSize, SIZE* psz) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!psz) return E_POINTER;
  const TPartSpec& sp = FindSpec(t->Class, iPartId);
  const RECT m = ScaledMargins(sp.Margins);
  SIZE margins{m.left + m.right, m.top + m.bottom};
  SIZE trueSize = sp.True.cx || sp.True.cy ? ScaledSize(sp.True) : margins;
  switch (eSize) {
    case TS_MIN:
      *psz = sp.Min.cx || sp.Min.cy ? ScaledSize(sp.Min) : margins;
      return S_OK;
    case TS_TRUE:
      *psz = trueSize;
      return S_OK;
    case TS_DRAW:
      if (prc && sp.Stretch)
        *psz = SIZE{std::max(0, prc->right - prc->left), std::max(0, prc->bottom - prc->top)};
      else
        *psz = trueSize;
      return S_OK;
  }
  // Any other size kind is refused.
  return E_INVALIDARG;
}

HRESULT GetThemeTextExtent(HTHEME hTheme, HDC hdc, int, int, LPCWSTR pszText, int cchCharCount,
                           DWORD dwTextFlags, LPCRECT pBoundingRect, LPRECT pExtentRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pszText || !pExtentRect) return E_POINTER;
  // With no bounding rectangle the text is measured from an empty one, on a single line.
  RECT r = pBoundingRect ? *pBoundingRect : RECT{0, 0, 0, 0};
  if (!pBoundingRect) dwTextFlags |= DT_SINGLELINE;
  DrawTextW(hdc, pszText, cchCharCount, &r, dwTextFlags | DT_CALCRECT);
  *pExtentRect = r;
  return S_OK;
}

// The metrics of the font selected in hdc; the theme adds nothing to them.
HRESULT GetThemeTextMetrics(HTHEME hTheme, HDC hdc, int, int, TEXTMETRICW* ptm) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!ptm) return E_POINTER;
  return GetTextMetricsW(hdc, ptm) ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// Properties

HRESULT GetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pColor) return E_POINTER;
  const TPartSpec& sp = FindSpec(t->Class, iPartId);
  TState st = StateOf(t->Class, iPartId, iStateId);
  switch (iPropId) {
    case TMT_FILLCOLOR:
      *pColor = FillOf(t->Class, sp, st, iPartId);
      return S_OK;
    case TMT_BORDERCOLOR:
      *pColor = BorderOf(sp, st);
      return S_OK;
    case TMT_TEXTCOLOR:
      *pColor = TextOf(t->Class, sp, st);
      return S_OK;
    case TMT_EDGELIGHTCOLOR:
      *pColor = Sys(COLOR_3DLIGHT);
      return S_OK;
    case TMT_EDGEHIGHLIGHTCOLOR:
      *pColor = Sys(COLOR_BTNHIGHLIGHT);
      return S_OK;
    case TMT_EDGESHADOWCOLOR:
      *pColor = Sys(COLOR_BTNSHADOW);
      return S_OK;
    case TMT_EDGEDKSHADOWCOLOR:
      *pColor = Sys(COLOR_3DDKSHADOW);
      return S_OK;
    case TMT_EDGEFILLCOLOR:
      *pColor = Sys(COLOR_BTNFACE);
      return S_OK;
    default:
      return E_PROP_ID_UNSUPPORTED;
  }
}

// MARGINS is ordered left, right, top, bottom, unlike RECT; content and sizing margins are the
// same values. The output is zeroed even when the property is refused.
HRESULT GetThemeMargins(HTHEME hTheme, HDC, int iPartId, int, int iPropId, LPCRECT, MARGINS* pMargins) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!pMargins) return E_POINTER;
  *pMargins = MARGINS{};
  if (iPropId != TMT_CONTENTMARGINS && iPropId != TMT_SIZINGMARGINS) return E_PROP_ID_UNSUPPORTED;
  const RECT m = ScaledMargins(FindSpec(t->Class, iPartId).Margins);
  *pMargins = MARGINS{m.left, m.right, m.top, m.bottom};
  return S_OK;
}

// Only border size is answered: 1 for face, field, tool-button and tip looks, 0 for all others.
HRESULT GetThemeInt(HTHEME hTheme, int iPartId, int, int iPropId, int* piVal) {
  const TTheme* t = Lookup(hTheme);
  if (!t) return E_HANDLE;
  if (!piVal) return E_POINTER;
  if (iPropId == TMT_BORDERSIZE) {
    const TPartSpec& sp = FindSpec(t->Class, iPartId);
    *piVal = sp.Look == lkFace || sp.Look == lkField || sp.Look == lkToolButton || sp.Look == lkTip ? 1 : 0;
    return S_OK;
  }
  return E_PROP_ID_UNSUPPORTED;
}

// Properties the plain theme does not define.
HRESULT GetThemeIntList(HTHEME hTheme, int, int, int, INTLIST* pIntList) {
  if (!Lookup(hTheme)) return E_HANDLE;
  // The count is cleared so that a caller reading the list finds it empty.
  if (pIntList) pIntList->iValueCount = 0;
  return E_PROP_ID_UNSUPPORTED;
}
// Shares GetThemeInt, so TMT_BORDERSIZE is the only metric answered.
HRESULT GetThemeMetric(HTHEME hTheme, HDC, int iPartId, int iStateId, int iPropId, int* piVal) {
  return GetThemeInt(hTheme, iPartId, iStateId, iPropId, piVal);
}
HRESULT GetThemeBool(HTHEME hTheme, int, int, int, BOOL* pfVal) {
  if (!Lookup(hTheme)) return E_HANDLE;
  // Each of these getters checks the handle, clears its output when given one, and reports the
  // property as unsupported.
  if (pfVal) *pfVal = FALSE;
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemeEnumValue(HTHEME hTheme, int, int, int, int* piVal) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (piVal) *piVal = 0;
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemePosition(HTHEME hTheme, int, int, int, POINT* pPoint) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (pPoint) *pPoint = POINT{0, 0};
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemeRect(HTHEME hTheme, int, int, int, LPRECT pRect) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (pRect) *pRect = RECT{};
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemeFont(HTHEME hTheme, HDC, int, int, int, LOGFONTW* pFont) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pFont) return E_POINTER;
  return E_PROP_ID_UNSUPPORTED;  // controls keep their own fonts
}
HRESULT GetThemeString(HTHEME hTheme, int, int, int, LPWSTR pszBuff, int cchMaxBuffChars) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (pszBuff && cchMaxBuffChars > 0) pszBuff[0] = 0;
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemeFilename(HTHEME hTheme, int iPartId, int iStateId, int iPropId, LPWSTR pszThemeFileName,
                         int cchMaxBuffChars) {
  // File names are answered as strings, so they are unsupported too, with the buffer emptied.
  return GetThemeString(hTheme, iPartId, iStateId, iPropId, pszThemeFileName, cchMaxBuffChars);
}
HRESULT GetThemePropertyOrigin(HTHEME hTheme, int iPartId, int, int iPropId, PROPERTYORIGIN* pOrigin) {
  if (!Lookup(hTheme)) return E_HANDLE;
  if (!pOrigin) return E_POINTER;
  // Exactly the properties GetThemeColor, GetThemeMargins and GetThemeInt answer count as known,
  // the edge colours as a range of ids; known ones come from the part for positive part numbers
  // and from the class otherwise.
  bool known = iPropId == TMT_FILLCOLOR || iPropId == TMT_BORDERCOLOR || iPropId == TMT_TEXTCOLOR ||
               iPropId == TMT_CONTENTMARGINS || iPropId == TMT_BORDERSIZE ||
               (iPropId >= TMT_EDGELIGHTCOLOR && iPropId <= TMT_EDGEFILLCOLOR);
  *pOrigin = known ? (iPartId > 0 ? PO_PART : PO_CLASS) : PO_NOTFOUND;
  return S_OK;
}

// The handle is not used: system colours, brushes and sizes come straight from the platform.
COLORREF GetThemeSysColor(HTHEME, int iColorId) { return GetSysColor(iColorId); }
HBRUSH GetThemeSysColorBrush(HTHEME, int iColorId) { return GetSysColorBrush(iColorId); }
// No system boolean is ever set.
BOOL GetThemeSysBool(HTHEME, int) { return FALSE; }
int GetThemeSysSize(HTHEME, int iSizeId) { return GetSystemMetrics(iSizeId); }

HRESULT GetThemeSysFont(HTHEME, int iFontId, LOGFONTW* plf) {
  if (!plf) return E_POINTER;
  // Ids from TMT_CAPTIONFONT to TMT_ICONTITLEFONT all answer the default GUI font's LOGFONTW;
  // other ids are E_INVALIDARG.
  if (iFontId < TMT_CAPTIONFONT || iFontId > TMT_ICONTITLEFONT) return E_INVALIDARG;
  return GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), plf) ? S_OK : E_FAIL;
}
HRESULT GetThemeSysInt(HTHEME, int, int* piValue) {
  // No system integers are defined; the value is zeroed when the caller supplies one.
  if (piValue) *piValue = 0;
  return E_PROP_ID_UNSUPPORTED;
}
HRESULT GetThemeSysString(HTHEME, int, LPWSTR pszStringBuff, int cchMaxStringChars) {
  // No system strings are defined; the buffer is emptied when it can hold at least one character.
  if (pszStringBuff && cchMaxStringChars > 0) pszStringBuff[0] = 0;
  return E_PROP_ID_UNSUPPORTED;
}

}  // namespace win
