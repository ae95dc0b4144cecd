// What the label view's print job hands to and takes from its
// surroundings: the spooler calls of a job (a sink that tests replace to
// record pages), the progress context that object drawing reports through,
// the application facts the job asks, and the program-wide state of a job.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxprint.h"

class CWxView;
class CWxDoc;
class CPrintStatusDlg;

// The print progress context handed to the object drawing for every band.
struct PRINT_PROGRESS {
  CPrintStatusDlg* pDialog;  // the print status dialog
  int nTotalSteps;           // pages of the job x bands per page
  int nStep;                 // the current step
  int nSubSteps;             // filled by an object that reports its own progress
  int nSubStep;
  HDC hPrinterDC;
  DWORD dwReserved[2];
  BOOL (*pfnCallback)(PRINT_PROGRESS* pContext);
};

// The spooler side of a job. The default passes every call to the printer
// DC and draws the page through the view's OnPrint.
class CPrintJobSink {
 public:
  virtual ~CPrintJobSink() {}
  virtual int StartDoc(CDC* pDC, DOCINFO* pDocInfo) { return pDC->StartDoc(pDocInfo); }
  virtual int StartPage(CDC* pDC) { return pDC->StartPage(); }
  virtual void PrintPage(CWxView* pView, CDC* pDC, CPrintInfo* pInfo);
  virtual int EndPage(CDC* pDC) { return pDC->EndPage(); }
  virtual int EndDoc(CDC* pDC) { return pDC->EndDoc(); }
  virtual int AbortDoc(CDC* pDC) { return pDC->AbortDoc(); }
};
// Null restores the default; returns the previous registration.
CPrintJobSink* SetPrintJobSink(CPrintJobSink* pSink);

class CPrinterInfo;
// The printer record's option flags with its automatic quality bits (any of
// 0xF000 set) replaced by the one the label's current page calls for: 0x1000
// without multi-tone pictures on the page, 0x4000 when they cover more than
// half of it, 0x2000 when other objects cover some of it and no picture is
// in the solid conversion mode, else 0x4000.
DWORD GetPrintOptionFlags(CPrinterInfo* pPrinter, CWxDoc* pDoc);

// Application facts of the print path that live above the view layer; the
// application registers them. Without a registration: no add-in, not
// started for embedding or automation, nothing posted.
class CViewPrintServices {
 public:
  virtual ~CViewPrintServices() {}
  virtual BOOL IsAddinFlagSet() { return FALSE; }
  virtual void ClearAddinFlag() {}
  virtual void SetAddinFlag() {}
  // A message for the object dock (through the main window).
  virtual void SendToObjectDock(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    (void)nMsg;
    (void)wParam;
    (void)lParam;
  }
  virtual BOOL IsEmbeddingOrAutomation() { return FALSE; }
  // A message for the property dock (through the main window).
  virtual void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    (void)nMsg;
    (void)wParam;
    (void)lParam;
  }
  // The label window shows the label's database in its database pane
  // (added when missing, at its stored height) and the grid reloads.
  virtual void ShowDatabasePane(CWxDoc* pDoc) { (void)pDoc; }
  // The label window's database pane is removed.
  virtual void RemoveDatabasePane(CWxDoc* pDoc) { (void)pDoc; }
};
CViewPrintServices* SetViewPrintServices(CViewPrintServices* pServices);
CViewPrintServices* GetViewPrintServices();

// The ink/paper render flag of the running job (or preview).
BOOL GetPrintInkPaperFlag();
void SetPrintInkPaperFlag(BOOL bInkPaper);

// Band size (device pixels) aligned so that band edges fall on whole layout
// units of the DC's mapping: the first size from n to n + 99 whose device
// points n and n + 1 survive a trip to layout units and back; n when none
// does.
int AlignBandSize(CDC* pDC, int n, BOOL bVertical);
