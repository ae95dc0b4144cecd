// Layout styles: a layout style is an ordinary label file in the
// "LayoutStyle" folder (one sub-folder per group of styles). Applying one
// brings the style's objects into a label and moves the label's own content
// (texts, pictures, tables, barcodes, frames) into the style's places of the
// same kind. This header also carries the general object operations of the
// same family that paste, drop and the label-file lists use: sorting by
// position, collecting objects of a kind, the flow arrangement of objects in
// a rectangle, choosing text objects for pasted text, and preparing a style
// file for its preview.
#pragma once

#include "editor/objects/base/WxObj.h"
#include "platform/framework/include/afxtempl.h"
#include "platform/framework/include/framework.h"

class CWxDoc;
class CLayoutSheet;
class COleDataObject;

// The content classes objects answer to QueryInfo 22.
enum {
  STYLE_CLASS_NONE = 0,
  STYLE_CLASS_TABLE = 65,
  STYLE_CLASS_FRAME = 71,
  STYLE_CLASS_PICTURE = 85,
  STYLE_CLASS_BARCODE = 197,
  STYLE_CLASS_TEXT = 229,
};

// The undo step a style application is recorded in (also the command that
// chooses a style).
const int LAYOUT_STYLE_UNDO_STEP = 33326;
// The gap between repeated copies of a style, in layout units.
const int LAYOUT_STYLE_REPEAT_GAP = 4;
// Longest profile or catalogue value read (characters).
const int LAYOUT_STYLE_MAX_VALUE = 260;

// Kinds of label files by bit: 4 layout-parts files ("*.lbp"), 1 or 2 label
// files ("*.mbl", "*.lbl").
enum { LABELFILE_KIND_LABEL = 1, LABELFILE_KIND_STYLE = 2, LABELFILE_KIND_PARTS = 4 };

// ---- The style setting ----
// Profile section of the current printer's media folder
// ("Settings\LayoutStyle\Label" and the like).
CString GetLayoutStyleSection();
// The keys that name the sheet's style, most preferred first: "#<theme>"
// while the sheet shows a background theme other than 0, the media id, then
// "default". Answers the count.
int GetLayoutStyleKeys(const CLayoutSheet* pSheet, CString keys[3]);
// The value of one key: the profile first, then the section named by the
// media folder in "LayoutStyle.ini" of the style sources folder; empty when
// neither has it.
CString GetLayoutStyleSetting(LPCSTR pszKey);
// The sheet's style path relative to the LayoutStyle folder ("sub\file"),
// "" when none is set.
CString GetLayoutStyleName(const CLayoutSheet* pSheet);
// Stores the relative path under the first key that applies (never
// "default").
void SetLayoutStyleSetting(const CLayoutSheet* pSheet, LPCSTR pszRelativePath);
// Full path of the style file to use for the sheet: the stored one, else the
// first label file of its folder, else the first of the LayoutStyle folder;
// empty when that folder holds none.
CString GetLayoutStyleFilePath(const CLayoutSheet* pSheet);

// ---- Label files of a folder ----
// Number of files (not folders) in the folder matching the kinds of the mask.
int CountLabelFiles(LPCSTR pszFolder, int nKindMask);
// The matching file whose full path is smallest (case-sensitive); empty when
// there is none.
CString FindFirstLabelFile(LPCSTR pszFolder, int nKindMask);
// The names (without folder) of the matching files, kind by kind in the
// order "*.lbp", "*.mbl", "*.lbl".
void ListLabelFiles(LPCSTR pszFolder, int nKindMask, CStringArray& names);

// ---- Object operations ----
typedef CMap<CWxObj*, CWxObj*, RECT, const RECT&> CObjRectMap;

// Inserts the object before the first list element that comes after it in
// reading order: rows first by top then left, else by left then top
// (normalised rectangles); equal positions keep insertion order.
void InsertSortedByPosition(CWxObjList& list, CWxObj* pObj, BOOL bRowsFirst);
// Clears pOut and fills it, sorted by position, with the objects of pList of
// the reference object's content class (all without one) that are no
// placeholders unless bIncludePlaceholders. Answers the count.
int CollectObjectsByClass(CWxObjList* pList, CWxObjList& out, BOOL bRowsFirst, CWxObj* pReference,
                          BOOL bIncludePlaceholders);
// New rectangles for a group of objects flowed into rcTarget: in rows when
// the target is higher than wide, else in columns, then mapped into the
// target (keeping the proportions when bFit, aligned by the alignment
// object's anchor when one is given).
void ArrangeObjectsInRect(CWxObjList* pObjects, const RECT& rcTarget, CObjRectMap& map, BOOL bFit, CWxObj* pAlignment);
// The text placeholders of pList that pasted text (CF_TEXT of the data
// object) should go to; FALSE without text.
BOOL ChooseTextTargets(COleDataObject* pData, CWxObjList* pList, CWxObjList& out);
// Turns a loaded style document into its preview form: OLE items go, empty
// pictures show their placeholder, other fill-in texts show their captions.
BOOL PrepareStylePreview(CWxDoc* pDoc);
// The object's data-link caption ("\n" pairs become line breaks), else its
// kind caption or name, else its type name.
CString GetObjectDisplayText(CWxObj* pObj);

