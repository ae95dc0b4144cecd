// The text settings: the defaults new text objects take (alignment,
// writing direction, pitches, frame kind and option words, the per-kind
// default option sets) and the process-wide forbidden line-start and
// line-end characters, kept in the profile section "Objects\Text"; and the
// status record through which a text object shows its settings to the main
// window's controls.
#pragma once

#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"

class CTextStatus : public CObject {
  DECLARE_DYNCREATE(CTextStatus)
 public:
  CTextStatus();

  INT32 m_nHAlign;
  INT32 m_nVAlign;
  INT32 m_nFrameKind;
  INT32 m_nCharPitch;
  INT32 m_nLinePitch;
  BOOL m_bVertical;
  TEXT_OPTIONS m_Options;
  BOOL m_bValid;  // the option words are meaningful
};

// One default option set: the words a frame kind starts with.
struct TEXT_DEFOPTION {
  INT32 m_bTextShrink;
  INT32 m_bAutoLF;
  INT32 m_bFontAspect;
  INT32 m_bAvoidImage;
};

class CTextPanel : public CFontPanel {
  DECLARE_SERIAL(CTextPanel)
 public:
  CTextPanel();
  virtual ~CTextPanel();
  // The numbering marker bitmap (null before the first panel is made).
  static HBITMAP GetNumberMarker() { return s_hNumberMarker; }

  void Serialize(CArchive& ar) override;
  void SaveSettings() override;
  void LoadSettings() override;
  // Only the font part moves between panels.
  CWxPanel* CopyFrom(CWxPanel* pSource) override;

  // The option words of a new object of frame kind n (0..4).
  TEXT_OPTIONS GetDefOption(int n) const;
  // The default sets as a fresh profile gives them.
  static void GetFixedDefOptions(TEXT_DEFOPTION sets[5]);
  static TEXT_OPTIONS OptionsOfSet(const TEXT_DEFOPTION sets[5], int n);

  CTextStatus m_Status;
  TEXT_DEFOPTION m_DefOptions[5];
  INT32 m_nFrameKind;
  TEXT_OPTIONS m_Options;
  BOOL m_bVertical;
  INT32 m_nHAlign;
  INT32 m_nVAlign;
  INT32 m_nCharPitch;
  INT32 m_nLinePitch;

 private:
  static HBITMAP s_hNumberMarker;
  static const CTextPanel* s_pMarkerOwner;
};

// The one text panel: the registered one, else created, loaded and added to
// the panel list on first use.
CTextPanel* GetTextPanel();
// The forbidden sets as profile text (application code page).
CString ProhibitCharsToText(const CArray<WCHAR, WCHAR>& chars);
// Fills a forbidden set from profile text.
void ProhibitCharsFromText(CArray<WCHAR, WCHAR>& chars, LPCSTR lpsz);
// A resource string's characters in the application's code page; those the
// code page cannot show are left out.
CString LoadCodePageString(UINT nID);
