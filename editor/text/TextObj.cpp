/*
 * Keeps a text as a list of runs, each holding characters of one format or an embedded object, and
 * maps character positions, selection, numbering ranges and frame options onto them. Positions
 * count through all runs, so an insertion finds or splits a run, adds the new ones, recounts,
 * merges like neighbours and lays the text out again. Loading reads the plain fields first, turns
 * the stored mode number into frame kind and options, then takes over the runs and attached
 * objects, and lays out last. The text owns the runs and objects in both lists.
 */
#include "editor/text/TextObj.h"

#include <string.h>

#include <algorithm>

#include "editor/document/WxDoc.h"
#include "editor/text/FontPanel.h"
#include "editor/text/ProhibitChars.h"
#include "editor/text/TextEnvironment.h"
#include "editor/text/TextPanel.h"
#include "platform/framework/include/afxole.h"
#include "platform/wxres42/resource.h"

// VERSIONABLE_SCHEMA makes the archive pass a differing schema on to Serialize, which then refuses
// those above 1 itself.
IMPLEMENT_SERIAL(CTextObj, CFontObj, VERSIONABLE_SCHEMA | 1)

namespace {

// The runs of a text object, read one by one for this owner alone.
void LoadOwnedRuns(CArchive& ar, CObList& list) {
  DWORD_PTR nCount = ar.ReadCount();
  while (nCount--) {
    // NULL accepts any stored class here, so the class is checked by hand before the cast.
    CObject* pRead = ar.ReadObject(NULL);
    if (pRead == NULL) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Not deleted: another class may be an object read before, owned elsewhere.
    if (!pRead->IsKindOf(RUNTIME_CLASS(CWxString)))
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    CWxString* pRun = (CWxString*)pRead;
    // An archive stores a repeated object as a reference to the first, so the same run can come
    // back twice. The flag stops it from entering a list again, where it would later be deleted
    // twice.
    if (pRun->m_bLoadTaken) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    pRun->m_bLoadTaken = TRUE;
    list.AddTail(pRun);
  }
}

// The layout objects attached to a text object, read the same way.
void LoadOwnedObjects(CArchive& ar, CObList& list) {
  DWORD_PTR nCount = ar.ReadCount();
  while (nCount--) {
    CObject* pRead = ar.ReadObject(NULL);
    if (pRead == NULL) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if (!pRead->IsKindOf(RUNTIME_CLASS(CWxObj)))
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    CWxObj::TakeLoaded(ar, (CWxObj*)pRead);
    list.AddTail(pRead);
  }
}

const DWORD kTextMaskFonts = 0x100;
const DWORD kTextMaskOptions = 0x200;

// Reads the unwanted bytes in parts of at most 64, so the length from the file never sizes a
// buffer: 100 bytes go as 64 and 36. A short read throws.
void SkipTextBytes(CArchive& ar, DWORD n) {
  BYTE buf[64];
  while (n > 0) {
    UINT nPart = n > sizeof(buf) ? (UINT)sizeof(buf) : (UINT)n;
    if (ar.Read(buf, nPart) != nPart) AfxThrowArchiveException(CArchiveException::endOfFile);
    n -= nPart;
  }
}

}  // namespace

BOOL g_bNoFit = FALSE;

void GetTextDefaultOptions(int nKind, TEXT_OPTIONS& options) {
  // The registered text panel's sets; without one, the sets of a fresh
  // profile.
  if (CWxPanel* p = FindPanel(RUNTIME_CLASS(CTextPanel))) {
    options = ((CTextPanel*)p)->GetDefOption(nKind);
    return;
  }
  TEXT_DEFOPTION sets[5];
  CTextPanel::GetFixedDefOptions(sets);
  options = CTextPanel::OptionsOfSet(sets, nKind);
}

// Searches the list at each call, so a change to the prohibited characters holds from the next
// question on.
BOOL IsLineStartForbidden(WORD nCode) {
  for (INT_PTR i = 0; i < g_TopProhibitChars.GetSize(); ++i)
    if ((WORD)g_TopProhibitChars[i] == nCode) return TRUE;
  return FALSE;
}

BOOL IsLineEndForbidden(WORD nCode) {
  for (INT_PTR i = 0; i < g_EndProhibitChars.GetSize(); ++i)
    if ((WORD)g_EndProhibitChars[i] == nCode) return TRUE;
  return FALSE;
}

// Allows a break at a space (32), a hyphen (45) and any double-byte code, so double-byte text can
// break between characters while a single-byte word stays whole.
BOOL IsBreakOpportunity(WORD nCode) { return nCode == 32 || nCode == 45 || nCode > 255; }

// Packs each character into one WORD, lead byte high and trail byte low: under code page 932 the
// bytes 0x82 0xA0 become 0x82A0, while 'A' stays 0x41. A lead byte right before the terminator is
// kept as a single code, so the loop cannot step over the end. NULL leaves the array empty.
void StringToCharArray(CWordArray& codes, LPCSTR lpsz) {
  codes.RemoveAll();
  if (lpsz == NULL) return;
  const UINT nCodePage = GetAppCodePage();
  for (const BYTE* p = (const BYTE*)lpsz; *p;) {
    if (::IsDBCSLeadByteEx(nCodePage, *p) && p[1]) {
      codes.Add((WORD)(p[0] << 8 | p[1]));
      p += 2;
    } else {
      codes.Add(*p++);
    }
  }
}

// The way back from StringToCharArray: codes above 255 write two bytes, high byte first. It stops
// at nCount or at the first 0 code, and a 13 stays a single byte, unlike in GetText.
void CharArrayToString(CString& str, const WORD* pCodes, int nCount) {
  str.Empty();
  for (int i = 0; i < nCount && pCodes[i] != 0; ++i) {
    if (pCodes[i] > 255) str += (char)(pCodes[i] >> 8);
    str += (char)(pCodes[i] & 0xFF);
  }
}

// ---- Construction ----

CTextObj::CTextObj() {
  InitFields();
  m_bFrameFollowsText = TRUE;
  m_nBaseSize = GetCurrentSize();
  ::SetRectEmpty(&m_rcText);
}

CTextObj::CTextObj(const RECT& rect) : CFontObj(rect) {
  InitFields();
  // InitFields has just emptied the text rectangle and loaded the options of kind 3, so the values
  // of this constructor must be set after it.
  m_rect = rect;
  m_rcText = rect;
  m_nBaseSize = GetCurrentSize();
  m_Options.m_bAutoLF = 0;
  m_Options.m_bAdjustFrame = 0;
  m_Options.m_bTextShrink = 1;
  m_bFrameFollowsText = TRUE;
  // These are BS_NULL and PS_NULL: neither a fill nor an outline. GetPenMargin tests the same pen
  // style and then gives no margin.
  m_logbrush.lbStyle = 1;
  m_logpen.lopnStyle = 5;
}

