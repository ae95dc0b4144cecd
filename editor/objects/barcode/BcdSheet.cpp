// The barcode property sheet's page handling and OK rule, and the protocol
// page with its list of symbologies (the built-in table and the extension
// engine's entries).
#include "editor/objects/barcode/BcdSheet.h"

#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "platform/framework/include/framework.h"

namespace {

// The protocol table: name, character-set, length and type texts.
struct BcdProtocolEntry {
  int nProtocol;
  // String resource ids, turned into text by LoadText.
  UINT nName, nCharSet, nLength, nType;
};
// FillList adds the rows in this order. 785 has a row of its own for its name and texts, although
// objects of that kind carry protocol 783 with a different model.
const BcdProtocolEntry kBcdProtocols[] = {
    {0, 9301, 9353, 9357, 9370},   {1, 9302, 9351, 9357, 9370},   {2, 9303, 9351, 9363, 9370},
    {3, 9304, 9351, 9361, 9370},   {4, 9305, 9351, 9364, 9370},   {5, 9306, 9351, 9362, 9370},
    {6, 9307, 9354, 9358, 9370},   {7, 9308, 9352, 9357, 9370},   {8, 9309, 9352, 9357, 9370},
    {9, 9310, 9351, 9359, 9370},   {10, 9311, 9351, 9360, 9370},  {11, 9312, 9351, 9365, 9370},
    {12, 9313, 9351, 9366, 9370},  {269, 9314, 9356, 9369, 9370}, {782, 9315, 9355, 9367, 9371},
    {783, 9316, 9355, 9368, 9372}, {785, 9317, 9355, 9380, 9372}, {784, 9536, 9355, 9537, 9372},
};

// The result points into the static table and must not be freed; NULL means the protocol has no
// row.
const BcdProtocolEntry* FindBcdProtocol(int nProtocol) {
  for (const auto& e : kBcdProtocols)
    if (e.nProtocol == nProtocol) return &e;
  return NULL;
}

CString LoadText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// The QR page's m_nModel value that marks Micro QR. It, not the protocol number, tells the two QR
// rows apart.
const int kQrMicroModel = 2;

}  // namespace

// ---- The sheet ----

BEGIN_MESSAGE_MAP(CBcdSheet, CWxObjProperty)
ON_MESSAGE(WM_BCD_EXT_UPDATE_OK, OnExtUpdateOk)
ON_MESSAGE(WM_BCD_EXT_LENGTH_OPTIONS, OnExtLengthOptions)
END_MESSAGE_MAP()

CBcdSheet::CBcdSheet(LPCTSTR pszCaption, CWnd* pParent)
    : CWxObjProperty(pszCaption, pParent),
      m_pObj(NULL),
      m_pInputPage(NULL),
      m_pProtocolPage(NULL),
      m_pSetupPage(NULL),
      m_pPdf417Page(NULL),
      m_pQrPage(NULL),
      m_pDataMatrixPage(NULL),
      m_bBound(FALSE),
      m_nBarcodePageCount(3) {}

// The sheet keeps plain pointers, so the pages and the object must outlive its use of them. The
// input, protocol and setup pages must not be NULL, as their back pointers are set here; pObj may
// be.
void CBcdSheet::AttachPages(CBcdObj* pObj, CBcdInputDlg* pInput, CBcdProtocolDlg* pProtocol, CBcdSetupDlg* pSetup,
                            CBcdPdf417Dlg* pPdf417, CBcdQrcodeDlg* pQr, CBcdDataMatrixDlg* pDataMatrix) {
  m_pObj = pObj;
  m_pInputPage = pInput;
  m_pProtocolPage = pProtocol;
  m_pSetupPage = pSetup;
  m_pPdf417Page = pPdf417;
  m_pQrPage = pQr;
  m_pDataMatrixPage = pDataMatrix;
  m_bBound = pObj != NULL && pObj->IsBound();
  pInput->m_pSheet = this;
  pProtocol->m_pSheet = this;
  pSetup->m_pSheet = this;
}

// Points into the object, so the result is good only as long as the object is; NULL when there is
// no object or its extension is not loaded.
CBcdExtEngine* CBcdSheet::GetExt() const { return m_pObj != NULL && m_pObj->m_ext.IsLoaded() ? &m_pObj->m_ext : NULL; }

