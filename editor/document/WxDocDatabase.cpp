// The label document's side of the database link: merged values, the data
// source of a loaded label, binding and unbinding objects, the automatic
// binding of style-placed fill-in objects and the hand-over of add-in texts.
#include "editor/document/WxDoc.h"

#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeHelpers.h"
#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/objects/base/WxObj.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// The fourth name of the standard link captions (string 17819), the column
// that fills the insertion point.
CString InsertionPointField() {
  CString strList, strField;
  strList.LoadString(IDS_LINK_GROUP0);
  AfxExtractSubString(strField, strList, 3, ',');
  return strField;
}

// Binds the object to a field item made for the call; the link keeps its
// own copy.
void BindToNewItem(CDBMerge* pLink, CWxObj* pObj, const CString& strName, int nKind, int nType) {
  CDBFieldItem* pItem = new CDBFieldItem;
  pItem->m_strName = strName;
  pItem->m_nKind = nKind;
  pItem->m_nType = nType;
  pLink->BindObject(pObj, pItem);
  delete pItem;
}

}  // namespace

void CWxDoc::ApplyMergeDisplay(BOOL bShow, BOOL bKeepValues) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  BOOL bModified = IsModified();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(15, 0, NULL) == 0) continue;
    if (!bKeepValues) pObj->ClearMergeValue();
    pObj->MergeField(m_pDBMerge, bShow);
  }
  SetModifiedFlag(bModified);
}

CString CWxDoc::FindDatabaseFile(CString strPath, LPCTSTR lpszLabelPath, const CString& strShownName) {
  if (FileExists(strPath)) return strPath;
  // A label moved together with its data source finds it beside itself.
  CString strBeside = lpszLabelPath != NULL && *lpszLabelPath ? CString(lpszLabelPath) : GetPathName();
  if (!strBeside.IsEmpty() && GetDatabaseFileNameBeside(strBeside) && FileExists(strBeside)) return strBeside;
  CString strFormat, strText;
  strFormat.LoadString(IDS_DOC_MISSING_DATABASE);
  strText.Format(strFormat.IsEmpty() ? "%s" : (LPCTSTR)strFormat, (LPCTSTR)strShownName);
  if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES) return CString();
  CString strChosen = strPath;
  int nFirstRowNames = (int)m_pDBMerge->m_dwFirstRowNames;
  if (PromptDatabaseFile(strChosen, &nFirstRowNames) <= 0) return CString();
  m_pDBMerge->m_dwFirstRowNames = (DWORD)nFirstRowNames;
  m_pDBMerge->SetDataSource(strChosen, m_pDBMerge->GetTableName());
  SetModifiedFlag(TRUE);
  return strChosen;
}

BOOL CWxDoc::LocateDatabaseFile(LPCTSTR lpszPath, LPCTSTR lpszLabelPath) {
  if (GetDocTemplate() == NULL || !LinkHasFieldSets()) return FALSE;
  CString strPath = lpszPath != NULL ? CString(lpszPath) : m_pDBMerge->GetDatabasePath();
  strPath = FindDatabaseFile(strPath, lpszLabelPath, strPath);
  // A data source that is missing or cannot be opened leaves the link and
  // the objects' bindings as the label file has them: the label shows its
  // fields and saves them again unchanged, so that nothing is lost while
  // the source is away.
  if (strPath.IsEmpty() || !m_pDBMerge->OpenSource(strPath)) return FALSE;
  m_pDBMerge->ReconcileFieldSet();
  RebindFields();
  return TRUE;
}

CDBMerge* CWxDoc::CreateDatabaseLink() {
  if (m_pDBMerge == NULL) {
    m_pDBMerge = new CDBMerge;
    m_pDBMerge->SetLabelDoc(this);
  }
  return m_pDBMerge;
}

void CWxDoc::AutoBindFields() {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL || m_pDBMerge == NULL) return;
  BOOL bCombined = FALSE;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) AutoBindObject(pList->GetNextObj(pos), &bCombined);
  if (bCombined) m_pDBMerge->ResolveJoinFields();
}

