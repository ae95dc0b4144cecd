/*
 * Exports a label's current page as an INI profile with companion files beside it.
 * WriteTemplateProfile drives the export: it removes an earlier file, writes the general sections,
 * lets the objects inside the layout write their own sections or join one composite picture, then
 * adds the counts, database copy and preview, and commits the collected values at the end. The
 * order matters, because the counts are complete only after the composite picture has taken its
 * number. Failed value writes do not stop the export but add up in m_nFailed, and whether an
 * earlier file existed decides if companion names are reused.
 */
#include "editor/document/TemplateProfile.h"

#include <time.h>

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/ProfileWriter.h"

const char kProfileNoticeKey[] = "Notice";
const char kProfileNoticeText[] = "Label template for printers that keep templates";

namespace {

const char kProfile[] = "Profile";
const char kTemplate[] = "Template";
const char kDateFormat[] = "%Y/%m/%d";

CString Today() { return FormatLocalTime((__int64)time(NULL), kDateFormat); }

// FILETIME (100 ns since 1601) to seconds since 1970.
__int64 FileTimeToUnix(const FILETIME& ft) {
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  // Ten million units make a second, and 11644473600 seconds lie between 1601 and 1970, so a
  // FILETIME of 116444736000000000 gives 0. The quotient is made signed before the subtraction so
  // that dates before 1970 come out negative.
  return (__int64)(u.QuadPart / 10000000ULL) - 11644473600LL;
}

// Restores the cursor however the export ends.
struct WaitCursorScope {
  HCURSOR hOld;
  WaitCursorScope() : hOld(::SetCursor(::LoadCursor(NULL, IDC_WAIT))) {}
  ~WaitCursorScope() { ::SetCursor(hOld); }
};

}  // namespace

CString FormatLocalTime(__int64 nTime, LPCTSTR lpszFormat) {
  if (lpszFormat == NULL || *lpszFormat == '\0') return CString();
  __time64_t t = (__time64_t)nTime;
  struct tm tmLocal;
  if (_localtime64_s(&tmLocal, &t) != 0) return CString();
  char buf[128];
  size_t n = strftime(buf, sizeof(buf), lpszFormat, &tmLocal);
  // strftime returns 0 when the text and its terminator do not fit, and the buffer's content is
  // then undefined, so it must not be used.
  if (n == 0) return CString();
  return CString(buf);
}

// With "%d", "Box12" becomes "Box13", "Box" becomes "Box1" and "A007" becomes "A8", since leading
// zeros survive only if the format supplies them. A caller's format has to take exactly one
// integer.
void IncrementTrailingNumber(CString& strText, LPCTSTR lpszFormat) {
  // Find where the trailing digits begin, walking whole characters so that
  // the second byte of a double-byte character is never taken for a digit.
  LPCSTR p = strText;
  int nLength = strText.GetLength();
  int nDigits = -1;  // start of the current run of digits
  for (int i = 0; i < nLength;) {
    BYTE c = (BYTE)p[i];
    // A lead byte at the very end of the text has no partner and is handled as a single byte,
    // which keeps the index inside the string.
    if (::IsDBCSLeadByte(c) && i + 1 < nLength) {
      nDigits = -1;
      i += 2;
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (nDigits < 0) nDigits = i;
    } else {
      // Any other character ends the run, so in "A1B22" the start moves from 1 to 3 and only 22 is
      // counted up.
      nDigits = -1;
    }
    ++i;
  }
  long nValue = 0;
  if (nDigits >= 0) nValue = strtol(p + nDigits, NULL, 10);
  CString strNumber;
  strNumber.Format(lpszFormat != NULL ? lpszFormat : "%d", nValue + 1);
  strText = strText.Left(nDigits >= 0 ? nDigits : nLength) + strNumber;
}

void MakeSiblingPath(CString& strOut, LPCTSTR lpszBase, LPCTSTR lpszExtension, BOOL bKeep, LPCTSTR lpszPrefix,
                     LPCTSTR lpszSuffix) {
  CString strFolder = GetFolderPart(lpszBase);
  CString strName = CString(lpszPrefix != NULL ? lpszPrefix : "") + GetFileTitlePart(lpszBase) +
                    (lpszSuffix != NULL ? lpszSuffix : "");
  strOut = JoinPath(strFolder, strName, lpszExtension, TRUE);
  // With bKeep the path is returned even if the file exists, so the caller overwrites it. The
  // writers pass bExisted here: exporting again over a profile reuses its companion names, while a
  // first export avoids files already in the folder.
  if (bKeep) return;
  // The series is bounded: a folder full of numbered names ends the search
  // with the last one tried.
  for (int n = 0; FileExists(strOut) && n < 100000; ++n) {
    IncrementTrailingNumber(strName);
    strOut = JoinPath(strFolder, strName, lpszExtension, TRUE);
  }
}

