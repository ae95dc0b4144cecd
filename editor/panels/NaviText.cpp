/*
 * Shows the font format and frame values of the selected text and sends the user's changes to the
 * view. Notifications with code -1 come in through OnFormatChange and OnObjectChange, which find
 * the source to show: a given object, the selection, the object being edited or the font panel.
 * Several sources are merged into one summary, where properties that differ appear as blank or
 * mixed. The summary also fills m_formatRequest, in which a handler then changes its own field
 * before sending the request's address with a code naming that field. Typed sizes wait for a
 * timer, and sizes are counted in tenths of a point throughout.
 */
#include "editor/panels/NaviText.h"

#include <algorithm>
#include <stdlib.h>
#include <vector>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/table/TableObj.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/text/FontList.h"
#include "editor/text/TextObj.h"
#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

// The order is that of the menu rows, in which 14616 stands before 14615. OnStyleMenu passes the
// row index as item data, and OnDrawItem uses it as the picture number.
const UINT kEffectItems[8] = {14610, 14611, 14612, 14613, 14614, 14616, 14615, 14617};
const int kEffectImages[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// These two tables run in parallel: the button at an index stands for the value at the same index.
// The value 0 belongs to no button and means that none is ticked.
const UINT kFrameButtons[4] = {IDC_NAVI_FRAME_3, IDC_NAVI_FRAME_1, IDC_NAVI_FRAME_2, IDC_NAVI_FRAME_4};
const int kFrameValues[4] = {3, 1, 2, 4};

// Case is ignored and the user's locale decides the order. A failed comparison counts as "not
// less", so it does not disturb the sort with an error value.
bool FaceLess(const CString& a, const CString& b) {
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_LESS_THAN;
}

// The size a text object shows: its unshrunk size while it shrinks its text
// to its frame.
int ShownSize(CTextObj* pText, const FONT_FORMAT& ff) {
  // Showing the shrunk size would make the number change with the frame. Without a recorded base
  // size the format's own size is used.
  if (pText->IsShrinkMode() && pText->m_nBaseSize > 0) return pText->m_nBaseSize;
  return ff.nPointSize;
}

}  // namespace

// Answers tenths of a point, or 0 for "no usable size": NULL, text without a leading number, zero
// or a negative number. Text after the number is ignored, so "10.5" and "10.5 pt" both give 105.
int ParseNaviFontSize(LPCSTR pszText) {
  if (pszText == NULL) return 0;
  char* pEnd = NULL;
  double d = strtod(pszText, &pEnd);
  if (pEnd == pszText || d <= 0) return 0;
  int n = (int)(d * 10 + 0.5);
  // A tiny positive size must not turn into the 0 that means failure: "0.04" rounds to 0 and is
  // raised to 1.
  return n < 1 ? 1 : n;
}

// The flags start as TRUE, meaning "the same in all sources"; Add can only clear them. nSources 0
// tells that no source was found.
NAVI_FORMAT_SUMMARY::NAVI_FORMAT_SUMMARY()
    : bFace(TRUE), bSize(TRUE), bBold(TRUE), bItalic(TRUE), bStyle2(TRUE), bEffect(TRUE), nSources(0) {}

// The first format is kept as the reference and later ones are compared with it alone, which is
// enough to tell whether all agree. ff therefore holds the first source's values even where a flag
// says that they differ.
void NAVI_FORMAT_SUMMARY::Add(const FONT_FORMAT& f) {
  if (nSources++ == 0) {
    ff = f;
    return;
  }
  if (lstrcmpiA(f.lf.lfFaceName, ff.lf.lfFaceName) != 0) bFace = FALSE;
  if (f.nPointSize != ff.nPointSize) bSize = FALSE;
  if (f.IsBold() != ff.IsBold()) bBold = FALSE;
  if (f.IsItalic() != ff.IsItalic()) bItalic = FALSE;
  // Underline is compared as on or off, so two different non-zero values still count as the same.
  if ((f.nUnderline != 0) != (ff.nUnderline != 0)) bStyle2 = FALSE;
  if (f.nEffect != ff.nEffect) bEffect = FALSE;
}

IMPLEMENT_DYNCREATE(CNaviText, CNaviDlg)

