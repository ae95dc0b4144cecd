// The face montage: a face put together from 13 parts, each one character
// of one of four private fonts ("DV Face J1" to "DV Face J4"), placed in its
// region of a 400 x 400 face square. CMontagePanel keeps the defaults of new
// montages in "Objects\Montage"; CMontageDlg is the page on which a face is
// composed, with the part chooser CMontagePartDlg and the face builder
// CMontageFaceDlg.
#pragma once

#include "editor/objects/base/WxObj.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/ListWnd.h"

enum { MONTAGE_PARTS = 13, MONTAGE_FORMATS = 6, MONTAGE_FACE = 400 };

struct MONTAGE_SETTINGS {
  int nKind;  // 1 in every new record
  int nFormat;
  int nStyle;
  RECT rgn[MONTAGE_PARTS];
  int nPart[MONTAGE_PARTS];
  int nEffect[4];
};

struct MONTAGE_PART {
  UINT nNameId;
  int nFont;  // 1-4
  int nFirstGlyph;
  int nLowest;
  int nHighest;
  int nPair;  // -1 none
  UINT nFlags;
};
enum {
  MONTAGE_FILL = 0x01,
  MONTAGE_KEEPCOLOR = 0x02,
  MONTAGE_SIZABLE = 0x04,
  MONTAGE_CENTRED = 0x08,
  MONTAGE_FIXED = 0x20,
  MONTAGE_VERTICAL = 0x40
};
extern const MONTAGE_PART g_montageParts[MONTAGE_PARTS];
// Back to front.
extern const int g_montageDrawOrder[MONTAGE_PARTS];

// The four private fonts, loaded at start-up in number order up to the
// first that fails; the montage is offered when the first one is there.
BOOL LoadMontageFonts();
BOOL IsMontageFontLoaded();
// For tests: pretends the fonts are (or are not) loaded.
void SetMontageFontLoaded(BOOL bLoaded);

// The regions of a Format from its layout string (all parts, or only
// nPart's when it is 0-12); values missing count as 0.
void LoadMontageLayout(MONTAGE_SETTINGS* pSettings, int nFormat, int nPart = -1);
RECT GetMontageDefaultRegion(int nFormat, int nPart);
// A new record: kind 1, everything else 0.
void InitMontageSettings(MONTAGE_SETTINGS* p);
// Every part's lowest number and no effects.
void ResetMontagePartNumbers(MONTAGE_SETTINGS* p);
// Reads and writes "Objects\Montage".
void ReadMontageProfile(MONTAGE_SETTINGS* p);
void WriteMontageProfile(const MONTAGE_SETTINGS* p);
// The 140 bytes of the older format after the common record; nVersion
// below 49 renumbers the parts. FALSE when fewer bytes come.
BOOL ReadMontageLegacy(MONTAGE_SETTINGS* p, const BYTE* pData, UINT nLength, int nVersion);
// Where a part goes in the object's rectangle R (device units) under the
// angle: the glyph box (width, height) and the text origin.
void GetMontagePartPlacement(const RECT& rgn, const RECT& R, int nAngle, SIZE* pBox, POINT* pOrigin);
// The region mapped from the face square onto a canvas and back.
RECT MapMontageRegionToCanvas(const RECT& rgn, const RECT& rcCanvas);
RECT MapCanvasToMontageRegion(const RECT& rc, const RECT& rcCanvas);
// The size command that describes a region against the Format's default.
UINT GetMontageSizeCommand(const RECT& rgn, const RECT& rcDefault);

// The hidden credits of the montage page: entries shown one after another,
// each a text, a face (a Format and the 13 part numbers) and a script. A
// script is a list of 4-byte steps ended by a byte with its top bit set: a
// step starting with the character '2' sets effects 0, 1 and 2 to its next
// three bytes; any other step moves the region of the part named by its
// first byte by its second and third bytes (signed, face units) and, when
// its fourth byte is not 0, applies size command 36310 + that byte.
struct MONTAGE_CREDIT {
  UINT nTextId;
  int nFormat;
  int nPart[MONTAGE_PARTS];
  const signed char* pScript;
};
enum { MONTAGE_CREDITS = 16 };
extern const MONTAGE_CREDIT g_montageCredits[MONTAGE_CREDITS];
void RunMontageScript(MONTAGE_SETTINGS* p, const signed char* pScript);
// A part's region grown or shrunk by size command 36310-36314 against the
// Format's default (36310 gives the default; the mouth keeps its bottom
// edge). Parts without the size flag keep their region.
void SizeMontagePart(MONTAGE_SETTINGS* p, int nPart, UINT nCommand);

