/*
 * Defines the bar library's user-visible texts as resource-string records, each built by
 * ResStringOfText from its default English text, and lists every record in the kResourceStrings
 * table in registration order. Startup and Shutdown, wired to the unit by CL_UNIT_STEPS, hand that
 * table to the product resource-string helpers under the product name kProductName and share the
 * counter gStartCount. The startup helper gets AddResourceStrings as a callback, and that callback
 * passes the whole table to nbAddResourceStrings for the product object it is given. Captions mark
 * their accelerator letter with an ampersand, and messages that take arguments hold %s
 * placeholders, filled in the order they appear.
 */
#include "lib/bars/core/nbBarStrs.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Texts exactly as shown, leading, trailing and doubled spaces included.
const TResStringRec nbSBAR_LOOKUPDIALOGCAPTION = ResStringOfText(u"Select value");
// One of three records whose text is "OK", with nbSBAR_DIALOGOK and nbSBAR_OK; "Cancel" is
// repeated the same way. Each is its own record, so changing one text leaves the others as they
// are.
const TResStringRec nbSBAR_LOOKUPDIALOGOK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_LOOKUPDIALOGCANCEL = ResStringOfText(u"Cancel");
const TResStringRec nbSBAR_DIALOGOK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_DIALOGCANCEL = ResStringOfText(u"Cancel");
// Sixteen colour names, numbered 0 to 15 in the name suffix and registered in that same numeric
// order in kResourceStrings.
const TResStringRec nbSBAR_COLOR_STR_0 = ResStringOfText(u"Black");
const TResStringRec nbSBAR_COLOR_STR_1 = ResStringOfText(u"Maroon");
const TResStringRec nbSBAR_COLOR_STR_2 = ResStringOfText(u"Green");
const TResStringRec nbSBAR_COLOR_STR_3 = ResStringOfText(u"Olive");
const TResStringRec nbSBAR_COLOR_STR_4 = ResStringOfText(u"Navy");
const TResStringRec nbSBAR_COLOR_STR_5 = ResStringOfText(u"Purple");
const TResStringRec nbSBAR_COLOR_STR_6 = ResStringOfText(u"Teal");
const TResStringRec nbSBAR_COLOR_STR_7 = ResStringOfText(u"Gray");
const TResStringRec nbSBAR_COLOR_STR_8 = ResStringOfText(u"Silver");
const TResStringRec nbSBAR_COLOR_STR_9 = ResStringOfText(u"Red");
const TResStringRec nbSBAR_COLOR_STR_10 = ResStringOfText(u"Lime");
const TResStringRec nbSBAR_COLOR_STR_11 = ResStringOfText(u"Yellow");
const TResStringRec nbSBAR_COLOR_STR_12 = ResStringOfText(u"Blue");
const TResStringRec nbSBAR_COLOR_STR_13 = ResStringOfText(u"Fuchsia");
const TResStringRec nbSBAR_COLOR_STR_14 = ResStringOfText(u"Aqua");
const TResStringRec nbSBAR_COLOR_STR_15 = ResStringOfText(u"White");
// The parentheses are part of the text, here and in the custom-colour text below.
const TResStringRec nbSBAR_COLORAUTOTEXT = ResStringOfText(u"(automatic)");
const TResStringRec nbSBAR_COLORCUSTOMTEXT = ResStringOfText(u"(custom)");
const TResStringRec nbSBAR_DATETODAY = ResStringOfText(u"Today");
// Same text as nbSBAR_CLEAR, but a separate record that can be changed on its own.
const TResStringRec nbSBAR_DATECLEAR = ResStringOfText(u"Clear");
const TResStringRec nbSBAR_DATEDIALOGCAPTION = ResStringOfText(u"Select the date");
const TResStringRec nbSBAR_TREEVIEWDIALOGCAPTION = ResStringOfText(u"Select item");
// Same text as the tree-view dialog caption above; editing one does not change the other.
const TResStringRec nbSBAR_IMAGEDIALOGCAPTION = ResStringOfText(u"Select item");
const TResStringRec nbSBAR_IMAGEINDEX = ResStringOfText(u"Image Index");
const TResStringRec nbSBAR_IMAGETEXT = ResStringOfText(u"Text");
// Ends in a space, so whatever is joined after this prefix stays a separate word.
const TResStringRec nbSBAR_PLACEFORCONTROL = ResStringOfText(u"The place for the ");
// The class name is part of the literal text; renaming the class does not update this message.
const TResStringRec nbSBAR_CANTASSIGNCONTROL =
    ResStringOfText(u"You cannot assign the same control to more than one TnbBarControlContainerItem");
const TResStringRec nbSBAR_VLEDITVALUEDIALOGCAPTION = ResStringOfText(u"Enter value");
// Takes one %s, the toolbar's name, which the text wraps in single quotes.
const TResStringRec nbSBAR_WANTTORESETTOOLBAR =
    ResStringOfText(u"Are you sure you want to reset the changes made to the '%s' toolbar?");