BEGIN_MESSAGE_MAP(CNaviText, CNaviDlg)
ON_CBN_SELCHANGE(IDC_NAVI_FACE, OnFaceSelected)
ON_CBN_CLOSEUP(IDC_NAVI_FACE, OnComboCloseUp)
ON_CBN_SELCHANGE(IDC_NAVI_SIZE, OnSizeSelected)
ON_CBN_EDITCHANGE(IDC_NAVI_SIZE, OnSizeEdited)
ON_CBN_KILLFOCUS(IDC_NAVI_SIZE, OnSizeKillFocus)
ON_CBN_CLOSEUP(IDC_NAVI_SIZE, OnSizeCloseUp)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_NAVI_BOLD, OnBold)
ON_BN_CLICKED(IDC_NAVI_ITALIC, OnItalic)
ON_BN_CLICKED(IDC_NAVI_STYLE2, OnStyle2)
ON_BN_CLICKED(IDC_NAVI_STYLE_MENU, OnStyleMenu)
ON_BN_KILLFOCUS(IDC_NAVI_STYLE_MENU, OnStyleMenuKillFocus)
ON_COMMAND_RANGE(14610, 14617, OnStyleChoice)
ON_COMMAND_RANGE(IDC_NAVI_FRAME_1, IDC_NAVI_FRAME_4, OnFrameButton)
ON_BN_CLICKED(IDC_NAVI_FRAME_FLAG, OnFrameFlag)
ON_BN_CLICKED(ID_NAVI_TEXT_BUTTON, OnTextButton)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_MESSAGE(WM_WX_FORMATCHANGE, OnFormatChange)
ON_MESSAGE(WM_WX_OBJECTCHANGE, OnObjectChange)
END_MESSAGE_MAP()

CNaviText::CNaviText()
    : m_nStyleChoice(14610),
      m_pMenu(NULL),
      m_nBold(0),
      m_nItalic(0),
      m_nStyle2(0),
      m_nFrameFlag(0),
      m_nFrameValue(0),
      m_pFontPanel(NULL),
      m_pTextPanel(NULL),
      m_dwInkPaper(1),
      m_bSizeChosen(FALSE),
      m_nSizeTimer(0) {}

// The style menu may still exist when the page goes away; deleting the CMenu also destroys its
// menu handle.
CNaviText::~CNaviText() { delete m_pMenu; }

BOOL CNaviText::OnInitDialog() {
  m_pFontPanel = GetFontPanel();
  m_pTextPanel = GetTextPanel();
  CWxDoc* pDoc = GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  m_dwInkPaper = pSheet != NULL ? (DWORD)pSheet->m_bInkPaper : 1;
  CNaviDlg::OnInitDialog();
  static const ICON_BUTTON_ENTRY kButtons[] = {
      {IDC_NAVI_BOLD, 0, 0},        {IDC_NAVI_ITALIC, 1, 0},       {IDC_NAVI_STYLE2, 2, 0},
      {IDC_NAVI_STYLE_MENU, 3, 0},  {IDC_NAVI_FRAME_3, 4, 0},      {IDC_NAVI_FRAME_1, 5, 0},
      {IDC_NAVI_FRAME_2, 6, 0},     {IDC_NAVI_FRAME_4, 7, 0},      {IDC_NAVI_FRAME_FLAG, 8, 0},
      {ID_NAVI_TEXT_BUTTON, 10, 0}, {ID_NAVI_TEXT_BUTTON2, 11, 0}, {IDC_NAVI_CHOICE_0, 12, 0},
      {IDC_NAVI_CHOICE_1, 13, 0},   {IDC_NAVI_CHOICE_2, 14, 0},    {IDC_NAVI_LARGER, 17, 0},
      {IDC_NAVI_SMALLER, 18, 0}};
  m_buttons.Create(this, kButtons, (int)(sizeof(kButtons) / sizeof(kButtons[0])), IDB_NAVI_TEXT, 19);
  LoadButtonImageList(IDB_NAVI_TEXT_MENU, 0, m_menuImages);
  // A dialog layout may lack either combo. Its member then keeps a NULL window, which the fill and
  // show methods test before they use it.
  if (GetDlgItem(IDC_NAVI_FACE) != NULL) m_faceCombo.SubclassDlgItem(IDC_NAVI_FACE, this);
  if (GetDlgItem(IDC_NAVI_SIZE) != NULL) m_sizeCombo.SubclassDlgItem(IDC_NAVI_SIZE, this);
  // The combos are filled before the first format is shown, because ShowSummary looks up the face
  // and the size among their entries.
  FillFaceCombo();
  FillSizeCombo();
  ShowFormat(m_pFontPanel);
  ShowFrameValues(m_pTextPanel);
  CPrinterInfo* pPrinter = pSheet != NULL ? pSheet->GetPrinter() : NULL;
  CWnd* pButton = GetDlgItem(ID_NAVI_TEXT_BUTTON);
  // The button disappears when the printer's copies limit is exactly 1; without a printer it
  // stays.
  if (pButton != NULL && pPrinter != NULL && pPrinter->m_model.wCopiesLimit == 1) pButton->ShowWindow(SW_HIDE);
  return TRUE;
}

