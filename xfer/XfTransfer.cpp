// Store and fetch of one printer-data file: the 64-byte header, then blocks
// announced by the printer's replies, moved in chunks of at most 200 bytes.
#include "xfer/XfTransfer.h"

#include "xfer/XfCommand.h"
#include "xfer/XfPort.h"

using namespace xf;

namespace {

// Sleep between reply polls that came back empty at once (a closed
// connection), so the retry loop does not spin.
const DWORD kRetryPause = 20;

bool Accepted(const BYTE* reply) { return reply[XF_REPLY_ACCEPTED_OFFSET] == 1; }

UINT32 BlockSize(const BYTE* reply) { return ReadLe32(reply + XF_REPLY_BLOCK_OFFSET); }

UINT32 Smaller(UINT32 a, UINT32 b) { return a < b ? a : b; }

}  // namespace

CXfTransfer::CXfTransfer(DWORD timeout, UINT32 total, PFN_XF_PROGRESS progress, BYTE* reply32)
    : m_start(GetTickCount()), m_timeout(timeout), m_total(total), m_progress(progress), m_reply(reply32) {}

LONGLONG CXfTransfer::Elapsed() const { return static_cast<LONGLONG>(Since(m_start)); }

DWORD CXfTransfer::StepTimeout() const {
  const LONGLONG left = m_limit - Elapsed();
  if (left < 1) return 1;
  return left < kStepTimeout ? static_cast<DWORD>(left) : kStepTimeout;
}

DWORD CXfTransfer::TimeLeft() const {
  const LONGLONG left = m_limit - Elapsed();
  return left < 1 ? 1 : static_cast<DWORD>(left);
}

bool CXfTransfer::Progress(UINT32 done) const {
  if (!m_progress) return true;
  const UINT32 percent = static_cast<UINT32>(static_cast<ULONGLONG>(done) * 100 / m_total);
  return m_progress(percent) != 0;
}

void CXfTransfer::KeepReply(const BYTE* reply) const {
  if (m_reply) memcpy(m_reply, reply, XF_REPLY_SIZE);
}

INT32 CXfTransfer::GiveUp(INT32 result) const {
  CXfPort::Get().Write(kZeroLength, sizeof(kZeroLength), kStepTimeout);
  return result;
}

INT32 CXfTransfer::Stop() const {
  return CXfPort::Get().Write(kZeroLength, sizeof(kZeroLength), kStepTimeout) ? XF_ABORTED : XF_WRITE_FAILED;
}

XFDRV_API INT32 WINAPI TRSendFile(const BYTE* header64, const BYTE* data, const UINT32* length, BYTE* reply32,
                                  DWORD timeout, PFN_XF_PROGRESS progress) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  if (!header64 || !length || (!data && *length)) return XF_WRITE_FAILED;
  const UINT32 total = *length;
  // Printer-data files are never empty; an empty one is not offered to the
  // printer at all, which would otherwise be left waiting for the header.
  if (total == 0) return XF_OK;
  port.Reset();
  CXfTransfer transfer(timeout, total, progress, reply32);
  CXfPortLock lock;
  if (!lock.Take(kStepTimeout)) return XF_TIMEOUT;
  if (!port.Write(kStore, sizeof(kStore), kStepTimeout)) return XF_WRITE_FAILED;
  transfer.ComputeTimeLeft();
  if (transfer.Limit() < 1) return XF_TIMEOUT;

  BYTE reply[XF_REPLY_SIZE];
  UINT32 sent = 0;
  UINT32 block = 0;
  bool first = true;
  while (sent < total && transfer.WithinTime()) {
    if (!transfer.Progress(sent)) return transfer.Stop();
    if (first) {
      first = false;
      if (!port.Write(header64, XF_HEADER_SIZE, transfer.StepTimeout())) return XF_WRITE_FAILED;
      if (port.Read(reply, XF_REPLY_SIZE, transfer.StepTimeout()) != XF_REPLY_SIZE) return XF_READ_FAILED;
      transfer.KeepReply(reply);
      if (!Accepted(reply)) return XF_REFUSED;
      block = Smaller(BlockSize(reply), total - sent);
      transfer.ComputeTimeLeft();
    }
    while (block > 0) {
      // From here on the printer holds part of the file: every time-out tells
      // it to drop that part.
      if (transfer.PastDeadline()) return transfer.GiveUp(XF_TIMEOUT);
      const UINT32 n = Smaller(block, XF_MAX_CHUNK);
      BYTE chunk[4 + XF_MAX_CHUNK];
      WriteLe32(chunk, n);
      memcpy(chunk + 4, data + sent, n);
      if (!port.Write(chunk, 4 + n, transfer.StepTimeout())) return XF_WRITE_FAILED;
      sent += n;
      block -= n;
      if (!transfer.Progress(sent)) return transfer.Stop();
    }
    if (!transfer.WithinTime()) return transfer.GiveUp(XF_TIMEOUT);
    // The printer answers once it has taken the block; it may need a while.
    DWORD got = 0;
    while (transfer.WithinTime()) {
      const DWORD tryStart = GetTickCount();
      const DWORD stepTimeout = transfer.StepTimeout();
      got = port.Read(reply, XF_REPLY_SIZE, stepTimeout);
      if (got != 0) break;
      if (!transfer.Progress(sent)) return transfer.Stop();
      if (Since(tryStart) < stepTimeout) Sleep(kRetryPause);
    }
    if (got != XF_REPLY_SIZE) return transfer.GiveUp(XF_TIMEOUT);
    transfer.KeepReply(reply);
    if (!Accepted(reply)) return XF_REFUSED;
    block = BlockSize(reply);
    if (block == 0) break;
    // The printer asks for more than the caller has (its header promised a
    // longer file): it has not taken the file, so this is no success.
    if (sent == total) return transfer.GiveUp(XF_TIMEOUT);
    block = Smaller(block, total - sent);
  }
  if (!transfer.Progress(sent)) return transfer.Stop();
  if (sent < total) return transfer.GiveUp(XF_TIMEOUT);
  return XF_OK;
}

