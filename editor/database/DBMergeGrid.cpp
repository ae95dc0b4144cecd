// The merge engine's side of the label's database pane: the grid view's
// sort, selection, property and font, records appended through the
// database document, field sets built from a document, the question before
// the database changes, and the conversion of an older label's data block.
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "platform/wxres42/resource.h"

namespace {

const char kFontSection[] = "Database\\Font";
// The grid control's property that the label document sets.
const DISPID kGridPropertyId = 24;

}  // namespace

BOOL CDBMerge::ReloadDatabase() {
  CDBAccess* pAccess = Access();
  const int nPosition = pAccess != NULL ? pAccess->GetAbsolutePosition() : 0;
  if (CDBGridRows* pGrid = GetGridView()) pGrid->KeepRowsForReread();
  if (!Requery()) return FALSE;
  // The access object is asked for again, as the pointer from before Requery may no longer be
  // current.
  pAccess = Access();
  const int nCount = pAccess != NULL ? pAccess->GetRecordCount() : 0;
  // The old position is capped at the new count: 8 of now 5 records becomes 5. A count of at least
  // 1 also proves pAccess is not null.
  if (nPosition >= 1 && nCount >= 1) pAccess->MoveTo(nPosition < nCount ? nPosition : nCount);
  if (CDBGridRows* pGrid = GetGridView()) pGrid->RefreshRows();
  return TRUE;
}

void CDBMerge::ClearViewSort() {
  if (CDBGridRows* pGrid = GetGridView()) pGrid->ClearSort();
}

void CDBMergeEx::ClearViewSort() {
  if (CDBGridRows* pGrid = GetGridView()) pGrid->ClearSortForMerge(m_nMergeState > 0);
}

BOOL CDBMerge::AddRecord(const VARIANT& fields, const VARIANT& values) {
  return m_pDBDoc != NULL && m_pDBDoc->AppendRecord(fields, values);
}

BOOL CDBMerge::BuildFieldSet(CDBDoc* pDoc, CChildFrame* pFrame) {
  if (pDoc == NULL || pFrame == NULL) return FALSE;
  CDBFieldSet set;
  BOOL bFilled = set.InitFromDocument(pDoc);
  // The frame and, below, the first-row flag are taken over even when the document yielded no
  // fields; bOk then stays FALSE.
  m_pChildFrame = pFrame;
  BOOL bOk = FALSE;
  if (bFilled) bOk = BindFieldSet(set);
  m_dwFirstRowNames = (DWORD)pDoc->m_bFirstRowNames;
  set.RemoveAllItems();
  return bOk;
}

BOOL CDBMergeEx::BindDatabase(CDBDoc* pDoc, CChildFrame* pFrame, int nState) {
  m_nMergeState = nState;
  // Above state 1 the document and frame may be null, because path and table come from string
  // resources. The state has been stored already, so a refused call still changes it.
  if ((pDoc == NULL || pFrame == NULL) && nState <= 1) return FALSE;
  CDBFieldSet set;
  if (nState > 1) {
    // The received records: the add-in database's table, whatever is open.
    set.m_strDatabasePath = GetAddinDataPath();
    set.m_strTable = GetAddinTableName();
    set.m_pDBDoc = pDoc;
  } else {
    set.InitFromDocument(pDoc);
  }
  m_pChildFrame = pFrame;
  BOOL bOk = BindFieldSet(set);
  // pDoc can be null here above state 1, hence the test.
  m_dwFirstRowNames = pDoc != NULL ? (DWORD)pDoc->m_bFirstRowNames : 0;
  set.RemoveAllItems();
  return bOk;
}

BOOL CDBMerge::ApplySelectionToView(const CDWordArray& rows) {
  CDBGridRows* pGrid = m_pChildFrame != NULL ? GetGridView() : NULL;
  if (pGrid == NULL) return FALSE;
  pGrid->SelectFoundRows(rows);
  return TRUE;
}