// Builds a text from another layout object. It takes the common part, plus the fonts when the
// source has them, and is set up as kind 0 with shrinking and kept proportions, which GetFrameMode
// reports as 2.
CTextObj::CTextObj(const CWxObj& source) {
  CWxObj::CopyFrom(source);
  // The copied owner belongs to the source; the new text is not part of that object.
  m_pOwner = NULL;
  InitFields();
  m_nBaseSize = GetCurrentSize();
  if (source.IsKindOf(RUNTIME_CLASS(CFontObj))) {
    const CFontObj& font = (const CFontObj&)source;
    m_fmtFont = font.m_fmtFont;
    m_fmtSingleByte = font.m_fmtSingleByte;
    m_fmtMultiByte = font.m_fmtMultiByte;
    // Asked again because the fonts have just been replaced.
    m_nBaseSize = GetCurrentSize();
  }
  m_nFrameKind = 0;
  m_Options.m_bTextShrink = 1;
  m_Options.m_bFontAspect = 1;
  m_Options.m_bAutoLF = 0;
  m_Options.m_bAdjustFrame = 0;
  m_bFrameFollowsText = FALSE;
  RECT rc = source.m_rect;
  m_rcText = rc;
  SetRect(rc);
}

CTextObj::~CTextObj() { DeleteContents(); }

// Gives the fields their starting values for the constructors. It overwrites options, frame kind
// and text rectangle, so a constructor must call it before making its own settings.
void CTextObj::InitFields() {
  m_bVertical = FALSE;
  m_bInlineBox = FALSE;
  m_bKeepFrameWhileTyping = FALSE;
  m_bJoinWithBreak = FALSE;
  m_nBaseSize = GetCurrentSize();
  m_nMergedRecord = -1;
  m_nReserved = 0;
  m_nHAlign = 0;
  m_nVAlign = 0;
  m_nCaret = 0;
  m_nCount = 0;
  m_nSelStart = m_nSelEnd = 0;
  m_bEditing = FALSE;
  m_nFrameKind = 3;
  GetTextDefaultOptions(3, m_Options);
  m_bSwapFrame = FALSE;
  m_nFitScale = 10000;
  m_bUserFrame = FALSE;
  ::SetRectEmpty(&m_rcText);
  m_bPlaceholder = FALSE;
  m_bFrameFollowsText = TRUE;
  m_bNotified = FALSE;
  m_bStoredInHistory = FALSE;
  m_pSelection = NULL;
  m_nCharPitch = 0;
  m_nLinePitch = 0;
  m_dwFlags = 0;
  LoadNumberChars();
}

// Takes each run and object out of its list before deleting it. Caret, selection and numbering
// ranges keep their old values, so a caller that refills the lists must recount afterwards.
void CTextObj::DeleteContents() {
  while (!m_Pieces.IsEmpty()) delete (CWxString*)m_Pieces.RemoveHead();
  while (!m_Attached.IsEmpty()) delete (CWxObj*)m_Attached.RemoveHead();
  m_nCount = 0;
}

// Makes a deep copy: runs and attached objects are created anew, so both texts can be deleted
// independently. The positions are copied first and cut to the new length by RecountChars.
void CTextObj::CopyFrom(const CTextObj& source) {
  // Copying onto itself would delete the runs before they are read.
  if (&source == this) return;
  AssignFrom(source);
  CopyAttributes(&source, (DWORD)-1);
  m_AvoidRects.Copy(source.m_AvoidRects);
  m_rcText = source.m_rcText;
  m_NumberRanges.Copy(source.m_NumberRanges);
  m_nCaret = source.m_nCaret;
  m_nSelStart = source.m_nSelStart;
  m_nSelEnd = source.m_nSelEnd;
  m_bPlaceholder = source.m_bPlaceholder;
  m_bFrameFollowsText = source.m_bFrameFollowsText;
  m_nBaseSize = source.m_nBaseSize;
  m_bInlineBox = source.m_bInlineBox;
  m_nFrameKind = source.m_nFrameKind;
  m_Options = source.m_Options;
  m_nMergedRecord = source.m_nMergedRecord;
  DeleteContents();
  for (POSITION pos = source.m_Pieces.GetHeadPosition(); pos;) {
    const CWxString* pSrc = (const CWxString*)source.m_Pieces.GetNext(pos);
    CWxString* pPiece = new CWxString;
    pPiece->Assign(*pSrc);
    if (pPiece->m_pObject) {
      // An embedded object must name this text as its owner and use this text's document, not
      // those of the source.
      pPiece->m_pObject->m_pOwner = this;
      pPiece->m_pObject->SetDocument(m_pDocument);
    }
    m_Pieces.AddTail(pPiece);
  }
  for (POSITION pos = source.m_Attached.GetHeadPosition(); pos;) {
    CWxObj* pSrc = (CWxObj*)source.m_Attached.GetNext(pos);
    CWxObj* pClone = pSrc->Clone();
    // An object that cannot be cloned is left out, and the copy goes on.
    if (pClone == NULL) continue;
    pClone->m_pOwner = this;
    m_Attached.AddTail(pClone);
  }
  RecountChars();
  // Layout may change the frame, so the rectangle is kept aside and put back. The source's follow
  // flag holds during this layout and is switched off after it.
  RECT rcFrame = m_rect;
  Layout(TRUE, 0, TRUE);
  m_rect = rcFrame;
  m_bFrameFollowsText = FALSE;
}

CWxObj* CTextObj::Clone() {
  CTextObj* pClone = new CTextObj(m_rect);
  pClone->CopyFrom(*this);
  return pClone;
}

// ---- Modes ----

int CTextObj::GetFrameMode() const {
  // Folds frame kind and options into the single mode number that is stored. Kinds 1, 2, 3 and 4
  // give 3, 5, 0 and 7. Kind 0 is decided by its options in the order tested below, so wrapping
  // wins over frame adjustment, and that over proportions.
  switch (m_nFrameKind) {
    case 1:
      return 3;
    case 2:
      return 5;
    case 3:
      return 0;
    case 4:
      return 7;
    default:
      break;
  }
  if (m_Options.m_bAutoLF) return m_Options.m_bTextShrink ? 6 : 3;
  if (m_Options.m_bAdjustFrame) return 1;
  if (m_Options.m_bFontAspect) return 2;
  return 4;
}

