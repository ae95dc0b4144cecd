// The editor's menus as the resource library holds them: within one menu no
// two items share a mnemonic letter (Alt and the letter reach one command),
// Insert > Layout Style chooses a style for the current label instead of
// making a new one, every command the editor handles for the user has a
// place in a menu, a tool bar or the accelerators where a Windows user looks
// for it, and the database grid's menu keeps the file, edit, window and help
// commands.
#include <gtest/gtest.h>

#include <ctype.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/database/DBMergeHelpers.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// The mnemonic of a menu text: the letter after a single '&', or 0.
char Mnemonic(const char* psz) {
  for (const char* p = psz; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return (char)toupper((unsigned char)p[1]);
  }
  return 0;
}

void CheckMnemonics(HMENU hMenu, const std::string& path) {
  std::map<char, std::string> seen;
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
    char sz[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
    const char ch = Mnemonic(sz);
    if (ch != 0) {
      auto inserted = seen.emplace(ch, sz);
      EXPECT_TRUE(inserted.second) << path << ": \"" << sz << "\" and \"" << inserted.first->second << "\"";
    }
    HMENU hSub = ::GetSubMenu(hMenu, i);
    if (hSub != NULL) CheckMnemonics(hSub, path + " > " + sz);
  }
}

HMENU FindPopup(HMENU hMenu, const char* pszText) {
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
    char sz[256] = "";
    ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
    if (strcmp(sz, pszText) == 0) return ::GetSubMenu(hMenu, i);
  }
  return NULL;
}

// The command ids of a menu and its pop-ups.
void CollectMenuIds(HMENU hMenu, std::set<UINT>& ids) {
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
    HMENU hSub = ::GetSubMenu(hMenu, i);
    if (hSub != NULL)
      CollectMenuIds(hSub, ids);
    else if (::GetMenuItemID(hMenu, i) != 0)
      ids.insert(::GetMenuItemID(hMenu, i));
  }
}

std::set<UINT> MenuIds(HMENU hMenu) {
  std::set<UINT> ids;
  if (hMenu != NULL) CollectMenuIds(hMenu, ids);
  return ids;
}

// A menu resource of the library, destroyed with the holder.
class CResourceMenu {
 public:
  explicit CResourceMenu(UINT nId) : m_hMenu(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId))) {}
  ~CResourceMenu() {
    if (m_hMenu != NULL) ::DestroyMenu(m_hMenu);
  }
  CResourceMenu(const CResourceMenu&) = delete;
  CResourceMenu& operator=(const CResourceMenu&) = delete;
  HMENU Get() const { return m_hMenu; }

 private:
  HMENU m_hMenu;
};

// The entries of an accelerator table of the library.
std::vector<ACCEL> Accelerators(UINT nId) {
  std::vector<ACCEL> entries;
  HACCEL hAccel = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId));
  if (hAccel == NULL) return entries;
  const int n = ::CopyAcceleratorTableA(hAccel, NULL, 0);
  entries.resize((size_t)n);
  if (n > 0) ::CopyAcceleratorTableA(hAccel, entries.data(), n);
  ::DestroyAcceleratorTable(hAccel);
  return entries;
}

// The command a key with Ctrl, Shift and Alt as given starts, or 0.
UINT AcceleratorCommand(const std::vector<ACCEL>& entries, WORD wKey, BYTE fModifiers) {
  for (const ACCEL& a : entries)
    if ((a.fVirt & FVIRTKEY) && a.key == wKey && (a.fVirt & (FCONTROL | FSHIFT | FALT)) == fModifiers) return a.cmd;
  return 0;
}

// The button commands of a tool-bar resource: version, image width and
// height, count, then one 16-bit id per button (0 a separator).
std::set<UINT> ToolBarIds(UINT nId) {
  std::set<UINT> ids;
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(241));
  if (hRes == NULL) return ids;
  const DWORD cb = ::SizeofResource(hInst, hRes);
  HGLOBAL hData = ::LoadResource(hInst, hRes);
  const WORD* pw = hData != NULL ? (const WORD*)::LockResource(hData) : NULL;
  if (pw == NULL || cb < 8) return ids;
  const WORD nCount = pw[3];
  for (WORD i = 0; i < nCount && 8u + 2u * (i + 1u) <= cb; i++)
    if (pw[4 + i] != 0) ids.insert(pw[4 + i]);
  return ids;
}