DWORD GetTemplateCapabilityMask(CWxDoc* pDoc) {
  if (pDoc == NULL) return 0;
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  if (pSheet == NULL) return 0;
  DWORD dwCode = pSheet->GetModelCode();
  // The low 16 bits of the model code are two characters: 0x5134 gives H = 'Q' and L = '4', which
  // on a tape sheet leads to 0x0115.
  char H = (char)((dwCode >> 8) & 0xFF), L = (char)(dwCode & 0xFF);
  // H of '3' or '4' can pass this test only together with L = '4'. A tape sheet that fails the
  // test is not answered here but still goes through the check of m_wKind below.
  if (pSheet->IsTapeKind() && ((L == '0' && H >= 'O' && H <= 'S') || L == '4')) {
    if (H == '3' || H == '4' || H == 'P') return 0x0F10;
    if (H == 'Q' || H == 'R') return 0x0115;
    return 0;
  }
  return (pSheet->m_wKind == 2 && H == '4') ? 0x0F10 : 0;
}

WORD GetSheetPaperId(CWxDoc* pDoc) {
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  if (pSheet == NULL || pSheet->GetPrinter() == NULL || pSheet->m_nMediaId == 0) return 0;
  const PRINTER_MEDIA* pMedia = pSheet->GetPrinter()->FindMedia((WORD)pSheet->m_nMediaId);
  return pMedia != NULL ? pMedia->wId : 0;
}

// Counts a failure and lets the caller go on, so one bad value does not cost the others.
BOOL CTemplateProfileWriter::Put(LPCTSTR lpszPath, LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue) {
  if (WriteProfileValue(lpszSection, lpszKey, lpszValue, lpszPath)) return TRUE;
  ++m_nFailed;
  return FALSE;
}

BOOL CTemplateProfileWriter::WriteProfileSection(LPCTSTR lpszPath, LPCTSTR lpszCreateDate) {
  CString strToday = Today();
  CString strLang;
  // The low word of the locale id is the language id, so 0x0409 is written as "0409".
  strLang.Format("%04X", (unsigned)::GetUserDefaultLCID() & 0xFFFF);
  CString strTitle;
  if (!strTitle.LoadString(AFX_IDS_APP_TITLE) && AfxGetApp() != NULL) strTitle = AfxGetApp()->m_pszAppName;
  CString strCreate = lpszCreateDate != NULL ? lpszCreateDate : "";
  if (strCreate.IsEmpty()) strCreate = strToday;
  // The &= operator evaluates its right side even after a failure, so the remaining keys are still
  // written; && would skip them. Put answers just TRUE or FALSE, which keeps the bitwise result
  // exact.
  BOOL bOk = TRUE;
  bOk &= Put(lpszPath, kProfile, "FormatVersion", "2.00");
  bOk &= Put(lpszPath, kProfile, "LanguageID", strLang);
  bOk &= Put(lpszPath, kProfile, "ProductName", "Wexly HostLink");
  bOk &= Put(lpszPath, kProfile, "Generator", GetProfileStringEx("Settings", "ProductVersion", strTitle));
  bOk &= Put(lpszPath, kProfile, "Author", GetProfileStringEx("Settings", "UserName", ""));
  bOk &= Put(lpszPath, kProfile, "Create", strCreate);
  bOk &= Put(lpszPath, kProfile, "Update", strToday);
  bOk &= Put(lpszPath, kProfile, kProfileNoticeKey, kProfileNoticeText);
  return bOk;
}