// Fills the combo in three blocks, each sorted by itself, so that fonts of one kind stand
// together. A combo with the CBS_SORT style would undo that order, as AddString then sorts by
// text.
void CNaviText::FillFaceCombo() {
  if (m_faceCombo.m_hWnd == NULL) return;
  std::vector<CString> groups[3];  // special character sets, others, symbol fonts
  for (int i = 0; i < GetFontListCount(); i++) {
    const FONT_FORMAT* p = GetFontListEntry(i);
    if (p == NULL || p->lf.lfFaceName[0] == 0) continue;
    int g = 1;
    // The first block is used only in multi-byte mode. Otherwise these fonts join the middle one.
    if (g_bMultiByteMode && IsMultiByteCharSetByte(p->lf.lfCharSet))
      g = 0;
    else if (p->lf.lfCharSet == SYMBOL_CHARSET)
      g = 2;
    CString face = p->lf.lfFaceName;
    // The font list can hold a face more than once, for instance for several character sets; a
    // repeat within the same block is dropped.
    if (std::find(groups[g].begin(), groups[g].end(), face) == groups[g].end()) groups[g].push_back(face);
  }
  m_faceCombo.ResetContent();
  for (auto& group : groups) {
    std::sort(group.begin(), group.end(), FaceLess);
    for (const CString& face : group) m_faceCombo.AddString(face);
  }
}

// Splits the comma-separated resource string into entries, trimming blanks and skipping empty
// parts: "8, 9,,10" gives 8, 9 and 10. The loop also ends properly on a closing comma, as the last
// part is then empty and no further comma is found.
void CNaviText::FillSizeCombo() {
  if (m_sizeCombo.m_hWnd == NULL) return;
  m_sizeCombo.ResetContent();
  CString sizes;
  sizes.LoadString(IDS_FONT_SIZES);
  int nStart = 0;
  while (nStart <= sizes.GetLength()) {
    int nEnd = sizes.Find(',', nStart);
    CString part = nEnd < 0 ? sizes.Mid(nStart) : sizes.Mid(nStart, nEnd - nStart);
    part.TrimLeft();
    part.TrimRight();
    if (!part.IsEmpty()) m_sizeCombo.AddString(part);
    if (nEnd < 0) break;
    nStart = nEnd + 1;
  }
}

