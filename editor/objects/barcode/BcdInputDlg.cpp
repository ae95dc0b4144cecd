// The data input page of the barcode property sheet: the numbering markers,
// the data edit's typing rule and marker handling, the keypad of special
// characters and the validation of the data when the sheet closes with OK.
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "editor/objects/barcode/BcdObj.h"
#include "editor/objects/barcode/BcdPanel.h"
#include "editor/objects/barcode/BcdQrMakerDlg.h"
#include "editor/objects/barcode/BcdSheet.h"
#include "platform/framework/include/framework.h"

namespace {

// Number of consecutive control ids, from IDC_BCD_KEY_FIRST on, whose clicks are routed to OnKey.
const int kKeypadButtons = 37;

// The byte at i leads a double-byte character of the process's code page.
bool InLead(const CString& s, int i) { return i + 1 < s.GetLength() && ::IsDBCSLeadByte((BYTE)s[i]); }

// Which byte positions start a character.
std::vector<bool> CharStarts(const CString& s) {
  // One entry more than there are bytes, because a caret may stand behind the last character. A
  // double-byte character followed by 'A' gives true, false, true, true.
  std::vector<bool> starts((size_t)s.GetLength() + 1, false);
  for (int i = 0; i < s.GetLength(); i += InLead(s, i) ? 2 : 1) starts[(size_t)i] = true;
  starts[(size_t)s.GetLength()] = true;
  return starts;
}

// Removes every separator from the bytes after nStart, double-byte
// characters skipped whole; answers the characters left after nStart.
int RemoveSeparators(std::vector<BYTE>& bytes, size_t nStart, const BCD_JOINT_FIELDS& f) {
  struct Sep {
    int nBit;
    CString str;
  };
  std::vector<Sep> seps;
  // The custom string is tried first. With ",;" as custom string and the comma selected too,
  // trying the comma first would leave the ";" behind.
  if (f.m_nSeparateKind & BCD_SEPARATE_CUSTOM) seps.push_back({BCD_SEPARATE_CUSTOM, f.m_strSeparateChar});
  seps.push_back({BCD_SEPARATE_COMMA, ","});
  seps.push_back({BCD_SEPARATE_PERIOD, "."});
  seps.push_back({BCD_SEPARATE_SPACE, " "});
  seps.push_back({BCD_SEPARATE_HYPHEN, "-"});
  seps.push_back({BCD_SEPARATE_CRLF, "\r\n"});
  // The first nStart bytes are copied unexamined, so separators inside a prefix survive.
  std::vector<BYTE> out(bytes.begin(), bytes.begin() + (ptrdiff_t)nStart);
  int nChars = 0;
  for (size_t i = nStart; i < bytes.size();) {
    // A double-byte character is copied whole, so a second byte that equals a separator is not
    // taken for one.
    if (::IsDBCSLeadByte(bytes[i]) && i + 1 < bytes.size()) {
      out.push_back(bytes[i]);
      out.push_back(bytes[i + 1]);
      i += 2;
      nChars++;
      continue;
    }
    bool bSep = false;
    for (const auto& s : seps) {
      const size_t n = (size_t)s.str.GetLength();
      // Skips kinds not selected, an empty custom string, which would match without advancing i,
      // and strings reaching past the end. CR LF matches only as a pair.
      if (!(f.m_nSeparateKind & s.nBit) || n == 0 || i + n > bytes.size()) continue;
      if (memcmp(&bytes[i], (LPCSTR)s.str, n) == 0) {
        i += n;
        bSep = true;
        break;
      }
    }
    if (bSep) continue;
    out.push_back(bytes[i++]);
    nChars++;
  }
  bytes.swap(out);
  return nChars;
}

// A symbol whose module rows would not fit the object's result buffer.
bool MatrixTooLarge(int nWidth, int nHeight) {
  // Modules are packed eight to a byte and rounded up: a width of 177 needs (177 + 7) / 8 = 23
  // bytes. A width of 0 is not counted as too large; callers test for it themselves.
  return nWidth > 0 && ((nWidth + 7) / 8 > BCD_MATRIX_ROW_BYTES || nHeight > BCD_MATRIX_ROWS);
}
bool Pdf417TooLarge(int nWidth, int nHeight) {
  return nWidth > 0 && ((nWidth + 7) / 8 > BCD_PDF417_ROW_BYTES || nHeight > BCD_PDF417_MAX_ROWS);
}

}  // namespace

// Opening and closing marker have the same length in every pair, one or two bytes, and the callers
// rely on it by measuring strOpen alone. The bytes D5 and D6 are lead bytes in code pages such as
// 936 and 949, where they could merge with the byte after them.
BCD_MARKERS GetBcdMarkers(int nProtocol, BOOL bDbcsOther) {
  BCD_MARKERS m;
  if (bDbcsOther) {
    m.strOpen = ">";
    m.strClose = "<";
  } else if (IsBcdBracketProtocol(nProtocol)) {
    m.strOpen = "[>";
    m.strClose = "<]";
  } else {
    m.strOpen = "\xD5";
    m.strClose = "\xD6";
  }
  return m;
}

// Returns 0 or the string id of the error. "A123B" passes, "A" or "123" lacks the letters, and
// "A1B2C" has one inside. Only capital letters count.
int CheckCodabarStartStop(const CString& strText, BOOL bDbcsOther) {
  const char chOpen = bDbcsOther ? '>' : '\xD5';
  const char chClose = bDbcsOther ? '<' : '\xD6';
  int nFirst = 0, nLast = strText.GetLength() - 1;
  // One marker at each end is stepped over, so a range that covers the whole text, letters
  // included, does not hide them.
  if (nFirst <= nLast && strText[nFirst] == chOpen) nFirst++;
  if (nLast >= nFirst && strText[nLast] == chClose) nLast--;
  const auto isLetter = [](char c) { return c == 'A' || c == 'B' || c == 'C' || c == 'D'; };
  // nFirst >= nLast also rejects a single letter, which cannot be both start and stop.
  if (nFirst >= nLast || !isLetter(strText[nFirst]) || !isLetter(strText[nLast])) return IDS_BCD_STARTSTOP_MISSING;
  for (int i = nFirst + 1; i < nLast; i++)
    if (isLetter(strText[i])) return IDS_BCD_STARTSTOP_INSIDE;
  return 0;
}

// ---- Keypad ----

BEGIN_MESSAGE_MAP(CBcdKeypadDlg, CDialogHelp)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BCD_KEY_FIRST, IDC_BCD_KEY_FIRST + kKeypadButtons - 1, OnKey)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CString CBcdKeypadDlg::EscapeText(int nCode) {
  if (nCode == 127) return "\\W";
  const int i = nCode - 176;
  if (i >= 0 && i <= 9) return CString('\\') + CString((char)('0' + i));
  if (i >= 10 && i <= 31) return CString('\\') + CString((char)('A' + i - 10));
  if (i >= 33 && i <= 36) return CString('\\') + CString((char)('a' + i - 33));
  return CString();
}

CString CBcdKeypadDlg::InsertionText(int nCode, int nBase, BOOL bEscape) {
  if (nCode < 0) return CString();
  // A zero byte would end the edit's text, so it is spelled out in five visible characters.
  if (nBase == 0 && nCode == 0) return "[NUL]";
  if (bEscape && nBase == 176) return EscapeText(nCode);
  return CString((char)nCode);
}