BOOL CTemplateProfileWriter::WriteTemplateSection(LPCTSTR lpszPath) {
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  char szPrinter[260] = "";
  DWORD dwCode = 0;
  CString strSize = "0,0";
  BOOL bPortrait = FALSE;
  if (pSheet != NULL) {
    pSheet->GetPrinterName(szPrinter, sizeof(szPrinter));
    dwCode = pSheet->GetModelCode() & 0xFFFF;
    bPortrait = pSheet->m_bPortrait != 0;
    // An automatic length is written as 0: width 720 and length 1440 give "720,1440", or "720,0"
    // when the length is automatic.
    strSize.Format("%d,%d", (int)pSheet->m_nWidth, pSheet->m_bAutoLength ? 0 : (int)pSheet->m_nLength);
  }
  CString strCode, strPaper;
  strCode.Format("%04X", (unsigned)dwCode);
  strPaper.Format("%u", (unsigned)GetSheetPaperId(m_pDoc));
  BOOL bOk = TRUE;
  bOk &= Put(lpszPath, kTemplate, "Title", m_pDoc->GetExportTitle());
  bOk &= Put(lpszPath, kTemplate, "Unit", "720");
  bOk &= Put(lpszPath, kTemplate, "Printer", szPrinter);
  bOk &= Put(lpszPath, kTemplate, "PrinterID", strCode);
  bOk &= Put(lpszPath, kTemplate, "Orientation", bPortrait ? "1" : "0");
  bOk &= Put(lpszPath, kTemplate, "Size", strSize);
  bOk &= Put(lpszPath, kTemplate, "PaperID", strPaper);
  return bOk;
}

// FALSE means there is no file to name, and the caller then leaves the key out without counting a
// failure. On success strName is the bare file name, as the file lies in the profile's folder.
BOOL CTemplateProfileWriter::WriteDatabaseFile(LPCTSTR lpszPath, BOOL bExisted, CString& strName) {
  CDBMerge* pLink = m_pDoc->m_pDBMerge;
  if (pLink == NULL) return FALSE;
  CString strFolder = GetFolderPart(lpszPath);
  if (pLink->HasRecords() && pLink->GetRecordCount() > 0) {
    CString strCsv;
    MakeSiblingPath(strCsv, JoinPath(strFolder, GetFileNameOnly(pLink->GetTableName())), "csv", bExisted, NULL, NULL);
    if (!pLink->ExportCsv(strCsv)) return FALSE;
    strName = GetFileNamePart(strCsv);
    return TRUE;
  }
  // A hidden editor driven by the library program copies the CSV file the
  // label was made with.
  if (AfxOleGetUserCtrl()) return FALSE;
  CString strSource = pLink->GetDatabasePath();
  if (strSource.IsEmpty() || !FileExists(strSource) || GetFileExtension(strSource).CompareNoCase("csv") != 0)
    return FALSE;
  CString strTable = GetFileNameOnly(pLink->GetTableName());
  if (strTable.IsEmpty()) return FALSE;
  CString strCopy = JoinPath(strFolder, strTable);
  // FALSE as the last argument lets the copy replace a file of that name, whatever bExisted says.
  if (!::CopyFileA(strSource, strCopy, FALSE)) return FALSE;
  strName = GetFileNamePart(strCopy);
  return TRUE;
}

BOOL CTemplateProfileWriter::WritePreviewFile(LPCTSTR lpszPath, BOOL bExisted, CString& strName) {
  CString strPreview;
  // For "Label.paf" this gives "~Label~pvw.bmp", or "~Label~pvw1.bmp" if that is taken and the
  // profile is new.
  MakeSiblingPath(strPreview, lpszPath, "bmp", bExisted, "~", "~pvw");
  CBitmapObj preview;
  if (!m_pDoc->RenderToBitmapObject(&preview, NULL, 96, 0x117)) return FALSE;
  if (!preview.SaveAsBitmapFile(strPreview)) return FALSE;
  strName = GetFileNamePart(strPreview);
  return TRUE;
}

BOOL CTemplateProfileWriter::WriteCountsAndFiles(LPCTSTR lpszPath, const PROFILE_WRITE_CONTEXT* pCounts,
                                                 BOOL bExisted) {
  static const char* const kKeys[4] = {"TextNum", "ImageNum", "BarcodeNum", "2DBarcodeNum"};
  // The order must match kKeys, since the loop pairs the two arrays by index.
  const int nCounts[4] = {pCounts->nTextCount, pCounts->nImageCount, pCounts->nBarcodeCount, pCounts->n2DBarcodeCount};
  BOOL bOk = TRUE;
  for (int i = 0; i < 4; ++i) {
    CString s;
    s.Format("%d", nCounts[i]);
    bOk &= Put(lpszPath, kTemplate, kKeys[i], s);
  }
  CString strName;
  if (WriteDatabaseFile(lpszPath, bExisted, strName)) bOk &= Put(lpszPath, kTemplate, "DatabaseFile", strName);
  if (WritePreviewFile(lpszPath, bExisted, strName)) bOk &= Put(lpszPath, kTemplate, "PreviewFile", strName);
  return bOk;
}