// The extension entry that has been applied, not the one merely highlighted in the list; -1 means
// a built-in protocol.
int CBcdSheet::GetCurrentEntry() const { return m_pProtocolPage != NULL ? m_pProtocolPage->m_nEntry : -1; }

// The customer protocol would also get the setup page by default, so both callers that place a
// page deal with it beforehand.
CPropertyPage* CBcdSheet::GetSettingsPage(int nProtocol) const {
  switch (nProtocol) {
    case BCD_PROTOCOL_PDF417:
      return m_pPdf417Page;
    case BCD_PROTOCOL_QR:
    case BCD_PROTOCOL_MICROQR:
      return m_pQrPage;
    case BCD_PROTOCOL_DATAMATRIX:
      return m_pDataMatrixPage;
    default:
      return m_pSetupPage;
  }
}

// AddPage can only append, so the pages from nIndex on are taken out, the new page is added and
// the others follow in their old order. With A, B, C and index 2, C is removed and the result is
// A, B, new, C.
void CBcdSheet::InsertPageAt(int nIndex, CPropertyPage* pPage) {
  CPropertyPage* pActive = m_hWnd != NULL ? GetActivePage() : NULL;
  CPtrArray tail;
  // Each removal moves the next page up to nIndex, so the index stays fixed while the tail is
  // gathered in order.
  while (GetPageCount() > nIndex) {
    tail.Add(GetPage(nIndex));
    RemovePage(nIndex);
  }
  AddPage(pPage);
  for (INT_PTR i = 0; i < tail.GetSize(); i++) AddPage((CPropertyPage*)tail[i]);
  // Only a page that was taken out is chosen again: choosing the page that
  // is still current would end it (the protocol page then applies the type
  // the user is only looking at, and adds its settings page once more).
  if (pActive != NULL && GetActivePage() != pActive && GetPageIndex(pActive) >= 0) SetActivePage(pActive);
}

// m_nBarcodePageCount is 2 with the input and protocol pages alone and 3 with a settings page at
// index 2. This only adds or removes that page; changing one settings page for another is left to
// ReplaceSettingsPage.
void CBcdSheet::ShowSettingsPage(int nProtocol) {
  if (nProtocol != BCD_PROTOCOL_CUSTOMER && m_nBarcodePageCount == 2) {
    InsertPageAt(2, GetSettingsPage(nProtocol));
    m_nBarcodePageCount = 3;
  } else if (nProtocol == BCD_PROTOCOL_CUSTOMER && m_nBarcodePageCount == 3) {
    RemovePage(2);
    m_nBarcodePageCount = 2;
  }
}

void CBcdSheet::ReplaceSettingsPage(int nProtocol) {
  if (nProtocol == BCD_PROTOCOL_CUSTOMER) return;
  CPropertyPage* pPage = GetSettingsPage(nProtocol);
  if (m_nBarcodePageCount == 3) {
    // Linear protocols share the setup page, so going from one to another ends here without
    // touching the sheet.
    if (GetPage(2) == pPage) return;
    RemovePage(2);
  }
  InsertPageAt(2, pPage);
  m_nBarcodePageCount = 3;
}

// Entries of the extension can bring their own input page; a built-in protocol, or an entry
// without such a page, uses the sheet's own.
void CBcdSheet::ReplaceFirstPage(int nEntry) {
  CPropertyPage* pPage = m_pInputPage;
  CBcdExtEngine* pExt = GetExt();
  if (nEntry >= 0 && pExt != NULL) {
    pExt->SetCurrentProtocol(nEntry);
    if (CPropertyPage* pExtPage = pExt->GetInputPage()) pPage = pExtPage;
  }
  if (GetPageCount() > 0 && GetPage(0) == pPage) return;
  // The new page goes behind the others, then the pages after the old first
  // one are taken out and added again, so that the sheet is never empty.
  AddPage(pPage);
  // Leaves out the old first page and the new one. From A, B, C, D plus new X, the count is 3: A
  // goes, then B, C and D each move to the end, giving X, B, C, D.
  const int nOthers = GetPageCount() - 2;
  RemovePage(0);
  for (int i = 0; i < nOthers; i++) {
    CPropertyPage* p = GetPage(0);
    RemovePage(0);
    AddPage(p);
  }
}