// The three spaces before the last sentence are part of the text.
const TResStringRec nbSBAR_WANTTORESETUSAGEDATA =
    ResStringOfText(u"This will delete the record of the commands you've used in this application and restore the default set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you want to proceed?");
// Names TnbBarManager inside the text; the message has no placeholder and needs no arguments.
const TResStringRec nbSBAR_BARMANAGERMORETHANONE =
    ResStringOfText(u"A control should contain only a single TnbBarManager");
// Both class names here are literal text, not taken from the types.
const TResStringRec nbSBAR_BARMANAGERBADOWNER =
    ResStringOfText(u"TnbBarManager should have TWinControl as its Owner");
const TResStringRec nbSBAR_NOBARMANAGERS = ResStringOfText(u"There are no TnbBarManagers available");
// Takes one %s for the toolbar's name; the plural message below has no placeholder.
const TResStringRec nbSBAR_WANTTODELETETOOLBAR =
    ResStringOfText(u"Are you sure you want to delete the '%s' toolbar?");
const TResStringRec nbSBAR_WANTTODELETETOOLBARS =
    ResStringOfText(u"Are you sure you want to delete selected toolbars?");
// Takes one %s, the category's name, in single quotes.
const TResStringRec nbSBAR_WANTTODELETECATEGORY =
    ResStringOfText(u"Are you sure you want to delete the '%s' category?");
// One %s, the category whose commands the text speaks of.
const TResStringRec nbSBAR_WANTTOCLEARCOMMANDS =
    ResStringOfText(u"Are you sure you want to delete all commands in the '%s' category?");
const TResStringRec nbSBAR_RECURSIVEMENUS = ResStringOfText(u"You cannot create recursive menus");
const TResStringRec nbSBAR_COMMANDNAMECANNOTBEBLANK =
    ResStringOfText(u"A command name cannot be blank. Please enter a name.");
// One %s, the name that is already taken.
const TResStringRec nbSBAR_TOOLBAREXISTS =
    ResStringOfText(u"A toolbar named '%s' already exists. Type another name.");
const TResStringRec nbSBAR_RECURSIVEGROUPS = ResStringOfText(u"You cannot create recursive groups");
// No placeholder; the whole question is fixed text.
const TResStringRec nbSBAR_WANTTODELETECOMPLEXITEM =
    ResStringOfText(u"One of the selected objects is an item which has several links. Are you sure you want to delete these links?");
// The class names TnbRibbonQuickAccessGroupButton and TnbRibbonQuickAccessToolbar are literal, so
// a rename leaves this text unchanged.
const TResStringRec nbSBAR_CANTPLACEQUICKACCESSGROUPBUTTON =
    ResStringOfText(u"You can place TnbRibbonQuickAccessGroupButton only on TnbRibbonQuickAccessToolbar");
const TResStringRec nbSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON =
    ResStringOfText(u"Quick Access Group Button's Toolbar is not docked in the Ribbon");
const TResStringRec nbSBAR_QUICKACCESSALREADYHASGROUPBUTTON =
    ResStringOfText(u"The Quick Access Toolbar already contains GroupButton with the same toolbar");
const TResStringRec nbSBAR_CANTPLACESEPARATOR =
    ResStringOfText(u"A separator item cannot be placed on the specified toolbar");
const TResStringRec nbSBAR_CANTPLACERIBBONGALLERY =
    ResStringOfText(u"You can place TnbRibbonGalleryItem only on the Ribbon");
// The merge messages from here down have no placeholder unless they quote a toolbar name with %s.
const TResStringRec nbSBAR_CANTMERGEBARMANAGER = ResStringOfText(u"You cannot merge with the specified bar manager");
const TResStringRec nbSBAR_CANTMERGETOOLBAR = ResStringOfText(u"You cannot merge with the specified toolbar");
const TResStringRec nbSBAR_CANTMERGEWITHMERGEDTOOLBAR =
    ResStringOfText(u"You cannot merge a toolbar with a toolbar that is already merged");
const TResStringRec nbSBAR_CANTUNMERGETOOLBAR = ResStringOfText(u"You cannot unmerge the specified toolbar");
const TResStringRec nbSBAR_ONEOFTOOLBARSALREADYMERGED =
    ResStringOfText(u"One of the toolbars of the specified bar manager is already merged");
const TResStringRec nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS =
    ResStringOfText(u"One of the toolbars of the specified bar manager has merged toolbars");
// One %s, the toolbar's name.
const TResStringRec nbSBAR_TOOLBARHASMERGEDTOOLBARS = ResStringOfText(u"The '%s' toolbar has merged toolbars");
// Two %s placeholders, filled in order: the first names the toolbar the text speaks of, the second
// the toolbar it is merged with.
const TResStringRec nbSBAR_TOOLBARSALREADYMERGED =
    ResStringOfText(u"The '%s' toolbar is already merged with the '%s' toolbar");
// Two %s placeholders in the same order as the message above.
const TResStringRec nbSBAR_TOOLBARSARENOTMERGED =
    ResStringOfText(u"The '%s' toolbar is not merged with the '%s' toolbar");