// Maps a control id to its character code, or -1 for no key. The ids from IDC_BCD_KEY_FIRST up to
// IDC_BCD_KEY_DEL must stay consecutive, because the code is the base plus the distance. With base
// 176 the four FNC keys give 209 to 212; with another base they give none.
int CBcdKeypadDlg::ButtonCode(UINT nID, int nBase) {
  if (nID >= IDC_BCD_KEY_FIRST && nID < IDC_BCD_KEY_DEL) return nBase + (int)(nID - IDC_BCD_KEY_FIRST);
  if (nID == IDC_BCD_KEY_DEL) return 127;
  if (nID >= IDC_BCD_KEY_FNC1 && nID < IDC_BCD_KEY_FNC1 + 4 && nBase == 176)
    return nBase + 33 + (int)(nID - IDC_BCD_KEY_FNC1);
  return -1;
}

CString CBcdKeypadDlg::GetButtonCaption(UINT nID) const {
  CString s;
  if (m_hWnd != NULL) GetDlgItemText(nID, s);
  return s;
}

BOOL CBcdKeypadDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  for (int k = 0; k < 4; k++)
    if (CWnd* p = GetDlgItem(IDC_BCD_KEY_FNC1 + k)) p->ShowWindow(m_nBase == 176 ? SW_SHOW : SW_HIDE);
  return TRUE;
}

void CBcdKeypadDlg::OnKey(UINT nID) {
  if (m_pInput == NULL || m_pInput->m_edit.m_hWnd == NULL) return;
  const int nCode = ButtonCode(nID, m_nBase);
  if (nCode < 0) return;
  const int nProtocol = m_pInput->GetProtocol();
  CString strText;
  m_pInput->m_edit.GetWindowText(strText);
  // Only linear protocols are checked here. Markers are taken out first, because they do not count
  // as data.
  if (!IsBcd2DProtocol(nProtocol)) {
    int nLimit = m_pInput->GetMaxLength();
    if (m_bEscape) nLimit *= 2;
    if (m_pInput->RemoveMarkers(strText).GetLength() >= nLimit) return;
  }
  m_pInput->m_edit.ReplaceSel(InsertionText(nCode, m_nBase, m_bEscape), TRUE);
  // The caret has moved past the inserted text, so the current-character display and the numbering
  // check are brought up to date.
  m_pInput->m_edit.FixSelection(0);
}

// The keypad is modeless and reused, so it is hidden instead of ended, and the page's keypad
// button is released to match.
void CBcdKeypadDlg::OnOK() {
  ShowWindow(SW_HIDE);
  if (m_pInput != NULL) {
    m_pInput->CheckDlgButton(IDC_BCD_IN_KEYPAD, BST_UNCHECKED);
    m_pInput->m_edit.SetFocus();
  }
}

void CBcdKeypadDlg::OnCancel() { OnOK(); }

void CBcdKeypadDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialogHelp::OnActivate(nState, pWndOther, bMinimized);
  // Acts only when the keypad loses activation while already hidden; changing to another window
  // with the keypad still open leaves the button pressed.
  if (nState != WA_INACTIVE || IsWindowVisible() || m_pInput == NULL || m_pInput->m_hWnd == NULL) return;
  m_pInput->CheckDlgButton(IDC_BCD_IN_KEYPAD, BST_UNCHECKED);
  if (m_pInput->m_edit.m_hWnd != NULL) m_pInput->m_edit.SetFocus();
}

// ---- Data edit ----

BEGIN_MESSAGE_MAP(CBcdDataEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CBcdDataEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BCD_MARKERS& m = m_pInput->m_markers;
  // One-byte markers are erased by the edit's ordinary handling. A two-byte one would be left half
  // deleted, so it is selected whole; for Delete the default handler below then erases the
  // selection.
  if (m.strOpen.GetLength() == 2 && (nChar == VK_BACK || nChar == VK_DELETE)) {
    int s = 0, e = 0;
    GetSel(s, e);
    if (s == e) {
      CString strText;
      GetWindowText(strText);
      // A marker next to the caret is selected first so that it goes whole.
      if (nChar == VK_BACK &&
          (m_pInput->IsMarkerAt(strText, s - 2, TRUE) || m_pInput->IsMarkerAt(strText, s - 2, FALSE)))
        SetSel(s - 2, s);
      else if (nChar == VK_DELETE &&
               (m_pInput->IsMarkerAt(strText, s, TRUE) || m_pInput->IsMarkerAt(strText, s, FALSE)))
        SetSel(s, s + 2);
      if (nChar == VK_BACK) {
        int s2 = 0, e2 = 0;
        GetSel(s2, e2);
        if (s2 != e2) {
          ReplaceSel("", TRUE);
          return;
        }
      }
    }
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
  // Runs after the default handler, because FixSelection reads the caret position that the key
  // produced. The key tells it in which direction to leave a marker.
  if (nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN || nChar == VK_HOME ||
      nChar == VK_END)
    FixSelection(nChar);
}

void CBcdDataEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  CEdit::OnLButtonUp(nFlags, point);
  FixSelection(0);
}

