/*
 * Moves the merge settings between the packed settings record, the page's members and its
 * controls, and lets the user pick the record list's font. SetData unpacks the record and loads
 * the font, DoDataExchange trades the members with the controls, and Apply packs them again. The
 * font takes its own path: OnGridFont changes m_gridFont directly and ShowSample redraws the
 * sample from it, but it is saved only in Apply. Apply also pushes the merge display to the
 * document templates, so that open labels and the live settings agree with the page.
 */
#include "editor/options/OptionDatabase.h"

#include <stdlib.h>

#include "editor/text/DateTimeFormats.h"
#include "editor/document/WxDoc.h"
#include "platform/wxres42/resource.h"

namespace {

// Set in DrawObject while field names are shown, clear while values are shown; the radio choice is
// therefore the reverse of the bit.
const int kMergeFieldsBit = 0x10;
const int kMaxSamplePoints = 12;

// The dialog starts from lf and writes the choice back into it. FALSE means cancelled or failed,
// and the caller must then ignore lf.
BOOL RunFontDialog(CWnd* pOwner, LOGFONTA& lf) {
  CHOOSEFONTA cf = {};
  cf.lStructSize = sizeof(cf);
  cf.hwndOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_NOVERTFONTS | CF_INITTOLOGFONTSTRUCT;
  return ::ChooseFontA(&cf);
}

// Falls back to 96 when there is no screen DC or it reports nothing usable, so callers can divide
// by the result.
int ScreenPixelsPerInch() {
  HDC hdc = ::GetDC(NULL);
  int n = hdc != NULL ? ::GetDeviceCaps(hdc, LOGPIXELSY) : 96;
  if (hdc != NULL) ::ReleaseDC(NULL, hdc);
  return n > 0 ? n : 96;
}

// One row per format of the kind: the format's name (its string up to the
// first line feed), else a sample of today in that format.
void FillFormatCombo(CComboBox* pCombo, int nKind) {
  if (pCombo == NULL) return;
  CUIntArray ids;
  ListDateTimeFormats(nKind, ids);
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  DATE now = 0;
  ::SystemTimeToVariantTime(&st, &now);
  // Each id adds exactly one row, even when its string is missing, so that the rows keep step with
  // the list of ids.
  for (INT_PTR i = 0; i < ids.GetSize(); i++) {
    CString strText;
    strText.LoadString(ids[i]);
    int nLF = strText.Find('\n');
    if (nLF >= 0) strText = strText.Left(nLF);
    if (strText.IsEmpty()) {
      if (nKind == 0)
        FormatDateText(strText, now, ids[i]);
      else
        FormatTimeText(strText, now, ids[i]);
    }
    pCombo->AddString(strText);
  }
}

}  // namespace

COptionDatabase::PFN_CHOOSE_FONT COptionDatabase::s_pfnChooseFont = RunFontDialog;

IMPLEMENT_DYNCREATE(COptionDatabase, COptionPage)

BEGIN_MESSAGE_MAP(COptionDatabase, COptionPage)
ON_BN_CLICKED(IDC_OPT_GRID_FONT, OnGridFont)
END_MESSAGE_MAP()

COptionDatabase::COptionDatabase()
    : COptionPage(IDD_OPTION_DATABASE),
      m_nMergeChoice(1),
      m_bNumberFormat(0),
      m_nDateFormat(0),
      m_nTimeFormat(0),
      m_nBoolFormat(0) {
  // Defaults that hold until SetData loads the stored font: 9 points, normal weight, no effects.
  m_gridFont.nCharSet = m_gridFont.nWidth = m_gridFont.bItalic = m_gridFont.bStrikeOut = m_gridFont.bUnderline = 0;
  m_gridFont.nWeight = FW_NORMAL;
  m_gridFont.nSize = 9;
}

COptionDatabase::~COptionDatabase() {}

void COptionDatabase::SetData(CAppSettings* pSettings, CWxDoc* pDoc) {
  COptionPage::SetData(pSettings, pDoc);
  m_nMergeChoice = (pSettings->DrawObject & kMergeFieldsBit) == 0 ? 1 : 0;
  m_nDateFormat = pSettings->GetPackedByte(0);
  m_nTimeFormat = pSettings->GetPackedByte(1);
  m_nBoolFormat = pSettings->GetPackedByte(2);
  m_bNumberFormat = pSettings->GetPackedByte(3);
  CDBMerge::LoadGridFont(m_gridFont);
}

