// Message lists: CnvPmtToPd3 turns a printer message list (.pmt) into a
// printer-data file of kind 0x0900; CnvPd3ToPmt turns such a file back.
#include "xlat/Xlat.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "xlat/CharEncoder.h"
#include "xlat/Pd3File.h"
#include "xlat/TemplateProfile.h"
#include "xlat/XlatModel.h"
#include "xlat/XlatFile.h"
#include "xlat/XlatState.h"

#define MSG_COUNT 10
#define MSG_PRINT_CODES 64
#define MSG_DISPLAY_CODES 15
// A record holds the selected word (2 bytes), the print length word (2), 64 print codes (128), the
// display length word (2) and 15 display codes (30), 164 in all. The reader's offsets 4, 132 and
// 134 follow from this, and the payload comes to 2 + 10 * 164 = 1642 bytes.
#define MSG_RECORD_BYTES 164
#define MSG_PAYLOAD_BYTES (2 + MSG_COUNT * MSG_RECORD_BYTES)

namespace {

// Appends the print field. Its length is known only after encoding, so a zero holds the place and
// is overwritten at the end; the codes are zero-filled to 64, which keeps the records the same
// size. Text beyond 64 codes is cut.
void WritePrintMessage(const CMsgListProfile& profile, int n, CPd3File& file) {
  const ULONGLONG p = file.File().SeekToEnd();
  file.WriteWord(0);
  const std::string text = profile.GetPrintMsg(n);
  CCharEncoder encoder;
  int codes = 0;
  for (size_t i = 0; i < text.size() && codes < MSG_PRINT_CODES; ++codes) {
    WORD code;
    // At the last byte next is 0, so the encoder gets no stray second byte; its return value
    // decides how far i moves.
    const BYTE next = i + 1 < text.size() ? (BYTE)text[i + 1] : 0;
    i += encoder.EncodePrintChar((BYTE)text[i], next, &code);
    file.WriteWord(code);
  }
  for (int k = codes; k < MSG_PRINT_CODES; ++k) file.WriteWord(0);
  const ULONGLONG end = file.File().GetPosition();
  file.File().Seek((LONGLONG)p);
  // The length counts bytes, not codes: 5 codes give 10.
  file.WriteWord((WORD)(2 * codes));
  file.File().Seek((LONGLONG)end);
}

void WriteDisplayMessage(const CMsgListProfile& profile, int n, CPd3File& file) {
  const ULONGLONG p = file.File().SeekToEnd();
  file.WriteWord(2 * MSG_DISPLAY_CODES);
  const std::string text = profile.GetDispMsg(n);
  CCharEncoder encoder;
  int codes = 0;
  for (size_t i = 0; i < text.size();) {
    WORD first, second;
    const BYTE next = i + 1 < text.size() ? (BYTE)text[i + 1] : 0;
    i += encoder.EncodeDisplayChar((BYTE)text[i], next, &first, &second);
    if (codes >= MSG_DISPLAY_CODES) break;
    file.WriteWord(first);
    ++codes;
    // A character can take two codes. With 14 places used, its first code fills the last place and
    // the second is dropped.
    if (second != XLAT_DISPLAY_NO_MARK) {
      if (codes >= MSG_DISPLAY_CODES) break;
      file.WriteWord(second);
      ++codes;
    }
  }
  for (int k = codes; k < MSG_DISPLAY_CODES; ++k) file.WriteWord(0);
  const ULONGLONG end = file.File().GetPosition();
  file.File().Seek((LONGLONG)p);
  file.WriteWord((WORD)(2 * codes));
  // The next record's selected word is written at the current position without a seek, so the
  // position must be back at the end.
  file.File().Seek((LONGLONG)end);
}

void WriteMessageList(const CMsgListProfile& profile, CPd3File& file) {
  file.WriteHeader();
  file.WriteWord(MSG_COUNT);
  for (int n = 1; n <= MSG_COUNT; ++n) {
    file.WriteWord(profile.IsSelected(n) ? 1 : 0);
    WritePrintMessage(profile, n, file);
    WriteDisplayMessage(profile, n, file);
  }
}

// The text a run of codes stands for, found by encoding every character the
// encoder knows: single bytes from the blank up, and in the Japanese mode
// every code page 932 pair. Codes no printable character gives are dropped.
class CCodeDecoder {
 public:
  explicit CCodeDecoder(bool display) {
    CCharEncoder encoder;
    const bool japanese = XlatState().charsetMode == 1;
    for (int b = 0xFF; b >= 0x20; --b) {
      // In code page 932 a lead byte alone is no character.
      if (japanese && IsCp932LeadByte((BYTE)b)) continue;
      Learn(encoder, display, std::string(1, (char)b), (BYTE)b, 0);
    }
    // Pairs come after the single bytes, so a pair that shares a code with a single byte replaces
    // it in the map. Display codes are learned from single bytes only.
    if (japanese && !display)
      for (int lead = 0xFC; lead >= 0x81; --lead)
        if (IsCp932LeadByte((BYTE)lead))
          for (int trail = 0xFC; trail >= 0x40; --trail)
            if (IsCp932TrailByte((BYTE)trail))
              Learn(encoder, display, std::string{(char)lead, (char)trail}, (BYTE)lead, (BYTE)trail);
  }