// Looks for formats in three steps, each tried only if the one before found nothing: the selected
// objects, the object being edited, and the font panel. If all three fail, nSources stays 0 and
// the summary keeps its initial values.
void CNaviText::SummarizeSelection(NAVI_FORMAT_SUMMARY& summary) {
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  if (pView != NULL) {
    for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;) {
      CWxObj* pObj = pView->m_selection.GetNextObj(pos);
      if (pObj->IsKindOf(RUNTIME_CLASS(CTableObj))) {
        // For a table only the selected cell's content counts, and the loop ends there whether or
        // not such a cell exists, so objects after the table are not read.
        CTextObj* pCell = ((CTableObj*)pObj)->GetSelectedCellContent(FALSE);
        if (pCell != NULL) {
          FONT_FORMAT ff;
          pCell->GetFontFormat(ff);
          ff.nPointSize = ShownSize(pCell, ff);
          summary.Add(ff);
        }
        break;
      }
      // Objects without a font, such as pictures, do not affect the summary.
      if (!pObj->IsKindOf(RUNTIME_CLASS(CFontObj))) continue;
      FONT_FORMAT ff;
      ((CFontObj*)pObj)->GetFontFormat(ff);
      if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) ff.nPointSize = ShownSize((CTextObj*)pObj, ff);
      summary.Add(ff);
    }
    if (summary.nSources == 0) {
      CWxObj* pEdit = pView->GetEditObject();
      if (pEdit != NULL && pEdit->IsKindOf(RUNTIME_CLASS(CFontObj))) {
        FONT_FORMAT ff;
        ((CFontObj*)pEdit)->GetFontFormat(ff);
        summary.Add(ff);
      }
    }
  }
  if (summary.nSources == 0 && m_pFontPanel != NULL) {
    FONT_FORMAT ff;
    m_pFontPanel->GetFontFormat(ff);
    summary.Add(ff);
  }
}

// NULL means "work it out from the selection". An object of a class without a branch here leaves
// the page as it is, because there is no format to read from it.
void CNaviText::ShowFormat(CObject* pSource) {
  NAVI_FORMAT_SUMMARY summary;
  if (pSource != NULL) {
    FONT_FORMAT ff;
    if (pSource->IsKindOf(RUNTIME_CLASS(CFontObj))) {
      ((CFontObj*)pSource)->GetFontFormat(ff);
    } else if (pSource->IsKindOf(RUNTIME_CLASS(CFontPanel))) {
      ((CFontPanel*)pSource)->GetFontFormat(ff);
    } else if (pSource->IsKindOf(RUNTIME_CLASS(CFontStatus))) {
      CFontStatus* p = (CFontStatus*)pSource;
      lstrcpynA(ff.lf.lfFaceName, p->m_strFace, LF_FACESIZE);
      ff.nEffect = p->m_nEffect;
      // A size of 0 or less counts as not set, and the format's initial size remains.
      if (p->m_nSize > 0) ff.nPointSize = p->m_nSize;
      ff.nUnderline = p->m_nUnderline;
      ff.nStrikeOut = p->m_nStrikeOut;
      // Bit 1 of m_nStyle is italic and bit 2 is bold, so 3 is both. SendStyleFlags packs the bits
      // the same way, and the two places must agree.
      ff.lf.lfItalic = (p->m_nStyle & 1) ? 1 : 0;
      ff.lf.lfWeight = (p->m_nStyle & 2) ? 700 : 400;
    } else {
      return;
    }
    summary.Add(ff);
  } else {
    SummarizeSelection(summary);
  }
  ShowSummary(summary);
}

// Puts the summary into the controls and into m_formatRequest. It also records the check states
// and the menu choice that later handlers start from.
void CNaviText::ShowSummary(const NAVI_FORMAT_SUMMARY& s) {
  if (m_faceCombo.m_hWnd != NULL) {
    if (s.bFace) {
      int n = m_faceCombo.FindStringExact(-1, s.ff.lf.lfFaceName);
      // A face missing from the list gives -1, which clears the selection instead of leaving the
      // former face on show.
      if (n != m_faceCombo.GetCurSel()) m_faceCombo.SetCurSel(n);
    } else {
      m_faceCombo.SetCurSel(-1);
    }
  }
  if (m_sizeCombo.m_hWnd != NULL) {
    if (!s.bSize) {
      m_sizeCombo.SetCurSel(-1);
      m_sizeCombo.SetWindowText("");
    } else {
      CString text;
      // Sizes are in tenths of a point: 110 is shown as "11" and 105 as "10.5".
      if (s.ff.nPointSize % 10 == 0)
        text.Format("%d", s.ff.nPointSize / 10);
      else
        text.Format("%d.%d", s.ff.nPointSize / 10, s.ff.nPointSize % 10);
      CString shown;
      m_sizeCombo.GetWindowText(shown);
      // The text is written only when it differs, so a notification with the same size does not
      // disturb the edit part. A size that is not in the list, such as 10.5 between whole sizes,
      // is set as plain text.
      if (shown != text) {
        int n = m_sizeCombo.FindStringExact(-1, text);
        if (n >= 0)
          m_sizeCombo.SetCurSel(n);
        else
          m_sizeCombo.SetWindowText(text);
      }
    }
  }
  int nBold = s.BoldState(), nItalic = s.ItalicState(), nStyle2 = s.Style2State();
  if (nBold != m_nBold || nItalic != m_nItalic || nStyle2 != m_nStyle2) {
    m_nBold = nBold;
    m_nItalic = nItalic;
    m_nStyle2 = nStyle2;
  }
  SetCheckState(IDC_NAVI_BOLD, m_nBold);
  SetCheckState(IDC_NAVI_ITALIC, m_nItalic);
  SetCheckState(IDC_NAVI_STYLE2, m_nStyle2);
  // The effect is the command id of its menu entry. When the sources differ, -1 matches none of
  // them and the menu opens without a mark.
  m_nStyleChoice = s.bEffect ? (UINT)s.ff.nEffect : (UINT)-1;
  // The request starts from the first source's values even for mixed properties, so the code sent
  // with it matters: it names the one field that the user changed.
  m_formatRequest.SetFromFormat(s.ff);
}