// Unfolds a mode number into frame kind and options, the reverse of GetFrameMode. An unknown
// number is treated as mode 0 and gives kind 3.
void CTextObj::SetFrameMode(int nMode) {
  TEXT_OPTIONS& o = m_Options;
  switch (nMode) {
    case 1:
      m_nFrameKind = 0, o.m_bTextShrink = 0, o.m_bAutoLF = 0, o.m_bFontAspect = 1, o.m_bAdjustFrame = 1;
      break;
    case 2:
      m_nFrameKind = 0, o.m_bTextShrink = 1, o.m_bAutoLF = 0, o.m_bFontAspect = 1, o.m_bAdjustFrame = 0;
      break;
    case 3:
      // Mode 3 stands for two kinds, told apart by m_bAdjustFrame, so that option must hold its
      // value before the call: set gives kind 0, clear gives kind 1.
      m_nFrameKind = o.m_bAdjustFrame ? 0 : 1;
      o.m_bTextShrink = 0, o.m_bAutoLF = 1, o.m_bFontAspect = 1;
      break;
    case 4:
      m_nFrameKind = 0, o.m_bTextShrink = 1, o.m_bAutoLF = 0, o.m_bFontAspect = 0, o.m_bAdjustFrame = 0;
      break;
    case 5:
      m_nFrameKind = 2, o.m_bTextShrink = 0, o.m_bAutoLF = 0, o.m_bFontAspect = 1, o.m_bAdjustFrame = 0;
      break;
    case 6:
      m_nFrameKind = 0, o.m_bTextShrink = 1, o.m_bAutoLF = 1, o.m_bFontAspect = 1, o.m_bAdjustFrame = 0;
      break;
    case 7:
      m_nFrameKind = 4, o.m_bTextShrink = 1, o.m_bAutoLF = 1, o.m_bFontAspect = 1, o.m_bAdjustFrame = 0;
      break;
    default:
      // m_bFontAspect is left as it was, so a value set before the call survives mode 0.
      m_nFrameKind = 3, o.m_bTextShrink = 0, o.m_bAutoLF = 0, o.m_bAdjustFrame = 0;
      break;
  }
}

// With the options as SetFrameMode writes them, this holds for modes 2, 6 and 7, wrapped or not.
BOOL CTextObj::IsShrinkMode() const {
  return m_nFrameKind == 4 || (m_nFrameKind == 0 && m_Options.m_bTextShrink && m_Options.m_bFontAspect);
}
// Matches mode 4, where width and height may shrink by different amounts.
BOOL CTextObj::IsShrinkStretch() const {
  return m_nFrameKind == 0 && m_Options.m_bTextShrink && !m_Options.m_bAutoLF && !m_Options.m_bFontAspect;
}
BOOL CTextObj::IsShrinkKeepAspect() const {
  return m_nFrameKind == 0 && m_Options.m_bTextShrink && m_Options.m_bFontAspect && !m_Options.m_bAutoLF;
}
BOOL CTextObj::IsFreeSize() const { return m_nFrameKind == 0 && !m_Options.m_bTextShrink; }
// Kind 1 answers FALSE although SetFrameMode(3) sets m_bAutoLF for it: the option counts for kind
// 0 alone.
BOOL CTextObj::IsWrapping() const { return m_nFrameKind == 4 || (m_nFrameKind == 0 && m_Options.m_bAutoLF); }

// With a visible pen the margin is its width plus 10, so a width of 20 gives 30; without a pen it
// is 0.
int CTextObj::GetPenMargin() const { return m_logpen.lopnStyle == 5 ? 0 : (int)m_logpen.lopnWidth.x + 10; }

// The double remainder brings negative angles into 0 to 359: -90 becomes 270. Vertical writing
// adds a quarter turn, so 270 becomes 360 and wraps to 0.
int CTextObj::GetWritingAngle() const { return ((m_nAngle % 360 + 360) % 360 + (m_bVertical ? 90 : 0)) % 360; }

// The margin comes off every side: a frame 100 wide with a margin of 30 leaves 40.
void CTextObj::GetInnerFrame(RECT& rc) const {
  rc = GetNormalizedRect();
  int m = GetPenMargin();
  ::InflateRect(&rc, -m, -m);
}

void CTextObj::FollowTextWhileEditing() {
  // Following is switched on again just for a free-standing, non-empty text of kind 1 whose frame
  // the user has not set.
  if (m_bFrameFollowsText || m_bUserFrame || m_nFrameKind != 1 || m_nCount == 0 || m_pOwner != NULL) return;
  // The frame was sized by the text when its extent along the lines is the
  // text's own; a frame the user widened, or text wrapped at it, is narrower
  // in its text than the frame.
  RECT rcInner;
  GetInnerFrame(rcInner);
  // At writing angles 0 and 180 the lines run across, so widths are compared; at 90 and 270 the
  // heights are.
  const BOOL bAlongIsWidth = GetWritingAngle() % 180 == 0;
  const LONG nFrame = bAlongIsWidth ? rcInner.right - rcInner.left : rcInner.bottom - rcInner.top;
  const LONG nText = bAlongIsWidth ? m_rcText.right - m_rcText.left : m_rcText.bottom - m_rcText.top;
  if (nFrame == nText) m_bFrameFollowsText = TRUE;
}

// ---- Pieces ----

BOOL CTextObj::FormatsDiffer(const FONT_FORMAT& a, const FONT_FORMAT& b) {
  // Decides whether MergePieces may join two runs. A format field that is added and must survive
  // editing has to be compared here as well, or the joined run would silently keep the first run's
  // value for both.
  return a.lf.lfWidth != b.lf.lfWidth || a.nPointSize != b.nPointSize || a.lf.lfItalic != b.lf.lfItalic ||
         a.lf.lfWeight != b.lf.lfWeight || a.lf.lfCharSet != b.lf.lfCharSet ||
         strncmp(a.lf.lfFaceName, b.lf.lfFaceName, LF_FACESIZE) != 0 ||
         strncmp(a.szStyle, b.szStyle, sizeof(a.szStyle)) != 0 || a.nEffect != b.nEffect ||
         a.nUnderline != b.nUnderline || a.nStrikeOut != b.nStrikeOut || a.crColor != b.crColor;
}

// Joins neighbouring runs of equal format. Line ends, forced breaks and embedded objects keep runs
// apart. The number and order of characters stay the same, so positions remain valid, but run
// indexes do not.
void CTextObj::MergePieces() {
  POSITION pos = m_Pieces.GetHeadPosition();
  while (pos) {
    POSITION posFirst = pos;
    CWxString* pFirst = (CWxString*)m_Pieces.GetNext(pos);
    if (pos == NULL) break;
    CWxString* pNext = (CWxString*)m_Pieces.GetAt(pos);
    if (pFirst->GetLineEnd() != 0 || pFirst->m_pObject || pNext->m_pObject || pFirst->m_bBreakAfter ||
        FormatsDiffer(pFirst->m_Format, pNext->m_Format)) {
      continue;
    }
    pFirst->InsertChars((int)pFirst->GetSize(), pNext->GetData(), (int)pNext->GetSize());
    // The break flags describe the end of a run, so the joined run takes them from the second.
    pFirst->m_bSoftBreak = pNext->m_bSoftBreak;
    pFirst->m_bBreakAfter = pNext->m_bBreakAfter;
    m_Pieces.RemoveAt(pos);
    delete pNext;
    // Stays on the joined run so that it is compared with its new neighbour: three equal runs
    // become one in a single pass.
    pos = posFirst;
  }
}

// Answers NULL for an index outside the list. PieceStartsLine and PieceEndsLine rely on that for
// the places before the first and after the last run.
CWxString* CTextObj::GetPiece(int n) const {
  if (n < 0 || n >= m_Pieces.GetCount()) return NULL;
  POSITION pos = m_Pieces.FindIndex(n);
  return pos ? (CWxString*)m_Pieces.GetAt(pos) : NULL;
}

