/*
 * Moves text between the controls of two property pages and their public CString members through
 * MFC dialog data exchange, with one routine per page serving both directions.
 */
#include "editor/document/SummPage.h"

#include "platform/wxres42/resource.h"

// Creating the page through its runtime class relies on the default constructor, which also picks
// the dialog template.
IMPLEMENT_DYNCREATE(CSummPage, CPropertyPageHelp)

CSummPage::CSummPage() : CPropertyPageHelp(IDD_SUMM_PAGE) {}

void CSummPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // While pDX->m_bSaveAndValidate is FALSE these calls fill the controls from the strings; when it
  // is TRUE they overwrite the strings.
  DDX_Text(pDX, IDC_SUMM_APPNAME, m_strAppname);
  DDX_Text(pDX, IDC_SUMM_AUTHOR, m_strAuthor);
  DDX_Text(pDX, IDC_SUMM_COMMENTS, m_strComments);
  DDX_Text(pDX, IDC_SUMM_KEYWORDS, m_strKeywords);
  DDX_Text(pDX, IDC_SUMM_SUBJECT, m_strSubject);
  DDX_Text(pDX, IDC_SUMM_TEMPLATE, m_strTemplate);
  DDX_Text(pDX, IDC_SUMM_TITLE, m_strTitle);
}

IMPLEMENT_DYNCREATE(CStatPage, CPropertyPageHelp)

CStatPage::CStatPage() : CPropertyPageHelp(IDD_STAT_PAGE) {}

void CStatPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_STAT_CREATED, m_strCreateDate);
  DDX_Text(pDX, IDC_STAT_EDITTIME, m_strEditTime);
  DDX_Text(pDX, IDC_STAT_PRINTED, m_strLastPrintDate);
  DDX_Text(pDX, IDC_STAT_SAVED, m_strLastSaveDate);
  // Counts are exchanged as text, so nothing here parses or range-checks them.
  DDX_Text(pDX, IDC_STAT_NUMCHARS, m_strNumChars);
  DDX_Text(pDX, IDC_STAT_NUMPAGES, m_strNumPages);
  DDX_Text(pDX, IDC_STAT_NUMWORDS, m_strNumWords);
  DDX_Text(pDX, IDC_STAT_REVNUM, m_strRevNum);
  DDX_Text(pDX, IDC_STAT_LASTAUTHOR, m_strLastAuthor);
  DDX_Text(pDX, IDC_STAT_EXTRACOUNT, m_strExtraCount);
}