class CMontagePanel : public CWxPanel {
  DECLARE_SERIAL(CMontagePanel)
 public:
  CMontagePanel();
  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;
  static CMontagePanel* Get();
  MONTAGE_SETTINGS m_settings;
};

class CMontageObj : public CWxObj {
  DECLARE_SERIAL(CMontageObj)
 public:
  CMontageObj();
  explicit CMontageObj(const RECT& rect);
  void CopyFrom(const CMontageObj& src);

  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lReserved = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;

  // One part alone, fitted to a cell (device units).
  void DrawPart(CDC* pDC, int nPart, int nNumber, const RECT& rcCell);

  MONTAGE_SETTINGS m_settings;
};

// Writes the glyph font of a part: face "DV Face J%d", the box height and
// width, the angle's escapement.
void MakeMontageFont(LOGFONTA& lf, int nFont, int nHeight, int nWidth, int nAngle);

class CMontageDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CMontageDlg)
 public:
  CMontageDlg();

  BOOL OnInitDialog() override;
  void SelectPart(int nPart);
  // Sets the current part's number (and its pair's in pair mode).
  void SetPartNumber(int nNumber);
  int HitTestPart(POINT pt, RECT* pRect) const;
  // The move of a drag under the key flags, the part's flags applied.
  static SIZE ConstrainDrag(int nPart, UINT nKeyFlags, POINT ptStart, POINT pt);
  // Ends a drag at the point: stores the moved region when the move is
  // long enough; TRUE when it did.
  BOOL FinishDrag(int nPart, POINT ptStart, POINT pt, UINT nKeyFlags);
  // Runs a part-menu command on the current part.
  void RunCommand(UINT nId);
  // Whether the command is enabled in the current part's menu.
  BOOL IsCommandEnabled(UINT nId) const;
  void OnNewFace();
  // A double click on the note: with Shift held and the glasses moved into
  // the face's top-left corner it starts the credits (TRUE).
  BOOL OnNoteDoubleClick(BOOL bShift);
  // One tick of the credits; FALSE once they are over and the sheet was
  // ended with Cancel.
  BOOL StepCredits();
  BOOL IsCreditsRunning() const { return m_nCreditEntry >= 0; }

  CMontageObj m_obj;
  CIconButtonArray m_buttons;
  int m_nPart;
  int m_nDragPart;
  POINT m_ptDrag;
  RECT m_rcCanvas;
  RECT m_rcFrame;
  // The credits' entry (-1 when they do not run) and its step: 12 down to
  // 0 puts the parts in, below 0 pauses.
  int m_nCreditEntry;
  int m_nCreditStep;
  static BOOL s_bPairMode;
  static BOOL s_bWholeFace;
  // Answer of the face builder's question (tests set it; 0 asks).
  static int s_nNewFaceAnswer;

 protected:
  void RepaintCanvas();
  void ShowPartMenu(int nPart, POINT ptScreen);
  void DrawDragFrame(const RECT& rc);
  afx_msg void OnFormatChange();
  afx_msg void OnPartChange();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnPartMenuButton();
  afx_msg void OnChooser();
  afx_msg void OnNewFaceButton();
  afx_msg BOOL OnPartCommand(UINT nId);
  afx_msg void OnNoteDblClk();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()
};

class CMontagePartDlg : public CDialogHelp {
 public:
  CMontagePartDlg(const CMontageObj& obj, int nPart, CWnd* pParent = NULL);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void Layout();
  void DrawCell(CDC* pDC, const RECT& rc, int nNumber);

  CMontageObj m_obj;
  int m_nPart;
  int m_nNumber;
  CListWnd m_grid;

 protected:
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnWhole();
  afx_msg void OnGridDblClk();
  DECLARE_MESSAGE_MAP()
};

class CMontageFaceDlg : public CDialogHelp {
 public:
  CMontageFaceDlg(const CMontageObj& obj, CWnd* pParent = NULL);
  BOOL OnInitDialog() override;
  void ShowPart(int nPart);
  void FillGrid();
  // The next and previous part of the builder (pairs' second parts
  // skipped); -1 past the ends.
  static int NextPart(int nPart);
  static int PrevPart(int nPart);

  CMontageObj m_obj;
  int m_nPart;
  CListWnd m_grid;
  CDWordArray m_matches;

 protected:
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg void OnNext();
  afx_msg void OnBack();
  afx_msg void OnFilterChange();
  afx_msg void OnGridSelChange();
  afx_msg void OnWhole();
  DECLARE_MESSAGE_MAP()
};

// The attribute nibble i of a part's number (0xF when the number has none).
int GetMontageAttribute(int nPart, int nNumber, int i);