  std::string Decode(const BYTE* words, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) {
      // Codes are stored low byte first: the bytes 0x41, 0x30 read as 0x3041.
      const WORD code = (WORD)(words[2 * i] | (words[2 * i + 1] << 8));
      auto it = m_text.find(code);
      if (it != m_text.end()) text += it->second;
    }
    return text;
  }

 private:
  void Learn(const CCharEncoder& encoder, bool display, const std::string& text, BYTE b, BYTE next) {
    WORD code, second = XLAT_DISPLAY_NO_MARK;
    if (display)
      encoder.EncodeDisplayChar(b, next, &code, &second);
    else
      encoder.EncodePrintChar(b, next, &code);
    // The map is keyed by one code, so a character that needs a second display code cannot be
    // entered; Decode looks at its two codes separately.
    if (second != XLAT_DISPLAY_NO_MARK || code == XLAT_PRINT_INVALID || (display && code == XLAT_DISPLAY_INVALID))
      return;
    if (!display && next != 0 && SjisToJis(b, next) == 0) return;
    m_text[code] = text;  // walked downwards: the smallest byte wins
  }

  std::map<WORD, std::string> m_text;
};

std::string Quoted(const std::string& text) {
  // The profile reader strips one pair of enclosing quotes: quoting every
  // text keeps quotes and blanks at its ends.
  return "\"" + text + "\"";
}

}  // namespace