void CWxDoc::AutoBindObject(CWxObj* pObj, BOOL* pbCombined) {
  CDBMerge* pLink = m_pDBMerge;
  if (pObj == NULL || pLink == NULL) return;
  CWxObjList cells;
  if (GetTableCellObjects(pObj, cells)) {
    for (POSITION pos = cells.GetHeadPosition(); pos != NULL;) AutoBindObject(cells.GetNextObj(pos), pbCombined);
    return;
  }
  // Only fill-in fields that a layout style placed and nobody locked.
  if (!pObj->m_bFromStyle || (pObj->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) != 0) return;
  DWORD dwCaps = (DWORD)pObj->QueryInfo(14, 0, NULL);
  CString strCaption = pObj->GetLinkCaption();
  int nColumns = pLink->GetColumnCount();

  // 1. A column named like the object's link caption.
  for (int i = 0; i < nColumns; ++i) {
    CString strName = pLink->GetColumnName(i);
    if (strName.IsEmpty() || strName != strCaption) continue;
    int nType = pLink->GetColumnType(strName);
    if (!IsColumnTypeAllowed(dwCaps, nType)) continue;
    BindToNewItem(pLink, pObj, strName, DBFIELD_COLUMN, nType);
    return;
  }
  // 2. A caption made of bracketed column references: a combined field.
  if (IsColumnTypeAllowed(dwCaps, DBTYPE_LONG_TEXT) && pLink->IsCombinedExpression(strCaption)) {
    CString strExpr = strCaption;
    strExpr.TrimLeft();
    strExpr.TrimRight();
    BindToNewItem(pLink, pObj, strExpr, DBFIELD_COMBINED, DBTYPE_LONG_TEXT);
    if (pbCombined != NULL) *pbCombined = TRUE;
    return;
  }
  // 3. A column the object answers to, plain or in brackets.
  for (int i = 0; i < nColumns; ++i) {
    CString strName = pLink->GetColumnName(i);
    if (strName.IsEmpty()) continue;
    if (!pObj->MatchesCaption(0, strName) && !pObj->MatchesCaption(0, "[" + strName + "]")) continue;
    int nType = pLink->GetColumnType(strName);
    if (!IsColumnTypeAllowed(dwCaps, nType)) continue;
    BindToNewItem(pLink, pObj, strName, DBFIELD_COLUMN, nType);
    return;
  }
  // 4. The object's name made of bracketed column references.
  if (IsColumnTypeAllowed(dwCaps, DBTYPE_LONG_TEXT) && pLink->IsCombinedExpression(pObj->m_strName)) {
    CString strExpr = pObj->m_strName;
    strExpr.TrimLeft();
    strExpr.TrimRight();
    BindToNewItem(pLink, pObj, strExpr, DBFIELD_COMBINED, DBTYPE_LONG_TEXT);
    if (pbCombined != NULL) *pbCombined = TRUE;
    return;
  }
  // 5. Records handed over by an add-in fill the insertion point from the
  // column of the standard captions' fourth name.
  if (pLink->GetMergeState() > 0) {
    CString strField = InsertionPointField();
    if (!strField.IsEmpty() && pObj->MatchesCaption(10, "") && pLink->HasColumn(strField)) {
      int nType = pLink->GetColumnType(strField);
      if (IsColumnTypeAllowed(dwCaps, nType)) {
        BindToNewItem(pLink, pObj, strField, DBFIELD_COLUMN, nType);
        return;
      }
    }
  }
  // 6. Nothing fits: the object is bound to nothing.
  pLink->BindObject(pObj, NULL);
}

BOOL CWxDoc::OnDatabaseRecordChanged(CDBDoc* pDBDoc, BOOL bKeepValues) {
  CDBMerge* pLink = GetDatabaseLink();
  BOOL bOk = pLink != NULL && pLink->ApplyRecordChange(pDBDoc, bKeepValues);
  if (bOk) {
    UpdateAllViews(NULL, 5);
    ApplyMergeDisplay(IsMergeDisplayOn(), bKeepValues);
    UpdateAllViews(NULL, 5);
  }
  PostToDock(ID_PROPERTY_DOCK, WM_WX_DOCK_REFRESH, 1, 0);
  return bOk;
}

void CWxDoc::StepNumberingAll(int nStep) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (pObj->QueryInfo(12, 0, NULL) != 0) pObj->StepNumbering(nStep);
  }
}

void CWxDoc::UnbindObject(CWxObj* pObj) {
  if (pObj == NULL) return;
  CWxObjList cells;
  if (GetTableCellObjects(pObj, cells)) {
    for (POSITION pos = cells.GetHeadPosition(); pos != NULL;) UnbindObject(cells.GetNextObj(pos));
    return;
  }
  if (pObj->QueryInfo(15, 0, NULL) != 0) {
    if (m_pDBMerge != NULL)
      m_pDBMerge->BindObject(pObj, NULL);
    else
      pObj->SetField(NULL, 0);
  }
}

