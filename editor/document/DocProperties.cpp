// The label's properties sheet (command 32802): the summary to edit and the
// statistics to read.
#include "editor/document/SummPage.h"
#include "editor/document/SummaryInfo.h"
#include "editor/document/WxDoc.h"

// Works on copies: the summary's strings go into two local pages, and the editable ones return
// only after OK. Cancel therefore discards the edits, but a title filled in by EnsureSummaryTitle
// beforehand stays.
void CWxDoc::OnDocumentProperties() {
  // EnsureSummaryTitle returns at once when there is no summary object, and the code below
  // dereferences it, so it has to exist first.
  if (m_pSummaryInfo == NULL) NewSummaryInfo(TRUE);
  EnsureSummaryTitle();
  CSummaryInfo* pInfo = m_pSummaryInfo;
  CSummPage summary;
  summary.m_strAppname = pInfo->GetAppName();
  summary.m_strTitle = pInfo->GetTitle();
  summary.m_strSubject = pInfo->GetSubject();
  summary.m_strAuthor = pInfo->GetAuthor();
  summary.m_strKeywords = pInfo->GetKeywords();
  summary.m_strComments = pInfo->GetComments();
  summary.m_strTemplate = pInfo->GetTemplate();
  // Nothing on this page is copied back after the sheet closes.
  CStatPage stats;
  stats.m_strLastAuthor = pInfo->GetLastAuthor();
  stats.m_strRevNum = pInfo->GetRevNum();
  stats.m_strEditTime = pInfo->GetEditTime();
  stats.m_strLastPrintDate = pInfo->GetLastPrintDate();
  stats.m_strCreateDate = pInfo->GetCreateDate();
  stats.m_strLastSaveDate = pInfo->GetLastSaveDate();
  stats.m_strNumPages = pInfo->GetNumPages();
  stats.m_strNumWords = pInfo->GetNumWords();
  stats.m_strNumChars = pInfo->GetNumChars();
  stats.m_strExtraCount = pInfo->GetExtraCount();

  CWxPropertySheet sheet(GetTitle());
  // Has Windows add its own "Properties" wording to the document title in the caption.
  sheet.m_psh.dwFlags |= PSH_PROPTITLE;
  sheet.AddPage(&summary);
  sheet.AddPage(&stats);
  if (sheet.DoModal() != IDOK) return;
  // The application name is the program's and stays.
  pInfo->SetTitle(summary.m_strTitle);
  pInfo->SetSubject(summary.m_strSubject);
  pInfo->SetAuthor(summary.m_strAuthor);
  pInfo->SetKeywords(summary.m_strKeywords);
  pInfo->SetComments(summary.m_strComments);
  pInfo->SetTemplate(summary.m_strTemplate);
  // The values are not compared, so OK marks the document modified even without an edit.
  SetModifiedFlag(TRUE);
}