BOOL CBcdSheet::OnInitDialog() {
  const BOOL bResult = CWxObjProperty::OnInitDialog();
  if (m_pObj != NULL && m_pObj->m_protocolDefaulted) {
    // An object whose protocol was only defaulted opens on the protocol page; clearing the flag
    // makes this happen once.
    SetActivePage(1);
    m_pObj->m_protocolDefaulted = 0;
  }
  // The calls below rely on the sheet starting with the input page, the protocol page and one
  // settings page, in that order.
  m_nBarcodePageCount = 3;
  if (m_pObj != NULL) {
    CPropertyPage* pActive = GetActivePage();
    const int nProtocol = m_pObj->m_settings.m_nProtocol;
    // For the customer protocol this call removes the settings page and the next does nothing; for
    // the others this one does nothing and the next puts in the right page.
    ShowSettingsPage(nProtocol);
    ReplaceSettingsPage(nProtocol);
    if (pActive != NULL && GetPageIndex(pActive) >= 0) SetActivePage(pActive);
  }
  return bResult;
}

// The first rule that fits decides: the extension, then a bound object, then an unapplied list
// choice, then the data itself. bCurrent is FALSE when the highlighted protocol is not the applied
// one.
void CBcdSheet::UpdateOkButton(BOOL bCurrent) {
  if (m_hWnd == NULL) return;
  CWnd* pOk = GetDlgItem(IDOK);
  if (pOk == NULL) return;
  BOOL bEnable = FALSE;
  CBcdExtEngine* pExt = GetExt();
  const int nEntry = GetCurrentEntry();
  const int nProtocol = m_pProtocolPage != NULL ? m_pProtocolPage->m_nProtocol : 0;
  if (nEntry >= 0 && pExt != NULL) {
    // The engine gets the length options now on the setup page before it is asked about the
    // button.
    pExt->SetBcdLengthAuto(m_pSetupPage->GetShownLengthAuto() ? 1 : 0);
    pExt->SetBcdLimitText(m_pSetupPage->GetShownLength());
    bEnable = pExt->EnableOKButton() != 0;
  } else if (m_bBound) {
    // A bound object is accepted whatever the input page holds.
    bEnable = TRUE;
  } else if (!bCurrent) {
    bEnable = FALSE;
  } else if (IsBcd2DProtocol(nProtocol)) {
    bEnable = !m_pInputPage->GetCurrentText().IsEmpty();
  } else {
    const CString strText = m_pInputPage->GetCurrentText();
    int nLength = strText.GetLength();
    if ((nProtocol == 7 || nProtocol == 8) && m_pInputPage->m_bDbcsOther) {
      CString strBytes;
      // For protocols 7 and 8 in this mode the text is in display form, so the length is taken
      // from the conversion and not from the characters shown.
      nLength = FromDisplayForm(strText, strBytes);
    }
    int nRanges = 0;
    m_pInputPage->RepairMarkers(strText, &nRanges, 0, NULL);
    // Numbering markers are not data. The length of the opening marker stands for both ends: 12
    // characters with one range and one-character markers count as 10.
    nLength -= 2 * m_pInputPage->m_markers.strOpen.GetLength() * nRanges;
    // A chosen start/stop letter is encoded at both ends, so 8 typed characters count as 10.
    if (nProtocol == 6 && m_pInputPage->m_nStartStop >= 1 && m_pInputPage->m_nStartStop <= 4) nLength += 2;
    // With automatic length the object's rule judges the count; otherwise it must equal the length
    // shown on the setup page exactly.
    if (nLength <= 0)
      bEnable = FALSE;
    else if (m_pSetupPage->GetShownLengthAuto())
      bEnable = m_pObj != NULL && m_pObj->IsDataLengthValid(nProtocol, nLength);
    else
      bEnable = nLength == m_pSetupPage->GetShownLength();
  }
  pOk->EnableWindow(bEnable);
}

LRESULT CBcdSheet::OnExtUpdateOk(WPARAM, LPARAM) {
  UpdateOkButton(TRUE);
  return 0;
}

LRESULT CBcdSheet::OnExtLengthOptions(WPARAM, LPARAM) {
  CBcdExtEngine* pExt = GetExt();
  if (pExt != NULL && GetCurrentEntry() >= 0) {
    pExt->SetBcdLengthAuto(m_pSetupPage->GetShownLengthAuto() ? 1 : 0);
    pExt->SetBcdLimitText(m_pSetupPage->GetShownLength());
  }
  return 0;
}

