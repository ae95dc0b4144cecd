// Initialisation and the short commands: initialise, status, list and delete.
#include "xfer/XfDrv.h"

#include "xfer/XfCommand.h"
#include "xfer/XfPort.h"

using namespace xf;

// Runs the short printer commands, one at a time: the CXfOperation local holds the library's lock
// until the export returns. TRInitPrinter has to succeed first, because the other exports answer
// XF_NOT_INITIALISED until the port is open. A command that expects an answer resets the port,
// writes, then reads within what the write left of the caller's time-out.
XFDRV_API INT32 WINAPI TRInitPrinter(LPCSTR printerName, void* openBlock) {
  CXfOperation operation;
  return CXfPort::Get().Open(printerName, openBlock) ? 0 : 1;
}

XFDRV_API INT32 WINAPI TRCmdInit(DWORD timeout) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  port.Reset();
  return port.Write(kInitialise, sizeof(kInitialise), timeout) ? XF_OK : XF_WRITE_FAILED;
}

XFDRV_API INT32 WINAPI TRGetStatus(BYTE* status32, DWORD timeout) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  if (!status32) return XF_READ_FAILED;
  const DWORD start = GetTickCount();
  port.Reset();
  if (!port.Write(kStatus, sizeof(kStatus), timeout)) return XF_WRITE_FAILED;
  // The equality case leaves here too, so the subtraction below cannot wrap: with a time-out of
  // 1000 and 300 ms spent, the read gets 700.
  const DWORD spent = Since(start);
  if (spent >= timeout) return XF_TIMEOUT;
  return port.Read(status32, XF_REPLY_SIZE, timeout - spent) == XF_REPLY_SIZE ? XF_OK : XF_READ_FAILED;
}

// Works in two calls. With null headers it sends the command, stores the count and returns
// XF_COUNT_RETURNED; with a buffer it only reads, because the headers are still due on the port.
// The buffer must hold 64 bytes per file, so a count of 3 needs 192.
XFDRV_API INT32 WINAPI TRGetFileList(BYTE* headers, UINT32* count, DWORD timeout) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  if (!count) return XF_READ_FAILED;
  if (headers) {
    // Second call: the headers follow the count the first call read.
    const DWORD bytes = (*count & 0xFFFF) * XF_HEADER_SIZE;
    return port.Read(headers, bytes, timeout) == bytes ? XF_OK : XF_READ_FAILED;
  }
  const DWORD start = GetTickCount();
  port.Reset();
  if (!port.Write(kList, sizeof(kList), timeout)) return XF_WRITE_FAILED;
  const DWORD spent = Since(start);
  if (spent >= timeout) return XF_TIMEOUT;
  // The count arrives low byte first: 0x02, 0x01 gives 258.
  BYTE raw[2];
  if (port.Read(raw, sizeof(raw), timeout - spent) != sizeof(raw)) return XF_READ_FAILED;
  *count = static_cast<UINT32>(raw[0]) | (static_cast<UINT32>(raw[1]) << 8);
  return XF_COUNT_RETURNED;
}

XFDRV_API INT32 WINAPI TRDeleteFile(const BYTE* header64, DWORD timeout) {
  CXfOperation operation;
  CXfPort& port = CXfPort::Get();
  if (!port.IsInitialised()) return XF_NOT_INITIALISED;
  if (!header64) return XF_WRITE_FAILED;
  // The command and the header go out in one write.
  BYTE command[sizeof(kDelete) + XF_HEADER_SIZE];
  memcpy(command, kDelete, sizeof(kDelete));
  memcpy(command + sizeof(kDelete), header64, XF_HEADER_SIZE);
  const DWORD start = GetTickCount();
  port.Reset();
  if (!port.Write(command, sizeof(command), timeout)) return XF_WRITE_FAILED;
  const DWORD spent = Since(start);
  if (spent >= timeout) return XF_TIMEOUT;
  BYTE reply[XF_REPLY_SIZE];
  if (port.Read(reply, sizeof(reply), timeout - spent) != sizeof(reply)) return XF_READ_FAILED;
  // A complete reply without the accepted mark is a refusal, kept apart from a short read.
  return reply[XF_REPLY_ACCEPTED_OFFSET] == 1 ? XF_OK : XF_REFUSED;
}
