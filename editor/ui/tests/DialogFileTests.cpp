// The save dialog's folder per file type, driven in Wine's real dialog.
#include <gtest/gtest.h>

#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "editor/ui/tests/DialogTestSupport.h"

#include <dlgs.h>

#include <string>
#include <vector>

namespace {

// GetTempPathA ends its result with a backslash, so the name is appended as it is. The result of
// CreateDirectoryA is not looked at, so a folder left by an earlier run is used again.
std::string MakeTempFolder(const char* pszName) {
  char tmp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, tmp);
  std::string path = std::string(tmp) + pszName;
  ::CreateDirectoryA(path.c_str(), NULL);
  return path;
}

// Asks the open dialog itself through CDM_GETFOLDERPATH. Trailing backslashes are cut so that the
// answer compares equal to a path written without one.
std::string Folder(CWnd* pDlg) {
  char sz[MAX_PATH * 2] = "";
  pDlg->SendMessage(CDM_GETFOLDERPATH, sizeof(sz), (LPARAM)sz);
  std::string s = sz;
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// The name box is either a plain edit field (edt1) or a combo box (cmb13), depending on how the
// dialog was made, so the second is tried when the first is absent.
std::string BoxText(CWnd* pDlg) {
  char sz[MAX_PATH] = "";
  HWND hBox = ::GetDlgItem(pDlg->m_hWnd, edt1);
  if (hBox == NULL) hBox = ::GetDlgItem(pDlg->m_hWnd, cmb13);
  ::GetWindowTextA(hBox, sz, MAX_PATH);
  return sz;
}

// nPos counts from 0. CB_SETCURSEL sends the parent no notification, so the dialog would not
// notice the new type without the command sent after it.
void ChooseType(CWnd* pDlg, int nPos) {
  HWND hList = ::GetDlgItem(pDlg->m_hWnd, cmb1);
  // The dialog takes the type when the list's selection is confirmed.
  ::SendMessage(hList, CB_SETCURSEL, nPos, 0);
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)hList);
}

// folders gets one entry more than boxes, because the starting folder is noted before any type is
// chosen: four against three.
struct Script {
  std::vector<std::string> folders, boxes;
};

// Runs as the modal dialog hook while DoModal is active; pCtx is the test's Script.
void SwitchTypes(CWnd* pWnd, void* pCtx) {
  Script* s = (Script*)pCtx;
  s->folders.push_back(Folder(pWnd));
  ::SetWindowTextA(
      ::GetDlgItem(pWnd->m_hWnd, edt1) ? ::GetDlgItem(pWnd->m_hWnd, edt1) : ::GetDlgItem(pWnd->m_hWnd, cmb13),
      "typed.lbl");
  // The order matters: position 2 leaves the starting folder, 0 must bring it back, and 3 must
  // then keep it.
  for (int nPos : {2, 0, 3}) {
    ChooseType(pWnd, nPos);
    s->folders.push_back(Folder(pWnd));
    s->boxes.push_back(BoxText(pWnd));
  }
  // Cancel is posted, not sent, so the hook has returned before the dialog handles it and ends
  // DoModal.
  pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(pWnd->m_hWnd, IDCANCEL));
}

// Windows paths ignore case, so both sides are lowered before comparing. The cast keeps tolower
// from getting a negative value for characters above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

}  // namespace

TEST(DialogFile, SaveTypesMoveToTheirFoldersAndBackToTheOrdinaryOne) {
  CDialogTestProfile profile;
  std::string first = MakeTempFolder("wxfd_first");
  // Type 2 (layout styles) has the layout-style folder.
  std::string style = (LPCTSTR)GetDefaultFolder(4);
  ASSERT_FALSE(style.empty());
  MakeFolderPath(style.c_str());

  // Without the address-book type: label, parts, style, all files.
  CWxFileDialog dlg(FALSE, "lbl", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Labels (*.lbl)|*.lbl|Parts (*.lbp)|*.lbp|Styles (*.lbl)|*.lbl|All Files (*.*)|*.*||");
  // The structure keeps only the pointer, so first must outlive DoModal.
  dlg.m_ofn.lpstrInitialDir = first.c_str();
  Script script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(SwitchTypes, &script);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  AfxSetModalDialogHook(pPrev, NULL);

  // Stops the test here when the hook did not run through, since the lines below index the vector.
  ASSERT_EQ(4u, script.folders.size());
  EXPECT_EQ(Lower(first), Lower(script.folders[0]));
  EXPECT_EQ(Lower(style), Lower(script.folders[1]));  // type 2: the style folder
  EXPECT_EQ(Lower(first), Lower(script.folders[2]));  // type 0: back to the first folder
  EXPECT_EQ(Lower(first), Lower(script.folders[3]));  // position 3 is type 4 here
  // The typed name is replaced by the text of the last selection change
  // (none here).
  for (const std::string& box : script.boxes) EXPECT_EQ("", box);
}

TEST(DialogFile, TypeMappingAndFolderKeeping) {
  struct {
    int nPos;
    BOOL bListed;
    int nType;
  } cases[] = {{0, FALSE, 0}, {2, FALSE, 2}, {3, FALSE, 4}, {3, TRUE, 3}, {4, TRUE, 4}};
  for (auto& c : cases) EXPECT_EQ(c.nType, CWxFileDialog::MapTypePosition(c.nPos, c.bListed)) << c.nPos;

  const char* four = "A|*.a|B|*.b|C|*.c|All|*.*||";
  const char* five = "A|*.a|B|*.b|C|*.c|D|*.d|All|*.*||";
  struct {
    BOOL bOpen;
    const char* filter;
    DWORD nIndex;
    BOOL bKeeps;
  } keep[] = {{TRUE, four, 2, TRUE},  {FALSE, four, 1, TRUE},  {FALSE, four, 2, FALSE}, {FALSE, four, 3, FALSE},
              {FALSE, four, 4, TRUE}, {FALSE, five, 4, FALSE}, {FALSE, five, 5, TRUE}};
  for (auto& k : keep) {
    CWxFileDialog dlg(k.bOpen, NULL, NULL, OFN_HIDEREADONLY, k.filter);
    // nFilterIndex counts from 1, list positions from 0. Index 4 is therefore the last entry of
    // the four-entry filter, where the folder is kept, but the last but one of the five-entry
    // filter, where it is not.
    dlg.m_ofn.nFilterIndex = k.nIndex;
    EXPECT_EQ(k.bKeeps, dlg.KeepsChosenFolder()) << k.nIndex;
  }
}