void CDBMerge::SetGridProperty(const VARIANT& value) {
  if (CDBGridRows* pGrid = GetGridView()) pGrid->SetGridProperty(kGridPropertyId, value);
}

int CDBMerge::ConfirmDatabaseChange() {
  CString strText;
  AfxFormatString1(strText, IDS_DB_CONFIRM_CHANGE, m_strDatabasePath);
  // The result is a button id, IDOK or IDCANCEL. Both are nonzero, so callers must compare it
  // rather than test it as a BOOL.
  return AfxMessageBox(strText, MB_OKCANCEL);
}

BOOL CDBMerge::LoadGridFont(GRID_FONT& font) {
  font = GRID_FONT();
  CWinApp* pApp = AfxGetApp();
  font.strName = pApp != NULL ? pApp->GetProfileString(kFontSection, "Name", "") : CString();
  // An empty stored name means no font was saved. Face and character set are then taken together
  // from the system, since a character set stored for another face might not suit it.
  if (font.strName.IsEmpty()) {
    // The face and character set of the system's font for dialogs.
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    font.strName = lf.lfFaceName;
    font.nCharSet = lf.lfCharSet;
  } else {
    // pApp needs no test here: without an application the name is empty and the other branch runs.
    font.nCharSet = (int)pApp->GetProfileInt(kFontSection, "CharSet", 0);
  }
  font.nWidth = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "Width", 0) : 0;
  font.nWeight = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "Weight", FW_NORMAL) : FW_NORMAL;
  font.bItalic = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "Italic", 0) : 0;
  font.bStrikeOut = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "StrikeOut", 0) : 0;
  font.bUnderline = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "Underline", 0) : 0;
  font.nSize = pApp != NULL ? (int)pApp->GetProfileInt(kFontSection, "Size", 9) : 9;
  return TRUE;
}