// Turns a character position into a run index and an offset: with runs of 3 and 4 characters,
// position 5 is run 1, offset 2. Empty runs are passed over. A negative position, or one at or
// after the end, gives -1 and leaves *pOffset untouched.
int CTextObj::FindPiece(int i, int* pOffset) const {
  if (i < 0) return -1;
  int nStart = 0, n = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos; ++n) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    int nLen = (int)p->GetSize();
    if (i < nStart + nLen) {
      if (pOffset) *pOffset = i - nStart;
      return n;
    }
    nStart += nLen;
  }
  return -1;
}

// Gives 0xFFFF outside the text and 0 at an embedded object, so callers can tell both from a
// character.
WORD CTextObj::GetChar(int i) const {
  int nOffset;
  int n = FindPiece(i, &nOffset);
  if (n < 0) return 0xFFFF;
  CWxString* p = GetPiece(n);
  return p->m_pObject ? 0 : p->GetAt(nOffset);
}

// Replaces one code without changing the length. An embedded object's place is refused, and no
// layout is done here.
BOOL CTextObj::SetCharAt(int i, WORD nCode) {
  int nOffset;
  int n = FindPiece(i, &nOffset);
  if (n < 0) return FALSE;
  CWxString* p = GetPiece(n);
  if (p->m_pObject) return FALSE;
  p->SetAt(nOffset, nCode);
  // Marks the kept metrics, which belong to the old character, as not valid for the new one. The
  // metrics array can be shorter than the run, hence the test.
  if (nOffset < p->m_Metrics.GetSize()) p->m_Metrics[nOffset].gmBlackBoxX = (UINT)-1;
  return TRUE;
}

// Adds up the lengths of the runs before nPiece; an index beyond the last run gives the length of
// the whole text.
int CTextObj::GetPieceStart(int nPiece) const {
  int nStart = 0, n = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos && n < nPiece; ++n)
    nStart += (int)((CWxString*)m_Pieces.GetNext(pos))->GetSize();
  return nStart;
}

BOOL CTextObj::PieceStartsLine(int nPiece) const {
  CWxString* pPrev = GetPiece(nPiece - 1);
  return pPrev == NULL || pPrev->GetLineEnd() != 0;
}

// The last run ends a line even without a break, and so does an index without a run.
BOOL CTextObj::PieceEndsLine(int nPiece) const {
  CWxString* p = GetPiece(nPiece);
  return p == NULL || p->GetLineEnd() != 0 || nPiece == GetPieceCount() - 1;
}

// Adds up whole runs until nLines line ends have passed. A text with fewer lines gives all its
// characters, including a last line without a break.
int CTextObj::CountCharsInLines(int nLines) const {
  int nChars = 0, nDone = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos && nDone < nLines;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    nChars += (int)p->GetSize();
    if (p->GetLineEnd() != 0) ++nDone;
  }
  return nChars;
}

// Gives the first character that starts at or after the byte offset. An offset inside a
// double-byte character moves on to the next one: for 0x82A0 followed by 'A', offset 1 gives index
// 1.
int CTextObj::CharIndexFromBytes(int nBytes) const {
  int nSum = 0;
  for (int i = 0; i < m_nCount; ++i) {
    if (nSum >= nBytes) return i;
    nSum += GetChar(i) > 255 ? 2 : 1;
  }
  return m_nCount;
}

int CTextObj::ByteCountOfChars(int nChars) const {
  int nSum = 0;
  for (int i = 0; i < nChars && i < m_nCount; ++i) {
    WORD c = GetChar(i);
    // A 13 counts as two bytes because GetText writes it as a carriage return and a line feed.
    nSum += (c > 255 || c == 13) ? 2 : 1;
  }
  return nSum;
}

// Must follow each change to the run list, since m_nCount is a kept sum that other methods use as
// the end of the text. Caret and selection beyond the new end are pulled back to it.
void CTextObj::RecountChars() {
  int n = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) n += (int)((CWxString*)m_Pieces.GetNext(pos))->GetSize();
  m_nCount = n;
  if (m_nCaret > n) m_nCaret = n;
  if (m_nSelStart > n) m_nSelStart = n;
  if (m_nSelEnd > n) m_nSelEnd = n;
}

// Passes the text's direction, angle and pitch on to a run. The angle is brought into 0 to 359 and
// given in tenths of a degree, so -90 becomes 2700. An inline box does not pass vertical writing
// on.
void CTextObj::PreparePiece(CWxString* pPiece) const {
  pPiece->SetAngle(((m_nAngle % 360 + 360) % 360) * 10);
  pPiece->SetVertical(m_bVertical && !m_bInlineBox);
  pPiece->m_bNoVerticalFace = m_bInlineBox;
  pPiece->SetCharPitch(m_nCharPitch);
}

// A negative index inserts at the head and one beyond the list at the tail. The character count is
// not updated, so callers recount when the text has grown.
void CTextObj::InsertPieceAfter(int nAfter, CWxString* pPiece) {
  if (nAfter < 0) {
    m_Pieces.AddHead(pPiece);
    return;
  }
  POSITION pos = m_Pieces.FindIndex(nAfter);
  if (pos == NULL)
    m_Pieces.AddTail(pPiece);
  else
    m_Pieces.InsertAfter(pos, pPiece);
}

// Cuts a run in two and returns the index of the run that starts at the cut: "ABCDE" at offset 2
// becomes "AB" and "CDE". At offset 0, or at or after the run's end, nothing is cut and nPiece
// itself comes back.
int CTextObj::SplitPiece(int nPiece, int nOffset) {
  CWxString* p = GetPiece(nPiece);
  if (p == NULL || nOffset <= 0 || nOffset >= p->GetSize()) return nPiece;
  CWxString* pRest = new CWxString;
  // Copied before the cut, so the rest has the same format. The break belongs to the end of the
  // old run, which is why the front part gives up its flags below.
  pRest->Assign(*p);
  pRest->RemoveChars(0, nOffset);
  p->RemoveChars(nOffset, (int)p->GetSize() - nOffset);
  p->m_bSoftBreak = FALSE;
  p->m_bBreakAfter = FALSE;
  // The totals of both parts from their stored metrics.
  p->Measure(NULL, FALSE);
  pRest->Measure(NULL, FALSE);
  InsertPieceAfter(nPiece, pRest);
  return nPiece + 1;
}

// Starts a new run after every 13, which stays as the last code of its run: 'A', 13, 'B', 'C'
// gives one run of 'A' and 13 and one of "BC". A final 13 adds no empty run, and a count of 0 adds
// nothing.
void CTextObj::AppendChars(const WORD* pCodes, int nCount, const FONT_FORMAT& ff) {
  int nStart = 0;
  for (int i = 0; i < nCount; ++i) {
    if (pCodes[i] != 13 && i + 1 < nCount) continue;
    CWxString* p = new CWxString(ff);
    PreparePiece(p);
    p->InsertChars(0, pCodes + nStart, i + 1 - nStart);
    m_Pieces.AddTail(p);
    nStart = i + 1;
  }
  RecountChars();
}