class EditorMenus : public EdProfileTest {};

TEST_F(EditorMenus, NoTwoItemsOfAMenuShareAMnemonic) {
  for (UINT nId : {(UINT)IDR_MAINFRAME, (UINT)IDR_WXLABELTYPE, (UINT)IDR_MENU_DATABASE}) {
    CResourceMenu menu(nId);
    ASSERT_NE(nullptr, menu.Get()) << nId;
    CheckMnemonics(menu.Get(), "menu " + std::to_string(nId));
  }
}

TEST_F(EditorMenus, InsertLayoutStyleChoosesForTheCurrentLabel) {
  CResourceMenu menu(IDR_WXLABELTYPE);
  ASSERT_NE(nullptr, menu.Get());
  HMENU hInsert = FindPopup(menu.Get(), "&Insert");
  ASSERT_NE(nullptr, hInsert);
  EXPECT_EQ((UINT)ID_LAYOUT_STYLE_CHOOSER, ::GetMenuItemID(hInsert, 0));
}

// Where a Windows user looks for a command of the label window: the pop-up
// of the label window's menu bar that holds it.
TEST_F(EditorMenus, LabelCommandsStandInTheMenusAUserSearches) {
  CResourceMenu menu(IDR_WXLABELTYPE);
  ASSERT_NE(nullptr, menu.Get());
  const struct {
    const char* pszPopup;
    std::vector<UINT> commands;
  } kPlaces[] = {
      {"&File",
       {ID_FILE_PAGE_SETUP, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT, ID_TRANSFER_LABEL,
        ID_DOCUMENT_PROPERTIES, ID_FILE_EXPORT, ID_REGISTER_IN_LIBRARY}},
      {"&Edit", {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}},
      {"F&ormat", {ID_OBJ_PROPERTIES, ID_FORMAT_FONT, ID_FORMAT_LINE, ID_FORMAT_COLORS, ID_FORMAT_FRAME}},
      // Every object kind of the object dock except 33107, which is never
      // offered.
      {"&Insert",
       {ID_INSERT_TEXT, ID_INSERT_ARRANGED, ID_INSERT_BARCODE, ID_INSERT_FRAME, ID_INSERT_TABLE, ID_INSERT_PICTURE,
        ID_INSERT_CAPTURE, ID_INSERT_CLIPART, ID_INSERT_SYMBOL, ID_INSERT_MAKEPICTURE, ID_INSERT_MONTAGE,
        ID_INSERT_DATETIME, ID_INSERT_CALENDAR, ID_INSERT_ADDRESS}},
      {"&Page", {ID_PAGE_ADD, ID_PAGE_DELETE, ID_PAGE_ORDER}},
  };
  for (const auto& place : kPlaces) {
    HMENU hPopup = FindPopup(menu.Get(), place.pszPopup);
    ASSERT_NE(nullptr, hPopup) << place.pszPopup;
    const std::set<UINT> ids = MenuIds(hPopup);
    for (UINT nId : place.commands) EXPECT_EQ(1u, ids.count(nId)) << place.pszPopup << " lacks command " << nId;
  }
}

