// Property editing of barcode objects: the sheet with its six pages, filled
// from the object and copied back after OK, then the size and the symbol.
#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdSheet.h"
#include "platform/framework/include/framework.h"

namespace {

// The protocol a page shows: Micro QR for a QR Code of Model 2.
int ShownProtocol(int nProtocol, const CBcdQrSettings& qr) {
  return nProtocol == BCD_PROTOCOL_QR && qr.m_nModel == 2 ? BCD_PROTOCOL_MICROQR : nProtocol;
}

}  // namespace

// Direction 0 fills the page from the object, other values copy it back. An external barcode entry
// bypasses pPage in both directions: its text passes through m_ext instead, so m_data and the
// ranges stay untouched.
void CBcdObj::ExchangeInputPage(CBcdInputDlg* pPage, int nDirection) {
  CBcdPanel* pPanel = GetBcdPanel();
  // The escaped display form applies to protocols 7 and 8 of an unbound object only; the test on
  // the way back must match the one used for filling, or escapes would end up in m_data as text.
  const BOOL bDisplay = pPanel != NULL && pPanel->m_dbcsOther && !IsBound();
  if (nDirection == 0) {
    if (m_settings.m_nExtBarcode >= 0 && m_ext.IsLoaded()) {
      m_ext.ExchangeText(this, 0);
      return;
    }
    // An entry whose external module is not loaded is dropped here, before ExchangeProtocolPage
    // and the choice of the first page read it.
    m_settings.m_nExtBarcode = -1;
    const int nShown = ShownProtocol(m_settings.m_nProtocol, m_qr);
    CString strData = m_data;
    if (bDisplay && (nShown == 7 || nShown == 8)) ToDisplayForm(m_data, strData);
    pPage->m_nProtocol = nShown;
    pPage->SetTitle(nShown);
    pPage->SetMarkers(nShown);
    pPage->SetDataWithRanges(strData, m_ranges, m_rangeCount);
    if (pPage->m_hDataFont == NULL) pPage->m_hDataFont = CreateCaptionFont(18, FALSE, 0);
    pPage->m_nStartStop = m_settings.m_nStartStop;
    return;
  }
  // The entry comes from the protocol page, not from m_settings, because ExchangeProtocolPage
  // stores the new choice only after this call. Without a protocol page -1 selects the built-in
  // data page.
  const int nEntry = m_pProtocolPage != NULL ? ((CBcdProtocolDlg*)m_pProtocolPage)->m_nEntry : -1;
  if (nEntry >= 0 && m_ext.IsLoaded()) {
    m_ext.ExchangeText(this, 1);
    return;
  }
  ClearRanges();
  CString strData;
  m_rangeCount = pPage->GetDataWithRanges(strData, m_ranges, BCD_MAX_RANGES);
  const int nProtocol = pPage->m_nProtocol;
  if (bDisplay && (nProtocol == 7 || nProtocol == 8)) {
    CString strBytes;
    FromDisplayForm(strData, strBytes);
    strData = strBytes;
  }
  m_data = strData;
  m_settings.m_nStartStop = pPage->m_nStartStop;
  m_postcode = pPage->m_strPostcode;
  m_placeLength = pPage->m_nPlaceLength;
}

// The m_nEntered values keep the state at opening beside the editable ones, so the page can tell a
// change from the start value.
void CBcdObj::ExchangeProtocolPage(CBcdProtocolDlg* pPage, int nDirection) {
  if (nDirection == 0) {
    pPage->m_nProtocol = pPage->m_nEnteredProtocol = m_settings.m_nProtocol;
    pPage->m_nEntry = pPage->m_nEnteredEntry = m_settings.m_nExtBarcode;
    pPage->m_nEnteredModel = m_qr.m_nModel;
    const int nEntry = m_settings.m_nExtBarcode;
    // Only a built-in protocol is described as Micro QR; with an external entry the plain protocol
    // number goes along with the entry.
    pPage->Describe(nEntry < 0 ? ShownProtocol(m_settings.m_nProtocol, m_qr) : m_settings.m_nProtocol, FALSE, nEntry);
    return;
  }
  m_settings.m_nProtocol = pPage->m_nProtocol;
  m_settings.m_nExtBarcode = pPage->m_nEntry;
}

void CBcdObj::ExchangeSetupPage(CBcdSetupDlg* pPage, int nDirection) {
  const BOOL bHighRes = IsHighResolution();
  if (nDirection == 1) {
    pPage->SaveTo(m_settings, bHighRes);
    return;
  }
  pPage->LoadFrom(m_settings, bHighRes);
  pPage->m_nProtocol = m_settings.m_nProtocol;
  pPage->SetLimits(m_settings.m_nProtocol);
  CString strName = GetBcdProtocolName(m_settings.m_nProtocol);
  if (m_settings.m_nExtBarcode >= 0 && m_ext.IsLoaded()) {
    // The current protocol has to be set first, since GetProtocolName takes no argument and
    // reports on the selected one.
    m_ext.SetCurrentProtocol(m_settings.m_nExtBarcode);
    strName = m_ext.GetProtocolName();
  }
  pPage->m_strTitle.Format(IDS_BCD_PAGE_TITLE, (LPCTSTR)strName);
}

void CBcdObj::ExchangePdf417Page(CBcdPdf417Dlg* pPage, int nDirection) {
  const BOOL bHighRes = IsHighResolution();
  if (nDirection == 0)
    pPage->LoadFrom(m_pdf417, bHighRes);
  else
    pPage->SaveTo(m_pdf417, bHighRes);
}