// Keeps caret and selection ends out of the middle of two-byte markers, then refreshes what
// depends on them: the current character, the numbering check box and the sheet's OK button. A key
// of 0 means that the position did not come from a cursor key.
void CBcdDataEdit::FixSelection(UINT nKey) {
  if (m_hWnd == NULL || m_pInput == NULL) return;
  const BCD_MARKERS& m = m_pInput->m_markers;
  CString strText;
  GetWindowText(strText);
  int s = 0, e = 0;
  GetSel(s, e);
  const int M = m.strOpen.GetLength();
  // Worked out once for the whole text, since the loops below ask about many positions.
  const std::vector<bool> starts = CharStarts(strText);
  const auto markerAt = [&](int p, BOOL bOpen) {
    return p >= 0 && p <= strText.GetLength() && m_pInput->MarkerAtStart(strText, p, bOpen, &starts);
  };
  if (M == 2) {
    const auto inside = [&](int p) { return markerAt(p - 1, TRUE) || markerAt(p - 1, FALSE); };
    const bool bForward = nKey == VK_RIGHT || nKey == VK_DOWN;
    if (s == e) {
      // With "[>12<]" and the caret at 1, Right or Down moves it on to 2; anything else moves it
      // back to 0, so the cursor keys can pass a marker in both directions.
      if (inside(s)) s = e = bForward ? s + 1 : s - 1;
    } else {
      // A selection grows outwards until it holds the whole marker: from 1 to 3 in "[>12<]"
      // becomes 0 to 3.
      if (inside(s)) s--;
      if (inside(e)) e++;
    }
    if (bForward || s == e)
      SetSel(s, e);
    else
      SetSel(e, s);  // caret at the start
  }
  ShowCurrentChar(strText, std::max(s, e), starts);
  // The numbering check.
  CWnd* pCheck = m_pInput->GetDlgItem(IDC_BCD_IN_NUMBERING);
  if (pCheck != NULL) {
    BOOL bSet = FALSE, bEnable = FALSE;
    if (s != e) {
      BOOL bOpen = FALSE, bClose = FALSE;
      // A selection counts as numbered whether it includes the markers or lies just between them,
      // so the opening marker may begin anywhere from s - M to s, and the closing one likewise
      // around e.
      for (int p = s - M; p <= s; p++)
        if (markerAt(p, TRUE)) bOpen = TRUE;
      for (int p = e - M; p <= e; p++)
        if (markerAt(p, FALSE)) bClose = TRUE;
      bSet = bOpen && bClose;
      // A range can always be switched off, but a new one only while there are fewer than
      // BCD_MAX_RANGES.
      bEnable = bSet || m_pInput->m_nRanges < BCD_MAX_RANGES;
      // Starting inside a range, a marker inside, or ending inside a range.
      BOOL bBad = FALSE;
      // Searches backwards for the nearest marker, leaving out an opening one that touches the
      // selection. An opening marker found first means that the selection starts inside a range.
      // In ">12<34" with one-byte markers, selecting "12" ticks the box, while selecting only "2"
      // disables it.
      for (int p = s - M; p >= 0; p--) {
        if (p == s - M && markerAt(p, TRUE)) continue;
        if (markerAt(p, TRUE)) {
          bBad = p != s - M;
          break;
        }
        if (markerAt(p, FALSE)) break;
      }
      // Markers at the selection's own edges are left out; any other marker within it would make
      // ranges nest or overlap.
      for (int p = s + 1; !bBad && p < e - M; p++)
        if (markerAt(p, TRUE) || markerAt(p, FALSE)) bBad = TRUE;
      // Mirrors the backward search: a closing marker met before an opening one means that the
      // selection ends inside a range.
      for (int p = e; !bBad && p < strText.GetLength(); p++) {
        if (p == e && markerAt(p, FALSE)) continue;
        if (markerAt(p, FALSE)) {
          bBad = TRUE;
          break;
        }
        if (markerAt(p, TRUE)) break;
      }
      if (bBad) bSet = bEnable = FALSE;
    }
    m_pInput->CheckDlgButton(IDC_BCD_IN_NUMBERING, bSet ? BST_CHECKED : BST_UNCHECKED);
    pCheck->EnableWindow(bEnable);
  }
  if (m_pInput->m_pSheet != NULL) m_pInput->m_pSheet->UpdateOkButton(TRUE);
}

// Finds the keypad button for the character just before the caret; 0 means that no button fits. It
// searches the ids through ButtonCode, so captions and inserted codes cannot disagree.
UINT CBcdDataEdit::CurrentCharButton(const CString& strText, int nCaret, const std::vector<bool>& starts) const {
  const int nProtocol = m_pInput->GetProtocol();
  const CBcdKeypadDlg& keypad = m_pInput->m_keypad;
  if (!(nProtocol == 7 || nProtocol == 8 || IsBcd2DProtocol(nProtocol)) || nCaret <= 0 || nCaret > strText.GetLength())
    return 0;
  if (keypad.m_bEscape) {
    // The escape ending at the caret: a backslash after an even number of
    // backslashes, then one of the escape characters.
    if (nCaret < 2 || strText[nCaret - 2] != '\\') return 0;
    int nSlashes = 0;
    // An odd number of earlier backslashes means that the one before the caret is itself escaped.
    // In two backslashes followed by "A", the "A" is an ordinary letter.
    for (int i = nCaret - 3; i >= 0 && strText[i] == '\\'; i--) nSlashes++;
    if (nSlashes % 2 != 0) return 0;
    const char c = strText[nCaret - 1];
    int nCode = -1;
    if (c == 'W')
      nCode = 127;
    else if (c >= '0' && c <= '9')
      nCode = 176 + (c - '0');
    else if (c >= 'A' && c <= 'V')
      nCode = 176 + 10 + (c - 'A');
    else if (c >= 'a' && c <= 'd')
      nCode = 176 + 33 + (c - 'a');
    for (UINT nID = IDC_BCD_KEY_FIRST; nCode >= 0 && nID <= IDC_BCD_KEY_FNC1 + 3; nID++)
      if (CBcdKeypadDlg::ButtonCode(nID, 176) == nCode) return nID;
    return 0;
  }
  // The five characters of "[NUL]" stand for one key, so they are tested before the closing
  // bracket could be looked up as a character of its own.
  if (keypad.m_nBase == 0 && nCaret >= 5 && strText.Mid(nCaret - 5, 5) == "[NUL]") return IDC_BCD_KEY_FIRST;
  if (!starts[(size_t)(nCaret - 1)]) return 0;  // the second byte of a double-byte character
  // Goes through BYTE, because codes above 127 are negative as a signed char and would match no
  // button.
  const int nCode = (BYTE)strText[nCaret - 1];
  for (UINT nID = IDC_BCD_KEY_FIRST; nID <= IDC_BCD_KEY_FNC1 + 3; nID++)
    if (CBcdKeypadDlg::ButtonCode(nID, keypad.m_nBase) == nCode && !(keypad.m_nBase == 0 && nCode == 0)) return nID;
  return 0;
}

void CBcdDataEdit::ShowCurrentChar(const CString& strText, int nCaret, const std::vector<bool>& starts) {
  const UINT nID = CurrentCharButton(strText, nCaret, starts);
  CString s;
  s.Format(IDS_BCD_CHAR_TEXT, nID != 0 ? (LPCTSTR)m_pInput->m_keypad.GetButtonCaption(nID) : "");
  m_pInput->SetDlgItemText(IDC_BCD_IN_CHAR, s);
}

// Reacts to each change of the text: lets the engine filter it, drops markers without a partner,
// writes the result back if it differs, and resets the length limit.
void CBcdDataEdit::OnUpdate() {
  // Writing the text back raises the same notification again; the flag stops that recursion.
  if (m_hWnd == NULL || m_pInput == NULL || m_bSettingText) return;
  if (m_pInput->m_pSheet != NULL && m_pInput->m_pSheet->m_bBound) return;
  CString strText;
  GetWindowText(strText);
  const int nProtocol = m_pInput->GetProtocol();
  const int nCheckProtocol = nProtocol == BCD_PROTOCOL_MICROQR ? BCD_PROTOCOL_QR : nProtocol;
  CString strChecked = strText;
  CBcdObj* pObj = m_pInput->m_pSheet != NULL ? m_pInput->m_pSheet->m_pObj : NULL;
  CBcdPanel* pPanel = GetBcdPanel();
  // The engine filters linear data only; 2D and customer data go straight on to the marker repair.
  if (pObj != NULL && pPanel != NULL && pPanel->m_engineLoaded && !IsBcd2DProtocol(nCheckProtocol) &&
      nCheckProtocol != BCD_PROTOCOL_CUSTOMER) {
    const BOOL bDisplay = (nProtocol == 7 || nProtocol == 8) && m_pInput->m_bDbcsOther;
    CString strIn = strText, strOut;
    if (bDisplay) FromDisplayForm(strText, strIn);
    // The engine writes back what it takes of the text, markers included,
    // whether or not the data is complete yet.
    pObj->CheckData(nCheckProtocol, strIn, strOut, TRUE, m_pInput->m_nStartStop);
    if (bDisplay)
      ToDisplayForm(strOut, strChecked);
    else
      strChecked = strOut;
  }
  int s = 0, e = 0;
  GetSel(s, e);
  int nRanges = 0, nRemoved = 0;
  const CString strRepaired = m_pInput->RepairMarkers(strChecked, &nRanges, e, &nRemoved);
  m_pInput->m_nRanges = nRanges;
  // The text is written back only when it changed, since replacing it moves the caret, which then
  // has to be restored.
  if (strRepaired != strText) {
    m_bSettingText = TRUE;
    SetWindowText(strRepaired);
    m_bSettingText = FALSE;
    // Opening markers dropped before the caret shift the text left, so the caret moves back by
    // their bytes and is then held within the new text.
    const int nCaret = strRepaired.IsEmpty() ? 0 : std::max(0, std::min(e - nRemoved, strRepaired.GetLength()));
    SetSel(nCaret, nCaret);
  }
  // Markers occupy room in the edit but not in the data. With 10 data characters, two ranges and
  // two-byte markers, the limit is 10 + 2 * 2 * 2 = 18.
  SetLimitText((UINT)(m_pInput->GetMaxLength() + nRanges * m_pInput->m_markers.strOpen.GetLength() * 2));
  FixSelection(0);
}