// State 2 is the mixed state, which a two-state check box cannot show. Such a button is changed to
// the three-state style the first time it is needed and keeps that style afterwards.
void CNaviText::SetCheckState(UINT nId, int nState) {
  HWND h = ::GetDlgItem(m_hWnd, nId);
  if (h == NULL) return;
  if (nState == 2) {
    LONG style = ::GetWindowLongA(h, GWL_STYLE);
    if ((style & 0xF) == BS_AUTOCHECKBOX) ::SetWindowLongA(h, GWL_STYLE, (style & ~0xF) | BS_AUTO3STATE);
  }
  ::SendMessage(h, BM_SETCHECK, (WPARAM)nState, 0);
}

// A three-state button steps from ticked to mixed when clicked, but users expect the click to
// untick it. State 2 is therefore turned into 0, on the button as well as in the answer: ticked,
// clicked, reads as 0.
int CNaviText::ReadMixedCheck(UINT nId) {
  HWND h = ::GetDlgItem(m_hWnd, nId);
  if (h == NULL) return 0;
  int nState = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
  if (nState == 2) {
    nState = 0;
    ::SendMessage(h, BM_SETCHECK, 0, 0);
  }
  return nState;
}

// Reads the same two values, alignment and vertical flag, from a panel, a status record or a text
// object. NULL or an object of another class leaves the buttons unchanged.
void CNaviText::ShowFrameValues(CObject* pSource) {
  if (pSource == NULL) return;
  if (pSource->IsKindOf(RUNTIME_CLASS(CTextPanel))) {
    m_nFrameValue = ((CTextPanel*)pSource)->m_nHAlign;
    m_nFrameFlag = ((CTextPanel*)pSource)->m_bVertical ? 1 : 0;
  } else if (pSource->IsKindOf(RUNTIME_CLASS(CTextStatus))) {
    m_nFrameValue = ((CTextStatus*)pSource)->m_nHAlign;
    m_nFrameFlag = ((CTextStatus*)pSource)->m_bVertical ? 1 : 0;
  } else if (pSource->IsKindOf(RUNTIME_CLASS(CTextObj))) {
    m_nFrameValue = ((CTextObj*)pSource)->m_nHAlign;
    m_nFrameFlag = ((CTextObj*)pSource)->m_bVertical ? 1 : 0;
  } else {
    return;
  }
  if (::GetDlgItem(m_hWnd, IDC_NAVI_FRAME_FLAG) != NULL) CheckDlgButton(IDC_NAVI_FRAME_FLAG, m_nFrameFlag);
  MarkFrameButtons(TRUE);
}

// Makes the four buttons act as one group in which at most one is ticked: value 3 ticks
// IDC_NAVI_FRAME_3, value 0 ticks none. With bOn FALSE they all get the mixed state.
void CNaviText::MarkFrameButtons(BOOL bOn) {
  for (int i = 0; i < 4; i++) {
    HWND h = ::GetDlgItem(m_hWnd, kFrameButtons[i]);
    if (h == NULL) continue;
    int nState = bOn ? (m_nFrameValue == kFrameValues[i] ? 1 : 0) : 2;
    ::SendMessage(h, BM_SETCHECK, (WPARAM)nState, 0);
  }
}