BOOL COptionDatabase::OnInitDialog() {
  // The combo boxes are filled before the base call because MFC's OnInitDialog loads the controls
  // through DoDataExchange, and a row can't be selected in an empty list. The sample is subclassed
  // before ShowSample, which does nothing without its window.
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_OPT_BOOL_FORMAT), IDS_DB_BOOL_TEXTS, '\n');
  FillFormatCombo((CComboBox*)GetDlgItem(IDC_OPT_DATE_FORMAT), 0);
  FillFormatCombo((CComboBox*)GetDlgItem(IDC_OPT_TIME_FORMAT), 1);
  m_sample.SubclassDlgItem(IDC_OPT_GRID_FONT_SAMPLE, this);
  COptionPage::OnInitDialog();
  ShowSample();
  return TRUE;
}

void COptionDatabase::DoDataExchange(CDataExchange* pDX) {
  COptionPage::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_OPT_MERGE_FIELDS, m_nMergeChoice);
  DDX_OptionRow(pDX, IDC_OPT_DATE_FORMAT, m_nDateFormat);
  DDX_OptionRow(pDX, IDC_OPT_TIME_FORMAT, m_nTimeFormat);
  DDX_OptionRow(pDX, IDC_OPT_BOOL_FORMAT, m_nBoolFormat);
  // Byte 3 keeps values above 1 (the locale's decimals) while the box is
  // left as it was.
  int bNumber = m_bNumberFormat != 0;
  DDX_Check(pDX, IDC_OPT_NUMBER_FORMAT, bNumber);
  // With 3 stored the box shows ticked. Saving it still ticked leaves 3, clearing it stores 0, and
  // ticking it again after that stores 1.
  if (pDX->m_bSaveAndValidate && bNumber != (m_bNumberFormat != 0)) m_bNumberFormat = bNumber;
}

CString COptionDatabase::FormatSampleText(const GRID_FONT& font) {
  CString strPoints, strText;
  strPoints.LoadString(IDS_OPT_POINTS);
  strText.Format("%s  %d", (LPCSTR)font.strName, abs(font.nSize));
  return strText + strPoints + ".";
}

// Takes the size without its sign: 24 gives 12, and -9 gives 9. Only the sample is limited; its
// text and the stored font keep the real size.
int COptionDatabase::SampleFontPoints(const GRID_FONT& font) {
  int n = abs(font.nSize);
  return n > kMaxSamplePoints ? kMaxSamplePoints : n;
}

void COptionDatabase::ShowSample() {
  if (m_sample.GetSafeHwnd() == NULL) return;
  m_sample.SetWindowText(FormatSampleText(m_gridFont));
  // The control has to let go of the font before it is deleted, or it would draw with a dead
  // handle. The delete in turn must precede CreateFontIndirect, since a CFont can hold only one
  // handle at a time.
  m_sample.SetFont(NULL, FALSE);
  m_sampleFont.DeleteObject();
  LOGFONTA lf = {};
  lstrcpynA(lf.lfFaceName, m_gridFont.strName, LF_FACESIZE);
  lf.lfCharSet = (BYTE)m_gridFont.nCharSet;
  lf.lfWeight = m_gridFont.nWeight;
  lf.lfItalic = (BYTE)(m_gridFont.bItalic != 0);
  lf.lfStrikeOut = (BYTE)(m_gridFont.bStrikeOut != 0);
  lf.lfUnderline = (BYTE)(m_gridFont.bUnderline != 0);
  CClientDC dc(&m_sample);
  // A negative height asks for the character height without internal leading. At 96 pixels per
  // inch, 9 points give -12 and the largest sample, 12 points, gives -16.
  lf.lfHeight = -::MulDiv(SampleFontPoints(m_gridFont), dc.GetDeviceCaps(LOGPIXELSY), 72);
  m_sampleFont.CreateFontIndirect(&lf);
  // If no font could be made, the control stays with the default font set above.
  if (m_sampleFont.GetSafeHandle() != NULL) m_sample.SetFont(&m_sampleFont);
}