// Plain text with no accelerator and no placeholder.
const TResStringRec nbSBAR_DEFAULTCATEGORYNAME = ResStringOfText(u"Default");
const TResStringRec nbSBAR_NEWBUTTONCAPTION = ResStringOfText(u"New Button");
const TResStringRec nbSBAR_NEWITEMCAPTION = ResStringOfText(u"New Item");
const TResStringRec nbSBAR_NEWRIBBONGALLERYITEMCAPTION = ResStringOfText(u"New Gallery");
const TResStringRec nbSBAR_NEWSEPARATORCAPTION = ResStringOfText(u"New Separator");
const TResStringRec nbSBAR_NEWSUBITEMCAPTION = ResStringOfText(u"New SubItem");
// The ampersand puts the accelerator on the letter after it; it is not shown itself.
const TResStringRec nbSBAR_CP_ADDSUBITEM = ResStringOfText(u"Add &SubItem");
const TResStringRec nbSBAR_CP_ADDBUTTON = ResStringOfText(u"Add &Button");
// The accelerator falls on the a of Large, inside the word.
const TResStringRec nbSBAR_CP_ADDLARGEBUTTON = ResStringOfText(u"Add L&argeButton");
const TResStringRec nbSBAR_CP_ADDSEPARATOR = ResStringOfText(u"Add &Separator");
const TResStringRec nbSBAR_CP_ADDNBITEM = ResStringOfText(u"Add &Item");
const TResStringRec nbSBAR_CP_ADDVLITEM = ResStringOfText(u"Add &vlEditItem");
const TResStringRec nbSBAR_CP_ADDGROUPBUTTON = ResStringOfText(u"Add Gro&upButton");
const TResStringRec nbSBAR_CP_DELETEITEM = ResStringOfText(u"Delete Item");
const TResStringRec nbSBAR_CP_DELETELINK = ResStringOfText(u"Delete Link");
// Same text as nbSBAR_CP_DELETE's sibling captions use; nbSBAR_TRESET below differs by its
// trailing ellipsis.
const TResStringRec nbSBAR_CP_RESET = ResStringOfText(u"&Reset");
// Same text as nbSBAR_TDELETE, kept as a separate record.
const TResStringRec nbSBAR_CP_DELETE = ResStringOfText(u"&Delete");
const TResStringRec nbSBAR_CP_NAME = ResStringOfText(u"&Name:");
const TResStringRec nbSBAR_CP_CAPTION = ResStringOfText(u"&Caption:");
// The five entries from here to the image-and-text one are the texts of the paint-style choices;
// each marks its own accelerator letter.
const TResStringRec nbSBAR_CP_BUTTONPAINTSTYLEMENU = ResStringOfText(u"Button Paint &Style");
const TResStringRec nbSBAR_CP_DEFAULTSTYLE = ResStringOfText(u"Defa&ult style");
const TResStringRec nbSBAR_CP_TEXTONLYALWAYS = ResStringOfText(u"&Text Only (Always)");
const TResStringRec nbSBAR_CP_TEXTONLYINMENUS = ResStringOfText(u"Text &Only (in Menus)");
const TResStringRec nbSBAR_CP_IMAGEANDTEXT = ResStringOfText(u"Image &and Text");
const TResStringRec nbSBAR_CP_BEGINAGROUP = ResStringOfText(u"Begin a &Group");
const TResStringRec nbSBAR_CP_VISIBLE = ResStringOfText(u"&Visible");
const TResStringRec nbSBAR_CP_MOSTRECENTLYUSED = ResStringOfText(u"&Most recently used");
const TResStringRec nbSBAR_CP_DISTRIBUTED = ResStringOfText(u"Dis&tributed");
const TResStringRec nbSBAR_CP_POSITIONMENU = ResStringOfText(u"&Position");
// The accelerator sits on the L in the middle of the text.
const TResStringRec nbSBAR_CP_VIEWLEVELSMENU = ResStringOfText(u"View&Levels");
// No ampersand, so this text carries no accelerator.
const TResStringRec nbSBAR_CP_ALLVIEWLEVELS = ResStringOfText(u"All");
// A suffix with a leading space, so it stays apart from any text it is appended to.
const TResStringRec nbSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX = ResStringOfText(u" ONLY");
// Carries an accelerator on r, while the two texts after it have none.
const TResStringRec nbSBAR_CP_BUTTONGROUPMENU = ResStringOfText(u"ButtonG&roup");
const TResStringRec nbSBAR_CP_BUTTONGROUP = ResStringOfText(u"Group");
const TResStringRec nbSBAR_CP_BUTTONUNGROUP = ResStringOfText(u"Ungroup");
// The three dots are part of the text, as in the rename text below.
const TResStringRec nbSBAR_ADDEX = ResStringOfText(u"Add...");
const TResStringRec nbSBAR_RENAMEEX = ResStringOfText(u"Rename...");
const TResStringRec nbSBAR_DELETE = ResStringOfText(u"Delete");
const TResStringRec nbSBAR_CLEAR = ResStringOfText(u"Clear");
const TResStringRec nbSBAR_VISIBLE = ResStringOfText(u"Visible");
const TResStringRec nbSBAR_OK = ResStringOfText(u"OK");
const TResStringRec nbSBAR_CANCEL = ResStringOfText(u"Cancel");
const TResStringRec nbSBAR_SUBMENUEDITOR = ResStringOfText(u"SubMenu Editor...");
// Product name and editor title together as one fixed text.
const TResStringRec nbSBAR_SUBMENUEDITORCAPTION = ResStringOfText(u"NimboBars SubMenu Editor");
const TResStringRec nbSBAR_INSERTEX = ResStringOfText(u"Insert...");
const TResStringRec nbSBAR_MOVEUP = ResStringOfText(u"Move Up");
const TResStringRec nbSBAR_MOVEDOWN = ResStringOfText(u"Move Down");
const TResStringRec nbSBAR_POPUPMENUEDITOR = ResStringOfText(u"PopupMenu Editor...");
// The three tab texts each carry one space on both sides.
const TResStringRec nbSBAR_TABSHEET1 = ResStringOfText(u" Toolbars ");
const TResStringRec nbSBAR_TABSHEET2 = ResStringOfText(u" Commands ");
const TResStringRec nbSBAR_TABSHEET3 = ResStringOfText(u" Options ");
// Ends with a colon, as a label text; the accelerator is on a.
const TResStringRec nbSBAR_TOOLBARS = ResStringOfText(u"Toolb&ars:");
const TResStringRec nbSBAR_TNEW = ResStringOfText(u"&New...");
const TResStringRec nbSBAR_TRENAME = ResStringOfText(u"R&ename...");
const TResStringRec nbSBAR_TDELETE = ResStringOfText(u"&Delete");
// Ellipsis included, unlike the plain reset text nbSBAR_CP_RESET.
const TResStringRec nbSBAR_TRESET = ResStringOfText(u"&Reset...");
const TResStringRec nbSBAR_CLOSE = ResStringOfText(u"Close");
const TResStringRec nbSBAR_CAPTION = ResStringOfText(u"Customize");
const TResStringRec nbSBAR_CATEGORIES = ResStringOfText(u"Cate&gories:");
const TResStringRec nbSBAR_COMMANDS = ResStringOfText(u"Comman&ds:");
// Ends with two spaces, kept as written.
const TResStringRec nbSBAR_DESCRIPTION = ResStringOfText(u"Description  ");
// The three window-button texts have no accelerator and no placeholder.
const TResStringRec nbSBAR_MDIMINIMIZE = ResStringOfText(u"Minimize Window");
const TResStringRec nbSBAR_MDIRESTORE = ResStringOfText(u"Restore Window");
const TResStringRec nbSBAR_MDICLOSE = ResStringOfText(u"Close Window");
// Both the accelerator mark and the ellipsis are part of the caption.
const TResStringRec nbSBAR_CUSTOMIZE = ResStringOfText(u"&Customize...");
const TResStringRec nbSBAR_ADDREMOVEBUTTONS = ResStringOfText(u"&Add or Remove Buttons");
const TResStringRec nbSBAR_MOREBUTTONS = ResStringOfText(u"More Buttons");
const TResStringRec nbSBAR_RESETTOOLBAR = ResStringOfText(u"&Reset Toolbar");
// The key combination in parentheses is plain text; nothing in this file binds that key.
const TResStringRec nbSBAR_EXPAND = ResStringOfText(u"Expand (Ctrl-Down)");
const TResStringRec nbSBAR_DRAGTOMAKEMENUFLOAT = ResStringOfText(u"Drag to make this menu float");
const TResStringRec nbSBAR_MORECOMMANDS = ResStringOfText(u"&More Commands...");
// Differs from the next text only in Below and Above; both mark S as accelerator.
const TResStringRec nbSBAR_SHOWBELOWRIBBON = ResStringOfText(u"&Show Quick Access Toolbar Below the Ribbon");
const TResStringRec nbSBAR_SHOWABOVERIBBON = ResStringOfText(u"&Show Quick Access Toolbar Above the Ribbon");
const TResStringRec nbSBAR_MINIMIZERIBBON = ResStringOfText(u"Mi&nimize the Ribbon");
const TResStringRec nbSBAR_ADDTOQAT = ResStringOfText(u"&Add to Quick Access Toolbar");
// One %s, the item's name, between the accelerator-marked verb and the rest of the text.
const TResStringRec nbSBAR_ADDTOQATITEMNAME = ResStringOfText(u"&Add %s to Quick Access Toolbar");
const TResStringRec nbSBAR_REMOVEFROMQAT = ResStringOfText(u"&Remove from Quick Access Toolbar");
const TResStringRec nbSBAR_CUSTOMIZEQAT = ResStringOfText(u"Customize Quick Access Toolbar");
// The gallery texts below are plain, without accelerators.
const TResStringRec nbSBAR_ADDGALLERYNAME = ResStringOfText(u"Gallery");
const TResStringRec nbSBAR_SHOWALLGALLERYGROUPS = ResStringOfText(u"Show all groups");
const TResStringRec nbSBAR_HIDEALLGALLERYGROUPS = ResStringOfText(u"Hide all groups");
const TResStringRec nbSBAR_CLEARGALLERYFILTER = ResStringOfText(u"Clear filter");
// The angle brackets are part of the text.
const TResStringRec nbSBAR_GALLERYEMPTYFILTERCAPTION = ResStringOfText(u"<empty>");
// Ends with a space, so text added after it stays a separate word.
const TResStringRec nbSBAR_TOOLBARNEWNAME = ResStringOfText(u"Custom ");
const TResStringRec nbSBAR_CATEGORYADD = ResStringOfText(u"Add Category");
const TResStringRec nbSBAR_CATEGORYINSERT = ResStringOfText(u"Insert Category");
const TResStringRec nbSBAR_CATEGORYRENAME = ResStringOfText(u"Rename Category");
const TResStringRec nbSBAR_TOOLBARADD = ResStringOfText(u"Add Toolbar");
const TResStringRec nbSBAR_TOOLBARRENAME = ResStringOfText(u"Rename Toolbar");
// The two name labels each end with a colon and mark their first letter as accelerator.
const TResStringRec nbSBAR_CATEGORYNAME = ResStringOfText(u"&Category name:");
const TResStringRec nbSBAR_TOOLBARNAME = ResStringOfText(u"&Toolbar name:");
const TResStringRec nbSBAR_CUSTOMIZINGFORM = ResStringOfText(u"Customization Form...");
// Starts with three dots and a space, both kept.
const TResStringRec nbSBAR_MODIFY = ResStringOfText(u"... modify");
// Ends with two spaces, like nbSBAR_OTHEROPTIONS below.
const TResStringRec nbSBAR_PERSMENUSANDTOOLBARS = ResStringOfText(u"Personalized Menus and Toolbars  ");
const TResStringRec nbSBAR_MENUSSHOWRECENTITEMS = ResStringOfText(u"Me&nus show recently used commands first");
const TResStringRec nbSBAR_SHOWFULLMENUSAFTERDELAY = ResStringOfText(u"Show f&ull menus after a short delay");
const TResStringRec nbSBAR_RESETUSAGEDATA = ResStringOfText(u"&Reset my usage data");
const TResStringRec nbSBAR_OTHEROPTIONS = ResStringOfText(u"Other  ");
const TResStringRec nbSBAR_LARGEICONS = ResStringOfText(u"&Large icons");
// The accelerator falls on T inside the word ToolTips.
const TResStringRec nbSBAR_HINTOPT1 = ResStringOfText(u"Show Tool&Tips on toolbars");
const TResStringRec nbSBAR_HINTOPT2 = ResStringOfText(u"Show s&hortcut keys in ToolTips");
// A label ending with a colon, ahead of the five texts numbered 1 to 5 that follow.
const TResStringRec nbSBAR_MENUANIMATIONS = ResStringOfText(u"&Menu animations:");
// Numbering of these texts starts at 1, not 0, and the first is in parentheses.
const TResStringRec nbSBAR_MENUANIM1 = ResStringOfText(u"(None)");
const TResStringRec nbSBAR_MENUANIM2 = ResStringOfText(u"Random");
const TResStringRec nbSBAR_MENUANIM3 = ResStringOfText(u"Unfold");
const TResStringRec nbSBAR_MENUANIM4 = ResStringOfText(u"Slide");
const TResStringRec nbSBAR_MENUANIM5 = ResStringOfText(u"Fade");
// Fixed text with no placeholder.
const TResStringRec nbSBAR_CANTFINDBARMANAGERFORSTATUSBAR =
    ResStringOfText(u"A bar manager cannot be found for the status bar");