void CNaviText::OnFaceSelected() {
  int n = m_faceCombo.GetCurSel();
  if (n < 0) return;
  m_faceCombo.GetLBText(n, m_formatRequest.m_strFace);
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_FACE, (LPARAM)&m_formatRequest, TRUE);
}

// The size is read from the chosen entry, as the edit part still holds the old text while the
// selection change is being reported. Without a selection 110 is used, which is 11 points.
void CNaviText::OnSizeSelected() {
  int n = m_sizeCombo.GetCurSel();
  int nSize = 110;
  if (n >= 0) {
    CString text;
    m_sizeCombo.GetLBText(n, text);
    nSize = ParseNaviFontSize(text);
    if (nSize < 1) nSize = 1;
  }
  m_formatRequest.m_nSize = nSize;
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_SIZE, (LPARAM)&m_formatRequest, FALSE);
}

// Each keystroke starts the 1500 ms anew, so a half-typed size such as the "1" of "12" is not
// applied while the user keeps typing.
void CNaviText::OnSizeEdited() {
  if (m_nSizeTimer != 0) KillTimer(m_nSizeTimer);
  m_nSizeTimer = SetTimer(NAVI_TIMER_SIZE, 1500, NULL) != 0 ? NAVI_TIMER_SIZE : 0;
}

void CNaviText::OnSizeKillFocus() {
  // Only a size still waiting is carried on when the focus leaves. It gets a fresh 1500 ms under
  // the second timer id; if nothing was typed, no timer starts.
  if (m_nSizeTimer != NAVI_TIMER_SIZE) return;
  KillTimer(NAVI_TIMER_SIZE);
  m_nSizeTimer = SetTimer(NAVI_TIMER_SIZE_LEFT, 1500, NULL) != 0 ? NAVI_TIMER_SIZE_LEFT : 0;
}

void CNaviText::OnSizeCloseUp() {
  // The list was closed without a choice, so the text in the edit part is treated as typed and
  // applied after the delay.
  if (m_sizeCombo.GetCurSel() < 0) {
    OnSizeEdited();
  } else {
    m_bSizeChosen = TRUE;
    ReturnFocusToView();
  }
}

void CNaviText::ApplySizeText() {
  CString text;
  m_sizeCombo.GetWindowText(text);
  int nSize = ParseNaviFontSize(text);
  // Text that holds no usable size is replaced by 11 points, in the combo as well as in the
  // request, so that both agree.
  if (nSize == 0) {
    m_sizeCombo.SetWindowText("11");
    nSize = 110;
  }
  m_formatRequest.m_nSize = nSize;
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_SIZE, (LPARAM)&m_formatRequest, FALSE);
  ReturnFocusToView();
}

void CNaviText::OnTimer(UINT_PTR nId) {
  if (nId != NAVI_TIMER_SIZE && nId != NAVI_TIMER_SIZE_LEFT) return;
  KillTimer(nId);
  // The timer is stopped and forgotten before the size is applied. ApplySizeText moves the focus
  // to the view, and OnSizeKillFocus would otherwise take the size as still waiting and start
  // another timer.
  m_nSizeTimer = 0;
  ApplySizeText();
}

// Bold and italic travel in one value, so both buttons are read whichever was clicked. A mixed
// state on the other button is read as off and sent that way.
void CNaviText::SendStyleFlags() {
  m_nBold = ReadMixedCheck(IDC_NAVI_BOLD);
  m_nItalic = ReadMixedCheck(IDC_NAVI_ITALIC);
  m_formatRequest.m_nStyle = (m_nBold ? 2 : 0) | (m_nItalic ? 1 : 0);
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_STYLE, (LPARAM)&m_formatRequest, TRUE);
}

void CNaviText::OnBold() { SendStyleFlags(); }

void CNaviText::OnItalic() { SendStyleFlags(); }

void CNaviText::OnStyle2() {
  m_nStyle2 = ReadMixedCheck(IDC_NAVI_STYLE2);
  m_formatRequest.m_nUnderline = m_nStyle2;
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_STYLE2, (LPARAM)&m_formatRequest, FALSE);
}