// Every command that the editor handles and a user starts can be reached:
// from a menu (the label window's, the main window's, the tool-bar
// drop-downs, the label view's context menu, the add-in pop-up), a tool bar
// or a key.
TEST_F(EditorMenus, EveryUserCommandIsWithinReach) {
  std::set<UINT> reachable;
  for (UINT nId : {(UINT)IDR_MAINFRAME, (UINT)IDR_WXLABELTYPE, (UINT)IDR_VIEW_CONTEXT, (UINT)IDR_MENU_DROPDOWN,
                   (UINT)IDR_MENU_ADDINS, (UINT)IDR_MENU_DATABASE}) {
    CResourceMenu menu(nId);
    ASSERT_NE(nullptr, menu.Get()) << nId;
    const std::set<UINT> ids = MenuIds(menu.Get());
    reachable.insert(ids.begin(), ids.end());
  }
  for (UINT nId : {(UINT)IDR_MAINFRAME, (UINT)IDR_TOOLBAR_DRAW, (UINT)IDR_TOOLBAR_PICTURE, (UINT)IDR_TOOLBAR_LAYOUT}) {
    const std::set<UINT> ids = ToolBarIds(nId);
    EXPECT_FALSE(ids.empty()) << "tool bar " << nId;
    reachable.insert(ids.begin(), ids.end());
  }
  for (const ACCEL& a : Accelerators(IDR_MAINFRAME)) reachable.insert(a.cmd);

  // clang-format off
  const UINT kUserCommands[] = {
      // Application
      ID_FILE_NEW, ID_FILE_OPEN, ID_APP_ABOUT, ID_STARTUP_DIALOG, ID_NEW_WITH_LAYOUT_STYLE, ID_AUTOFORMAT_WIZARD,
      ID_START_LIBRARY, ID_WEB_LINK, ID_HELP_LESSON, ID_HELP_ABOUT_PAGE,
      // Document
      ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EDIT_UNDO, ID_EDIT_REDO, ID_FILE_PAGE_SETUP,
      ID_FILE_PRINT_SETUP, ID_FILE_EXPORT, ID_TRANSFER_LABEL, ID_REGISTER_IN_LIBRARY, ID_DOCUMENT_PROPERTIES,
      ID_LAYOUT_STYLE_CHOOSER, ID_FORMAT_FONT, ID_FORMAT_FRAME, ID_FORMAT_LINE, ID_FORMAT_COLORS, ID_PAGE_ADD,
      ID_PAGE_DELETE, ID_PAGE_DUPLICATE, ID_PAGE_RENAME, ID_PAGE_NEXT, ID_PAGE_PREV, ID_PAGE_ORDER, ID_OPTIONS,
      ID_VIEW_GRID, ID_VIEW_INK_PAPER, ID_PRINTABLE_ONLY, ID_DOCK_SETUP, ID_OPEN_STYLE_FOLDER,
      ID_CUTLINE_ADD, ID_CUTLINE_REMOVE, ID_CUTLINE_SETTINGS,
      // Label view
      ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_PASTE_SPECIAL,
      ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL, ID_OBJ_PROPERTIES, ID_REPLACE_PICTURE, ID_STORE_PARTS, ID_SELECTION_ITEM,
      ID_GROUP, ID_UNGROUP, ID_ORDER_TO_FRONT, ID_ORDER_TO_BACK, ID_ORDER_FORWARD, ID_ORDER_BACKWARD, ID_ANGLE_0,
      ID_ANGLE_90, ID_ANGLE_180, ID_ANGLE_270, ID_ROTATE_LEFT, ID_ROTATE_RIGHT, ID_ALIGN_MODE, ID_ALIGN_LEFT,
      ID_ALIGN_CENTER, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_MIDDLE, ID_ALIGN_BOTTOM, ID_DISTRIBUTE_HORZ,
      ID_DISTRIBUTE_VERT, ID_SIZE_ENLARGE, ID_SIZE_REDUCE, ID_SIZE_FILL, ID_SIZE_FIT, ID_OLE_INSERT_NEW,
      ID_TOOL_SELECT, ID_TOOL_TEXT, ID_TOOL_TEXT_VERT, ID_TOOL_LINE, ID_TOOL_RECT, ID_TOOL_ROUNDRECT,
      ID_TOOL_ELLIPSE, ID_TOOL_FREEHAND, ID_TOOL_FRAME, ID_TOOL_TABLE, ID_SELECT_NEXT, ID_SELECT_PREV,
      ID_TAPE_DETECT, ID_CONVERT_TO_TEXT, ID_TOGGLE_FILLIN, ID_SHOW_FIELD_BINDING,
      // Every object kind of the object dock
      ID_INSERT_TEXT, ID_INSERT_ARRANGED, ID_INSERT_BARCODE, ID_INSERT_FRAME, ID_INSERT_TABLE, ID_INSERT_PICTURE,
      ID_INSERT_CAPTURE, ID_INSERT_CLIPART, ID_INSERT_SYMBOL, ID_INSERT_MAKEPICTURE, ID_INSERT_MONTAGE,
      ID_INSERT_DATETIME, ID_INSERT_CALENDAR, ID_INSERT_ADDRESS,
      // Main window
      ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_DRAW_BAR, ID_VIEW_PICTURE_BAR, ID_VIEW_LAYOUT_BAR,
      ID_VIEW_PROPERTY_DOCK, ID_VIEW_OBJECT_DOCK, ID_VIEW_TEXT_FIELD_BAR, ID_VIEW_RULER, ID_VIEW_ZOOM_LIST,
      ID_ZOOM_IN, ID_ZOOM_OUT, ID_SETUP_ADDINS, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE,
      ID_APP_EXIT,
      // Database link of the label
      ID_DB_OPEN, ID_DB_CLOSE, ID_DB_OPEN_AGAIN, ID_DB_CHOOSE_TABLE, ID_DB_ADDIN, ID_DB_EDIT_BINDINGS,
  };
  // clang-format on
  for (UINT nId : kUserCommands) EXPECT_EQ(1u, reachable.count(nId)) << "command " << nId << " has no place";
}

