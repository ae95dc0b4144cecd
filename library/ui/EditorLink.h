// The library program's link to the label editor: a running editor window
// reached with a window message, the editor started with a file, and the
// editor's document automation object driven hidden in the background to
// print labels, render thumbnails, export template profiles, turn data
// objects into label files and answer questions about HTML data.
#pragma once

#include <vector>

#include "library/data/DibFile.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

// The editor's automation class and its document dispatch interface.
extern const CLSID CLSID_WxLabelEditor;
extern const IID IID_IWxLabelDocument;

// Members of the editor's document dispatch interface.
enum EDITOR_DISPID : DISPID {
  EDITOR_DISPID_SHOWFRAME = 1,
  EDITOR_DISPID_OPENDOCUMENT = 2,
  EDITOR_DISPID_DOPRINT = 5,
  EDITOR_DISPID_SETMODIFIEDFLAG = 7,
  EDITOR_DISPID_CLOSE = 9,
  EDITOR_DISPID_EXPORT = 10,
  EDITOR_DISPID_IMPORTDATAOBJECT2 = 12,
  EDITOR_DISPID_GETIMAGE = 13,
  EDITOR_DISPID_ISSINGLEIMAGEHTML = 14,
  EDITOR_DISPID_GETURLFROMHTML = 16,
};

// Export types of the editor's Export member.
enum : long { EDITOR_EXPORT_LAYOUT_PARTS = 3, EDITOR_EXPORT_TEMPLATE_PROFILE = 4 };
// Print flag: the editor runs its print command with its print dialog.
const long EDITOR_PRINT_WITH_DIALOG = 0x20000000;
// Posted to a visible editor window: lParam is a global atom naming a file.
const UINT EDITOR_WM_OPENFILE = 0x048C;
// The property the editor's frame windows carry.
#define EDITOR_WINDOW_PROP "Wxedit41Prop"
// The registry key whose default value is the editor's command line.
#define EDITOR_SERVER_KEY "SOFTWARE\\Classes\\CLSID\\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}\\LocalServer32"

// One instance of the editor's document automation object: calls by
// DISPID with the method flag. A failing call throws the framework's
// automation exception (COleException or COleDispatchException).
class CEditorAutomation {
 public:
  CEditorAutomation() {}
  // Takes over the caller's reference.
  explicit CEditorAutomation(LPDISPATCH pDispatch) { m_driver.AttachDispatch(pDispatch, TRUE); }
  CEditorAutomation(const CEditorAutomation&) = delete;
  CEditorAutomation& operator=(const CEditorAutomation&) = delete;

  // Creates the editor's object for any server context, runs it and asks
  // for the document interface. Throws COleException when the object cannot
  // be created or run; returns FALSE (and sets bNoInterface) when the object
  // exists but lacks the interface.
  BOOL Create(BOOL& bNoInterface);
  void Attach(LPDISPATCH pDispatch) { m_driver.AttachDispatch(pDispatch, TRUE); }
  LPDISPATCH Detach() { return m_driver.DetachDispatch(); }
  void Release();
  LPDISPATCH GetDispatch() const { return m_driver.m_lpDispatch; }
  BOOL IsBound() const { return m_driver.m_lpDispatch != NULL; }

  void ShowFrame(BOOL bShow);
  BOOL OpenDocument(LPCTSTR lpszPath, BOOL bFlag);
  BOOL DoPrint(long nFlags);
  void SetModifiedFlag(BOOL bModified);
  BOOL Close();
  BOOL Export(long nType, LPCTSTR lpszPath, long nValue);
  BOOL ImportDataObject2(LPUNKNOWN pData, long nValue);
  // The returned object belongs to the caller (NULL when none).
  BOOL GetImage(long nKind, LPUNKNOWN* ppData, long nSize);
  // The text comes back converted; the editor's string is freed here.
  BOOL IsSingleImageHtml(LPUNKNOWN pData, CString& strText);
  CString GetUrlFromHtml(LPUNKNOWN pData);

 private:
  BOOL CallBool(DISPID id, const BYTE* pParams, ...);
  COleDispatchDriver m_driver;
};

// The main frame's side of the link: the shared instance (thumbnails,
// data-object imports, HTML questions), the editor-registered flag and the
// editor-startable flag that the first failed binding clears for good. The
// state lives in the link itself, or in the owner's members the link is
// made over (the main frame keeps them as its own).
class CEditorLink {
 public:
  CEditorLink() : m_rShared(m_pShared), m_rStartable(m_bStartable), m_rRegistered(m_bRegistered) {}
  CEditorLink(IDispatch*& rShared, BOOL& rStartable, BOOL& rRegistered, BOOL bEmbedded)
      : m_rShared(rShared), m_rStartable(rStartable), m_rRegistered(rRegistered), m_bEmbedded(bEmbedded) {}
  // A link over its own state releases the shared instance at the end.
  ~CEditorLink();
  CEditorLink(const CEditorLink&) = delete;
  CEditorLink& operator=(const CEditorLink&) = delete;

  // When the main frame is created: whether the editor is registered, and
  // whether the program was started for embedding or automation.
  void OnFrameCreated(BOOL bEmbedded);
  void ReleaseShared();

  BOOL IsRegistered() const { return m_rRegistered; }
  BOOL IsStartable() const { return m_rStartable; }
  BOOL IsBound() const { return m_rShared != NULL; }
  // The print commands' state: the editor can be reached, and the one
  // selected item is a file the editor prints.
  BOOL CanPrint(LPCTSTR lpszSelectedPath) const;
  static BOOL IsEditorRegistered();

  static HWND FindEditorWindow();
  static void OpenInEditor(LPCTSTR lpszPath);
  BOOL BindEditor(BOOL bShowMessages);

  // Prints the files in list order through a private instance (flags 0:
  // at once; EDITOR_PRINT_WITH_DIALOG: with the editor's print dialog).
  // Returns the index of the file processed last, -1 when none was reached,
  // or -2 when the editor's class lacks the interface (the command then
  // ends without refilling the list).
  static int PrintFiles(const std::vector<CString>& paths, long nFlags);
  // A bitmap file (header and DIB) of the label, allocated with malloc for
  // the caller; returns its length, 0 (and no buffer) on failure.
  int RenderThumbnail(LPCTSTR lpszPath, int nSize, BYTE** ppOut);
  // Takes its own reference on the instance and releases it at the end.
  static BOOL ExportTemplateProfile(LPCTSTR lpszLabel, LPCTSTR lpszPrinter, LPCTSTR lpszProfile, LPDISPATCH pInstance);
  // The data object is detached from the caller.
  BOOL SaveDataObjectAsLabel(COleDataObject* pData, LPCTSTR lpszPath, long nType, int nUnused);
  BOOL IsSingleImageHtml(COleDataObject* pData, CString& strText);
  CString GetUrlFromHtml(COleDataObject* pData);

 private:
  // The wrapper takes a reference of its own on the shared instance.
  void AttachShared(CEditorAutomation& editor);

  IDispatch* m_pShared = NULL;
  BOOL m_bStartable = TRUE;
  BOOL m_bRegistered = FALSE;
  IDispatch*& m_rShared;
  BOOL& m_rStartable;
  BOOL& m_rRegistered;
  BOOL m_bEmbedded = FALSE;
};

// The picture kind GetImage is asked for: 0 for ".lbl" and ".mbl", -1 (no
// picture) for ".csv", ".paf" and ".pmt", 2 for anything else.
int GetThumbnailKind(LPCTSTR lpszPath);