// Puts markers around the selection or removes the pair around it. FixSelection enables the check
// box only where this cannot nest ranges or exceed BCD_MAX_RANGES; this method does not test for
// that when adding.
void CBcdDataEdit::ToggleNumbering(BOOL bOn) {
  const BCD_MARKERS& m = m_pInput->m_markers;
  const int M = m.strOpen.GetLength();
  CString strText;
  GetWindowText(strText);
  int s = 0, e = 0;
  GetSel(s, e);
  if (s > e) std::swap(s, e);
  if (bOn) {
    strText = strText.Left(s) + m.strOpen + strText.Mid(s, e - s) + m.strClose + strText.Mid(e);
    m_pInput->m_nRanges++;
    // The selection then covers both markers. Selecting "23" in "12345" with one-byte markers
    // gives "1>23<45" and a selection from 1 to 5.
    e += 2 * M;
  } else {
    int nOpen = -1, nClose = -1;
    for (int p = std::max(0, s - M); p <= s && nOpen < 0; p++)
      if (m_pInput->IsMarkerAt(strText, p, TRUE)) nOpen = p;
    for (int p = std::max(0, e - M); p <= e && nClose < 0; p++)
      if (m_pInput->IsMarkerAt(strText, p, FALSE)) nClose = p;
    // Without an opening marker and a closing one after it, neither the text nor the range count
    // is changed.
    if (nOpen < 0 || nClose < 0 || nClose < nOpen + M) return;
    strText = strText.Left(nOpen) + strText.Mid(nOpen + M, nClose - nOpen - M) + strText.Mid(nClose + M);
    m_pInput->m_nRanges--;
    s = nOpen;
    // The closing marker moved left when the opening one went. From "1>23<45", nOpen = 1 and
    // nClose = 4 give a selection from 1 to 3, again the "23".
    e = nClose - M;
  }
  m_bSettingText = TRUE;
  SetWindowText(strText);
  m_bSettingText = FALSE;
  SetSel(s, e);
  SetFocus();
  SetLimitText((UINT)(m_pInput->GetMaxLength() + m_pInput->m_nRanges * M * 2));
  FixSelection(0);
}

// ---- The page ----

BEGIN_MESSAGE_MAP(CBcdInputDlg, CPropertyPageHelp)
ON_EN_UPDATE(IDC_BCD_IN_DATA, OnDataChange)
ON_BN_CLICKED(IDC_BCD_IN_NUMBERING, OnNumbering)
ON_BN_CLICKED(IDC_BCD_IN_KEYPAD, OnKeypad)
ON_CBN_SELCHANGE(IDC_BCD_IN_STARTSTOP, OnStartStop)
ON_BN_CLICKED(IDC_BCD_IN_ADDRESS, OnAddressSearch)
END_MESSAGE_MAP()

CBcdInputDlg::CBcdInputDlg() : CPropertyPageHelp(IDD_BCD_INPUT_PAGE) {
  // The edit and the keypad work through these back pointers, so both must be set before either
  // gets a window.
  m_edit.m_pInput = this;
  m_keypad.m_pInput = this;
  if (CBcdPanel* pPanel = GetBcdPanel()) m_bDbcsOther = pPanel->m_dbcsOther != 0;
  m_markers = GetBcdMarkers(0, m_bDbcsOther);
}

CBcdInputDlg::~CBcdInputDlg() {
  m_address.Detach();
  if (m_keypad.m_hWnd != NULL) m_keypad.DestroyWindow();
  if (m_hDataFont != NULL) ::DeleteObject(m_hDataFont);
}

int CBcdInputDlg::GetProtocol() const { return m_nProtocol; }

void CBcdInputDlg::SetTitle(int nProtocol) {
  m_strTitle.Format(IDS_BCD_PAGE_TITLE, (LPCTSTR)GetBcdProtocolName(nProtocol));
  if (m_hWnd != NULL) SetDlgItemText(IDC_BCD_IN_TITLE, m_strTitle);
}

// Switches the marker pair without losing ranges: the text is read with the old markers and
// written with the new ones, so "[>34<]" can become ">34<".
void CBcdInputDlg::SetMarkers(int nProtocol) {
  const BCD_MARKERS old = m_markers;
  m_markers = GetBcdMarkers(nProtocol, m_bDbcsOther);
  // Comparing the opening marker is enough, as the three pairs all open differently.
  if (old.strOpen == m_markers.strOpen) return;
  // The text keeps its ranges in the new markers.
  CString strText = GetCurrentText(), strData;
  int ranges[BCD_MAX_RANGES][2];
  BCD_MARKERS now = m_markers;
  // GetDataWithRanges recognises only the markers in m_markers, so the old pair must be back in
  // place while it reads.
  m_markers = old;
  const int n = GetDataWithRanges(strData, ranges, BCD_MAX_RANGES);
  m_markers = now;
  SetDataWithRanges(strData, ranges, n);
}

// The most bytes of data the edit may hold, markers not counted. Linear protocols take the setup
// page's maximum when the length is automatic and its fixed length otherwise, or 99 without a
// setup page.
int CBcdInputDlg::GetMaxLength() const {
  switch (m_nProtocol) {
    case BCD_PROTOCOL_PDF417:
      return 5000;
    case BCD_PROTOCOL_QR:
    case BCD_PROTOCOL_MICROQR:
      return 113424;
    case BCD_PROTOCOL_DATAMATRIX:
      return 49856;
    case BCD_PROTOCOL_CUSTOMER:
      return 99;
  }
  const CBcdSetupDlg* pSetup = m_pSheet != NULL ? m_pSheet->m_pSetupPage : NULL;
  int n = pSetup == NULL ? 99 : pSetup->GetShownLengthAuto() ? pSetup->m_nMax : pSetup->GetShownLength();
  // These protocols can show a special character as two bytes, such as \A, so the text may need
  // twice the room.
  if ((m_nProtocol == 7 || m_nProtocol == 8) && m_bDbcsOther) n *= 2;
  return n;
}

