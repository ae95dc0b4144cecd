// Bookkeeping shared by the store and fetch transfers: the clock with the
// caller's whole-transfer time-out, the progress callback and the caller's
// reply buffer.
#pragma once
#include "xfer/XfDrv.h"

class CXfTransfer {
 public:
  CXfTransfer(DWORD timeout, UINT32 total, PFN_XF_PROGRESS progress, BYTE* reply32);

  DWORD Timeout() const { return m_timeout; }
  LONGLONG Elapsed() const;
  // T: the caller's time-out less the time spent so far. The transfer goes on
  // while the time elapsed since the start is below T.
  void ComputeTimeLeft() { m_limit = static_cast<LONGLONG>(m_timeout) - Elapsed(); }
  LONGLONG Limit() const { return m_limit; }
  bool WithinTime() const { return Elapsed() < m_limit; }
  bool PastDeadline() const { return Elapsed() > m_limit; }
  // Time-out of one port step: at most the step time-out and never past T.
  DWORD StepTimeout() const;
  // What is left of T, at least 1 ms.
  DWORD TimeLeft() const;

  // Runs the callback with the percentage of `done`; false means stop.
  bool Progress(UINT32 done) const;
  void KeepReply(const BYTE* reply) const;

  // Endings that tell the printer to drop what it holds of the file.
  INT32 GiveUp(INT32 result) const;  // zero length, then `result`
  INT32 Stop() const;                // zero length, then 8 (3 when it cannot be written)

 private:
  DWORD m_start;
  DWORD m_timeout;
  UINT32 m_total;
  PFN_XF_PROGRESS m_progress;
  BYTE* m_reply;
  LONGLONG m_limit = 0;
};