void CNaviText::OnStyleMenu() {
  // The menu object outlives the tracking call. If it is still there, this click only removes it
  // and opens nothing, so the button works as a toggle.
  if (m_pMenu != NULL) {
    delete m_pMenu;
    m_pMenu = NULL;
    return;
  }
  m_pMenu = new CMenu;
  m_pMenu->CreatePopupMenu();
  for (int i = 0; i < 8; i++) {
    // For an owner-drawn entry the last argument of AppendMenu is not text but a value handed back
    // as itemData when the entry is drawn.
    UINT nFlags = MF_OWNERDRAW | (kEffectItems[i] == m_nStyleChoice ? MF_CHECKED : 0);
    ::AppendMenuA(m_pMenu->m_hMenu, nFlags, kEffectItems[i], (LPCSTR)(UINT_PTR)i);
  }
  // The mark is set only for a known effect; with -1, for differing sources, no entry is marked.
  if (m_nStyleChoice >= 14610 && m_nStyleChoice <= 14617)
    ::CheckMenuRadioItem(m_pMenu->m_hMenu, 14610, 14617, m_nStyleChoice, MF_BYCOMMAND);
  TrackMenuBelow(IDC_NAVI_STYLE_MENU, m_pMenu->m_hMenu);
  CheckDlgButton(IDC_NAVI_STYLE_MENU, BST_UNCHECKED);
}

void CNaviText::OnStyleMenuKillFocus() { ReleaseButtonMenu(m_pMenu, IDC_NAVI_STYLE_MENU); }

void CNaviText::OnStyleChoice(UINT nId) {
  m_nStyleChoice = nId;
  m_formatRequest.m_nEffect = (int)nId;
  SendToView(WM_WX_FORMATCHANGE, TEXTCODE_EFFECT, (LPARAM)&m_formatRequest, TRUE);
}

void CNaviText::OnFrameButton(UINT nId) {
  int nValue = 0;
  for (int i = 0; i < 4; i++)
    if (kFrameButtons[i] == nId) nValue = kFrameValues[i];
  // The button has already switched itself when this runs. Clicking the one that was ticked leaves
  // it unticked, which gives the value 0; clicking another gives its own value, and
  // MarkFrameButtons clears the rest.
  BOOL bTicked = IsDlgButtonChecked(nId) == BST_CHECKED;
  m_nFrameValue = bTicked ? nValue : 0;
  MarkFrameButtons(TRUE);
  m_frameRequest.m_nHAlign = m_nFrameValue;
  SendToView(WM_WX_OBJECTCHANGE, FRAMECODE_VALUE, (LPARAM)&m_frameRequest, TRUE);
}

void CNaviText::OnFrameFlag() {
  m_nFrameFlag = ReadMixedCheck(IDC_NAVI_FRAME_FLAG);
  m_frameRequest.m_bVertical = m_nFrameFlag;
  SendToView(WM_WX_OBJECTCHANGE, FRAMECODE_FLAG, (LPARAM)&m_frameRequest, FALSE);
}

void CNaviText::OnTextButton() {
  CView* pView = GetView();
  ReturnFocusToView();
  if (pView != NULL) pView->PostMessage(WM_COMMAND, ID_NAVI_TEXT_BUTTON, 0);
}

// Entries are at least 18 high, and two squares of that height are added to the width for the mark
// and the picture: a text height of 13 gives 17, raised to 18, and 36 extra width. OnDrawItem
// divides the entry in the same way.
void CNaviText::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT p) {
  if (p->CtlType != ODT_MENU) {
    CNaviDlg::OnMeasureItem(nIDCtl, p);
    return;
  }
  CString s;
  s.LoadString(p->itemID);
  int nLF = s.Find('\n');
  // The menu shows the part of the resource string after the line break, or the whole string if
  // there is none.
  CString text = nLF >= 0 ? s.Mid(nLF + 1) : s;
  CClientDC dc(this);
  CSize size = dc.GetTextExtent(text);
  int cy = size.cy + 4 < 18 ? 18 : size.cy + 4;
  p->itemWidth = size.cx + 2 * cy;
  p->itemHeight = cy;
}