// ---- The protocol page ----

BEGIN_MESSAGE_MAP(CBcdProtocolDlg, CPropertyPageHelp)
ON_LBN_SELCHANGE(IDC_BCD_PROTOCOL_LIST, OnSelChange)
END_MESSAGE_MAP()

void CBcdProtocolDlg::FillList() {
  // Each item's data identifies it: the protocol number for a built-in row, BCD_EXT_ITEM_BASE plus
  // the engine's index for an extension entry.
  CListBox* pList = (CListBox*)GetDlgItem(IDC_BCD_PROTOCOL_LIST);
  if (pList == NULL) return;
  pList->ResetContent();
  CBcdPanel* pPanel = GetBcdPanel();
  const int nModel = m_pSheet != NULL && m_pSheet->m_pQrPage != NULL ? m_pSheet->m_pQrPage->m_nModel : 0;
  int nSelect = -1;
  for (const auto& e : kBcdProtocols) {
    // Micro QR is offered whenever QR Code is supported, since it has no protocol of its own
    // outside this list.
    const int nTest = e.nProtocol == BCD_PROTOCOL_MICROQR ? BCD_PROTOCOL_QR : e.nProtocol;
    if (!pPanel->IsProtocolSupported(nTest)) continue;
    const int nItem = pList->AddString(LoadText(e.nName));
    pList->SetItemData(nItem, (DWORD_PTR)e.nProtocol);
    if (m_nEntry >= 0) continue;
    BOOL bSelected = e.nProtocol == m_nProtocol;
    // Both QR rows belong to one protocol, so the model on the QR page picks the row to select.
    if (m_nProtocol == BCD_PROTOCOL_QR)
      bSelected = e.nProtocol == (nModel == kQrMicroModel ? BCD_PROTOCOL_MICROQR : BCD_PROTOCOL_QR);
    if (bSelected) nSelect = nItem;
  }
  CBcdExtEngine* pExt = m_pSheet != NULL ? m_pSheet->GetExt() : NULL;
  if (pExt != NULL && !m_pSheet->m_bBound) {
    const int nCount = pExt->GetProtocolCount();
    for (int i = 0; i < nCount; i++) {
      // The engine's questions concern its current protocol, so each entry is made current first.
      // A skipped entry does not shift the numbering, because i and not the row goes into the item
      // data.
      pExt->SetCurrentProtocol(i);
      if (!pPanel->IsProtocolSupported(pExt->GetBaseProtocol())) continue;
      const int nItem = pList->AddString(pExt->GetProtocolName());
      pList->SetItemData(nItem, (DWORD_PTR)(BCD_EXT_ITEM_BASE + i));
      if (i == m_nEntry) nSelect = nItem;
    }
  }
  if (nSelect >= 0) pList->SetCurSel(nSelect);
}

// Builds the text for a list choice and keeps it in m_strDescription for OnInitDialog. An unknown
// built-in protocol gives an empty string and changes nothing. With bApply the settings page is
// also added or removed.
CString CBcdProtocolDlg::Describe(int nProtocol, BOOL bApply, int nEntry) {
  CString strName, strType, strChars, strLength;
  CBcdExtEngine* pExt = m_pSheet != NULL ? m_pSheet->GetExt() : NULL;
  if (nEntry >= 0 && pExt != NULL) {
    pExt->SetCurrentProtocol(nEntry);
    strName = pExt->GetProtocolName();
    strType = pExt->GetTypeExplanation();
    strChars = pExt->GetCharExplanation();
    strLength = pExt->GetLenExplanation();
  } else {
    const BcdProtocolEntry* e = FindBcdProtocol(nProtocol);
    if (e == NULL) return CString();
    strName = LoadText(e->nName);
    strType = LoadText(e->nType);
    strChars = LoadText(e->nCharSet);
    strLength = LoadText(e->nLength);
  }
  CString s;
  s.Format(IDS_BCD_DESCRIPTION, (LPCTSTR)strName, (LPCTSTR)strType, (LPCTSTR)strChars, (LPCTSTR)strLength);
  m_strDescription = s;
  if (bApply && m_pSheet != NULL) m_pSheet->ShowSettingsPage(nProtocol);
  return s;
}