// A single word with no accelerator.
const TResStringRec nbSBAR_BUTTONDEFAULTACTIONDESCRIPTION = ResStringOfText(u"Press");
// The only record here without the nbSBAR_ prefix; it is still listed and registered like the
// rest.
const TResStringRec SBlob = ResStringOfText(u"(Blob)");
// One %s, at the start of the text, before the library requirement.
const TResStringRec nbSBAR_GDIPLUSNEEDED = ResStringOfText(u"%s requires the Microsoft GDI+ library to be installed");
// Each of the three ribbon messages from here has one %s, at the start of its sentence except
// here, where it sits mid-text.
const TResStringRec nbSBAR_RIBBONMORETHANONE = ResStringOfText(u"There should be only one %s instance on the form");
const TResStringRec nbSBAR_RIBBONBADOWNER = ResStringOfText(u"%s should have TCustomForm as its Owner");
const TResStringRec nbSBAR_RIBBONBADPARENT = ResStringOfText(u"%s should have TCustomForm as its Parent");
// The ribbon tab and group texts that follow have no accelerators and no placeholders.
const TResStringRec nbSBAR_RIBBONADDTAB = ResStringOfText(u"Add Tab");
const TResStringRec nbSBAR_RIBBONDELETETAB = ResStringOfText(u"Delete Tab");
const TResStringRec nbSBAR_RIBBONADDEMPTYGROUP = ResStringOfText(u"Add Empty Group");
const TResStringRec nbSBAR_RIBBONADDGROUPWITHTOOLBAR = ResStringOfText(u"Add Group With Toolbar");
const TResStringRec nbSBAR_RIBBONDELETEGROUP = ResStringOfText(u"Delete Group");
// The last two records are also the last entries of kResourceStrings.
const TResStringRec nbSBAR_ACCESSIBILITY_RIBBONNAME = ResStringOfText(u"Ribbon");
const TResStringRec nbSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME = ResStringOfText(u"Ribbon Tabs");

