// The date and time object: a font-bearing layout object that shows a date,
// a time or a calendar of one or more months, fixed or the present moment
// (optionally moved by an offset) computed anew at every drawing.
#pragma once

#include "editor/text/DateTimeSettings.h"
#include "editor/text/FontObj.h"

class CDateTimeDlg;
class CCalendarDlg;
class CDateTimePanel;

// The archive version written after the font part.
const DWORD DATETIMEOBJ_VERSION = 289;

class CDateTimeObj : public CFontObj {
  DECLARE_SERIAL(CDateTimeObj)
 public:
  CDateTimeObj();
  // nKind 2 makes a calendar; otherwise a calendar default becomes a date.
  CDateTimeObj(const RECT& rect, int nKind);
  virtual ~CDateTimeObj();

  void Serialize(CArchive& ar) override;
  void GetTypeName(CString& strName) override;
  CWxPanel* GetPanel() override;
  DWORD GetAttributeCaps(DWORD dwMask) override;
  BOOL CopyAttributes(const CWxObj* pSource, DWORD dwMask) override;
  BOOL SetAttributes(DWORD dwMask, LPARAM lValue = 0, CWxPanel* pPanel = NULL) override;
  BOOL GetAttributes(DWORD dwMask, int nColorTarget = 0, CWxPanel* pPanel = NULL) override;
  CWxObj* Clone() override;
  void Draw(CDC* pDC, UINT nFlags) override;
  BOOL EditProperties() override;
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override;
  UINT ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) override;
  BOOL WriteProfile(BOOL bWrite, LPCTSTR lpszPath, LPCTSTR lpszSection, PROFILE_WRITE_CONTEXT* pContext) override;

  virtual void ExchangeDateTimeDlg(CDateTimeDlg* pPage, BOOL bToObject);
  virtual void ExchangeCalendarDlg(CCalendarDlg* pPage, BOOL bToObject);

  void AssignFrom(const CDateTimeObj& other);
  // Sets width and height from the content, keeping the anchor point.
  void FitToContent();
  // ",m-3"-style suffix of a merge field; empty without offset.
  CString GetOffsetSuffix(BOOL bSigned) const;
  BOOL IsCalendar() const { return m_Settings.m_nMode == 2; }

  CDateTimeSettings m_Settings;

 protected:
  // A copy of the font format with the multi-byte face for the formats that
  // need one.
  void GetDrawFormat(FONT_FORMAT& ff, BOOL bFaceOnly);
  void DrawOffsetBadge(CDC* pDC, const RECT& rc);
};

// The one date and time defaults panel.
CDateTimePanel* GetDateTimePanel();