XFDRV_API INT32 WINAPI TRReceiveFile(const BYTE* header64, BYTE* data, const UINT32* length, BYTE* reply32,
                                     DWORD timeout, PFN_XF_PROGRESS progress) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  if (!header64) return XF_WRITE_FAILED;
  if (!length || (!data && *length)) return XF_READ_FAILED;
  const UINT32 total = *length;
  if (total == 0) return XF_OK;  // nothing to fetch; the printer is not asked
  port.Reset();
  CXfTransfer transfer(timeout, total, progress, reply32);
  CXfPortLock lock;
  if (!lock.Take(kStepTimeout)) return XF_TIMEOUT;
  if (!port.Write(kFetch, sizeof(kFetch), kStepTimeout)) return XF_WRITE_FAILED;
  transfer.ComputeTimeLeft();
  if (transfer.Limit() < 1) return XF_TIMEOUT;

  // Out of time before the printer has started: send it back to its idle state.
  auto reinitialise = [&port, &transfer]() -> INT32 {
    return port.Write(kInitialise, sizeof(kInitialise), transfer.Timeout()) ? XF_TIMEOUT : XF_WRITE_FAILED;
  };

  BYTE reply[XF_REPLY_SIZE];
  UINT32 received = 0;
  UINT32 block = 0;
  bool first = true;
  while (received < total && transfer.WithinTime()) {
    if (!transfer.Progress(received)) return transfer.Stop();
    if (first) {
      first = false;
      if (!port.Write(header64, XF_HEADER_SIZE, transfer.StepTimeout())) return XF_WRITE_FAILED;
      if (transfer.Elapsed() > static_cast<LONGLONG>(transfer.Timeout())) return reinitialise();
      if (port.Read(reply, XF_REPLY_SIZE, transfer.StepTimeout()) != XF_REPLY_SIZE) return XF_READ_FAILED;
      transfer.KeepReply(reply);
      if (!Accepted(reply)) return XF_REFUSED;
      block = Smaller(BlockSize(reply), total - received);
      transfer.ComputeTimeLeft();
      if (transfer.Limit() <= 0) return reinitialise();
    }
    while (block > 0) {
      if (transfer.PastDeadline()) return transfer.GiveUp(XF_TIMEOUT);
      const UINT32 n = Smaller(block, XF_MAX_CHUNK);
      BYTE request[4];
      WriteLe32(request, n);
      if (!port.Write(request, sizeof(request), transfer.StepTimeout())) return XF_WRITE_FAILED;
      if (port.Read(data + received, n, transfer.StepTimeout()) != n) return XF_READ_FAILED;
      received += n;
      block -= n;
      if (!transfer.Progress(received)) return transfer.Stop();
    }
    if (transfer.PastDeadline()) return transfer.GiveUp(XF_TIMEOUT);
    if (port.Read(reply, XF_REPLY_SIZE, transfer.TimeLeft()) != XF_REPLY_SIZE) return XF_READ_FAILED;
    transfer.KeepReply(reply);
    if (!Accepted(reply)) return XF_REFUSED;
    block = BlockSize(reply);
    if (block == 0 || !transfer.WithinTime()) break;
    block = Smaller(block, total - received);
  }
  if (!transfer.Progress(received)) return transfer.Stop();
  if (received < total) return transfer.GiveUp(XF_TIMEOUT);
  return XF_OK;
}
