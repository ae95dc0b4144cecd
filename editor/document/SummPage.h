// The summary and statistics pages of a label's properties sheet. The
// document fills the strings before the sheet opens and reads the summary
// strings back on OK; the statistics page only shows its values.
#pragma once

#include "editor/ui/DialogHelp.h"

class CSummPage : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CSummPage)
 public:
  CSummPage();

  CString m_strAppname;
  CString m_strAuthor;
  CString m_strComments;
  CString m_strKeywords;
  CString m_strSubject;
  CString m_strTemplate;
  CString m_strTitle;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CStatPage : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CStatPage)
 public:
  CStatPage();

  CString m_strCreateDate;
  CString m_strEditTime;
  CString m_strLastPrintDate;
  CString m_strLastSaveDate;
  CString m_strNumChars;
  CString m_strNumPages;
  CString m_strNumWords;
  CString m_strRevNum;
  CString m_strLastAuthor;
  CString m_strExtraCount;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