void CTextObj::SetChars(const WORD* pCodes, int nCount) {
  while (!m_Pieces.IsEmpty()) delete (CWxString*)m_Pieces.RemoveHead();
  // The ranges are positions in the old characters and mean nothing for the new ones.
  m_NumberRanges.RemoveAll();
  AppendChars(pCodes, nCount, m_fmtFont);
  m_nCaret = m_nCount;
  m_nSelStart = m_nSelEnd = m_nCaret;
}

// Inserts copies of another text's runs: nWhere 0 puts them at the start, 2 at the end, any other
// value at the caret. The source is not changed. The result is the source's character count
// without a separator, or 0 for no source or this text itself.
int CTextObj::CopyCharsFrom(const CTextObj* pSource, int nWhere) {
  if (pSource == NULL || pSource == this) return 0;
  int nAt = nWhere == 0 ? 0 : nWhere == 2 ? m_nCount : m_nCaret;
  const int nCaret = m_nCaret;
  CObList inserted;
  if (nWhere == 0 || nWhere == 2) {
    // Whichever text comes first in the result decides with its m_bJoinWithBreak whether code 10
    // separates the two. Otherwise a space does, unless this is a placeholder or the source is an
    // inline box. Insertion at the caret has no separator.
    WORD nSep = 0;
    if ((nWhere == 0 && pSource->m_bJoinWithBreak) || (nWhere == 2 && m_bJoinWithBreak))
      nSep = 10;
    else if (!m_bPlaceholder && !pSource->m_bInlineBox)
      nSep = 32;
    if (nSep != 0 && m_nCount > 0) {
      CWxString* p = new CWxString(m_nCount > 0 && nWhere == 2 ? GetPiece(GetPieceCount() - 1)->m_Format : m_fmtFont);
      p->InsertChars(0, &nSep, 1);
      inserted.AddTail(p);
    }
  }
  // Comes after the separator was made, because that may take its format from the last run, which
  // is deleted here.
  if (m_bPlaceholder) {
    while (!m_Pieces.IsEmpty()) delete (CWxString*)m_Pieces.RemoveHead();
    m_nCount = 0;
    nAt = 0;
  }
  for (POSITION pos = pSource->m_Pieces.GetHeadPosition(); pos;) {
    const CWxString* pSrc = (const CWxString*)pSource->m_Pieces.GetNext(pos);
    CWxString* p = new CWxString;
    p->Assign(*pSrc);
    // These breaks come from the source's layout; the text is broken anew here.
    p->m_bSoftBreak = FALSE;
    p->m_bBreakAfter = FALSE;
    if (p->m_pObject) {
      p->m_pObject->m_pOwner = this;
      p->m_pObject->SetDocument(m_pDocument);
    }
    inserted.AddTail(p);
  }
  if (nWhere == 0 && !inserted.IsEmpty() && pSource->m_nCount > 0 && m_nCount > 0) {
    // At the start the separator goes after the source's characters.
    CObject* pSep = inserted.GetHead();
    if (((CWxString*)pSep)->GetSize() == 1 && !(pSource->m_Pieces.IsEmpty())) {
      inserted.RemoveHead();
      inserted.AddTail(pSep);
    }
  }
  // Find where to insert: split the piece holding nAt.
  int nPieceAfter = -1;
  if (nAt >= m_nCount) {
    nPieceAfter = GetPieceCount() - 1;
  } else if (nAt > 0) {
    int nOffset;
    int n = FindPiece(nAt, &nOffset);
    // After the cut, n is the run that begins at nAt, so inserting after n - 1 puts the new runs
    // exactly there. For the first run this is -1, the head of the list.
    if (nOffset > 0) n = SplitPiece(n, nOffset);
    nPieceAfter = n - 1;
  }
  int nAdded = 0;
  for (POSITION pos = inserted.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)inserted.GetNext(pos);
    PreparePiece(p);
    nAdded += (int)p->GetSize();
    // Moving the index on with each run keeps the source's order.
    InsertPieceAfter(nPieceAfter++, p);
  }
  RecountChars();
  for (INT_PTR i = 0; i < m_NumberRanges.GetSize(); ++i) {
    // Insertion at a range's start pushes the range along, inside it widens it, and at its end
    // leaves it alone. With 3 characters added, the range 2 to 6 becomes 5 to 9 for position 2, 2
    // to 9 for position 4, and stays for position 6.
    if (m_NumberRanges[i].nStart >= nAt) m_NumberRanges[i].nStart += nAdded;
    if (m_NumberRanges[i].nEnd > nAt) m_NumberRanges[i].nEnd += nAdded;
  }
  // A caret after the insertion point moves with its character: caret 5 with 3 characters added at
  // the start becomes 8. At the insertion point it stays in front of the new text.
  m_nCaret = nCaret <= nAt ? nCaret : nCaret + nAdded;
  if (m_nCaret > m_nCount) m_nCaret = m_nCount;
  m_nSelStart = m_nSelEnd = m_nCaret;
  MergePieces();
  m_bPlaceholder = FALSE;
  m_bUserFrame = FALSE;
  Layout(TRUE, 0, TRUE);
  return pSource->m_nCount;
}

// ---- Text out ----

void CTextObj::GetText(CString& strText) { GetText(strText, FALSE); }

// Writes the characters as bytes in the application's code page. With bSelectionOnly and an empty
// selection the whole text is given; a placeholder gives an empty string.
void CTextObj::GetText(CString& strText, BOOL bSelectionOnly) {
  strText.Empty();
  if (m_bPlaceholder) return;
  int nFirst = 0, nLast = m_nCount;
  if (bSelectionOnly && m_nSelStart != m_nSelEnd) {
    // The selection's start can lie after its end, so the two are put in order first.
    nFirst = std::min(m_nSelStart, m_nSelEnd);
    nLast = std::max(m_nSelStart, m_nSelEnd);
  }
  const UINT nCodePage = GetAppCodePage();
  int i = 0;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    for (INT_PTR k = 0; k < p->GetSize(); ++k, ++i) {
      // Skipped characters still advance i, which must run through all runs in step with the
      // selection.
      if (i < nFirst || i >= nLast) continue;
      WORD c = p->GetAt(k);
      if (p->m_pObject) {
        CString s;
        p->GetText(s);
        strText += s;
      } else if (c > 255) {
        strText += (char)(c >> 8);
        strText += (char)(c & 0xFF);
      } else if (c == 13) {
        strText += "\r\n";
      } else if (!::IsDBCSLeadByteEx(nCodePage, (BYTE)c)) {
        // A single code that is a lead byte is dropped, because in the byte string it would
        // swallow the byte after it.
        strText += (char)c;
      }
    }
  }
}