BOOL CTemplateProfileWriter::WriteTemplateProfile(LPCTSTR lpszPath, int nRes) {
  m_nFailed = 0;
  if (m_pDoc == NULL || lpszPath == NULL || *lpszPath == '\0') return FALSE;
  // The system may hold a cached copy of an earlier file of this name.
  ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszPath);
  CString strCreate;
  BOOL bExisted = FALSE;
  WIN32_FILE_ATTRIBUTE_DATA fad;
  // The creation date has to be read before the file is deleted, because the new file would bring
  // its own.
  if (::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &fad)) {
    bExisted = TRUE;
    strCreate = FormatLocalTime(FileTimeToUnix(fad.ftCreationTime), kDateFormat);
    ::DeleteFileA(lpszPath);
  }
  WaitCursorScope wait;
  // Every value of the profile, the objects' included, collects in memory;
  // the file is written once at the end.
  CProfileWriter profile(lpszPath);
  try {
    // The results of the section writers are dropped on purpose of the flow below: their failures
    // are already in m_nFailed.
    WriteProfileSection(lpszPath, strCreate);
    WriteTemplateSection(lpszPath);

    RECT rcLayout;
    m_pDoc->GetLayoutRect(&rcLayout, NULL, TRUE);
    PROFILE_WRITE_CONTEXT ctx = {0, 0, 0, 0, 0, 0};
    ctx.nCapMask = (INT32)GetTemplateCapabilityMask(m_pDoc);
    ctx.bFileExisted = bExisted;

    CWxObjList composite;
    CWxObjList* pList = m_pDoc->GetObjectList();
    for (POSITION pos = pList != NULL ? pList->GetHeadPosition() : NULL; pos != NULL;) {
      CWxObj* pObj = pList->GetNextObj(pos);
      RECT rc = pObj->GetNormalizedRect(), rcCut;
      // Objects that answer query 16, or lie wholly outside the layout, get neither a section nor
      // a place in the picture. GetNextObj has already advanced pos, so continue is enough to skip
      // them.
      if (pObj->QueryInfo(16, 0, NULL) || !::IntersectRect(&rcCut, &rc, &rcLayout)) continue;
      CString strSection;
      // The counters start at 0 and are raised before use, so the first text is "Text1" and each
      // counter ends as the total written later.
      switch (pObj->QueryInfo(30, ctx.nCapMask, NULL)) {
        case 1:
          strSection.Format("Text%d", ++ctx.nTextCount);
          break;
        case 2:
          strSection.Format("Image%d", ++ctx.nImageCount);
          break;
        case 1024:
          strSection.Format("Barcode%d", ++ctx.nBarcodeCount);
          break;
        case 1026:
          strSection.Format("2DBarcode%d", ++ctx.n2DBarcodeCount);
          break;
        case 4:
          // In the picture, and still asked: a table writes its cell texts.
          composite.AddTail(pObj);
          break;
        default:
          // The continue skips WriteProfile, so such an object appears in the picture alone.
          composite.AddTail(pObj);
          continue;
      }
      pObj->WriteProfile(TRUE, lpszPath, strSection, &ctx);
    }

    CLayoutPage* pPage = m_pDoc->GetCurrentPage();
    BOOL bBackground = pPage != NULL && pPage->m_background.HasFill();
    if (!composite.IsEmpty() || bBackground) {
      // 0x37 already contains 0x10, so the media test below matters only without a background,
      // where it turns 0x24 into 0x34.
      UINT nFlags = bBackground ? 0x37 : 0x24;
      CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
      if (pSheet != NULL && pSheet->TestMediaBits()) nFlags |= 0x10;
      CBitmapObj picture;
      if (m_pDoc->RenderToBitmapObject(&picture, &composite, nRes, nFlags)) {
        CString strSection;
        // The picture takes the next image number: after three image objects it is "Image4". The
        // number is used up only if rendering worked, so ImageNum does not count a picture that is
        // not there.
        strSection.Format("Image%d", ++ctx.nImageCount);
        picture.WriteProfile(TRUE, lpszPath, strSection, &ctx);
      }
    }
    WriteCountsAndFiles(lpszPath, &ctx, bExisted);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // A profile that cannot be written at all fails the export.
  if (!profile.Commit()) {
    ++m_nFailed;
    return FALSE;
  }
  // Nor may the system keep a copy of the file as it was before.
  ::WritePrivateProfileStringA(NULL, NULL, NULL, lpszPath);
  // The section writers count failed writes (GetFailedWrites); the export
  // itself succeeds as long as it ran through.
  return TRUE;
}