// ---- What the styles need of text objects ----
// The text objects (CTextObj) answer by default; a registration replaces
// them (null brings them back).
class CStyleTextServices {
 public:
  virtual ~CStyleTextServices() {}
  // Whether the object is a text object whose characters can be merged.
  virtual BOOL IsTextObject(CWxObj* pObj) = 0;
  // Characters per line and lines of the object's frame.
  virtual BOOL GetCapacity(CWxObj* pObj, int* pnChars, int* pnLines) = 0;
  // Appends the source's characters with their formats; answers the count.
  virtual int AppendChars(CWxObj* pDest, CWxObj* pSource) = 0;
  // The text settings of pSource, and its font name and size on every
  // character of pDest.
  virtual void CopyAttributes(CWxObj* pDest, CWxObj* pSource) = 0;
  // Fits the frame to the text when the object's frame mode asks for it.
  virtual void AdjustFrame(CWxObj* pObj) = 0;
};
// Returns the previous registration.
CStyleTextServices* SetStyleTextServices(CStyleTextServices* pServices);
CStyleTextServices* GetStyleTextServices();
BOOL IsStyleTextObject(CWxObj* pObj);
BOOL GetStyleTextCapacity(CWxObj* pObj, int* pnChars, int* pnLines);

// ---- Applying a style file ----
class CLayoutStyleApplier {
 public:
  CLayoutStyleApplier();
  virtual ~CLayoutStyleApplier();

  // Loads the style file into a new document of its own (dropping one loaded
  // before); FALSE when it cannot be opened as a label.
  BOOL LoadStyleDocument(LPCSTR pszPath);
  // Re-arranges the target in the loaded style, all in one undo step. With
  // bCopySheet the target's sheet takes the style's settings; with
  // bReplaceAll every target object is removed first.
  BOOL Apply(CWxDoc* pTarget, LPCSTR pszPath, BOOL bCopySheet, BOOL bReplaceAll);

  // Whether an automatic-length style is to be repeated along the target.
  BOOL NeedsRepeat();
  void RepeatStyle();
  // The targets of the candidates that a style object takes; answers the
  // content class acted on, 0 when none.
  int FindMatchingTargets(CWxObj* pStyle, BOOL bLastOfClass, CWxObjList& candidates, CWxObjList& out);
  // The style object's place mapped into the target rectangle; with targets
  // on an automatic-length target, a place at the style's far edge grows to
  // the targets' extent.
  RECT MapStyleRect(CWxObj* pStyle, CWxObjList* pTargets);
  // A copy of the style object on the target page at pWhere (AddObject's
  // positions); null when it cannot be made.
  CWxObj* CloneStyleObject(CWxObj* pStyle, CWxObj* pWhere, BOOL bMark);
  void ApplyInsertionPoint(CWxObj* pStyle);
  // bBack: the targets go to the back of the drawing order, else to the
  // front.
  void PlaceArranged(CWxObj* pStyle, CWxObjList& targets, BOOL bBack);
  void ReplaceFrame(CWxObj* pStyle, CWxObjList& targets);
  void ReplaceContent(CWxObj* pStyle, CWxObjList& targets);
  void PlaceTexts(CWxObj* pStyle, CWxObjList& targets);
  // Brings the style's data-link captions into the target's list and
  // remaps the target objects' link indexes.
  static void MergeStringList(CWxDoc* pStyleDoc, CWxDoc* pTarget);

  CWxDoc* GetStyleDocument() const { return m_pStyleDoc; }

  BOOL m_bApplyOrientation;  // the target takes the style's orientation
  CWxDoc* m_pTarget;         // not owned
  CWxDoc* m_pStyleDoc;       // owned
  RECT m_rcTarget;
  RECT m_rcStyle;
  CWxObjList m_used;  // target objects already given to a style object

 private:
  // Opens the application's undo step on first use.
  void OpenUndoStep();
  void RemoveTarget(CWxObj* pObj);
  BOOL IsUsed(CWxObj* pObj) const { return m_used.Find(pObj) != NULL; }
  int m_nUndoStep;

  CLayoutStyleApplier(const CLayoutStyleApplier&);
  CLayoutStyleApplier& operator=(const CLayoutStyleApplier&);
};

// What the document's layout-style commands need from above the model: the
// style dialog (it lives with the views) and the application's add-in mode.
// The upper layers register them; without a registration the chooser
// command does nothing and the add-in mode counts as 0.
class CLayoutStyleServices {
 public:
  virtual ~CLayoutStyleServices() {}
  // Shows the style dialog starting on the relative style name; IDOK with
  // the chosen file's full path.
  virtual INT_PTR ChooseLayoutStyle(LPCSTR pszStartName, CString& strChosenPath) = 0;
  // The application's add-in mode (0 none).
  virtual int GetAddinMode() = 0;
};
// Returns the previous registration.
CLayoutStyleServices* SetLayoutStyleServices(CLayoutStyleServices* pServices);
CLayoutStyleServices* GetLayoutStyleServices();