void CWxDoc::DetachDatabase(BOOL bDeleteFieldObjects) {
  UpdateAllViews(NULL, 5);
  for (int i = 0; i < m_pPageList->GetCount(); ++i) {
    CLayoutPage* pPage = m_pPageList->GetPage(i);
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;) {
      POSITION posCur = pos;
      CWxObj* pObj = pPage->m_objects.GetNextObj(pos);
      if (bDeleteFieldObjects && pObj->QueryInfo(15, 0, NULL) != 0 && pObj->m_pField != NULL) {
        pPage->m_objects.RemoveAt(posCur);
        pObj->Delete();
      } else {
        UnbindObject(pObj);
      }
    }
    pPage->m_undo.RemoveAll();
  }
  RefreshViews();
  SetModifiedFlag(TRUE);
}

void CWxDoc::RebindFields() {
  UpdateAllViews(NULL, 5);
  BOOL bChanged = FALSE;
  for (int i = 0; i < m_pPageList->GetCount(); ++i) {
    CLayoutPage* pPage = m_pPageList->GetPage(i);
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pPage->m_objects.GetNextObj(pos);
      if (pObj->QueryInfo(15, 0, NULL) == 0) continue;
      if (pObj->m_pField == NULL) {
        pObj->MergeField(m_pDBMerge, IsMergeDisplayOn());
      } else if (m_pDBMerge == NULL || m_pDBMerge->FindFieldIndex(pObj->m_pField) < 0) {
        pObj->SetField(NULL, 0x402FF);
        bChanged = TRUE;
      }
    }
    pPage->m_undo.RemoveAll();
  }
  RefreshViews();
  if (bChanged) SetModifiedFlag(TRUE);
}

void CWxDoc::RebindObjectFields(BOOL bByText, BOOL bStore) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    if (!pObj->HasPendingFieldRef() && pObj->m_pField == NULL) continue;
    if (LinkHasFieldSets() && bByText) {
      CString strText;
      pObj->GetText(strText);
      CDBFieldItem probe;
      probe.m_strName = strText;
      CDBFieldItem* pFound = m_pDBMerge->GetFieldItem(m_pDBMerge->FindFieldIndex(&probe));
      if (bStore)
        pObj->SetField(pFound, 0);
      else
        m_pDBMerge->BindObject(pObj, pFound);
    } else if (bStore) {
      pObj->SetField(NULL, 0);
    } else if (m_pDBMerge != NULL) {
      m_pDBMerge->BindObject(pObj, NULL);
    }
    pObj->ClearPendingFieldRef();
  }
}

void CWxDoc::BindFieldsByMap(const CMapStringToString& map) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) BindObjectByMap(pList->GetNextObj(pos), map);
}

void CWxDoc::BindObjectByMap(CWxObj* pObj, const CMapStringToString& map) {
  if (pObj == NULL || !pObj->m_bFromStyle) return;
  CWxObjList cells;
  if (GetTableCellObjects(pObj, cells)) {
    for (POSITION pos = cells.GetHeadPosition(); pos != NULL;) BindObjectByMap(cells.GetNextObj(pos), map);
    return;
  }
  if ((pObj->m_dwFlags & (WXOBJ_LOCKED | WXOBJ_FIXED)) != 0) return;
  if ((pObj->QueryInfo(14, 0, NULL) & 0x40AFF) == 0) return;

  CString strCaption = pObj->GetLinkCaption();
  CString strText;
  BOOL bFound = FALSE;
  // 1. An entry named like the caption, or one the object matches.
  for (POSITION pos = map.GetStartPosition(); pos != NULL && !bFound;) {
    CString strKey, strValue;
    map.GetNextAssoc(pos, strKey, strValue);
    if ((!strCaption.IsEmpty() && strKey == strCaption) || pObj->MatchesCaption(0, strKey)) {
      strText = strValue;
      bFound = TRUE;
    }
  }
  // 2. "[name]" placeholders of the caption (or the name) replaced by the
  // mapped values; unknown names are dropped.
  if (!bFound) {
    CString strSource = strCaption.IsEmpty() ? pObj->m_strName : strCaption;
    CString strResult;
    int nReplaced = 0;
    int i = 0, n = strSource.GetLength();
    while (i < n) {
      int nOpen = strSource.Find('[', i);
      int nClose = nOpen >= 0 ? strSource.Find(']', nOpen + 1) : -1;
      if (nOpen < 0 || nClose < 0) {
        strResult += strSource.Mid(i);
        break;
      }
      strResult += strSource.Mid(i, nOpen - i);
      CString strValue;
      if (map.Lookup(strSource.Mid(nOpen + 1, nClose - nOpen - 1), strValue)) {
        strResult += strValue;
        ++nReplaced;
      }
      i = nClose + 1;
    }
    if (nReplaced > 0) {
      strText = strResult;
      bFound = TRUE;
    }
  }
  // 3. The fourth field name of the standard captions, for the insertion
  // point.
  if (!bFound) {
    CString strField = InsertionPointField();
    if (!strField.IsEmpty()) {
      CString strValue;
      if (map.Lookup(strField, strValue) && pObj->MatchesCaption(10, "")) {
        strText = strValue;
        bFound = TRUE;
      }
    }
  }
  if (bFound) pObj->SetText(strText, 0);
}