void CBcdInputDlg::SetLengthText() {
  CString strLength;
  const CBcdSetupDlg* pSetup = m_pSheet != NULL ? m_pSheet->m_pSetupPage : NULL;
  if (IsBcd2DProtocol(m_nProtocol) || pSetup == NULL || pSetup->GetShownLengthAuto())
    strLength.LoadString(IDS_BCD_FREE_LENGTH);
  else
    strLength.Format("%d", pSetup->GetShownLength());
  CString s;
  s.Format(IDS_BCD_LENGTH_TEXT, (LPCTSTR)strLength);
  if (m_hWnd != NULL) SetDlgItemText(IDC_BCD_IN_LENGTH, s);
}

// Rebuilds the character starts at each call; loops over many positions should build them once and
// use MarkerAtStart.
BOOL CBcdInputDlg::IsMarkerAt(const CString& strText, int nPos, BOOL bOpen) const {
  if (nPos < 0 || nPos > strText.GetLength()) return FALSE;
  const std::vector<bool> starts = CharStarts(strText);
  return MarkerAtStart(strText, nPos, bOpen, &starts);
}

// A plain byte comparison would not do: in code page 932 the byte of "[" can also be the second
// half of a double-byte character. pStarts may be null only when the caller steps through the text
// by whole characters, so that nPos is a character start already.
BOOL CBcdInputDlg::MarkerAtStart(const CString& strText, int nPos, BOOL bOpen, const std::vector<bool>* pStarts) const {
  const CString& strMarker = bOpen ? m_markers.strOpen : m_markers.strClose;
  const int n = strMarker.GetLength();
  if (nPos < 0 || n == 0 || nPos + n > strText.GetLength()) return FALSE;
  if (memcmp((LPCSTR)strText + nPos, (LPCSTR)strMarker, n) != 0) return FALSE;
  // Every byte of the marker is a single-byte character; from a character
  // start that makes each following byte a character start too.
  if (pStarts != NULL && !(*pStarts)[(size_t)nPos]) return FALSE;
  // A byte that leads a double-byte character belongs to that character, even if its value equals
  // a marker.
  for (int i = nPos; i < nPos + n; i++)
    if (InLead(strText, i)) return FALSE;
  return TRUE;
}

// Drops every marker, paired or not, where RepairMarkers keeps the proper pairs.
CString CBcdInputDlg::RemoveMarkers(const CString& strText) const {
  CString s;
  for (int i = 0; i < strText.GetLength();) {
    if (MarkerAtStart(strText, i, TRUE, NULL)) {
      i += m_markers.strOpen.GetLength();
    } else if (MarkerAtStart(strText, i, FALSE, NULL)) {
      i += m_markers.strClose.GetLength();
    } else {
      const int n = InLead(strText, i) ? 2 : 1;
      s += strText.Mid(i, n);
      i += n;
    }
  }
  return s;
}

// Keeps a marker pair only when at least one character and no other marker lies between its two
// halves. ">12>34<" becomes "12>34<" with one range, and "><" becomes empty. pRemovedBefore
// receives the bytes of the opening markers dropped before nCaret.
CString CBcdInputDlg::RepairMarkers(const CString& strText, int* pRanges, int nCaret, int* pRemovedBefore) const {
  // Tokens: 1 opening marker, 2 closing marker, 0 a character.
  struct Token {
    int nKind, nPos, nLen;
  };
  std::vector<Token> tokens;
  for (int i = 0; i < strText.GetLength();) {
    if (MarkerAtStart(strText, i, TRUE, NULL)) {
      tokens.push_back({1, i, m_markers.strOpen.GetLength()});
    } else if (MarkerAtStart(strText, i, FALSE, NULL)) {
      tokens.push_back({2, i, m_markers.strClose.GetLength()});
    } else {
      tokens.push_back({0, i, InLead(strText, i) ? 2 : 1});
    }
    i += tokens.back().nLen;
  }
  std::vector<bool> keep(tokens.size(), true);
  for (size_t t = 0; t < tokens.size(); t++) {
    if (tokens[t].nKind == 1) {
      size_t j = t + 1;
      while (j < tokens.size() && tokens[j].nKind == 0) j++;
      // An opening marker looks forward and a closing one backward by the same rule, so both
      // halves are kept or dropped together.
      keep[t] = j < tokens.size() && tokens[j].nKind == 2 && j != t + 1;
    } else if (tokens[t].nKind == 2) {
      int j = (int)t - 1;
      while (j >= 0 && tokens[(size_t)j].nKind == 0) j--;
      keep[t] = j >= 0 && tokens[(size_t)j].nKind == 1 && (size_t)j + 1 != t;
    }
  }
  CString s;
  int nRanges = 0, nRemoved = 0;
  for (size_t t = 0; t < tokens.size(); t++) {
    if (keep[t]) {
      s += strText.Mid(tokens[t].nPos, tokens[t].nLen);
      // Kept markers come in pairs, so counting the closing ones counts the ranges.
      if (tokens[t].nKind == 2) nRanges++;
    } else if (tokens[t].nKind == 1 && tokens[t].nPos < nCaret) {
      nRemoved += tokens[t].nLen;
    }
  }
  if (pRanges != NULL) *pRanges = nRanges;
  if (pRemovedBefore != NULL) *pRemovedBefore = nRemoved;
  return s;
}

// Builds the marked text from plain data. A range is a pair of byte offsets with the end not
// included, so {2, 4} over "12345" gives "12>34<5". Offsets of -1 match no position and add no
// marker.
void CBcdInputDlg::SetDataWithRanges(const CString& strData, const int (*pRanges)[2], int nRanges) {
  if (nRanges > BCD_MAX_RANGES) nRanges = BCD_MAX_RANGES;
  CString s;
  const int n = strData.GetLength();
  for (int k = 0; k <= n; k++) {
    // Closing markers go before opening ones at the same position, so ranges 0 to 2 and 2 to 4
    // give ">12<>34<" without overlap. A range reaching past the data is closed at its end.
    for (int r = 0; r < nRanges; r++)
      if (pRanges[r][1] == k || (k == n && pRanges[r][0] >= 0 && pRanges[r][0] < n && pRanges[r][1] > n))
        s += m_markers.strClose;
    if (k == n) break;
    for (int r = 0; r < nRanges; r++)
      if (pRanges[r][0] == k) s += m_markers.strOpen;
    s += strData[k];
  }
  // Also kept in the member, since the edit may have no window yet; OnInitDialog then fills it
  // from here.
  m_strData = s;
  m_nRanges = nRanges;
  if (m_edit.m_hWnd != NULL) {
    m_edit.m_bSettingText = TRUE;
    m_edit.SetWindowText(s);
    m_edit.m_bSettingText = FALSE;
  }
}

// The inverse of SetDataWithRanges. "12>34<5" gives "12345" and the range {2, 4}, and the result
// is the number of ranges read. Unused entries are set to -1.
int CBcdInputDlg::GetDataWithRanges(CString& strData, int (*pRanges)[2], int nMaxRanges) const {
  const CString strText = GetCurrentText();
  int nCount = 0;
  RepairMarkers(strText, &nCount, 0, NULL);
  for (int r = 0; r < nMaxRanges; r++) pRanges[r][0] = pRanges[r][1] = -1;
  strData.Empty();
  int nOpened = 0, nClosed = 0;
  for (int i = 0; i < strText.GetLength();) {
    // Once all proper pairs are read, or the caller's table is full, the rest is copied as it
    // stands.
    if (nClosed >= nCount || nClosed >= nMaxRanges) {
      strData += strText.Mid(i);
      break;
    }
    if (MarkerAtStart(strText, i, TRUE, NULL) && nOpened == nClosed) {
      // The data collected so far contains no markers of earlier ranges, so its length is the
      // offset within the plain data.
      pRanges[nOpened++][0] = strData.GetLength();
      i += m_markers.strOpen.GetLength();
    } else if (MarkerAtStart(strText, i, FALSE, NULL) && nOpened > nClosed) {
      pRanges[nClosed++][1] = strData.GetLength();
      i += m_markers.strClose.GetLength();
    } else {
      const int n = InLead(strText, i) ? 2 : 1;
      strData += strText.Mid(i, n);
      i += n;
    }
  }
  return nClosed;
}

