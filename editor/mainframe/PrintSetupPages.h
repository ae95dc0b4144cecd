// The printer set-up sheet of a label (caption 12153): the printer page and
// the paper page of the sheet's kind, over a copy of the current sheet that
// the document applies on OK.
//
// Least form: the pages hold the sheet copy and show its printer and size;
// choosing printers and media, margins and orientation come with the
// printers issue ("Printers: ..."), which completes them in place (the
// printing folder is that issue's).
#pragma once

#include "editor/document/WxDoc.h"
#include "editor/ui/DialogHelp.h"

class CLayoutSheet;

// Base of both paper pages.
class CPrintSetupSheet : public CPropertyPageHelp {
 public:
  explicit CPrintSetupSheet(UINT nIDTemplate);
  CLayoutSheet* m_pSheet;  // the sheet being edited (the printer page's copy)

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Shows the sheet's values.
  virtual void UpdateControls();
};

// Paper page of the tape kinds (dialog 12001).
class CPrintSetupLabel : public CPrintSetupSheet {
 public:
  CPrintSetupLabel();
};

// Paper page of every other sheet kind (dialog 12002).
class CPrintSetupStamp : public CPrintSetupSheet {
 public:
  CPrintSetupStamp();
};

// The printer page (dialog 12000): holds the sheet copy and decides which
// paper page the sheet shows.
class CPrintSetupDriver : public CPropertyPageHelp {
 public:
  CPrintSetupDriver();
  CLayoutSheet* m_pSheet;
  CWxDoc* m_pDoc;
  CPrintSetupLabel* m_pLabelPage;
  CPrintSetupStamp* m_pStampPage;
  CPrintSetupSheet* m_pPaperPage;  // the paper page in the sheet now

  // Remembers both paper pages and picks the one for the sheet's kind.
  void SetPaperPages(CLayoutSheet* pSheet, CPrintSetupLabel* pLabel, CPrintSetupStamp* pStamp);
  BOOL OnInitDialog() override;
};

// Runs the set-up sheet for the document (registered with the document as
// its page set-up).
class CEditorPageSetupRunner : public CPageSetupRunner {
 public:
  INT_PTR RunPageSetup(CWxDoc* pDoc, CLayoutSheet* pSheet, int nStartPage, int* pnPage) override;
};