void CBcdProtocolDlg::UpdatePositionPage() {
  if (m_pSheet == NULL) return;
  m_pSheet->m_posPage.m_bCanSize = !(m_nProtocol == 9 || m_nProtocol == BCD_PROTOCOL_CUSTOMER);
}

// Returns the list row for a choice, or -1 when it is not listed, after translating it into the
// item data that FillList stored.
int CBcdProtocolDlg::FindItem(int nProtocol, int nEntry, int nModel) const {
  CListBox* pList = (CListBox*)GetDlgItem(IDC_BCD_PROTOCOL_LIST);
  if (pList == NULL) return -1;
  DWORD_PTR wanted = nEntry >= 0 ? (DWORD_PTR)(BCD_EXT_ITEM_BASE + nEntry) : (DWORD_PTR)nProtocol;
  if (nEntry < 0 && nProtocol == BCD_PROTOCOL_QR && nModel == kQrMicroModel) wanted = BCD_PROTOCOL_MICROQR;
  for (int i = 0; i < pList->GetCount(); i++)
    if (pList->GetItemData(i) == wanted) return i;
  return -1;
}

BOOL CBcdProtocolDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  FillList();
  SetDlgItemText(IDC_BCD_PROTOCOL_TEXT, m_strDescription);
  return TRUE;
}

BOOL CBcdProtocolDlg::OnSetActive() {
  if (!CPropertyPageHelp::OnSetActive()) return FALSE;
  // OnKillActive compares against these three values to see a change, and goes back to them when
  // the user cancels.
  m_nEnteredProtocol = m_nProtocol;
  m_nEnteredEntry = m_nEntry;
  m_nEnteredModel = m_pSheet != NULL && m_pSheet->m_pQrPage != NULL ? m_pSheet->m_pQrPage->m_nModel : 0;
  if (m_pSheet != NULL) m_pSheet->UpdateOkButton(TRUE);
  return TRUE;
}

// Only previews the choice: m_nProtocol and m_nEntry keep their values until the page is left.
void CBcdProtocolDlg::OnSelChange() {
  CListBox* pList = (CListBox*)GetDlgItem(IDC_BCD_PROTOCOL_LIST);
  const int nSel = pList != NULL ? pList->GetCurSel() : -1;
  if (nSel < 0) return;
  const int nData = (int)pList->GetItemData(nSel);
  int nProtocol = nData, nEntry = -1;
  // This test works only while no built-in protocol number contains all the bits of
  // BCD_EXT_ITEM_BASE.
  if ((nData & BCD_EXT_ITEM_BASE) == BCD_EXT_ITEM_BASE) {
    nEntry = nData - BCD_EXT_ITEM_BASE;
    CBcdExtEngine* pExt = m_pSheet != NULL ? m_pSheet->GetExt() : NULL;
    if (pExt != NULL) {
      pExt->SetCurrentProtocol(nEntry);
      nProtocol = pExt->GetBaseProtocol();
    }
  }
  SetDlgItemText(IDC_BCD_PROTOCOL_TEXT, Describe(nProtocol, TRUE, nEntry));
  const int nModel = m_pSheet != NULL && m_pSheet->m_pQrPage != NULL ? m_pSheet->m_pQrPage->m_nModel : 0;
  // The applied choice is put into item data form for the comparison: protocol 783 with the Micro
  // QR model becomes 785.
  int nCurrent = m_nEntry >= 0 ? BCD_EXT_ITEM_BASE + m_nEntry : m_nProtocol;
  if (m_nEntry < 0 && m_nProtocol == BCD_PROTOCOL_QR && nModel == kQrMicroModel) nCurrent = BCD_PROTOCOL_MICROQR;
  if (m_pSheet != NULL) m_pSheet->UpdateOkButton(nData == nCurrent);
}

