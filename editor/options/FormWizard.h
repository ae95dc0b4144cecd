// The auto-format wizard: a new label made from a template file in four
// steps (category folder, template, the template's texts, options). On
// Finish the filled-in label opens untitled in a new window of the label
// document template, and is printed at once when asked.
#pragma once

#include "editor/controls/FileListWnd.h"
#include "editor/controls/LabelPreviewWnd.h"
#include "editor/options/AutoFormat.h"
#include "editor/ui/AutoFontEdit.h"
#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/afxcmn.h"

class CWeDoc;
class CWxDoc;
class CFormPropertySheet;

// What the wizard keeps for the whole editor process (not stored).
struct AUTOFORMAT_WIZARD_STATE {
  CString strCategory;  // last selected category item
  CString strTemplate;  // file name of the last selected template
  BOOL bTakeTexts;      // box 2020
  BOOL bMedium;         // box 2013
  BOOL bPrint;          // box 2015
  BOOL bColorMode;      // box 2012
};
AUTOFORMAT_WIZARD_STATE& GetAutoFormatWizardState();

// The category item of a folder that itself holds label files.
extern const char kFormFolderItem[];

class CFormPropertyPage : public CPropertyPageHelp {
  DECLARE_DYNAMIC(CFormPropertyPage)
 public:
  explicit CFormPropertyPage(UINT nIDTemplate = 0) : CPropertyPageHelp(nIDTemplate) {}
  CFormPropertySheet* GetSheet() const;
  void SetButtons(DWORD dwFlags);
};

class CFormCategory : public CFormPropertyPage {
  DECLARE_DYNCREATE(CFormCategory)
 public:
  CFormCategory();
  ~CFormCategory() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Lists the folder's subfolders (and "[ . ]" when it holds label files);
  // a folder without any is shown as the one item of its parent.
  void ListFolder();
  // The current document's page has a text with an auto-format id.
  static BOOL HasAutoFormatTexts(CWxDoc* pDoc);
  void DeleteImageList();

  BOOL m_bTakeTexts;
  CString m_strFolder;        // listed folder
  CString m_strTargetFolder;  // the category chosen by Next
  CImageList m_images;
  CBitmap m_picture;
  CListCtrl m_list;

 protected:
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};

class CFormTemplate : public CFormPropertyPage {
  DECLARE_DYNCREATE(CFormTemplate)
 public:
  CFormTemplate();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CFileListWnd m_list;

 protected:
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  DECLARE_MESSAGE_MAP()
};

class CFormText : public CFormPropertyPage {
  DECLARE_DYNCREATE(CFormText)
 public:
  CFormText();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The pre-fill from the label that was current when the wizard opened.
  void FillFromCurrentLabel();
  void UpdateControls();
  void ApplyEdit();
  void Step(BOOL bNext);

  CWxObj* m_pObject;  // current text
  CTemplateRectMap m_rects;
  CWeDoc* m_pDocument;  // the work document (the sheet's)
  CLabelPreviewWnd m_preview;
  CAutoFontEdit m_edit;
};

class CFormOption : public CFormPropertyPage {
  DECLARE_DYNCREATE(CFormOption)
 public:
  CFormOption();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL m_bMedium, m_bPrint, m_bColorMode;
  CLabelPreviewWnd m_preview;
};

class CFormPropertySheet : public CWxPropertySheet {
  DECLARE_DYNAMIC(CFormPropertySheet)
 public:
  CFormPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage);
  ~CFormPropertySheet() override;
  // Runs the wizard; ID_WIZFINISH (12325) when the label was made.
  INT_PTR Run();
  // -1 the same template again (kept, Shift up), 0 it cannot be opened, 1
  // loaded afresh into the work document.
  int OpenTemplate(LPCTSTR lpszPath);
  CWeDoc* GetWorkDocument() const { return m_pWorkDoc; }
  CWxDoc* GetCurrentDocument() const { return m_pCurrentDoc; }
  // Hands the work document over to the label document template (its new
  // window); FALSE when there is no template to take it.
  BOOL HandOver();
  // Shift held: the same template is read again.
  virtual BOOL IsReloadKeyDown() const { return ::GetKeyState(VK_SHIFT) < 0; }

  CFormCategory m_category;
  CFormTemplate m_template;
  CFormText m_text;
  CFormOption m_option;
  CString m_strLoadedPath;

 protected:
  void CreateWorkDocument();
  CWeDoc* m_pWorkDoc;     // owned until handed over
  CWxDoc* m_pCurrentDoc;  // not owned
};

// Command 32800: builds the wizard, runs it and destroys it.
INT_PTR RunAutoFormatWizard();