// The edit holds the current text while it has a window; before that, m_strData does.
CString CBcdInputDlg::GetCurrentText() const {
  if (m_edit.m_hWnd == NULL) return m_strData;
  CString s;
  m_edit.GetWindowText(s);
  return s;
}

// Adapts the page to the protocol and the setup values: which controls show, the keypad's
// character set, the form of the data edit and its length limit. It runs whenever the page is
// activated, because other pages may have changed these values.
void CBcdInputDlg::PrepareForProtocol() {
  SetLengthText();
  const int nProtocol = m_nProtocol;
  const BOOL bBound = m_pSheet != NULL && m_pSheet->m_bBound;
  // Keypad base and escape mode.
  m_keypad.m_nBase = IsBcdBracketProtocol(nProtocol) ? 0 : 176;
  m_keypad.m_bEscape = m_bDbcsOther && m_keypad.m_nBase == 176;
  int states[11] = {0};
  CBcdPanel* pPanel = GetBcdPanel();
  // The engine is asked only about linear protocols. If it gives no states, the start/stop list
  // stays hidden, and the keypad shows only for 2D protocols.
  const BOOL bStates = pPanel != NULL && !IsBcd2DProtocol(nProtocol) && nProtocol != BCD_PROTOCOL_CUSTOMER &&
                       pPanel->EngineGetControlParam(nProtocol, states);
  const BOOL bStartStop = bStates && states[7] == BCD_SHOW;
  const BOOL bKeypad = (bStates && states[6] == BCD_SHOW) || IsBcd2DProtocol(nProtocol);
  const int nShowSS = bStartStop ? SW_SHOW : SW_HIDE;
  if (CWnd* p = GetDlgItem(IDC_BCD_IN_STARTSTOP)) p->ShowWindow(nShowSS);
  if (CWnd* p = GetDlgItem(IDC_BCD_IN_STARTSTOP_LABEL)) p->ShowWindow(nShowSS);
  if (bStartStop) ::SendDlgItemMessage(m_hWnd, IDC_BCD_IN_STARTSTOP, CB_SETCURSEL, m_nStartStop, 0);
  if (CWnd* p = GetDlgItem(IDC_BCD_IN_KEYPAD)) {
    p->ShowWindow(bKeypad && !bBound ? SW_SHOW : SW_HIDE);
    p->EnableWindow(bKeypad && !bBound);
  }
  if (CWnd* p = GetDlgItem(IDC_BCD_IN_CHAR)) p->ShowWindow(bKeypad && !bBound ? SW_SHOW : SW_HIDE);
  const BOOL bAddress = nProtocol == BCD_PROTOCOL_CUSTOMER && m_address.HasSearchBlock() && !bBound;
  if (CWnd* p = GetDlgItem(IDC_BCD_IN_ADDRESS)) {
    p->ShowWindow(bAddress ? SW_SHOW : SW_HIDE);
    p->EnableWindow(bAddress);
  }
  if (m_edit.m_hWnd != NULL) {
    RecreateDataEdit();
    m_edit.EnableWindow(!bBound);
    int nRanges = 0;
    const CString strText = GetCurrentText();
    RepairMarkers(strText, &nRanges, 0, NULL);
    int nLimit = GetMaxLength() + nRanges * m_markers.strOpen.GetLength() * 2;
    // The letters that Validate puts around the text take two places, so the text itself gets two
    // fewer.
    if (nProtocol == 6 && m_nStartStop >= 1 && m_nStartStop <= 4) nLimit -= 2;
    if (nLimit >= 1 && strText.GetLength() > nLimit) {
      // A text longer than the new protocol takes is cut, whole characters
      // kept and markers left alone dropped.
      int nCut = 0;
      while (nCut < strText.GetLength()) {
        const int n = InLead(strText, nCut) ? 2 : 1;
        // Stops before a character that would cross the limit, so a double-byte character is never
        // cut in half.
        if (nCut + n > nLimit) break;
        nCut += n;
      }
      // The cut may separate a marker from its partner; the repair drops the one left and counts
      // the ranges again.
      const CString strCut = RepairMarkers(strText.Left(nCut), &nRanges, 0, NULL);
      m_edit.m_bSettingText = TRUE;
      m_edit.SetWindowText(strCut);
      m_edit.m_bSettingText = FALSE;
    }
    m_nRanges = nRanges;
    // An edit control takes a limit of 0 as its largest possible size, so at least 1 is passed.
    m_edit.SetLimitText((UINT)std::max(1, nLimit));
  }
  if (bBound) {
    for (UINT nID : {IDC_BCD_IN_NUMBERING, IDC_BCD_IN_KEYPAD, IDC_BCD_IN_CHAR, IDC_BCD_IN_ADDRESS})
      if (CWnd* p = GetDlgItem(nID)) {
        p->ShowWindow(SW_HIDE);
        p->EnableWindow(FALSE);
      }
  }
}