int WINAPI CnvPmtToPd3(LPCSTR source, LPCSTR output) {
  XLAT_STATE& st = XlatState();
  st.unsupportedObject = FALSE;
  XlatSetLastError(XLAT_ERR_NONE);
  try {
    if (!XlatSourceFileExists(source)) {
      XlatSetLastError(XLAT_ERR_SOURCE);
      return 0;
    }
    CMsgListProfile profile(source);
    // Checked before the output is created, so a list for another printer is refused without
    // starting a file.
    if (_stricmp(profile.GetPrinterId().c_str(), XlatBuildModel().codeText) != 0) {
      XlatSetLastError(XLAT_ERR_PRINTER_ID);
      return 0;
    }
    CPd3File file;
    file.CreateForConversion(output);
    WriteMessageList(profile, file);
    return CommitConversion(file, XLAT_KIND_MESSAGELIST, source);
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  return 0;
}

int WINAPI CnvPd3ToPmt(LPCSTR source, LPCSTR output) {
  XlatSetLastError(XLAT_ERR_NONE);
  // Anything but a message list of a printer-data file is left alone, as
  // the library program resolves its own files.
  if (!source || !*source || !output || !*output) return 1;
  std::string temp;
  try {
    // The one byte beyond the full size shows up a file that is too long: got then differs from
    // the expected size.
    std::vector<BYTE> data(PD3_HEADER_SIZE + MSG_PAYLOAD_BYTES + 1);
    DWORD got;
    {
      // This block closes the source before the target is replaced. The handle shares reading
      // only, so with the same path for both the move would otherwise fail.
      CXlatFile in;
      try {
        in.Open(source, CXlatFile::modeRead);
      } catch (const CXlatFileException&) {
        return 1;
      }
      got = in.Read(data.data(), (DWORD)data.size());
    }
    PD3_HEADER header;
    if (got < sizeof(header)) return 1;
    memcpy(&header, data.data(), sizeof(header));
    if (header.signature[0] != 0x90 || header.signature[1] != 0x40 || header.kind != XLAT_KIND_MESSAGELIST) return 1;
    const XLAT_MODEL& model = XlatBuildModel();
    if (header.modelCode != model.modelCode) {
      XlatSetLastError(XLAT_ERR_PRINTER_ID);
      return 0;
    }
    const BYTE* payload = data.data() + PD3_HEADER_SIZE;
    if (got != PD3_HEADER_SIZE + MSG_PAYLOAD_BYTES || header.payloadLength != MSG_PAYLOAD_BYTES ||
        (payload[0] | (payload[1] << 8)) != MSG_COUNT) {
      XlatSetLastError(XLAT_ERR_SOURCE);
      return 0;
    }

    // Written beside the target and moved into place when complete.
    std::string dir(output);
    const size_t slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
    char tempPath[MAX_PATH];
    if (!GetTempFileNameA(dir.c_str(), "pmt", 0, tempPath)) throw CXlatFileException(GetLastError());
    // Set once the file exists; a non-empty temp is what tells the cleanup below to delete it.
    temp = tempPath;

    const CCodeDecoder printText(false), displayText(true);
    auto put = [&](const char* section, const char* key, const std::string& value) {
      if (!WritePrivateProfileStringA(section, key, value.c_str(), temp.c_str()))
        throw CXlatFileException(GetLastError());
    };
    char printerId[8];
    // A code such as 0x5130 becomes "5130", the form CnvPmtToPd3 compares with the model's
    // codeText.
    snprintf(printerId, sizeof(printerId), "%04X", model.modelCode);
    put("Message", "PrinterID", printerId);
    put("Message", "MaxUserMsgNum", "10");
    put("Message", "MaxDispMsgLen", "15");
    put("Message", "MaxPrintMsgLen", "64");
    for (int n = 1; n <= MSG_COUNT; ++n) {
      const BYTE* rec = payload + 2 + (n - 1) * MSG_RECORD_BYTES;
      const int printBytes = rec[2] | (rec[3] << 8), displayBytes = rec[132] | (rec[133] << 8);
      // The stored byte lengths are halved and capped at the field sizes, so a wrong length cannot
      // lead into the next field: 200 bytes give 100 codes, cut to 64.
      const int printCodes = printBytes / 2 <= MSG_PRINT_CODES ? printBytes / 2 : MSG_PRINT_CODES;
      const int displayCodes = displayBytes / 2 <= MSG_DISPLAY_CODES ? displayBytes / 2 : MSG_DISPLAY_CODES;
      char section[32];
      snprintf(section, sizeof(section), "MsgData%d", n);
      put(section, "DispMsg", Quoted(displayText.Decode(rec + 134, displayCodes)));
      put(section, "PrintMsg", Quoted(printText.Decode(rec + 4, printCodes)));
      put(section, "Selected", (rec[0] | rec[1]) ? "1" : "0");
    }
    // With null section, key and value this flushes the system's cached profile writes, so the
    // file is complete before it is moved.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, temp.c_str());
    if (!MoveFileExA(temp.c_str(), output, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
      throw CXlatFileException(GetLastError());
    return 1;
  } catch (const std::bad_alloc&) {
    XlatSetLastError(XLAT_ERR_MEMORY);
  } catch (...) {
    XlatSetLastError(XLAT_ERR_CONVERT);
  }
  if (!temp.empty()) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, temp.c_str());
    DeleteFileA(temp.c_str());
  }
  return 0;
}