// Doubles each quote, so a"b becomes a""b; the enclosing quotes are left to the caller. Embedded
// texts are added by recursion and other embedded objects are passed over. FALSE means that there
// was nothing to write.
BOOL CTextObj::GetQuotedText(CString& strOut) {
  strOut.Empty();
  if (m_bPlaceholder) return FALSE;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    if (p->m_pObject) {
      if (p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) {
        CString s;
        ((CTextObj*)p->m_pObject)->GetQuotedText(s);
        strOut += s;
      }
      continue;
    }
    for (INT_PTR k = 0; k < p->GetSize(); ++k) {
      WORD c = p->GetAt(k);
      if (c > 255) {
        strOut += (char)(c >> 8);
        strOut += (char)(c & 0xFF);
      } else if (c == 13) {
        strOut += "\r\n";
      } else if (c == '"') {
        strOut += "\"\"";
      } else {
        strOut += (char)c;
      }
    }
  }
  return !strOut.IsEmpty();
}

// ---- Attributes ----

void CTextObj::GetTypeName(CString& strName) { strName.LoadString(IDS_TEXTOBJ_TYPENAME); }

DWORD CTextObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x33F; }

// The common part is copied from any source, the text settings just from another text. The runs
// receive the new angle, direction and pitch at the end, but no layout is done, so that is left to
// the caller.
BOOL CTextObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  CWxObj::CopyAttributes(pSource, dwMask);
  if (pSource == NULL || pSource == this || !pSource->IsKindOf(RUNTIME_CLASS(CTextObj))) return TRUE;
  const CTextObj* pText = (const CTextObj*)pSource;
  m_nFrameKind = pText->m_nFrameKind;
  m_Options = pText->m_Options;
  m_nHAlign = pText->m_nHAlign;
  m_nVAlign = pText->m_nVAlign;
  m_nCharPitch = pText->m_nCharPitch;
  m_nLinePitch = pText->m_nLinePitch;
  m_bVertical = pText->m_bVertical;
  m_nFitScale = pText->m_nFitScale;
  // A full copy has every bit set, this one too, so it is excluded by name: otherwise all runs
  // would be forced to one face and size.
  if (dwMask != (DWORD)-1 && (dwMask & 0x400)) {
    // The source's face and size on every character.
    for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
      CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
      FONT_FORMAT ff = p->m_Format;
      ff.AssignFace(pText->m_fmtFont);
      ff.SetSize(pText->m_fmtFont.nPointSize);
      // Width 0 lets GDI choose the natural width; a width fitted to the old face would distort
      // the new one.
      ff.lf.lfWidth = 0;
      p->SetFontFormat(ff);
    }
    m_fmtFont.AssignFace(pText->m_fmtFont);
    m_fmtFont.SetSize(pText->m_fmtFont.nPointSize);
  }
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) PreparePiece((CWxString*)m_Pieces.GetNext(pos));
  return TRUE;
}

// Attached and embedded objects keep their own document, so the change must reach both lists.
void CTextObj::SetDocument(CWxDoc* pDoc) {
  CWxObj::SetDocument(pDoc);
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) ((CWxObj*)m_Attached.GetNext(pos))->SetDocument(pDoc);
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) ((CWxString*)m_Pieces.GetNext(pos))->SetObjectDocument(pDoc);
}

// Embedded objects are coloured along, while the colour in the characters' formats is not touched
// here. The result is this object's old colour.
COLORREF CTextObj::SetColor(int nWhich, COLORREF cr) {
  COLORREF crOld = CWxObj::SetColor(nWhich, cr);
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    if (p->m_pObject) p->m_pObject->SetColor(nWhich, cr);
  }
  return crOld;
}

// Answers the first run's format. For a text without runs the font panel is asked, and its answer
// also becomes the text's own format, so this call can change the object.
void CTextObj::GetFontFormat(FONT_FORMAT& ff) {
  if (!m_Pieces.IsEmpty()) {
    ff = ((CWxString*)m_Pieces.GetHead())->m_Format;
    return;
  }
  GetFontPanel()->GetFontFormat(ff);
  m_fmtFont = ff;
}

BOOL CTextObj::SelectFallbackFont() {
  // The base class must go first, since the runs then take their face from m_fmtFont. The rest of
  // each run's format is kept.
  if (!CFontObj::SelectFallbackFont()) return FALSE;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    FONT_FORMAT ff = p->m_Format;
    ff.AssignFace(m_fmtFont);
    p->SetFontFormat(ff);
  }
  Layout(TRUE, 1, TRUE);
  return TRUE;
}

// Corrects the format of every run, ends editing and lays out again. The result is FALSE in every
// case, so it tells nothing about changes.
BOOL CTextObj::ValidateFont() {
  CFontObj::ValidateFont();
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    FONT_FORMAT ff = p->m_Format;
    ff.Validate();
    p->SetFontFormat(ff);
  }
  m_bEditing = FALSE;
  Layout(TRUE, 0, TRUE);
  return FALSE;
}

BOOL CTextObj::SetField(CDBFieldItem* pItem, int nMode) {
  m_bEditing = FALSE;
  return CFontObj::SetField(pItem, nMode);
}

// Moves attached objects into pList right behind this text, in their order, and hands over
// ownership. Embedded objects follow if no run has visible characters. TRUE means that an embedded
// object moved; after FALSE, attached ones may still have moved. The text itself stays in the
// list.
BOOL CTextObj::Ungroup(CWxObjList* pList) {
  if (pList == NULL) return FALSE;
  POSITION posSelf = pList->Find(this);
  if (posSelf == NULL) return FALSE;
  while (!m_Attached.IsEmpty()) {
    CWxObj* p = (CWxObj*)m_Attached.RemoveHead();
    p->m_pOwner = NULL;
    posSelf = pList->InsertAfter(posSelf, p);
  }
  BOOL bVisible = FALSE;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    if (!p->m_pObject && p->HasVisibleChars()) bVisible = TRUE;
  }
  if (bVisible) return FALSE;
  BOOL bMoved = FALSE;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    if (p->m_pObject == NULL) continue;
    CWxObj* pObj = p->m_pObject;
    // The run lets go of the object before it is emptied, since the object belongs to pList from
    // here on. The empty run stays in the text.
    p->m_pObject = NULL;
    p->RemoveAll();
    pObj->m_pOwner = NULL;
    posSelf = pList->InsertAfter(posSelf, pObj);
    bMoved = TRUE;
  }
  RecountChars();
  return bMoved;
}

// ---- Queries ----

int CTextObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  const BOOL bSel = m_nSelStart != m_nSelEnd;
  // a and b are the selection in rising order, whichever way it was made.
  const int a = std::min(m_nSelStart, m_nSelEnd), b = std::max(m_nSelStart, m_nSelEnd);
  switch (nCode) {
    case 2:
    case 3: {
      static UINT s_cfNative = 0;
      if (s_cfNative == 0) s_cfNative = ::RegisterClipboardFormatA("WX_NativeText");
      // The numbers are CF_TEXT, CF_BITMAP, CF_DIB and CF_UNICODETEXT. The registered format has
      // no fixed number, so it is asked for once and kept.
      if (lParam == 1 || lParam == 2 || lParam == 8 || lParam == 13 || (UINT)lParam == s_cfNative) return (int)lParam;
      if (lParam == 0 && pOut != NULL) {
        // The best text format the data object offers.
        COleDataObject* pData = (COleDataObject*)pOut;
        if (pData->IsDataAvailable((CLIPFORMAT)s_cfNative)) return (int)s_cfNative;
        if (pData->IsDataAvailable(CF_UNICODETEXT)) return CF_UNICODETEXT;
        if (pData->IsDataAvailable(CF_TEXT)) return CF_TEXT;
      }
      return 0;
    }
    case 4:
      return 1;
    case 10:
      return m_bEditing;
    case 11:
      return bSel ? 1 : 0;
    case 12:
      return m_NumberRanges.GetSize() > 0;
    // Answers 2 when the selection is exactly a numbering range, 1 when it touches none and 0
    // otherwise. With a range 3 to 6, the selection 3 to 6 gives 2, 4 to 8 gives 0 and 6 to 9
    // gives 1.
    case 13: {
      if (!bSel) return 0;
      for (INT_PTR i = 0; i < m_NumberRanges.GetSize(); ++i) {
        const TEXT_RANGE& r = m_NumberRanges[i];
        if (r.nStart == a && r.nEnd == b) return 2;
        if (r.nStart < b && a < r.nEnd) return 0;
      }
      return 1;
    }
    case 14:
      return 264959;
    // With lParam 0 the text is empty if it has no characters, no attached objects and is no
    // placeholder. Any other lParam also accepts runs without visible characters.
    case 16: {
      if (m_Attached.IsEmpty() && m_nCount == 0 && !m_bPlaceholder) return 1;
      if (lParam == 0 || !m_Attached.IsEmpty()) return 0;
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;)
        if (((CWxString*)m_Pieces.GetNext(pos))->HasVisibleChars()) return 0;
      return 1;
    }
    case 21:
      if (m_Options.m_bAvoidImages) {
        // Invalidated before and after the layout, so that the old area and the new one are both
        // repainted.
        Invalidate(NULL);
        Layout(TRUE, 0, FALSE);
        Invalidate(NULL);
      }
      return 0;
    case 22:
      return 229;
    case 23:
      return m_bPlaceholder;
    case 26:
      return m_Options.m_bFontAspect == 0;
    // The first non-zero answer wins, attached objects before embedded ones.
    case 27: {
      for (POSITION pos = m_Attached.GetHeadPosition(); pos;) {
        int n = ((CWxObj*)m_Attached.GetNext(pos))->QueryInfo(27, lParam, pOut);
        if (n) return n;
      }
      for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
        CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
        if (p->m_pObject) {
          int n = p->m_pObject->QueryInfo(27, lParam, pOut);
          if (n) return n;
        }
      }
      return 0;
    }
    // Each bit of lParam adds a condition: 1 asks for a numbering range, 0x800 for an unlocked
    // object. Without these bits the answer is 1.
    case 30:
      if ((lParam & 1) && !QueryInfo(12, 0, NULL)) return 0;
      if ((lParam & 0x800) && (m_dwFlags & WXOBJ_LOCKED)) return 0;
      return 1;
    // Answers 2 for a selection of exactly one embedded text, 1 for one without embedded objects
    // and 0 for anything else, no selection included.
    case 32: {
      if (!bSel) return 0;
      int nBoxes = 0, nObjects = 0;
      for (int i = a; i < b; ++i) {
        int nOffset;
        CWxString* p = GetPiece(FindPiece(i, &nOffset));
        if (p && p->m_pObject) {
          ++nObjects;
          if (p->m_pObject->IsKindOf(RUNTIME_CLASS(CTextObj))) ++nBoxes;
        }
      }
      if (b - a == 1 && nBoxes == 1) return 2;
      return nObjects == 0 ? 1 : 0;
    }
    // The answer is 0 just for an empty text without a user's frame, pen and brush, when code 15
    // answers 0 too.
    case 36:
      if (!QueryInfo(16, 0, NULL) || QueryInfo(15, 0, NULL) || m_bUserFrame) return 1;
      return (m_logpen.lopnStyle == 5 && m_logbrush.lbStyle == 1) ? 0 : 1;
    default:
      return CFontObj::QueryInfo(nCode, lParam, pOut);
  }
}

// ---- Archive ----

