/*
 * Works out which style file a sheet uses and supplies the object operations that paste, preview
 * and file lists share. A lookup turns the sheet into keys, each key into a stored value and that
 * value into a path, falling back to a folder search. The object half sorts, collects and flows
 * objects by their normalised rectangles, and picks text placeholders by comparing the pasted text
 * with their capacity. Capacity questions go through one replaceable services pointer, shared by
 * the whole module, which starts on the built-in text object implementation.
 */
#include "editor/document/LayoutStyle.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxOleObj.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/framework/include/afxole.h"

namespace {

// Returns a copy with left <= right and top <= bottom, so widths and heights taken from it are not
// negative; the object's own rectangle stays as it was.
RECT StyleNormalized(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

BOOL IsPlainFile(LPCSTR pszPath) {
  DWORD dw = ::GetFileAttributesA(pszPath);
  return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The test for INVALID_FILE_ATTRIBUTES matters here: that value has all bits set, so without it a
// missing path would pass as a folder.
BOOL IsFolderPath(LPCSTR pszPath) {
  DWORD dw = ::GetFileAttributesA(pszPath);
  return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A bounded copy: values longer than the limit are cut.
CString BoundedValue(const CString& s) {
  return s.GetLength() > LAYOUT_STYLE_MAX_VALUE ? s.Left(LAYOUT_STYLE_MAX_VALUE) : s;
}

// The label-file patterns in their search order and the kind bits that
// select each.
struct LabelFilePattern {
  const char* pszPattern;
  int nMask;
};
const LabelFilePattern kLabelFilePatterns[] = {
    {"*.lbp", LABELFILE_KIND_PARTS},
    {"*.mbl", LABELFILE_KIND_LABEL | LABELFILE_KIND_STYLE},
    {"*.lbl", LABELFILE_KIND_LABEL | LABELFILE_KIND_STYLE},
};

// Calls f(name) for every plain file of the folder matching the mask's
// patterns, in pattern order.
template <class F>
void ForEachLabelFile(LPCSTR pszFolder, int nKindMask, F f) {
  if (pszFolder == NULL || *pszFolder == 0) return;
  for (const LabelFilePattern& p : kLabelFilePatterns) {
    // One shared bit is enough: a mask with either the label or the style bit selects both "*.mbl"
    // and "*.lbl".
    if ((nKindMask & p.nMask) == 0) continue;
    CString strPattern = JoinPath(pszFolder, p.pszPattern);
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(strPattern, &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) f(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The style setting

CString GetLayoutStyleSection() {
  CString s;
  s.Format("%s\\%s\\%s", "Settings", "LayoutStyle", (LPCSTR)GetMediaFolderName());
  return s;
}

// For theme 5 on media 259 the keys are "#5", "259", "default" and the result is 3; without a
// sheet only "default" is filled in. Entries past the returned count stay empty.
int GetLayoutStyleKeys(const CLayoutSheet* pSheet, CString keys[3]) {
  int n = 0;
  if (pSheet != NULL) {
    if (IsBackgroundThemeShown(pSheet) && pSheet->m_nTheme != 0) keys[n++].Format("#%d", (int)pSheet->m_nTheme);
    keys[n++].Format("%d", (int)pSheet->m_nMediaId);
  }
  keys[n++] = "default";
  return n;
}

CString GetLayoutStyleSetting(LPCSTR pszKey) {
  if (pszKey == NULL || *pszKey == 0) return CString();
  CString strValue;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) strValue = BoundedValue(pApp->GetProfileString(GetLayoutStyleSection(), pszKey, ""));
  // An empty profile value counts as not set, so the lookup goes on to the ini file.
  if (!strValue.IsEmpty()) return strValue;
  CString strIni = JoinPath(GetDefaultFolder(NF_LAYOUTSTYLESRC), "LayoutStyle.ini");
  if (!IsPlainFile(strIni)) return CString();
  char szValue[LAYOUT_STYLE_MAX_VALUE + 1] = "";
  ::GetPrivateProfileStringA(GetMediaFolderName(), pszKey, "", szValue, sizeof(szValue), strIni);
  return CString(szValue);
}

// Both sources are tried for one key before the next key is looked at, so a theme value found only
// in the ini file wins over a media id value in the profile.
CString GetLayoutStyleName(const CLayoutSheet* pSheet) {
  CString keys[3];
  int n = GetLayoutStyleKeys(pSheet, keys);
  for (int i = 0; i < n; ++i) {
    CString s = GetLayoutStyleSetting(keys[i]);
    if (!s.IsEmpty()) return s;
  }
  return CString();
}

// A null path stores an empty string. Reading treats that as unset, so the ini file and then the
// less preferred keys decide again.
void SetLayoutStyleSetting(const CLayoutSheet* pSheet, LPCSTR pszRelativePath) {
  CWinApp* pApp = AfxGetApp();
  if (pSheet == NULL || pApp == NULL) return;
  CString keys[3];
  GetLayoutStyleKeys(pSheet, keys);  // the first key is never "default" with a sheet
  pApp->WriteProfileString(GetLayoutStyleSection(), keys[0], pszRelativePath != NULL ? pszRelativePath : "");
}

CString GetLayoutStyleFilePath(const CLayoutSheet* pSheet) {
  CString strFolder = GetDefaultFolder(NF_LAYOUTSTYLE);
  CString strName = GetLayoutStyleName(pSheet);
  CString strPath;
  if (!strName.IsEmpty()) {
    strPath = JoinPath(strFolder, strName);
    // The stored name may be a folder, which stands for its first label file. If it is neither
    // folder nor file, for instance because the file was deleted, the folder that held it is
    // searched instead.
    if (IsFolderPath(strPath))
      strPath = FindFirstLabelFile(strPath, LABELFILE_KIND_STYLE);
    else if (!IsPlainFile(strPath))
      strPath = FindFirstLabelFile(GetFolderPart(strPath), LABELFILE_KIND_STYLE);
  }
  // Also catches the searches above coming back empty, so a stale setting ends at the top
  // LayoutStyle folder.
  if (strPath.IsEmpty() || !IsPlainFile(strPath)) strPath = FindFirstLabelFile(strFolder, LABELFILE_KIND_STYLE);
  return strPath;
}

// ---------------------------------------------------------------------------
// Label files of a folder

int CountLabelFiles(LPCSTR pszFolder, int nKindMask) {
  int n = 0;
  ForEachLabelFile(pszFolder, nKindMask, [&n](LPCSTR) { ++n; });
  return n;
}

void ListLabelFiles(LPCSTR pszFolder, int nKindMask, CStringArray& names) {
  names.RemoveAll();
  ForEachLabelFile(pszFolder, nKindMask, [&names](LPCSTR pszName) { names.Add(pszName); });
}

// The system's enumeration order is not relied on; each path is compared with the best so far. The
// comparison is by byte value, so "B.lbl" comes before "a.lbl", and the extension does not give a
// file priority.
CString FindFirstLabelFile(LPCSTR pszFolder, int nKindMask) {
  CString strBest;
  ForEachLabelFile(pszFolder, nKindMask, [&](LPCSTR pszName) {
    CString strPath = JoinPath(pszFolder, pszName);
    if (strBest.IsEmpty() || strcmp(strPath, strBest) < 0) strBest = strPath;
  });
  return strBest;
}

// ---------------------------------------------------------------------------
// Object operations

void InsertSortedByPosition(CWxObjList& list, CWxObj* pObj, BOOL bRowsFirst) {
  if (pObj == NULL) return;
  RECT rc = StyleNormalized(pObj->m_rect);
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
    // GetNextObj moves pos on, so the element's own position is kept for InsertBefore.
    POSITION posHere = pos;
    RECT r = StyleNormalized(list.GetNextObj(pos)->m_rect);
    BOOL bAfter = bRowsFirst ? (r.top > rc.top || (r.top == rc.top && r.left > rc.left))
                             : (r.left > rc.left || (r.left == rc.left && r.top > rc.top));
    if (bAfter) {
      list.InsertBefore(posHere, pObj);
      return;
    }
  }
  list.AddTail(pObj);
}

// The output is cleared before the input is read, so the two must not be the same list.
int CollectObjectsByClass(CWxObjList* pList, CWxObjList& out, BOOL bRowsFirst, CWxObj* pReference,
                          BOOL bIncludePlaceholders) {
  out.RemoveAll();
  if (pList == NULL) return 0;
  int nClass = pReference != NULL ? pReference->QueryInfo(22, 0, NULL) : 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pReference != NULL && pObj->QueryInfo(22, 0, NULL) != nClass) continue;
    if (!bIncludePlaceholders && pObj->QueryInfo(23, 0, NULL) != 0) continue;
    InsertSortedByPosition(out, pObj, bRowsFirst);
  }
  return (int)out.GetCount();
}

// The map is rewritten in three passes: the objects' normalised rectangles, their places in the
// flow, and last their places in the target. The objects themselves are not moved; the caller gets
// the results from the map.
void ArrangeObjectsInRect(CWxObjList* pObjects, const RECT& rcTarget, CObjRectMap& map, BOOL bFit, CWxObj* pAlignment) {
  map.RemoveAll();
  if (pObjects == NULL || pObjects->IsEmpty()) return;
  RECT R = StyleNormalized(rcTarget);
  // A square target counts as not higher than wide and is filled in columns.
  BOOL bRows = (R.right - R.left) < (R.bottom - R.top);

  int W = 0, H = 0;
  for (POSITION pos = pObjects->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pObjects->GetNextObj(pos);
    RECT rc = StyleNormalized(pObj->m_rect);
    map.SetAt(pObj, rc);
    W = std::max(W, (int)(rc.right - rc.left));
    H = std::max(H, (int)(rc.bottom - rc.top));
  }
  // The flow area starts as the box of the largest width and height. Without bFit it stays so, and
  // the widest object sets the row length, or the highest one the column length.
  RECT A = {0, 0, W, H};
  if (bFit) {
    RECT grown;
    FitRectAspect(&A, &R, &grown, TRUE);
    A = grown;
  }
  int nLimit = bRows ? A.right - A.left : A.bottom - A.top;

  // Flow: the cursor runs along a row (or column) and starts the next one
  // when an object would pass the area; the next line starts past the
  // largest object of the finished one.
  int nAlong = 0, nAcross = 0, nLineExtent = 0;
  BOOL bFirst = TRUE;
  RECT U = {0, 0, 0, 0};
  for (POSITION pos = pObjects->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pObjects->GetNextObj(pos);
    RECT rc = {0, 0, 0, 0};
    map.Lookup(pObj, rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int nSize = bRows ? w : h;
    // With a limit of 40 and widths 40, 30 and 10, the second object starts a new row since 40 +
    // 30 > 40, and the third joins it since 30 + 10 just fits. The nAlong > 0 test keeps an object
    // at the start of a line from being pushed on to another one.
    if (nAlong > 0 && nAlong + nSize > nLimit) {
      nAlong = 0;
      nAcross += nLineExtent;
      nLineExtent = 0;
    }
    RECT placed;
    if (bRows)
      ::SetRect(&placed, nAlong, nAcross, nAlong + w, nAcross + h);
    else
      ::SetRect(&placed, nAcross, nAlong, nAcross + w, nAlong + h);
    nAlong += nSize;
    nLineExtent = std::max(nLineExtent, bRows ? h : w);
    map.SetAt(pObj, placed);
    if (bFirst) {
      U = placed;
      bFirst = FALSE;
    } else {
      RECT u;
      ::UnionRect(&u, &U, &placed);
      U = u;
    }
  }

  // The offset has to be worked out while U still has the proportions of the flowed group, because
  // the step after it grows U towards those of the target. An alignment object has no effect
  // without bFit.
  int dx = 0, dy = 0;
  if (bFit) {
    if (pAlignment != NULL) {
      RECT fitted, aligned;
      FitRectAspect(&R, &U, &fitted, FALSE);
      CWxObj::AlignRectByAnchor(aligned, R, fitted, pAlignment->m_nAnchor);
      dx = aligned.left - R.left;
      dy = aligned.top - R.top;
    }
    RECT grown;
    FitRectAspect(&U, &R, &grown, TRUE);
    U = grown;
  }
  // Every key is already in the map, so SetAt only replaces a value and adds no entry while the
  // map is being walked. Without bFit the two axes scale separately: a 40 x 30 flow in an 80 x 120
  // target is stretched by 2 across and by 4 down.
  for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
    CWxObj* pObj = NULL;
    RECT rc;
    map.GetNextAssoc(pos, pObj, rc);
    MapRectBetween(&R, &U, &rc);
    ::OffsetRect(&rc, dx, dy);
    map.SetAt(pObj, rc);
  }
}

// TRUE means that there is text, not that a target was found: the output is empty when pList is
// null or holds no suitable placeholder.
BOOL ChooseTextTargets(COleDataObject* pData, CWxObjList* pList, CWxObjList& out) {
  out.RemoveAll();
  if (pData == NULL || !pData->IsDataAvailable(CF_TEXT)) return FALSE;
  HGLOBAL hText = pData->GetGlobalData(CF_TEXT);
  if (hText == NULL) return FALSE;
  // Count within the block's size: the text need not end in a zero.
  const int kMaxChars = 513;
  int nChars = 0, nBreaks = 0;
  SIZE_T cb = ::GlobalSize(hText);
  const BYTE* p = (const BYTE*)::GlobalLock(hText);
  if (p != NULL) {
    // Counting stops at 513 characters, so longer texts all count as 513 and line breaks beyond
    // that point are not seen.
    for (SIZE_T i = 0; i < cb && p[i] != 0 && nChars < kMaxChars; ++i) {
      // A line break at the very end of the text opens no further line and is not counted.
      if (p[i] == '\n' && i + 1 < cb && p[i + 1] != 0) ++nBreaks;
      // A double-byte character counts once. The trail byte is skipped only if it is inside the
      // block and not zero, so the loop cannot step over the terminator.
      if (::IsDBCSLeadByte(p[i]) && i + 1 < cb && p[i + 1] != 0) ++i;
      ++nChars;
    }
    ::GlobalUnlock(hText);
  }
  ::GlobalFree(hText);
  if (nChars == 0) return FALSE;
  if (pList == NULL) return TRUE;

  CWxObj* pSmallestLarge = NULL;
  int nSmallestLarge = 0;
  CWxObj* pLargestSmall = NULL;
  int nLargestSmall = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(23, 0, NULL) != 1) continue;
    int nPerLine = 0, nLines = 0;
    if (!GetStyleTextCapacity(pObj, &nPerLine, &nLines)) continue;
    // A frame of 10 characters by 4 lines gives Q = 80. It takes texts of 10 to 80 characters with
    // at most 4 breaks; 9 characters are too few for it (80 / 8 = 10) and 81 too many. Every frame
    // in range is a target.
    int Q = 2 * nPerLine * nLines;
    if (Q >= nChars && nLines >= nBreaks) {
      if (nChars >= Q / 8)
        out.AddTail(pObj);
      else if (pSmallestLarge == NULL || Q < nSmallestLarge) {
        pSmallestLarge = pObj;
        nSmallestLarge = Q;
      }
    } else if (pLargestSmall == NULL || Q > nLargestSmall) {
      pLargestSmall = pObj;
      nLargestSmall = Q;
    }
  }
  // With no frame in range a single one is used: the smallest of those too large, else the largest
  // of those too small. Frames with enough characters but too few lines are among the latter.
  if (out.IsEmpty()) {
    if (pSmallestLarge != NULL)
      out.AddTail(pSmallestLarge);
    else if (pLargestSmall != NULL)
      out.AddTail(pLargestSmall);
  }
  return TRUE;
}

CString GetObjectDisplayText(CWxObj* pObj) {
  if (pObj == NULL) return CString();
  // The caption holds a backslash followed by the letter n where a line should break; only this
  // first source is converted.
  CString s = pObj->GetLinkCaption();
  s.Replace("\\n", "\r\n");
  if (s.IsEmpty()) s = pObj->GetKindOrName();
  if (s.IsEmpty()) pObj->GetTypeName(s);
  return s;
}

BOOL PrepareStylePreview(CWxDoc* pDoc) {
  CWxObjList* pList = pDoc != NULL ? pDoc->GetObjectList() : NULL;
  if (pList == NULL) return TRUE;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    POSITION posHere = pos;
    CWxObj* pObj = pList->GetNextObj(pos);
    // Comes before the locked and fixed test, so OLE items are removed even when locked. The
    // object leaves the list before it is deleted, and pos already points past it.
    if (pObj->IsKindOf(RUNTIME_CLASS(CWxOleObj))) {
      pList->RemoveAt(posHere);
      pObj->Delete();
      continue;
    }
    if (pObj->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) continue;
    if (pObj->QueryInfo(22, 0, NULL) == STYLE_CLASS_PICTURE)
      pObj->SetContentFromData(NULL, 0, 0);
    else if (pObj->QueryInfo(4, 0, NULL) != 0)
      pObj->SetText(GetObjectDisplayText(pObj), 0);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Text operations

// The text objects' own operations; another registration (a test's stand-in
// kind) takes their place.
namespace {

// Each operation checks the object's class before casting, so other kinds of object give FALSE, 0
// or no action. CopyAttributes checks only the destination.
class CTextObjStyleServices : public CStyleTextServices {
 public:
  BOOL IsTextObject(CWxObj* pObj) override { return pObj != NULL && pObj->IsKindOf(RUNTIME_CLASS(CTextObj)); }
  BOOL GetCapacity(CWxObj* pObj, int* pnChars, int* pnLines) override {
    if (!IsTextObject(pObj)) return FALSE;
    TEXT_CAPACITY capacity = {0, 0};
    ((CTextObj*)pObj)->CalcFrameCapacity(capacity);
    *pnChars = capacity.nChars;
    *pnLines = capacity.nLines;
    return TRUE;
  }
  int AppendChars(CWxObj* pDest, CWxObj* pSource) override {
    if (!IsTextObject(pDest) || !IsTextObject(pSource)) return 0;
    return ((CTextObj*)pDest)->CopyCharsFrom((CTextObj*)pSource, 2);
  }
  void CopyAttributes(CWxObj* pDest, CWxObj* pSource) override {
    if (IsTextObject(pDest)) pDest->CopyAttributes(pSource, 0x400);
  }
  void AdjustFrame(CWxObj* pObj) override {
    if (IsTextObject(pObj)) ((CTextObj*)pObj)->AdjustFrameRect();
  }
};
CTextObjStyleServices s_textObjStyleServices;

}  // namespace

static CStyleTextServices* s_pStyleTextServices = &s_textObjStyleServices;

// Null selects the built-in services, so the stored pointer is never null. The registered object
// is not owned and must outlive its registration; passing the returned pointer back restores the
// earlier state.
CStyleTextServices* SetStyleTextServices(CStyleTextServices* pServices) {
  CStyleTextServices* pOld = s_pStyleTextServices;
  s_pStyleTextServices = pServices != NULL ? pServices : &s_textObjStyleServices;
  return pOld;
}

CStyleTextServices* GetStyleTextServices() { return s_pStyleTextServices; }

BOOL IsStyleTextObject(CWxObj* pObj) {
  return pObj != NULL && s_pStyleTextServices != NULL && s_pStyleTextServices->IsTextObject(pObj);
}

// Both results are zeroed first, so they must be valid pointers, and an object that is not a text
// object leaves them at 0.
BOOL GetStyleTextCapacity(CWxObj* pObj, int* pnChars, int* pnLines) {
  *pnChars = *pnLines = 0;
  if (!IsStyleTextObject(pObj)) return FALSE;
  return s_pStyleTextServices->GetCapacity(pObj, pnChars, pnLines);
}