// Switching between one line and several needs a new window, since an edit control does not take
// ES_MULTILINE after it was created. The C++ object stays and is given the new window.
void CBcdInputDlg::RecreateDataEdit() {
  if (m_edit.m_hWnd == NULL) return;
  // Recorded once, from the dialog's own edit. Taking the current window each time would add the
  // extra height for 2D protocols again on every call.
  if (!m_bEditRecorded) {
    char szClass[64] = "";
    ::GetClassName(m_edit.m_hWnd, szClass, (int)sizeof szClass);
    m_strEditClass = szClass;
    m_dwEditStyle = m_edit.GetStyle();
    m_dwEditExStyle = m_edit.GetExStyle();
    m_edit.GetWindowRect(&m_rcEdit);
    ScreenToClient(&m_rcEdit);
    if (CWnd* p = GetDlgItem(IDC_BCD_IN_ADDRESS)) {
      p->GetWindowRect(&m_rcAddress);
      ScreenToClient(&m_rcAddress);
    }
    m_bEditRecorded = TRUE;
  }
  // One line of the dialog's units: ten vertical units.
  CRect rcUnits(0, 0, 4, 8);
  MapDialogRect(&rcUnits);
  // Eight vertical units are mapped and scaled to ten. If they come to 16 pixels, a line is 16 *
  // 10 / 8 = 20, and the 2D edit grows by 100.
  const int nLine = rcUnits.Height() * 10 / 8;
  const BOOL bBound = m_pSheet != NULL && m_pSheet->m_bBound;
  CRect rc = m_rcEdit;
  // The recorded style may include the disabled state; PrepareForProtocol sets enabling itself
  // after this call.
  DWORD dwStyle = m_dwEditStyle & ~WS_DISABLED;
  if (m_nProtocol == BCD_PROTOCOL_CUSTOMER) {
    if (!bBound) {
      rc.bottom = rc.top + nLine;
      if (CWnd* p = GetDlgItem(IDC_BCD_IN_ADDRESS))
        p->SetWindowPos(NULL, m_rcAddress.left, m_rcAddress.top, m_rcAddress.Width(), m_rcAddress.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    }
  } else if (IsBcd2DProtocol(m_nProtocol)) {
    rc.bottom += 5 * nLine;
    dwStyle |= WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
  }
  // Text and font go with the old window, so both are fetched before it is destroyed.
  const CString strText = GetCurrentText();
  const HFONT hFont = (HFONT)m_edit.SendMessage(WM_GETFONT);
  m_edit.DestroyWindow();
  m_edit.m_bSettingText = TRUE;
  m_edit.CreateEx(m_dwEditExStyle, m_strEditClass, strText, dwStyle | WS_CHILD, rc, this, IDC_BCD_IN_DATA);
  m_edit.m_bSettingText = FALSE;
  m_edit.SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
  // Tab order follows the window order, so the new edit is put back right behind its label.
  if (CWnd* pLabel = GetDlgItem(IDC_BCD_IN_DATA_LABEL))
    ::SetWindowPos(m_edit.m_hWnd, pLabel->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CBcdInputDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  m_edit.SubclassDlgItem(IDC_BCD_IN_DATA, this);
  // The first filling must not count as typing, or OnUpdate would run before the page is prepared.
  m_edit.m_bSettingText = TRUE;
  m_edit.SetWindowText(m_strData);
  m_edit.m_bSettingText = FALSE;
  if (m_hDataFont != NULL && !IsBcdBracketProtocol(m_nProtocol) && !(m_pSheet != NULL && m_pSheet->m_bBound))
    m_edit.SendMessage(WM_SETFONT, (WPARAM)m_hDataFont, TRUE);
  if (CBcdPanel* pPanel = GetBcdPanel()) m_address.Attach(pPanel->m_postcodeModule);
  if (m_keypad.m_hWnd == NULL) m_keypad.Create(IDD_BCD_KEYPAD, this);
  FillComboFromStrings((CComboBox*)GetDlgItem(IDC_BCD_IN_STARTSTOP), IDS_BCD_STARTSTOP_LIST, '|');
  ::SendDlgItemMessage(m_hWnd, IDC_BCD_IN_STARTSTOP, CB_SETCURSEL, m_nStartStop, 0);
  SetDlgItemText(IDC_BCD_IN_TITLE, m_strTitle);
  return TRUE;
}

BOOL CBcdInputDlg::OnSetActive() {
  if (!CPropertyPageHelp::OnSetActive()) return FALSE;
  PrepareForProtocol();
  if (m_pSheet != NULL) m_pSheet->UpdateOkButton(TRUE);
  if (!(m_pSheet != NULL && m_pSheet->m_bBound) && m_edit.m_hWnd != NULL) {
    m_edit.SetSel(0, -1);
    m_edit.FixSelection(0);
  }
  return TRUE;
}

// Saves the text in m_strData, so that it is there for later use, and puts the keypad away with
// its button released.
BOOL CBcdInputDlg::OnKillActive() {
  if (m_keypad.m_hWnd != NULL) m_keypad.ShowWindow(SW_HIDE);
  if (m_hWnd != NULL) CheckDlgButton(IDC_BCD_IN_KEYPAD, BST_UNCHECKED);
  m_strData = GetCurrentText();
  return CPropertyPageHelp::OnKillActive();
}

void CBcdInputDlg::ShowError(UINT nID) {
  AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION);
  if (m_edit.m_hWnd != NULL) m_edit.SetFocus();
}

// Checks the data for the current protocol and returns 0 or the string id of the message to show.
// Customer data is looked up or converted, 2D data is encoded on trial, and linear data is
// measured. It also stores results: the postcode and place length for customer data, and the text
// with its letters for protocol 6.
UINT CBcdInputDlg::Validate() {
  CBcdSheet* pSheet = m_pSheet;
  if (pSheet == NULL || pSheet->m_bBound) return 0;
  const int nProtocol = m_nProtocol;
  CString strText = GetCurrentText();
  const CString strData = RemoveMarkers(strText);
  CBcdObj* pObj = pSheet->m_pObj;

  if (nProtocol == BCD_PROTOCOL_CUSTOMER) {
    if (!m_address.IsAttached()) return IDS_ADDR_NO_LIBRARY;
    if (CBcdAddressDlg::IsCustomerBarcodeData(strData)) {
      // The code takes 8 characters when written as "123-4567", and 7 without the hyphen.
      const int nCode = strData.GetLength() >= 8 && strData[3] == '-' ? 8 : 7;
      if (!m_address.Search(strData.Left(nCode), FALSE)) return IDS_ADDR_NOT_CONVERTIBLE;
      m_strPostcode.Empty();
      m_nPlaceLength = 0;
      return 0;
    }
    CString strPlace = strData, strPostcode;
    const int nError = m_address.ConvertAddress(strPlace, strPostcode);
    if (nError != 0) return (UINT)nError;
    m_strPostcode = strPostcode;
    // Measured after the conversion, which is handed strPlace itself.
    m_nPlaceLength = strPlace.GetLength();
    return 0;
  }

  if (IsBcd2DProtocol(nProtocol)) {
    const bool bPdf = nProtocol == BCD_PROTOCOL_PDF417;
    const bool bDm = nProtocol == BCD_PROTOCOL_DATAMATRIX;
    CString strBytes = strData;
    int nPrefix = 0;
    if (bDm) {
      CBcdDataMatrixSettings dm;
      pSheet->m_pDataMatrixPage->SaveTo(dm);
      // The prefix becomes part of the encoded bytes, but its length is remembered so that
      // separators are not removed from it and it does not count as data.
      nPrefix = CBcdDataMatrixDlg::InsertDataPrefix(dm, strBytes);
    }
    std::vector<BYTE> bytes;
    CBcdObj::DataToBytes(strBytes, bytes);
    CBcdQrMakerDlg host;
    if (bPdf) {
      if (bytes.empty()) return IDS_BCD_DATA_MISFIT;
      const CBcdPdf417Dlg& p = *pSheet->m_pPdf417Page;
      if (!host.Create()) return IDS_BCD_DATA_MISFIT;
      host.SetSymbolType(2);
      host.SetPdf417Type(p.m_nTruncate + 1);
      host.SetPdf417Level(p.m_nEccl);
      if (!p.m_nRowAuto) {
        host.SetPdf417Rows(p.m_nRow);
        host.SetPdf417Columns(p.m_nColAuto ? 0 : p.m_nCol);
      } else if (p.m_nColAuto) {
        host.SetPdf417Rows(0);
        host.SetPdf417Columns(0);
        host.SetPdf417Aspect(5);
      } else {
        host.SetPdf417Rows(0);
        host.SetPdf417Columns(p.m_nCol);
      }
      host.SetData(bytes.data(), (int)bytes.size());
      const int nCount = p.m_nJointFlag ? p.m_nJointData : 1;
      host.SetSymbolCount(nCount);
      int nMinWidth = INT_MAX;
      // Of a joined set only the first and the last symbol are tried. With a count of 1 both
      // indexes are 0.
      for (int k : {0, nCount - 1}) {
        host.SetSymbolIndex(k);
        host.Refresh();
        const int w = host.GetSymbolWidth(), h = host.GetSymbolHeight();
        if (Pdf417TooLarge(w, h)) return IDS_BCD_DATA_MISFIT;
        nMinWidth = std::min(nMinWidth, w);
      }
      // A width of 0 passes Pdf417TooLarge, so the smallest width reveals whether either trial
      // produced no symbol.
      return nMinWidth == 0 ? IDS_BCD_DATA_MISFIT : 0;
    }
    const BCD_JOINT_FIELDS& f =
        bDm ? (const BCD_JOINT_FIELDS&)*pSheet->m_pDataMatrixPage : (const BCD_JOINT_FIELDS&)*pSheet->m_pQrPage;
    int nChars = 0;
    if (f.m_nSeparateFlag) {
      nChars = RemoveSeparators(bytes, (size_t)nPrefix, f);
    } else {
      for (size_t i = (size_t)nPrefix; i < bytes.size();
           i += ::IsDBCSLeadByte(bytes[i]) && i + 1 < bytes.size() ? 2 : 1)
        nChars++;
    }
    // Data made up of separators alone, or of nothing but the prefix, counts as empty.
    if (bytes.empty() || nChars == 0) return IDS_ADDR_NOT_CONVERTIBLE;
    const CBcdQrcodeDlg& q = *pSheet->m_pQrPage;
    // This QR model is not joined: the joint settings are ignored and a single symbol is tried.
    const bool bMicro = !bDm && q.m_nModel == 2;
    // With automatic joining the data is accepted without a trial.
    if (f.m_nJointFlag && f.m_nJointAuto && !bMicro) return 0;
    if (!host.Create()) return IDS_BCD_DATA_MISFIT;
    if (bDm) {
      host.SetQrVersion(0);
      host.SetSymbolType(1);
      host.SetDataMatrixShape(pSheet->m_pDataMatrixPage->m_nModel);
    } else {
      host.SetSymbolType(0);
      host.SetQrModel(q.m_nModel);
      host.SetQrLevel(q.m_nLevel);
      host.SetQrVersion(q.m_nVersionAuto ? 0 : q.m_nVersion);
    }
    host.SetData(bytes.data(), (int)bytes.size());
    const int nCount = f.m_nJointFlag && !bMicro ? f.m_nJointData : 1;
    host.SetSymbolCount(nCount);
    // Every symbol of the set must come out and fit the result buffer; the first that does not
    // rejects the data.
    for (int k = 0; k < nCount; k++) {
      host.SetSymbolIndex(k);
      host.Refresh();
      const int w = host.GetSymbolWidth(), h = host.GetSymbolHeight();
      if (w == 0 || MatrixTooLarge(w, h)) return IDS_BCD_DATA_MISFIT;
    }
    return 0;
  }

  // Linear protocols.
  int nLength = strText.GetLength();
  if ((nProtocol == 7 || nProtocol == 8) && m_bDbcsOther) {
    CString strBytes;
    nLength = FromDisplayForm(strText, strBytes);
  }
  int nRanges = 0;
  RepairMarkers(strText, &nRanges, 0, NULL);
  // Markers are not data. "12>34<5" has 7 bytes and one range with one-byte markers, which leaves
  // 5.
  nLength -= 2 * m_markers.strOpen.GetLength() * nRanges;
  const BOOL bLetter = nProtocol == 6 && m_nStartStop >= 1 && m_nStartStop <= 4;
  if (bLetter) nLength += 2;
  const CBcdSetupDlg* pSetup = pSheet->m_pSetupPage;
  // With automatic length the object decides which lengths the protocol takes; with a fixed one
  // the data must match it exactly.
  const BOOL bValidLength = pSetup->GetShownLengthAuto() ? pObj != NULL && pObj->IsDataLengthValid(nProtocol, nLength)
                                                         : nLength == pSetup->GetShownLength();
  if (!bValidLength) return IDS_BCD_DATA_MISFIT;
  if (nProtocol == 6) {
    CString strChecked = strText;
    if (bLetter) {
      // The same letter is used at both ends: 1 gives "A" and 4 gives "D", so "123" with choice 2
      // becomes "B123B".
      const CString strLetter((char)('A' + m_nStartStop - 1));
      strChecked = strLetter + strText + strLetter;
    }
    const int nError = CheckCodabarStartStop(strChecked, m_bDbcsOther);
    if (nError != 0) return (UINT)nError;
    m_strData = strChecked;
  }
  return 0;
}

// Refusing here keeps the sheet open; the message is shown and the focus goes back to the data.
BOOL CBcdInputDlg::OnApply() {
  const CString strBefore = GetCurrentText();
  const UINT nError = Validate();
  if (nError != 0) {
    m_strData = strBefore;
    ShowError(nError);
    return FALSE;
  }
  // For protocol 6 Validate has already stored the text with its start and stop letters, and
  // reading the edit again would lose them.
  if (m_nProtocol != 6 || (m_pSheet != NULL && m_pSheet->m_bBound)) m_strData = GetCurrentText();
  return CPropertyPageHelp::OnApply();
}

void CBcdInputDlg::OnDataChange() { m_edit.OnUpdate(); }

void CBcdInputDlg::OnNumbering() { m_edit.ToggleNumbering(IsDlgButtonChecked(IDC_BCD_IN_NUMBERING) == BST_CHECKED); }

void CBcdInputDlg::OnKeypad() {
  if (m_keypad.m_hWnd == NULL) return;
  if (IsDlgButtonChecked(IDC_BCD_IN_KEYPAD) == BST_CHECKED) {
    CRect rc;
    m_edit.GetWindowRect(&rc);
    m_keypad.SetWindowPos(NULL, rc.left, rc.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_keypad.ShowWindow(SW_SHOW);
  } else {
    m_keypad.ShowWindow(SW_HIDE);
    m_edit.SetFocus();
  }
}

void CBcdInputDlg::OnStartStop() {
  const int n = (int)::SendDlgItemMessage(m_hWnd, IDC_BCD_IN_STARTSTOP, CB_GETCURSEL, 0, 0);
  // No selection is reported as -1 and is treated like 0, no letter chosen.
  m_nStartStop = n >= 0 && n <= 4 ? n : 0;
  int nLimit = GetMaxLength() + m_nRanges * m_markers.strOpen.GetLength() * 2;
  if (m_nStartStop != 0) nLimit -= 2;
  m_edit.SetLimitText((UINT)std::max(1, nLimit));
  // The engine's check takes the start/stop choice into account, so the existing text is checked
  // again.
  m_edit.OnUpdate();
}

void CBcdInputDlg::OnAddressSearch() {
  const CString strData = RemoveMarkers(GetCurrentText());
  // The result dialog opens only when the search succeeds, and the edit is changed only when it
  // closes with OK.
  if (!m_address.Search(strData, TRUE)) return;
  if (m_address.DoModal() != IDOK) return;
  // m_bSettingText stays off here, so an update notice from the edit is handled as it is for typed
  // text.
  m_edit.SetWindowText(m_address.GetAddressText());
  const int n = m_address.GetAddressText().GetLength();
  m_edit.SetSel(n, n);
  m_edit.SetFocus();
}
