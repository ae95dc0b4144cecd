/*
 * Turns an Outlook contact into text. GetContactField reads one property by the add-in's field
 * name, and FormatContactAddress expands a template whose bracketed tags stand for fields or for
 * conditional separators. Expanded values go both to the output and to a record of the current
 * line, and that record decides whether a separator is written. Both functions consume one
 * reference on the contact on every path. SetAddinResources must come first, as resource strings
 * are empty without it.
 */
#include "addins/mailplug/ContactFields.h"

#include <mbstring.h>

#include <cstring>
#include <vector>

#include "addins/mailplug/Dispatch.h"
#include "platform/wexlyoutres/OutRes.h"

namespace {

HMODULE g_hResources = NULL;

const int kWorkUnits = 65536 / sizeof(wchar_t);  // each work buffer: 65,536 bytes

// The add-in's field names and the contact properties they read, in the
// order they are compared.
const struct {
  const char* field;
  const wchar_t* property;
} kFields[] = {
    {"Title", L"Title"},
    {"Name", L"FullName"},
    {"FirstName", L"FirstName"},
    {"MiddleName", L"MiddleName"},
    {"LastName", L"LastName"},
    {"Suffix", L"Suffix"},
    {"CompanyAndFullName", L"CompanyAndFullName"},
    {"FullNameAndCompany", L"FullNameAndCompany"},
    {"Company", L"CompanyName"},
    {"JobTitle", L"JobTitle"},
    {"Department", L"Department"},
    {"Email", L"Email1Address"},
    {"Email2", L"Email2Address"},
    {"Email3", L"Email3Address"},
    {"Address", L"MailingAddress"},
    {"Street", L"MailingAddressStreet"},
    {"City", L"MailingAddressCity"},
    {"State", L"MailingAddressState"},
    {"Country", L"MailingAddressCountry"},
    {"Office", L"OfficeLocation"},
    {"Code", L"MailingAddressPostalCode"},
    {"HomePhone", L"HomeTelephoneNumber"},
    {"BusinessPhone", L"BusinessTelephoneNumber"},
    {"OtherPhone", L"OtherTelephoneNumber"},
    {"HomeFax", L"HomeFaxNumber"},
    {"BusinessFax", L"BusinessFaxNumber"},
    {"OtherFax", L"OtherFaxNumber"},
    {"MobilePhone", L"MobileTelephoneNumber"},
    {"WebPage", L"WebPage"},
};

// One expansion's output: appends stop the whole expansion once a piece
// would reach the capacity.
struct Output {
  wchar_t* p;
  // Counted in characters, including the terminating zero.
  int cap;
  int len = 0;
  bool full = false;
  bool Append(const wchar_t* s, int n) {
    if (full) return false;
    // A piece that does not fit is dropped whole, not cut. With cap 10 and len 6, three characters
    // fit and make 9, but four would leave no room for the zero.
    if (len + n >= cap) {
      full = true;
      return false;
    }
    std::memcpy(p + len, s, n * sizeof(wchar_t));
    len += n;
    p[len] = 0;
    return true;
  }
};

// The values written since the last line break, cut at its buffer's size.
struct Line {
  std::vector<wchar_t> buf = std::vector<wchar_t>(kWorkUnits, 0);
  int len = 0;
  void Append(const wchar_t* s, int n) {
    // One unit is kept for the zero. Unlike the output, a full line cuts the text and does not
    // stop the expansion.
    int room = kWorkUnits - 1 - len;
    if (n > room) n = room;
    if (n <= 0) return;
    std::memcpy(buf.data() + len, s, n * sizeof(wchar_t));
    len += n;
    buf[len] = 0;
  }
};

// A field read into buf; the contact gets a reference first, as the reader
// consumes one.
int ReadField(IDispatch* pContact, const char* pszField, std::vector<wchar_t>& buf) {
  pContact->AddRef();
  GetContactField(pContact, pszField, buf.data(), (int)buf.size());
  // The reader clears the buffer first, so the length is 0 for an unknown, empty or unreadable
  // field.
  return (int)wcslen(buf.data());
}

}  // namespace

void SetAddinResources(HMODULE hResources) { g_hResources = hResources; }
HMODULE GetAddinResources() { return g_hResources; }

std::wstring LoadResStringW(UINT nId) {
  std::vector<wchar_t> buf(32768, 0);
  int n = g_hResources != NULL ? ::LoadStringW(g_hResources, nId, buf.data(), (int)buf.size()) : 0;
  return std::wstring(buf.data(), n > 0 ? n : 0);
}

std::string LoadResString(UINT nId) {
  std::vector<char> buf(65536, 0);
  int n = g_hResources != NULL ? ::LoadStringA(g_hResources, nId, buf.data(), (int)buf.size()) : 0;
  return std::string(buf.data(), n > 0 ? n : 0);
}