// Keys a Windows user types: the accelerators of the main window.
TEST_F(EditorMenus, KeysReachTheEditCommands) {
  const std::vector<ACCEL> keys = Accelerators(IDR_MAINFRAME);
  ASSERT_FALSE(keys.empty());
  const struct {
    WORD wKey;
    BYTE fModifiers;
    UINT nCommand;
  } kKeys[] = {
      {'Z', FCONTROL, ID_EDIT_UNDO},  {'Y', FCONTROL, ID_EDIT_REDO},  {'X', FCONTROL, ID_EDIT_CUT},
      {'C', FCONTROL, ID_EDIT_COPY},  {'V', FCONTROL, ID_EDIT_PASTE}, {'A', FCONTROL, ID_EDIT_SELECT_ALL},
      {'P', FCONTROL, ID_FILE_PRINT}, {'S', FCONTROL, ID_FILE_SAVE},  {VK_BACK, FALT, ID_EDIT_UNDO},
  };
  for (const auto& k : kKeys)
    EXPECT_EQ(k.nCommand, AcceleratorCommand(keys, k.wKey, k.fModifiers))
        << "key " << k.wKey << " with " << (int)k.fModifiers;
  // Delete stays with the label view, where it also deletes characters of
  // the edited text.
  EXPECT_EQ(0u, AcceleratorCommand(keys, VK_DELETE, 0));
}

// While the grid has the focus its menu replaces the label window's: the
// file, edit, window and help commands stay, the window list finds its
// pop-up, and every edit command is one that the label window hands to the
// database pane (not to the label behind it).
TEST_F(EditorMenus, TheGridsMenuKeepsFileEditWindowAndHelp) {
  CResourceMenu menu(IDR_MENU_DATABASE);
  ASSERT_NE(nullptr, menu.Get());
  std::vector<std::string> popups;
  for (int i = 0; i < ::GetMenuItemCount(menu.Get()); i++) {
    char sz[64] = "";
    ::GetMenuStringA(menu.Get(), (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
    popups.push_back(sz);
  }
  EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Database", "&Window", "&Help"}), popups);

  const std::set<UINT> file = MenuIds(FindPopup(menu.Get(), "&File"));
  for (UINT nId : {(UINT)ID_FILE_NEW, (UINT)ID_FILE_OPEN, (UINT)ID_FILE_SAVE, (UINT)ID_FILE_PRINT,
                   (UINT)ID_FILE_PRINT_PREVIEW, (UINT)ID_APP_EXIT})
    EXPECT_EQ(1u, file.count(nId)) << nId;
  const std::set<UINT> edit = MenuIds(FindPopup(menu.Get(), "&Edit"));
  EXPECT_EQ(1u, edit.count(ID_EDIT_COPY));
  EXPECT_EQ(1u, edit.count(ID_EDIT_UNDO));
  for (UINT nId : edit) EXPECT_TRUE(IsDatabaseCommand(nId)) << "Edit command " << nId << " would reach the label";
  EXPECT_EQ(1u, MenuIds(FindPopup(menu.Get(), "&Help")).count(ID_APP_ABOUT));

  HMENU hWindow = FindPopup(menu.Get(), "&Window");
  ASSERT_NE(nullptr, hWindow);
  CMDIFrameWnd frame;
  EXPECT_EQ(hWindow, frame.GetWindowMenuPopup(menu.Get())) << "the window list would go elsewhere";
  // The database's own commands keep their pop-up and its placeholder for
  // the completed items.
  const std::set<UINT> database = MenuIds(FindPopup(menu.Get(), "&Database"));
  EXPECT_EQ(1u, database.count(ID_DB_SHOW_GRID));
  EXPECT_EQ(1u, database.count(ID_MENU_PLACEHOLDER));
}

}  // namespace