void CNaviText::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT p) {
  if (p->CtlType != ODT_MENU) {
    CNaviDlg::OnDrawItem(nIDCtl, p);
    return;
  }
  CDC* pDC = CDC::FromHandle(p->hDC);
  CRect rc(p->rcItem);
  const int h = rc.Height();
  BOOL bSelected = (p->itemState & ODS_SELECTED) != 0;
  pDC->FillSolidRect(&rc, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
  pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  pDC->SetBkMode(TRANSPARENT);
  CString s;
  s.LoadString(p->itemID);
  int nLF = s.Find('\n');
  CString text = nLF >= 0 ? s.Mid(nLF + 1) : s;
  // The entry has three columns for its height h: the mark from 0 to h, the picture from h to 2h,
  // and the text from 2h on.
  CRect rcText(rc.left + 2 * h, rc.top, rc.right, rc.bottom);
  pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  int nImage = (int)p->itemData;
  if (m_menuImages.m_hImageList != NULL && nImage >= 0)
    m_menuImages.Draw(pDC, nImage, CPoint(rc.left + h, rc.top + (h - 16) / 2), ILD_TRANSPARENT);
  // Windows draws no mark for owner-drawn entries, so the dot is painted here. At a height of 18
  // it is inset by 6 on each side, which leaves a circle of 6.
  if (p->itemID == m_nStyleChoice) {
    CRect rcMark(rc.left, rc.top, rc.left + h, rc.bottom);
    rcMark.DeflateRect(h / 3, h / 3);
    CBrush brush(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->Ellipse(&rcMark);
    // The old brush has to be back in the device context before the local brush is destroyed.
    pDC->SelectObject(pOld);
  }
}

// Compares addresses only and does not read through the pointer, so an unknown value does no harm
// here. The NULL answer makes ShowFormat use the selection.
CObject* CNaviText::KnownFormatSource(LPARAM lParam) {
  CObject* p = (CObject*)lParam;
  if (p == NULL) return NULL;
  if (p == m_pFontPanel || p == &m_formatRequest) return p;
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
  if (pView == NULL) return NULL;
  if (p == pView->GetEditObject()) return p;
  for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL;)
    if (pView->m_selection.GetNextObj(pos) == p) return p;
  return NULL;
}

LRESULT CNaviText::OnFormatChange(WPARAM wParam, LPARAM lParam) {
  // Only -1 is a notification that the format has changed; the other codes are requests meant for
  // the view.
  if ((int)wParam != -1) return 0;
  // The notice may come from anywhere, so its record is read only when it
  // is one this program hands out: the format a text object published, the
  // font panel, the page's own request, or an object of the view's
  // selection or editing. Anything else counts as none: the selection.
  if (lParam != 0 && (const FONT_FORMAT*)lParam == CTextObj::GetPublishedFormat()) {
    // The published record is a plain FONT_FORMAT, which ShowFormat has no branch for, as it tells
    // its sources apart by runtime class. It is therefore added to a summary directly.
    NAVI_FORMAT_SUMMARY summary;
    summary.Add(*CTextObj::GetPublishedFormat());
    ShowSummary(summary);
    return 0;
  }
  ShowFormat(KnownFormatSource(lParam));
  return 0;
}

// A non-zero lParam must be the address of a living CObject, because ShowFrameValues asks for its
// runtime class. With 0 the text object being edited is used, else the first text object in the
// selection; if there is neither, the buttons stay as they are.
LRESULT CNaviText::OnObjectChange(WPARAM wParam, LPARAM lParam) {
  if ((int)wParam != -1) return 0;
  CObject* pSource = (CObject*)lParam;
  if (pSource == NULL) {
    CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetView());
    CWxObj* pEdit = pView != NULL ? pView->GetEditObject() : NULL;
    if (pEdit != NULL && pEdit->IsKindOf(RUNTIME_CLASS(CTextObj))) {
      pSource = pEdit;
    } else if (pView != NULL) {
      for (POSITION pos = pView->m_selection.GetHeadPosition(); pos != NULL && pSource == NULL;) {
        CWxObj* pObj = pView->m_selection.GetNextObj(pos);
        if (pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) pSource = pObj;
      }
    }
  }
  if (pSource != NULL) ShowFrameValues(pSource);
  return 0;
}