wchar_t* GetContactField(IDispatch* pContact, const char* pszField, wchar_t* pBuffer, int nCapacity) {
  if (pBuffer == NULL || nCapacity <= 0) {
    if (pContact) pContact->Release();
    return pBuffer;
  }
  // Clearing everything also terminates the result, since at most nCapacity - 1 characters are
  // copied below.
  std::memset(pBuffer, 0, nCapacity * sizeof(wchar_t));
  if (pContact == NULL) return pBuffer;
  for (const auto& f : kFields) {
    // Case is ignored, so "email" finds "Email". A null or unknown name matches no row and leaves
    // the buffer empty.
    if (pszField == NULL || _mbsicmp((const unsigned char*)pszField, (const unsigned char*)f.field) != 0) continue;
    BSTR value = NULL;
    if (GetDispString(pContact, f.property, &value) && value != NULL) {
      int n = (int)::SysStringLen(value);
      if (n > 0) {
        if (n > nCapacity - 1) n = nCapacity - 1;
        std::memcpy(pBuffer, value, n * sizeof(wchar_t));
      }
    }
    ::SysFreeString(value);
    break;
  }
  pContact->Release();
  return pBuffer;
}

wchar_t* FormatContactAddress(IDispatch* pContact, const char* pszTemplate, wchar_t* pOut, int nCapacity) {
  if (pOut == NULL || nCapacity <= 0 || pContact == NULL || pszTemplate == NULL) {
    // The output is made a valid empty string whenever there is room for one.
    if (pOut != NULL && nCapacity > 0) pOut[0] = 0;
    if (pContact) pContact->Release();
    return pOut;
  }
  pOut[0] = 0;
  Output out{pOut, nCapacity};
  Line line;
  std::vector<wchar_t> value(kWorkUnits, 0), scratch(kWorkUnits, 0);
  // Literal template text widened byte for byte.
  auto literal = [&](const char* from, const char* to) {
    std::wstring w;
    // The step through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* p = from; p < to; ++p) w += (wchar_t)(unsigned char)*p;
    // Literal text goes to the output but not into line, so the Tail tags react to expanded values
    // alone.
    out.Append(w.c_str(), (int)w.size());
  };
  auto write = [&](const wchar_t* s, int n) {
    if (n <= 0) return;
    line.Append(s, n);
    out.Append(s, n);
  };
  const char* p = pszTemplate;
  while (!out.full) {
    const char* open = std::strchr(p, '[');
    if (open == NULL) {
      literal(p, p + std::strlen(p));
      break;
    }
    literal(p, open);
    if (out.full) break;
    const char* close = std::strchr(open + 1, ']');
    if (close == NULL) break;  // the rest, from the "[" on, is dropped
    // Special tags must match exactly, including case. Everything else falls through to the field
    // lookup, which ignores case.
    std::string tag(open + 1, close);
    if (tag == "TitleOrJobTitle") {
      int n = ReadField(pContact, "JobTitle", value);
      // The job title wins; the title is read only when there is none.
      if (n == 0) n = ReadField(pContact, "Title", value);
      write(value.data(), n);
    } else if (tag == "AddSuffix") {
      // The name itself is not written. It only decides whether a contact without a suffix gets
      // the default one from the resources.
      int nName = ReadField(pContact, "Name", scratch);
      int n = ReadField(pContact, "Suffix", value);
      if (n > 0) {
        write(value.data(), n);
      } else if (nName > 0) {
        std::wstring suffix = LoadResStringW(IDS_OUTRES_SUFFIX);
        write(suffix.c_str(), (int)suffix.size());
      }
    } else if (tag == "TailLF") {
      // A line without values gets no break, so "[Company][TailLF][Name]" gives just the name when
      // the company is empty.
      if (line.len > 0) {
        out.Append(L"\r\n", 2);
        line.len = 0;
        line.buf[0] = 0;
      }
    } else if (tag == "TailSpace") {
      // Adds a space only after a value that does not already end in one.
      if (line.len > 0 && line.buf[line.len - 1] != L' ') write(L" ", 1);
    } else if (tag == "MarkCode") {
      int n = ReadField(pContact, "Code", value);
      // The mark appears only together with a code, never alone.
      if (n > 0) {
        std::wstring mark = LoadResStringW(IDS_OUTRES_POSTAL_MARK);
        line.Append(mark.c_str(), (int)mark.size());
        line.Append(value.data(), n);
        if (out.Append(mark.c_str(), (int)mark.size())) out.Append(value.data(), n);
      }
    } else if (tag == "TailSeparator") {
      // With "[City][TailSeparator][Country]" the separator is written only if the city had a
      // value; otherwise the country starts the line.
      if (line.len > 0) {
        std::wstring sep = LoadResStringW(IDS_OUTRES_SEPARATOR);
        write(sep.c_str(), (int)sep.size());
      }
    } else {
      // An unknown tag reads as an empty field and so disappears from the output.
      int n = ReadField(pContact, tag.c_str(), value);
      write(value.data(), n);
    }
    p = close + 1;
  }
  // Gives up the caller's reference. The ones taken in ReadField have each been consumed by its
  // reader.
  pContact->Release();
  return pOut;
}