void CBcdObj::ExchangeQrPage(CBcdQrcodeDlg* pPage, int nDirection) {
  if (nDirection == 0) {
    pPage->LoadFrom(m_qr);
    pPage->m_bMicroQr = m_qr.m_nModel == 2;
  } else {
    pPage->SaveTo(m_qr);
  }
}

void CBcdObj::ExchangeDataMatrixPage(CBcdDataMatrixDlg* pPage, int nDirection) {
  if (nDirection == 0)
    pPage->LoadFrom(m_dm);
  else
    pPage->SaveTo(m_dm);
}

// Returns TRUE only after OK. A missing panel or a protocol it does not support ends the call
// before a page is created.
BOOL CBcdObj::EditProperties() {
  CBcdPanel* pPanel = GetBcdPanel();
  if (pPanel == NULL || !pPanel->IsProtocolSupported(m_settings.m_nProtocol)) return FALSE;
  CString strCaption;
  strCaption.LoadString(IDS_BCDOBJ_TYPENAME);
  CBcdSheet sheet(strCaption);
  CBcdInputDlg* pInput = new CBcdInputDlg;
  CBcdProtocolDlg* pProtocol = new CBcdProtocolDlg;
  CBcdSetupDlg* pSetup = new CBcdSetupDlg;
  CBcdPdf417Dlg* pPdf417 = new CBcdPdf417Dlg;
  CBcdQrcodeDlg* pQr = new CBcdQrcodeDlg;
  CBcdDataMatrixDlg* pDataMatrix = new CBcdDataMatrixDlg;
  // The members lend the pages to the exchange methods while the sheet is open; ExchangeInputPage
  // reads m_pProtocolPage this way. They own nothing and are reset before the pages are deleted.
  m_pInputPage = pInput;
  m_pProtocolPage = pProtocol;
  m_pSetupPage = pSetup;
  m_pPdf417Page = pPdf417;
  m_pQrPage = pQr;
  m_pDataMatrixPage = pDataMatrix;
  // A bound object takes its data from a database field, so it cannot keep an external entry.
  if (IsBound()) m_settings.m_nExtBarcode = -1;
  sheet.AttachPages(this, pInput, pProtocol, pSetup, pPdf417, pQr, pDataMatrix);

  ExchangeQrPage(pQr, 0);  // the data page shows Micro QR by the QR model
  ExchangeInputPage(pInput, 0);
  ExchangeProtocolPage(pProtocol, 0);
  ExchangeSetupPage(pSetup, 0);
  ExchangePdf417Page(pPdf417, 0);
  ExchangeDataMatrixPage(pDataMatrix, 0);

  CPropertyPage* pFirst = pInput;
  const int nEntry = m_settings.m_nExtBarcode;
  // An entry beyond the external protocol count, or one without an input page, leaves the built-in
  // data page as the first tab.
  if (nEntry >= 0 && m_ext.IsLoaded() && nEntry < m_ext.GetProtocolCount()) {
    m_ext.SetCurrentProtocol(nEntry);
    if (CPropertyPage* pExtPage = m_ext.GetInputPage()) pFirst = pExtPage;
  }
  sheet.AddPage(pFirst);
  sheet.AddPage(pProtocol);
  // The third tab depends on the protocol, so only three pages are added here, yet all six exist
  // and are filled, ready for a change of protocol.
  sheet.AddPage(sheet.GetSettingsPage(m_settings.m_nProtocol));

  const INT_PTR nResult = sheet.EditObject(this, 4);
  if (nResult == IDOK) {
    // Must be compared before ExchangeProtocolPage overwrites m_settings.m_nProtocol, otherwise
    // the two are equal every time.
    const BOOL bProtocolChanged = pProtocol->m_nProtocol != m_settings.m_nProtocol;
    ExchangeInputPage(pInput, 1);
    ExchangeSetupPage(pSetup, 1);
    ExchangeProtocolPage(pProtocol, 1);
    ExchangePdf417Page(pPdf417, 1);
    ExchangeDataMatrixPage(pDataMatrix, 1);
    ExchangeQrPage(pQr, 1);
    if (m_pDocument == NULL) {
      GetAttributes((DWORD)-1);
    } else if (sheet.m_posPage.m_dwChanged & 1) {
      const RECT rc = GetNormalizedRect();
      // The bar height runs across the reading direction: a rectangle 300 wide and 100 high gives
      // 100 at 0 or 180 degrees and 300 at the other angles.
      const int nHeight = m_nAngle == 0 || m_nAngle == 180 ? rc.bottom - rc.top : rc.right - rc.left;
      m_settings.m_nHeight = nHeight;
      pPanel->m_settings.m_nHeight = nHeight;
      // With the protocol unchanged the rectangle is resized around its fixed top left corner;
      // after a change of protocol it stays as it was.
      if (!bProtocolChanged) {
        int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        CalcPreferredSize(cx, cy);
        const RECT rcNew = {rc.left, rc.top, rc.left + cx, rc.top + cy};
        m_rect = rcNew;
      }
    }
    m_symbolCount = 0;
    RebuildSymbol();
  }
  m_pInputPage = m_pProtocolPage = m_pSetupPage = m_pPdf417Page = m_pQrPage = m_pDataMatrixPage = NULL;
  delete pInput;
  delete pProtocol;
  delete pSetup;
  delete pPdf417;
  delete pQr;
  delete pDataMatrix;
  // A cancelled sheet is no success for the caller (which would otherwise
  // record an undo step for an unchanged object).
  return nResult == IDOK;
}