BOOL CDBMerge::SaveGridFont(const GRID_FONT& font) {
  if (CWinApp* pApp = AfxGetApp()) {
    // These keys mirror the ones LoadGridFont reads; a new font attribute has to be added in both
    // places.
    pApp->WriteProfileString(kFontSection, "Name", font.strName);
    pApp->WriteProfileInt(kFontSection, "Width", font.nWidth);
    pApp->WriteProfileInt(kFontSection, "Weight", font.nWeight);
    pApp->WriteProfileInt(kFontSection, "Italic", font.bItalic);
    pApp->WriteProfileInt(kFontSection, "StrikeOut", font.bStrikeOut);
    pApp->WriteProfileInt(kFontSection, "Underline", font.bUnderline);
    pApp->WriteProfileInt(kFontSection, "Size", font.nSize);
    pApp->WriteProfileInt(kFontSection, "CharSet", font.nCharSet);
  }
  // The grid takes the font even when there is no application object to store it.
  if (CDBGridRows* pGrid = GetGridView()) pGrid->ApplyGridFont(font);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Converting an older label's data block

BOOL CDBMerge::ConvertSourceToCsv(CFile* pSource) {
  // Asks the user, converts the older data block into a new CSV file and links that file as the
  // label's database. TRUE is returned only once its record source is open.
  if (m_pDBDoc == NULL || pSource == NULL) return FALSE;
  SetDBDoc(m_pDBDoc);
  CString strSource = pSource->GetFilePath();
  CString strCsv = MakeUniqueCsvName(strSource);
  CString strText;
  AfxFormatString2(strText, IDS_DB_CONVERT_OLDER, strSource, strCsv);
  BOOL bOk = FALSE;
  // The conversion starts only after Yes, and a result of 0 or less counts as failure. Answering
  // No takes the same way out as a failure.
  if (AfxMessageBox(strText, MB_YESNO) == IDYES && m_pDBDoc->ConvertLabelDatabase(pSource, this, strCsv) > 0) {
    m_strDatabasePath = strCsv;
    if (m_pDBDoc->OpenDataSource(strCsv, 1)) {
      BSTR bstrTable = m_pDBDoc->AnsiToBstr(m_strTable);
      // The wide string is built with the BSTR's own length. Null is tested first because a
      // wstring must not be constructed from a null pointer.
      m_pDBDoc->m_strTable = bstrTable != NULL ? std::wstring(bstrTable, ::SysStringLen(bstrTable)) : std::wstring();
      ::SysFreeString(bstrTable);
      m_strShownTable = m_strTable;
      // The label's own first-row setting is handed to the document before the record source is
      // opened.
      m_pDBDoc->m_bFirstRowNames = (int)m_dwFirstRowNames;
      if (m_pDBDoc->OpenRecordSource()) {
        ResolveJoinFields();
        bOk = TRUE;
      } else {
        // The data source did open, so it is closed again when its table cannot be.
        m_pDBDoc->m_pAccess->Close();
      }
    }
  }
  // After a refusal or failure neither the binding nor the link to the document remains.
  if (!bOk) {
    Clear();
    SetDBDoc(NULL);
  }
  return bOk;
}

BOOL CDBMergeEx::ConvertSourceToCsv(CFile* pSource) {
  if (pSource == NULL) return FALSE;
  // The base refuses to convert without a document, so one is made here and flagged as the
  // engine's own.
  if (m_pDBDoc == NULL) {
    SetDBDoc(new CDBDocEx(this));
    m_bOwnsDBDoc = TRUE;
  }
  return CDBMerge::ConvertSourceToCsv(pSource);
}

// ---------------------------------------------------------------------------
// The column sample

CString CDBMergeEx::GetColumnSampleText(int nColumn, BOOL bInMemory) {
  CString strOut;
  // State and flag must agree: state 2 samples memory, state 1 the database, and other pairs give
  // an empty text.
  if (m_nMergeState == 2 && bInMemory) {
    // The index is saved and put back below. Moving the list directly, not through the engine's
    // MoveFirst and MoveNext, ignores the range and posts nothing to the frame.
    int nIndex = m_addin.GetIndex();
    m_addin.MoveFirst();
    // Takes the first ten records wherever the current one is, and joins their texts without a
    // separator.
    for (int i = 0; i < 10 && i < m_addin.GetCount(); ++i) {
      strOut += ColumnValueText(nColumn, 0);
      if (!m_addin.MoveNext()) break;
    }
    m_addin.MoveTo(nIndex);
    return strOut;
  }
  if (m_nMergeState != 1 || bInMemory) return strOut;
  CDBAccess* pAccess = Access();
  if (pAccess == NULL) return strOut;
  int c = pAccess->GetAbsolutePosition(), n = pAccess->GetRecordCount();
  // Ten records from the current one, or the last ten near the end. Of 50 records, position 3
  // gives 3 to 12 and position 45 gives 41 to 50; with 6 records it is 1 to 6.
  int nFirst = c + 10 < n ? c : (n - 9 > 1 ? n - 9 : 1);
  int nLast = c + 10 < n ? c + 9 : n;
  // With more than ten records and no current one, nFirst falls below 1 and the sample is empty.
  // Reading goes through the merge cursor, so the main set is not moved here.
  if (nFirst < 1 || !pAccess->OpenMergeCursor(TRUE)) return strOut;
  if (pAccess->MergeCursorMoveTo(nFirst)) {
    for (int p = nFirst; p <= nLast; ++p) {
      VARIANT v;
      ::VariantInit(&v);
      // Only string values are joined; a null, number or date adds nothing.
      if (pAccess->GetFieldValue(nColumn, &v, TRUE) && v.vt == VT_BSTR) strOut += pAccess->FormatValue(v, 0);
      ::VariantClear(&v);
      // No step is taken after the last wanted record, and a failed step ends the sample with what
      // it has.
      if (p < nLast && !pAccess->MergeCursorNext()) break;
    }
  }
  // Reached whether or not the cursor could be positioned, so a cursor opened here does not stay
  // open.
  pAccess->CloseMergeCursor();
  return strOut;
}