namespace {

// The one name both Startup and Shutdown pass, so the two calls always speak of the same product.
const char16_t kProductName[] = u"NimboBars";
// Starts at zero and is private to this file; both the startup and the shutdown helper receive it,
// so any counting of starts and stops is done by them on this one variable.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(nbSBAR_LOOKUPDIALOGCAPTION),
    NB_RESOURCE_STRING(nbSBAR_LOOKUPDIALOGOK),
    NB_RESOURCE_STRING(nbSBAR_LOOKUPDIALOGCANCEL),
    NB_RESOURCE_STRING(nbSBAR_DIALOGOK),
    NB_RESOURCE_STRING(nbSBAR_DIALOGCANCEL),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_0),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_1),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_2),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_3),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_4),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_5),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_6),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_7),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_8),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_9),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_10),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_11),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_12),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_13),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_14),
    NB_RESOURCE_STRING(nbSBAR_COLOR_STR_15),
    NB_RESOURCE_STRING(nbSBAR_COLORAUTOTEXT),
    NB_RESOURCE_STRING(nbSBAR_COLORCUSTOMTEXT),
    NB_RESOURCE_STRING(nbSBAR_DATETODAY),
    NB_RESOURCE_STRING(nbSBAR_DATECLEAR),
    NB_RESOURCE_STRING(nbSBAR_DATEDIALOGCAPTION),
    NB_RESOURCE_STRING(nbSBAR_TREEVIEWDIALOGCAPTION),
    NB_RESOURCE_STRING(nbSBAR_IMAGEDIALOGCAPTION),
    NB_RESOURCE_STRING(nbSBAR_IMAGEINDEX),
    NB_RESOURCE_STRING(nbSBAR_IMAGETEXT),
    NB_RESOURCE_STRING(nbSBAR_PLACEFORCONTROL),
    NB_RESOURCE_STRING(nbSBAR_CANTASSIGNCONTROL),
    NB_RESOURCE_STRING(nbSBAR_VLEDITVALUEDIALOGCAPTION),
    NB_RESOURCE_STRING(nbSBAR_WANTTORESETTOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_WANTTORESETUSAGEDATA),
    NB_RESOURCE_STRING(nbSBAR_BARMANAGERMORETHANONE),
    NB_RESOURCE_STRING(nbSBAR_BARMANAGERBADOWNER),
    NB_RESOURCE_STRING(nbSBAR_NOBARMANAGERS),
    NB_RESOURCE_STRING(nbSBAR_WANTTODELETETOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_WANTTODELETETOOLBARS),
    NB_RESOURCE_STRING(nbSBAR_WANTTODELETECATEGORY),
    NB_RESOURCE_STRING(nbSBAR_WANTTOCLEARCOMMANDS),
    NB_RESOURCE_STRING(nbSBAR_RECURSIVEMENUS),
    NB_RESOURCE_STRING(nbSBAR_COMMANDNAMECANNOTBEBLANK),
    NB_RESOURCE_STRING(nbSBAR_TOOLBAREXISTS),
    NB_RESOURCE_STRING(nbSBAR_RECURSIVEGROUPS),
    NB_RESOURCE_STRING(nbSBAR_WANTTODELETECOMPLEXITEM),
    NB_RESOURCE_STRING(nbSBAR_CANTPLACEQUICKACCESSGROUPBUTTON),
    NB_RESOURCE_STRING(nbSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON),
    NB_RESOURCE_STRING(nbSBAR_QUICKACCESSALREADYHASGROUPBUTTON),
    NB_RESOURCE_STRING(nbSBAR_CANTPLACESEPARATOR),
    NB_RESOURCE_STRING(nbSBAR_CANTPLACERIBBONGALLERY),
    NB_RESOURCE_STRING(nbSBAR_CANTMERGEBARMANAGER),
    NB_RESOURCE_STRING(nbSBAR_CANTMERGETOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_CANTMERGEWITHMERGEDTOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_CANTUNMERGETOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_ONEOFTOOLBARSALREADYMERGED),
    NB_RESOURCE_STRING(nbSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARHASMERGEDTOOLBARS),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARSALREADYMERGED),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARSARENOTMERGED),
    NB_RESOURCE_STRING(nbSBAR_DEFAULTCATEGORYNAME),
    NB_RESOURCE_STRING(nbSBAR_NEWBUTTONCAPTION),
    NB_RESOURCE_STRING(nbSBAR_NEWITEMCAPTION),
    NB_RESOURCE_STRING(nbSBAR_NEWRIBBONGALLERYITEMCAPTION),
    NB_RESOURCE_STRING(nbSBAR_NEWSEPARATORCAPTION),
    NB_RESOURCE_STRING(nbSBAR_NEWSUBITEMCAPTION),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDSUBITEM),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDBUTTON),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDLARGEBUTTON),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDSEPARATOR),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDNBITEM),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDVLITEM),
    NB_RESOURCE_STRING(nbSBAR_CP_ADDGROUPBUTTON),
    NB_RESOURCE_STRING(nbSBAR_CP_DELETEITEM),
    NB_RESOURCE_STRING(nbSBAR_CP_DELETELINK),
    NB_RESOURCE_STRING(nbSBAR_CP_RESET),
    NB_RESOURCE_STRING(nbSBAR_CP_DELETE),
    NB_RESOURCE_STRING(nbSBAR_CP_NAME),
    NB_RESOURCE_STRING(nbSBAR_CP_CAPTION),
    NB_RESOURCE_STRING(nbSBAR_CP_BUTTONPAINTSTYLEMENU),
    NB_RESOURCE_STRING(nbSBAR_CP_DEFAULTSTYLE),
    NB_RESOURCE_STRING(nbSBAR_CP_TEXTONLYALWAYS),
    NB_RESOURCE_STRING(nbSBAR_CP_TEXTONLYINMENUS),
    NB_RESOURCE_STRING(nbSBAR_CP_IMAGEANDTEXT),
    NB_RESOURCE_STRING(nbSBAR_CP_BEGINAGROUP),
    NB_RESOURCE_STRING(nbSBAR_CP_VISIBLE),
    NB_RESOURCE_STRING(nbSBAR_CP_MOSTRECENTLYUSED),
    NB_RESOURCE_STRING(nbSBAR_CP_DISTRIBUTED),
    NB_RESOURCE_STRING(nbSBAR_CP_POSITIONMENU),
    NB_RESOURCE_STRING(nbSBAR_CP_VIEWLEVELSMENU),
    NB_RESOURCE_STRING(nbSBAR_CP_ALLVIEWLEVELS),
    NB_RESOURCE_STRING(nbSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX),
    NB_RESOURCE_STRING(nbSBAR_CP_BUTTONGROUPMENU),
    NB_RESOURCE_STRING(nbSBAR_CP_BUTTONGROUP),
    NB_RESOURCE_STRING(nbSBAR_CP_BUTTONUNGROUP),
    NB_RESOURCE_STRING(nbSBAR_ADDEX),
    NB_RESOURCE_STRING(nbSBAR_RENAMEEX),
    NB_RESOURCE_STRING(nbSBAR_DELETE),
    NB_RESOURCE_STRING(nbSBAR_CLEAR),
    NB_RESOURCE_STRING(nbSBAR_VISIBLE),
    NB_RESOURCE_STRING(nbSBAR_OK),
    NB_RESOURCE_STRING(nbSBAR_CANCEL),
    NB_RESOURCE_STRING(nbSBAR_SUBMENUEDITOR),
    NB_RESOURCE_STRING(nbSBAR_SUBMENUEDITORCAPTION),
    NB_RESOURCE_STRING(nbSBAR_INSERTEX),
    NB_RESOURCE_STRING(nbSBAR_MOVEUP),
    NB_RESOURCE_STRING(nbSBAR_MOVEDOWN),
    NB_RESOURCE_STRING(nbSBAR_POPUPMENUEDITOR),
    NB_RESOURCE_STRING(nbSBAR_TABSHEET1),
    NB_RESOURCE_STRING(nbSBAR_TABSHEET2),
    NB_RESOURCE_STRING(nbSBAR_TABSHEET3),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARS),
    NB_RESOURCE_STRING(nbSBAR_TNEW),
    NB_RESOURCE_STRING(nbSBAR_TRENAME),
    NB_RESOURCE_STRING(nbSBAR_TDELETE),
    NB_RESOURCE_STRING(nbSBAR_TRESET),
    NB_RESOURCE_STRING(nbSBAR_CLOSE),
    NB_RESOURCE_STRING(nbSBAR_CAPTION),
    NB_RESOURCE_STRING(nbSBAR_CATEGORIES),
    NB_RESOURCE_STRING(nbSBAR_COMMANDS),
    NB_RESOURCE_STRING(nbSBAR_DESCRIPTION),
    NB_RESOURCE_STRING(nbSBAR_MDIMINIMIZE),
    NB_RESOURCE_STRING(nbSBAR_MDIRESTORE),
    NB_RESOURCE_STRING(nbSBAR_MDICLOSE),
    NB_RESOURCE_STRING(nbSBAR_CUSTOMIZE),
    NB_RESOURCE_STRING(nbSBAR_ADDREMOVEBUTTONS),
    NB_RESOURCE_STRING(nbSBAR_MOREBUTTONS),
    NB_RESOURCE_STRING(nbSBAR_RESETTOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_EXPAND),
    NB_RESOURCE_STRING(nbSBAR_DRAGTOMAKEMENUFLOAT),
    NB_RESOURCE_STRING(nbSBAR_MORECOMMANDS),
    NB_RESOURCE_STRING(nbSBAR_SHOWBELOWRIBBON),
    NB_RESOURCE_STRING(nbSBAR_SHOWABOVERIBBON),
    NB_RESOURCE_STRING(nbSBAR_MINIMIZERIBBON),
    NB_RESOURCE_STRING(nbSBAR_ADDTOQAT),
    NB_RESOURCE_STRING(nbSBAR_ADDTOQATITEMNAME),
    NB_RESOURCE_STRING(nbSBAR_REMOVEFROMQAT),
    NB_RESOURCE_STRING(nbSBAR_CUSTOMIZEQAT),
    NB_RESOURCE_STRING(nbSBAR_ADDGALLERYNAME),
    NB_RESOURCE_STRING(nbSBAR_SHOWALLGALLERYGROUPS),
    NB_RESOURCE_STRING(nbSBAR_HIDEALLGALLERYGROUPS),
    NB_RESOURCE_STRING(nbSBAR_CLEARGALLERYFILTER),
    NB_RESOURCE_STRING(nbSBAR_GALLERYEMPTYFILTERCAPTION),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARNEWNAME),
    NB_RESOURCE_STRING(nbSBAR_CATEGORYADD),
    NB_RESOURCE_STRING(nbSBAR_CATEGORYINSERT),
    NB_RESOURCE_STRING(nbSBAR_CATEGORYRENAME),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARADD),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARRENAME),
    NB_RESOURCE_STRING(nbSBAR_CATEGORYNAME),
    NB_RESOURCE_STRING(nbSBAR_TOOLBARNAME),
    NB_RESOURCE_STRING(nbSBAR_CUSTOMIZINGFORM),
    NB_RESOURCE_STRING(nbSBAR_MODIFY),
    NB_RESOURCE_STRING(nbSBAR_PERSMENUSANDTOOLBARS),
    NB_RESOURCE_STRING(nbSBAR_MENUSSHOWRECENTITEMS),
    NB_RESOURCE_STRING(nbSBAR_SHOWFULLMENUSAFTERDELAY),
    NB_RESOURCE_STRING(nbSBAR_RESETUSAGEDATA),
    NB_RESOURCE_STRING(nbSBAR_OTHEROPTIONS),
    NB_RESOURCE_STRING(nbSBAR_LARGEICONS),
    NB_RESOURCE_STRING(nbSBAR_HINTOPT1),
    NB_RESOURCE_STRING(nbSBAR_HINTOPT2),
    NB_RESOURCE_STRING(nbSBAR_MENUANIMATIONS),
    NB_RESOURCE_STRING(nbSBAR_MENUANIM1),
    NB_RESOURCE_STRING(nbSBAR_MENUANIM2),
    NB_RESOURCE_STRING(nbSBAR_MENUANIM3),
    NB_RESOURCE_STRING(nbSBAR_MENUANIM4),
    NB_RESOURCE_STRING(nbSBAR_MENUANIM5),
    NB_RESOURCE_STRING(nbSBAR_CANTFINDBARMANAGERFORSTATUSBAR),
    NB_RESOURCE_STRING(nbSBAR_BUTTONDEFAULTACTIONDESCRIPTION),
    NB_RESOURCE_STRING(SBlob),
    NB_RESOURCE_STRING(nbSBAR_GDIPLUSNEEDED),
    NB_RESOURCE_STRING(nbSBAR_RIBBONMORETHANONE),
    NB_RESOURCE_STRING(nbSBAR_RIBBONBADOWNER),
    NB_RESOURCE_STRING(nbSBAR_RIBBONBADPARENT),
    NB_RESOURCE_STRING(nbSBAR_RIBBONADDTAB),
    NB_RESOURCE_STRING(nbSBAR_RIBBONDELETETAB),
    NB_RESOURCE_STRING(nbSBAR_RIBBONADDEMPTYGROUP),
    NB_RESOURCE_STRING(nbSBAR_RIBBONADDGROUPWITHTOOLBAR),
    NB_RESOURCE_STRING(nbSBAR_RIBBONDELETEGROUP),
    NB_RESOURCE_STRING(nbSBAR_ACCESSIBILITY_RIBBONNAME),
    NB_RESOURCE_STRING(nbSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME),
};

// Reached only through the pointer Startup passes, and it adds the table's entries in table order;
// a new record defined above is passed on here only once it has an entry in kResourceStrings.
void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

// Hands over the counter, the product name and the AddResourceStrings callback, leaving to the
// helper when the table is added.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

// Passes the same counter and product name as Startup, so both calls act on the same state.
void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Registers Startup and Shutdown as the steps of the nbBarStrs unit, which is the only place
// either function is referenced.
CL_UNIT_STEPS(nbBarStrs, &Startup, &Shutdown);