// Applies the highlighted choice on leaving the page. Returning FALSE keeps the user here, which
// happens when the loss of entered data is refused.
BOOL CBcdProtocolDlg::OnKillActive() {
  CListBox* pList = (CListBox*)GetDlgItem(IDC_BCD_PROTOCOL_LIST);
  const int nSel = pList != NULL ? pList->GetCurSel() : -1;
  if (nSel < 0 || m_pSheet == NULL) return CPropertyPageHelp::OnKillActive();
  CBcdQrcodeDlg* pQr = m_pSheet->m_pQrPage;
  CBcdExtEngine* pExt = m_pSheet->GetExt();
  const int nData = (int)pList->GetItemData(nSel);
  int nProtocol = nData, nEntry = -1;
  // Saved now because the model is switched below before the user is asked, and a cancel has to
  // undo it.
  const int nOldModel = pQr->m_nModel;
  const BOOL bOldMicro = pQr->m_bMicroQr;
  if ((nData & BCD_EXT_ITEM_BASE) == BCD_EXT_ITEM_BASE) {
    nEntry = nData - BCD_EXT_ITEM_BASE;
    if (pExt != NULL) {
      pExt->SetCurrentProtocol(nEntry);
      nProtocol = pExt->GetBaseProtocol();
    }
    pQr->m_bMicroQr = FALSE;
  } else if (nData == BCD_PROTOCOL_MICROQR) {
    nProtocol = BCD_PROTOCOL_QR;
    pQr->ApplyModel(kQrMicroModel);
    pQr->m_bMicroQr = TRUE;
  } else {
    // The QR Code entry is QR Code proper: a Micro QR model goes back to
    // Model 2.
    if (nData == BCD_PROTOCOL_QR && pQr->m_nModel == kQrMicroModel) pQr->ApplyModel(1);
    pQr->m_bMicroQr = FALSE;
  }
  // The model counts too: from QR Code to Micro QR the protocol stays 783 and the entry -1, and
  // only the model differs.
  const BOOL bChanged =
      nProtocol != m_nEnteredProtocol || nEntry != m_nEnteredEntry || pQr->m_nModel != m_nEnteredModel;
  if (bChanged && !m_pSheet->m_bBound) {
    CString strData;
    // The text to be lost belongs to the protocol in force on entering the page, so the engine is
    // set back to that entry to ask for it.
    if (m_nEnteredEntry >= 0 && pExt != NULL) {
      pExt->SetCurrentProtocol(m_nEnteredEntry);
      strData = pExt->GetBcdText();
    } else {
      strData = m_pSheet->m_pInputPage->GetCurrentText();
    }
    if (!strData.IsEmpty()) {
      if (AfxMessageBox(IDS_BCD_ASK_PROTOCOL_CHANGE, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) {
        m_nProtocol = m_nEnteredProtocol;
        m_nEntry = m_nEnteredEntry;
        pQr->ApplyModel(nOldModel);
        pQr->m_bMicroQr = bOldMicro;
        const int nItem = FindItem(m_nEnteredProtocol, m_nEnteredEntry, nOldModel);
        pList->SetCurSel(nItem);
        // SetCurSel sends no selection message, so the handler is called directly to restore the
        // description, settings page and OK button.
        if (nItem >= 0) OnSelChange();
        return FALSE;
      }
      CBcdInputDlg* pInput = m_pSheet->m_pInputPage;
      pInput->m_strData.Empty();
      pInput->m_nRanges = 0;
      if (pInput->m_edit.m_hWnd != NULL) pInput->m_edit.SetWindowText("");
      if (pExt != NULL) {
        pExt->SetBcdText("");
        pExt->DataClear();
      }
    }
  }
  // Stored before the calls below, since SetDefaults reads the new entry through the sheet.
  m_nProtocol = nProtocol;
  m_nEntry = nEntry;
  if (bChanged) {
    // For the customer protocol this does nothing; its settings page was already removed when the
    // row was highlighted.
    m_pSheet->ReplaceSettingsPage(nProtocol);
    if (!IsBcd2DProtocol(nProtocol)) m_pSheet->m_pSetupPage->SetDefaults(nProtocol);
    // The input page is given 785 for Micro QR, so its title and markers differ from QR Code,
    // while m_nProtocol stays 783.
    const int nShown = nProtocol == BCD_PROTOCOL_QR && nEntry < 0 && pQr->m_bMicroQr ? BCD_PROTOCOL_MICROQR : nProtocol;
    m_pSheet->m_pInputPage->m_nProtocol = nShown;
    m_pSheet->m_pInputPage->SetTitle(nShown);
    m_pSheet->m_pInputPage->SetMarkers(nShown);
    UpdatePositionPage();
    if (nEntry != m_nEnteredEntry) m_pSheet->ReplaceFirstPage(nEntry);
  }
  return CPropertyPageHelp::OnKillActive();
}