void CWxDoc::ClearMergeValues() {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) pList->GetNextObj(pos)->ClearMergeValue();
}

void CWxDoc::RefreshAllObjects(int nFlag) {
  UpdateAllViews(NULL, 5);
  if (nFlag == 0 && m_pPageList != NULL) {
    BOOL bModified = IsModified();
    const BOOL bShow = IsMergeDisplayOn();
    for (int i = 0; i < m_pPageList->GetCount(); ++i) {
      CLayoutPage* pPage = m_pPageList->GetPage(i);
      for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;) {
        CWxObj* pObj = pPage->m_objects.GetNextObj(pos);
        if (pObj->QueryInfo(15, 0, NULL) != 0) pObj->MergeField(m_pDBMerge, bShow);
      }
    }
    SetModifiedFlag(bModified);
  }
  UpdateAllViews(NULL, 0);
}

void CWxDoc::ClearAllMergeValues() {
  for (int i = 0; m_pPageList != NULL && i < m_pPageList->GetCount(); ++i) {
    CLayoutPage* pPage = m_pPageList->GetPage(i);
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos != NULL;)
      pPage->m_objects.GetNextObj(pos)->ClearMergeValue();
  }
}

BOOL CWxDoc::GetDatabaseFileNameBeside(CString& strPath) {
  if (!LinkHasFieldSets()) return FALSE;
  CString strDb = m_pDBMerge->GetDatabasePath();
  int nSlash = strDb.ReverseFind('\\');
  CString strName = nSlash >= 0 ? strDb.Mid(nSlash + 1) : strDb;
  int nOwn = strPath.ReverseFind('\\');
  strPath = (nOwn >= 0 ? strPath.Left(nOwn + 1) : CString()) + strName;
  return TRUE;
}

void CWxDoc::OfferDropDatabase() {
  // A source the label uses no column of: the user may drop it.
  if (m_pDBMerge == NULL || !m_pDBMerge->HasNoFieldSets() || m_pDBMerge->GetDBDoc() == NULL) return;
  if (AfxMessageBox(IDS_DOC_DROP_DATABASE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The label's own window closes it (the main window would send the
  // command to whichever label is active, which need not be this one).
  CWnd* pTarget = NULL;
  POSITION pos = GetFirstViewPosition();
  CView* pView = pos != NULL ? GetNextView(pos) : NULL;
  if (pView != NULL) pTarget = pView->GetParentFrame();
  if (pTarget == NULL) pTarget = AfxGetMainWnd();
  if (pTarget != NULL && pTarget->GetSafeHwnd() != NULL) pTarget->SendMessage(WM_COMMAND, ID_DB_CLOSE, 0);
  SetModifiedFlag(FALSE);
}

void CWxDoc::ApplyAddinTexts(const CMapStringToString& texts) {
  CWxObjList* pList = GetObjectList();
  if (pList == NULL || texts.IsEmpty()) return;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pList->GetNextObj(pos);
    CString strText;
    if (pObj->m_strName.IsEmpty() || !texts.Lookup(pObj->m_strName, strText)) continue;
    pObj->Invalidate(NULL);
    pObj->SetText(strText, 0);
    pObj->Invalidate(NULL);
  }
  SetModifiedFlag(TRUE);
}