void CTextObj::Serialize(CArchive& ar) {
  // The order of these writes is the file format, and the loading part below must read in the same
  // order. The frame kind is not stored itself but comes back from the mode number together with
  // the options.
  if (ar.IsStoring()) {
    CFontObj::Serialize(ar);
    ar << TEXTOBJ_VERSION;
    ar << (DWORD)0 << (DWORD)0;
    ar << (DWORD)m_bVertical << (DWORD)m_nReserved << (DWORD)m_nHAlign << (DWORD)m_nVAlign << (DWORD)m_nCaret
       << (DWORD)m_nCount;
    ar << (DWORD)GetFrameMode();
    ar << (DWORD)m_nCharPitch << (DWORD)m_nLinePitch << (DWORD)m_Options.m_bAdjustFrame
       << (DWORD)m_Options.m_bAvoidImages << (DWORD)m_bPlaceholder << (DWORD)m_nBaseSize << (DWORD)m_bInlineBox
       << (DWORD)m_Options.m_bFontAspect;
    // The 8 is the length in bytes of the two values after it. The loader takes the first and
    // skips the rest by length, so values added behind it do not disturb the reading.
    ar << (DWORD)8 << (DWORD)m_nFitScale << (DWORD)0;
    ar.WriteCount(m_NumberRanges.GetSize());
    if (m_NumberRanges.GetSize() > 0)
      ar.Write(m_NumberRanges.GetData(), (UINT)(m_NumberRanges.GetSize() * sizeof(TEXT_RANGE)));
    m_Pieces.Serialize(ar);
    m_Attached.Serialize(ar);
    return;
  }

  // Asked before the base class reads, because an archive gives the schema out once per object.
  // The value (UINT)-1 means none is known and is accepted.
  const UINT nSchema = ar.GetObjectSchema();
  if (nSchema != (UINT)-1 && nSchema > 1) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  CFontObj::Serialize(ar);
  // Stands in for files below version 110, which do not store the base size.
  m_nBaseSize = GetCurrentSize();
  WORD v;
  DWORD dwRes1, dwRes2, dwVertical, dwReserved, dwHAlign, dwVAlign, dwCaret, dwCount, dwMode;
  ar >> v >> dwRes1 >> dwRes2 >> dwVertical >> dwReserved >> dwHAlign >> dwVAlign >> dwCaret >> dwCount >> dwMode;
  if (v < 200) {
    m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
  }
  m_bVertical = dwVertical;
  m_nReserved = (INT32)dwReserved;
  m_nHAlign = (INT32)dwHAlign;
  // Top, centre or bottom; any other value (a damaged file) was laid out
  // against no frame at all, so the text ended above it. It is read as the
  // top, which is then what is saved.
  m_nVAlign = dwVAlign <= 2 ? (INT32)dwVAlign : 0;
  m_nCaret = (INT32)dwCaret;
  m_nCount = (INT32)dwCount;
  int nMode = (int)dwMode;
  DWORD d;
  // Before version 101 the two leading numbers coded the pitches: a first number of 0 gives -25
  // for the lines, 2 gives 25; a second of 1 gives 50 for the characters, 2 gives 100. The two
  // values in the pitches' later place are read and dropped.
  if (v < 101) {
    ar >> d >> d;
    m_nLinePitch = dwRes1 == 0 ? -25 : dwRes1 == 2 ? 25 : 0;
    m_nCharPitch = dwRes2 == 1 ? 50 : dwRes2 == 2 ? 100 : 0;
  } else {
    ar >> d;
    m_nCharPitch = (INT32)d;
    ar >> d;
    m_nLinePitch = (INT32)d;
    ar >> d;
    m_Options.m_bAdjustFrame = (INT32)d;
    ar >> d;
    m_Options.m_bAvoidImages = (INT32)d;
    if (v >= 110) {
      ar >> d;
      m_bPlaceholder = d;
      ar >> d;
      m_nBaseSize = (INT32)d;
      if (v >= 120) {
        ar >> d;
        m_bInlineBox = d;
        ar >> d;
        // A flag, read as 0 or 1: the frame mode saved with it is taken
        // from it, and reading that mode sets it to 1, so any other value (a
        // damaged file) would be saved once and read as 1 the next time.
        m_Options.m_bFontAspect = d != 0 ? 1 : 0;
      }
      // A length and that many bytes. A length of 8 reads 4 bytes as the scale and skips 4; a
      // length of 4 or less is skipped whole and the scale becomes 10000.
      if (v >= 210) {
        DWORD n;
        ar >> n;
        if (n > 4) {
          ar >> d;
          m_nFitScale = (INT32)d;
          SkipTextBytes(ar, n - 4);
        } else {
          m_nFitScale = 10000;
          SkipTextBytes(ar, n);
        }
      }
      // Files between 110 and 209 may carry the two fitting modes exchanged
      // (mode 2 of a text without base size is the shrinking mode 4).
      if (v < 210) {
        if (nMode == 2 && m_nBaseSize <= 0)
          nMode = 4;
        else if (nMode == 4 && m_nBaseSize > 0)
          nMode = 2;
      }
    }
  }
  m_bFrameFollowsText = FALSE;
  m_bNotified = TRUE;
  if (m_nHAlign < 0 || m_nHAlign > 4) m_nHAlign = 0;
  // Must come before SetFrameMode, which leaves m_bFontAspect alone for mode 0.
  if (v < 200 && (nMode == 0 || nMode == 4)) m_Options.m_bFontAspect = 0;
  // Called after the options are read, because mode 3 picks its kind by the m_bAdjustFrame already
  // in place.
  SetFrameMode(nMode);

  // Numbering ranges: the count, then raw 8-byte pairs.
  DWORD_PTR nRanges = ar.ReadCount();
  CArray<TEXT_RANGE, const TEXT_RANGE&> ranges;
  // Read pair by pair, so a damaged count ends at the end of the file instead of asking for one
  // huge block. The object's own ranges are replaced once all have been read.
  for (DWORD_PTR i = 0; i < nRanges; ++i) {
    TEXT_RANGE r;
    if (ar.Read(&r, sizeof(r)) != sizeof(r)) AfxThrowArchiveException(CArchiveException::endOfFile);
    ranges.Add(r);
  }
  m_NumberRanges.Copy(ranges);
  DeleteContents();
  // A damaged file may name any stored class in the two lists, a null, or an
  // object read before (owned by another list): only runs and layout objects
  // that nothing else owns are kept, anything else fails the load. What was
  // read before the failure stays in the lists, which this object owns.
  try {
    LoadOwnedRuns(ar, m_Pieces);
    // Files below version 110 have no list of attached objects.
    if (v >= 110) LoadOwnedObjects(ar, m_Attached);
  } catch (CException*) {
    while (!m_Pieces.IsEmpty()) delete m_Pieces.RemoveHead();
    while (!m_Attached.IsEmpty()) ((CWxObj*)m_Attached.RemoveHead())->Delete();
    m_nCount = 0;
    throw;
  }
  for (POSITION pos = m_Attached.GetHeadPosition(); pos;) ((CWxObj*)m_Attached.GetNext(pos))->m_pOwner = this;

  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) {
    CWxString* p = (CWxString*)m_Pieces.GetNext(pos);
    FONT_FORMAT ff = p->m_Format;
    ff.Validate();
    // An effect the editor does not know is stored as the plain one: it is
    // read as plain too, so the next load reads what this one saves.
    if (ff.GetEffectIndex() == 0) ff.nEffect = FONTEFFECT_PLAIN;
    p->SetFontFormat(ff);
    p->m_bNoVerticalFace = m_bInlineBox;
    if (p->m_pObject) p->m_pObject->m_pOwner = this;
    // Each run overwrites the last, so the final run's format remains as the text's own until
    // LayOutLoaded takes it again.
    m_fmtFont = ff;
  }
  const int nStoredCount = m_nCount;
  // The count from the file gives way to that of the runs really read. The ranges below are
  // trimmed against it, so this must come first.
  RecountChars();
  (void)nStoredCount;
  // Runs backwards because RemoveAt moves the later entries down. With 10 characters, the range 8
  // to 14 becomes 8 to 10, while 12 to 14 becomes 12 to 10 and is removed.
  for (INT_PTR i = m_NumberRanges.GetSize() - 1; i >= 0; --i) {
    TEXT_RANGE& r = m_NumberRanges[i];
    if (r.nStart < 0) r.nStart = 0;
    if (r.nEnd > m_nCount) r.nEnd = m_nCount;
    if (r.nEnd <= r.nStart) m_NumberRanges.RemoveAt(i);
  }
  m_bEditing = FALSE;
  LayOutLoaded();
}

void CTextObj::LayOutLoaded() {
  LayOutAsStored();
  if (!m_Pieces.IsEmpty()) {
    // The text's own format is its last run's as laid out: the next load
    // takes it from that run again, so a fit that changed the run while
    // laying out (a damaged width, a size fitted anew) is stored once and
    // read back the same.
    m_fmtFont = GetPiece(GetPieceCount() - 1)->m_Format;
    // The colour alone comes from the run holding the character before the caret: caret 4 looks at
    // character 3. At the start it is the first run, and when no run is found it is the last.
    int nPiece = m_nCaret > 0 ? FindPiece(m_nCaret - 1, NULL) : 0;
    CWxString* p = GetPiece(nPiece < 0 ? GetPieceCount() - 1 : nPiece);
    if (p) m_fmtFont.crColor = p->m_Format.crColor;
  }
}
