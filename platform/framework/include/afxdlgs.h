// Property sheets and the common dialogs.
#pragma once

#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxcmn.h"
#include <commdlg.h>
#include <prsht.h>
#include <shlobj.h>

// CPropertyPage refers to the sheet by pointer before the full class is defined, so the name has
// to be known here.
class CPropertySheet;

// Result of a wizard ended with its Finish button (the button's id).
#ifndef ID_WIZFINISH
#define ID_WIZFINISH 0x3025
#endif

class FW_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
  void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  virtual ~CPropertyPage();

  PROPSHEETPAGE m_psp;

  void CancelToClose();
  void SetModified(BOOL bChanged = TRUE);
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
  CPropertySheet* GetParentSheet();

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual void OnOK();
  virtual void OnCancel();
  virtual BOOL OnQueryCancel();
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  CString m_strCaption;
  BOOL m_bFirstSetActive;
  BOOL m_bModified;

 public:
  // Routes the page's dialog through this object when the sheet creates it.
  static UINT CALLBACK PropPageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGE pPropPage);
};

// The base is CWnd, not CDialog, so a sheet can't be passed where a CDialog pointer is expected,
// although each page can.
class FW_API CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  void Construct(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  virtual ~CPropertySheet();

  // The native sheet reads this header when it is created. Changing a field afterwards doesn't
  // alter a sheet that is already on screen.
  PROPSHEETHEADER m_psh;

  // Pages may be added and removed before and while the sheet is shown.
  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  // A literal 0 picks this overload, because int is an exact match while a null page pointer needs
  // a conversion. RemovePage(0) therefore means the first index, not "no page".
  void RemovePage(int nPage);
  int GetPageCount() const;
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage);
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  CTabCtrl* GetTabControl() const;
  // Only sets a bit in m_psh, so call it before DoModal or Create. Other flags are kept, and
  // IsWizard reports TRUE from then on.
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  void SetWizardButtons(DWORD dwFlags);
  void SetFinishText(LPCTSTR lpszText);
  // Only stores the choice; a sheet that is already showing is not touched by this call.
  void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
  BOOL PressButton(int nButton);
  void EndDialog(int nEndID);
  // Either wizard style counts. The result is normalized to TRUE or FALSE by the comparison, not
  // returned as the raw flag bits.
  BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }

  // Modal run in this framework's loop (the sheet is built modeless, so the
  // modal hook and idle processing work as for dialogs). Returns IDOK,
  // IDCANCEL, ID_WIZFINISH or -1.
  virtual INT_PTR DoModal();
  virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

  virtual BOOL OnInitDialog();
  virtual BOOL ContinueModal();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void BuildPropPageArray();

  // Holds untyped pointers, so entries must be cast back to CPropertyPage. The array doesn't
  // delete the pages it points to.
  CPtrArray m_pages;
  CString m_strCaption;
  CWnd* m_pParentWnd;
  BOOL m_bStacked;
  BOOL m_bModeless;
  int m_nResult;

 protected:
  static int CALLBACK PropSheetCallback(HWND hWnd, UINT message, LPARAM lParam);
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  HPROPSHEETPAGE* m_phPages;
};

// Open/Save dialog. With an explorer-style hook the overridables receive
// the dialog's notifications.
class FW_API CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                       CWnd* pParentWnd = NULL, DWORD dwSize = 0);
  virtual ~CFileDialog();

  // This structure holds plain pointers, so text and buffers it refers to must stay alive and
  // unmoved until DoModal returns.
  OPENFILENAME m_ofn;
  virtual INT_PTR DoModal();

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  // The system dialog writes the check box state back into Flags, so ask after DoModal. The
  // default flags include OFN_HIDEREADONLY, which hides that box.
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  // Multi-select: iterate the chosen files.
  POSITION GetStartPosition() const { return (POSITION)m_ofn.lpstrFile; }
  // pos is really a pointer into the m_ofn.lpstrFile buffer, so it becomes invalid if that buffer
  // is changed or freed. An explorer-style multiple selection is stored there as folder, null,
  // first name, null, second name, and a double null at the end.
  CString GetNextPathName(POSITION& pos) const;
  CString GetFolderPath() const;
  void SetControlText(int nID, LPCSTR lpsz);
  void HideControl(int nID);
  void SetDefExt(LPCSTR lpsz);

  virtual BOOL OnFileNameOK();
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  BOOL m_bOpenFileDialog;
  CString m_strFilter;
  char m_szFileTitle[64];
  // With MAX_PATH at 260 this is 4160 characters. A multiple selection needs room for the folder,
  // every chosen name and the terminators together, not 4160 for each file.
  char m_szFileName[MAX_PATH * 16];
  CString m_strDefExt;
  CString m_strTitle;
};

class FW_API CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  // A COLORREF keeps red in the low byte: RGB(255, 0, 0) is 0x000000FF. The default of 0 is black.
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);
  virtual INT_PTR DoModal();
  // rgbResult carries the initial color in and the chosen color out, so use it as the user's
  // choice only after DoModal returns IDOK.
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);
  static COLORREF* PASCAL GetSavedCustomColors();
  CHOOSECOLOR m_cc;
};

class FW_API CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(LPLOGFONT lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
  virtual INT_PTR DoModal();
  void GetCurrentFont(LPLOGFONT lplf);
  CString GetFaceName() const { return m_lf.lfFaceName; }
  // The unit is a tenth of a point: a 12 point choice gives 120. Divide by 10 before showing it.
  int GetSize() const { return m_cf.iPointSize; }
  // The user can pick a color only when CF_EFFECTS is set; passing other flags without it removes
  // that control.
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsItalic() const { return m_lf.lfItalic; }
  // The limit is 600, so semibold (600) and bold (700) count as bold while medium (500) doesn't.
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  CHOOSEFONT m_cf;
  LOGFONT m_lf;
};

class FW_API CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  // The default flags disable the page range and selection choices. A caller that supports either
  // must pass its own dwFlags, which replace the whole default set.
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = NULL);
  virtual ~CPrintDialog();
  virtual INT_PTR DoModal();
  BOOL GetDefaults();
  HDC CreatePrinterDC();
  // Returns the stored handle and creates nothing. PrintDlg fills hDC only when PD_RETURNDC or
  // PD_RETURNIC was requested.
  HDC GetPrinterDC() const { return m_pd.hDC; }
  LPDEVMODE GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  int GetCopies() const;
  // The device mode and device names are held as global memory handles, which must be locked
  // before their contents can be read.
  PRINTDLG m_pd;
};

// Folder browser: the shell's folder chooser started at an initial folder.
class FW_API CFolderDialog {
 public:
  // BIF_NEWDIALOGSTYLE needs COM initialized on the calling thread. BIF_RETURNONLYFSDIRS keeps the
  // user from accepting shell items that have no file system path.
  CFolderDialog(LPCTSTR lpszTitle = NULL, LPCTSTR lpszStartFolder = NULL, CWnd* pParentWnd = NULL,
                UINT nFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
  virtual ~CFolderDialog();
  virtual INT_PTR DoModal();
  CString GetFolderPath() const { return m_strFolderPath; }
  CString m_strTitle;
  CString m_strStartFolder;
  CString m_strFolderPath;
  CWnd* m_pParentWnd;
  UINT m_nFlags;
};