void COptionDatabase::OnGridFont() {
  LOGFONTA lf = {};
  lstrcpynA(lf.lfFaceName, m_gridFont.strName, LF_FACESIZE);
  // Uses the full size, not the sample's limited one. The way back uses the same resolution, so
  // whole sizes survive the rounding: at 96 pixels per inch, 10 points become 13 pixels, and 13
  // pixels are 9.75, rounded to 10 points.
  lf.lfHeight = -::MulDiv(abs(m_gridFont.nSize), ScreenPixelsPerInch(), 72);
  lf.lfWidth = m_gridFont.nWidth;
  lf.lfWeight = m_gridFont.nWeight;
  lf.lfItalic = (BYTE)(m_gridFont.bItalic != 0);
  lf.lfStrikeOut = (BYTE)(m_gridFont.bStrikeOut != 0);
  lf.lfUnderline = (BYTE)(m_gridFont.bUnderline != 0);
  lf.lfCharSet = (BYTE)m_gridFont.nCharSet;
  // Everything so far went into the local lf, so leaving here keeps m_gridFont and the sample
  // unchanged.
  if (s_pfnChooseFont == NULL || !s_pfnChooseFont(this, lf)) return;
  m_gridFont.strName = lf.lfFaceName;
  // The dialog normally returns a negative height; abs turns it back into a plain point size.
  m_gridFont.nSize = abs(::MulDiv(lf.lfHeight, 72, ScreenPixelsPerInch()));
  m_gridFont.nWidth = lf.lfWidth;
  m_gridFont.nWeight = lf.lfWeight;
  m_gridFont.bItalic = lf.lfItalic != 0;
  m_gridFont.bStrikeOut = lf.lfStrikeOut != 0;
  m_gridFont.bUnderline = lf.lfUnderline != 0;
  m_gridFont.nCharSet = lf.lfCharSet;
  ShowSample();
}

void COptionDatabase::Apply() {
  BOOL bShowValues = m_nMergeChoice == 1;
  if (bShowValues)
    m_pSettings->DrawObject &= ~kMergeFieldsBit;
  else
    m_pSettings->DrawObject |= kMergeFieldsBit;
  m_pSettings->SetPackedByte(0, m_nDateFormat);
  m_pSettings->SetPackedByte(1, m_nTimeFormat);
  m_pSettings->SetPackedByte(2, m_nBoolFormat);
  m_pSettings->SetPackedByte(3, m_bNumberFormat);
  // The document's engine also hands the font to its record list.
  CDBMerge* pMerge = m_pDoc != NULL ? m_pDoc->GetDatabaseLink() : NULL;
  // Without a document or a database link, a temporary engine stores the font instead, so the
  // choice isn't lost.
  if (pMerge != NULL) {
    pMerge->SaveGridFont(m_gridFont);
  } else {
    CDBMerge merge;
    merge.SaveGridFont(m_gridFont);
  }
  // The merge display is application-wide: every label follows it. The
  // working copy is written back after the pages, so it must carry the bit
  // the template sets in the live record.
  CWinApp* pApp = AfxGetApp();
  POSITION pos = pApp != NULL ? pApp->GetFirstDocTemplatePosition() : NULL;
  BOOL bDone = FALSE;
  while (pos != NULL) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    if (pTemplate != NULL && pTemplate->IsKindOf(RUNTIME_CLASS(CWxDocTemplate))) {
      static_cast<CWxDocTemplate*>(pTemplate)->SetMergeDisplay(bShowValues);
      bDone = TRUE;
    }
  }
  // With no label template to set the live record, the bit is copied here by itself, and the other
  // live bits stay. Live 0x13 with a working copy of 0x01 gives 0x03: only 0x10 is taken over.
  if (!bDone) {
    CAppSettings* pLive = GetAppSettings();
    if (pLive != NULL)
      pLive->DrawObject = (pLive->DrawObject & ~kMergeFieldsBit) | (m_pSettings->DrawObject & kMergeFieldsBit);
  }
}
