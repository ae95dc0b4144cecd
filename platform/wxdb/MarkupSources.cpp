/*
 * Turns the bytes of an HTML page or an XML record-set file into tables of text or of typed
 * values. Both readers first decode the bytes into wide text, then walk it once by index and take
 * their tags from one shared tag reader, which also decodes entities in attribute values. The HTML
 * reader tolerates bad markup: it keeps a stack of open tables and returns what it found even when
 * the page stops early. The XML reader is strict: it gathers columns from the schema, converts row
 * attributes by the types declared so far, and fails with a message when the structure is
 * incomplete. Row attributes met before their column is declared are therefore dropped.
 */
#include "platform/wxdb/MarkupSources.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <unordered_map>

namespace wxdb {

namespace {

// A byte order mark decides the encoding first. Without one, a UTF-8 name in the first 1024 bytes
// does, and then defaultUtf8, which applies only if no other encoding is declared there. With
// defaultUtf8 set, a head holding encoding="windows-1252" is still read as ANSI.
std::wstring Decode(const std::string& bytes, bool defaultUtf8) {
  const unsigned char* p = (const unsigned char*)bytes.data();
  size_t n = bytes.size();
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return FromUtf8(bytes.data() + 3, (int)n - 3);
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    std::wstring w;
    // Low byte first: 0x41 0x00 becomes 0x0041, an A. A single byte left over at the end is
    // dropped.
    for (size_t i = 2; i + 1 < n; i += 2) w += (wchar_t)(p[i] | p[i + 1] << 8);
    return w;
  }
  std::string head = bytes.substr(0, 1024);
  // The cast to unsigned char matters because tolower is undefined for the negative values that
  // bytes above 0x7F would give.
  for (char& c : head) c = (char)tolower((unsigned char)c);
  bool utf8 = head.find("utf-8") != std::string::npos || head.find("utf8") != std::string::npos;
  bool other = head.find("encoding=") != std::string::npos || head.find("charset=") != std::string::npos;
  if (utf8 || (defaultUtf8 && !other)) return FromUtf8(bytes.data(), (int)n);
  return FromAnsi(bytes);
}

// One character reference or entity at text[i] ('&'); *pUsed the length
// taken; false leaves the '&' as it is.
bool Entity(const std::wstring& t, size_t i, std::wstring* pOut, size_t* pUsed) {
  // A name is at most ten characters: the search for its ';' looks no
  // further, so a text of many '&' is read in linear time.
  const size_t stop = std::min(t.size(), i + 11);
  size_t semi = i + 1;
  while (semi < stop && t[semi] != L';') ++semi;
  if (semi >= stop) return false;
  std::wstring name = t.substr(i + 1, semi - i - 1);
  *pUsed = semi - i + 1;
  if (!name.empty() && name[0] == L'#') {
    unsigned long v = 0;
    wchar_t* end = nullptr;
    if (name.size() > 1 && (name[1] == L'x' || name[1] == L'X'))
      v = wcstoul(name.c_str() + 2, &end, 16);
    else
      v = wcstoul(name.c_str() + 1, &end, 10);
    // Rejects characters left behind the digits, numbers beyond Unicode's last code point, and
    // zero, which is also what a reference without digits yields.
    if (!end || *end || v == 0 || v > 0x10FFFF) return false;
    if (v >= 0x10000) {
      // Splits into a UTF-16 surrogate pair. For &#x1F600; v becomes 0xF600, giving 0xD800 + 0x3D
      // = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
      v -= 0x10000;
      *pOut += (wchar_t)(0xD800 + (v >> 10));
      *pOut += (wchar_t)(0xDC00 + (v & 0x3FF));
    } else {
      *pOut += (wchar_t)v;
    }
    return true;
  }
  static const std::map<std::wstring, wchar_t> kNamed = {{L"amp", L'&'},  {L"lt", L'<'},    {L"gt", L'>'},
                                                         {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", L' '}};
  // The lookup respects letter case, so &AMP; stays as written, like an unknown name.
  auto it = kNamed.find(name);
  if (it == kNamed.end()) return false;
  *pOut += it->second;
  return true;
}

// Decodes in a single pass and does not read its own output again: "&amp;lt;" becomes "&lt;", not
// "<".
std::wstring Unescape(const std::wstring& t) {
  std::wstring out;
  for (size_t i = 0; i < t.size(); ++i) {
    size_t used = 0;
    if (t[i] == L'&' && Entity(t, i, &out, &used)) {
      // One less than the length taken, because the loop adds the last step itself.
      i += used - 1;
      continue;
    }
    out += t[i];
  }
  return out;
}

// Attributes keep the order they were written in, and a repeated name stays in the list twice. The
// row reader depends on both.
struct CTag {
  std::wstring name;  // lower case for HTML, as written for XML
  bool closing = false, selfClosing = false;
  std::vector<std::pair<std::wstring, std::wstring>> attrs;
};

// The tag that starts at t[i] ('<'); *pEnd just behind its '>'. False when
// the text ends inside it.
bool ReadTag(const std::wstring& t, size_t i, bool lower, CTag* pTag, size_t* pEnd) {
  size_t k = i + 1;
  *pTag = CTag();
  if (k < t.size() && t[k] == L'/') {
    pTag->closing = true;
    ++k;
  }
  while (k < t.size() && !iswspace(t[k]) && t[k] != L'>' && t[k] != L'/')
    pTag->name += lower ? (wchar_t)towlower(t[k++]) : t[k++];
  for (;;) {
    while (k < t.size() && iswspace(t[k])) ++k;
    if (k >= t.size()) return false;
    if (t[k] == L'>') {
      *pEnd = k + 1;
      return true;
    }
    // A slash between attributes marks the tag as self-closing wherever it stands, not just before
    // the '>'.
    if (t[k] == L'/') {
      pTag->selfClosing = true;
      ++k;
      continue;
    }
    std::wstring an;
    while (k < t.size() && !iswspace(t[k]) && t[k] != L'=' && t[k] != L'>' && t[k] != L'/') an += t[k++];
    while (k < t.size() && iswspace(t[k])) ++k;
    std::wstring av;
    if (k < t.size() && t[k] == L'=') {
      ++k;
      while (k < t.size() && iswspace(t[k])) ++k;
      // A quoted value may hold '>' and white space. An unquoted one ends at white space or '>',
      // so the slashes of a path stay part of it.
      if (k < t.size() && (t[k] == L'"' || t[k] == L'\'')) {
        size_t e = t.find(t[k], k + 1);
        if (e == std::wstring::npos) return false;
        av = t.substr(k + 1, e - k - 1);
        k = e + 1;
      } else {
        while (k < t.size() && !iswspace(t[k]) && t[k] != L'>') av += t[k++];
      }
    }
    if (an.empty()) {
      if (k < t.size() && t[k] != L'>') ++k;  // a stray character
      continue;
    }
    // Entities are decoded only after the value has been cut out, so a &quot; inside it cannot end
    // it early.
    pTag->attrs.push_back({lower ? Lower(an) : an, Unescape(av)});
  }
}

// Runs of blanks become one space, written only once a further character follows. Newlines
// survive, but neighbours merge even with blanks between them: "a\n \n b" becomes "a\nb".
std::wstring Fold(const std::wstring& s) {
  std::wstring out;
  bool space = false;
  for (wchar_t c : s) {
    if (c == L'\n' && !out.empty() && out.back() == L'\n') continue;
    if (iswspace(c) && c != L'\n') {
      space = true;
      continue;
    }
    if (space && !out.empty() && out.back() != L'\n') out += L' ';
    space = false;
    out += c;
  }
  return Trim(out);
}

}  // namespace

std::vector<CHtmlTable> ParseHtmlTables(const std::string& bytes) {
  std::wstring t = Decode(bytes, false);
  // One open table. Slot is its reserved place in the result, and the flags say where text met now
  // belongs.
  struct CState {
    size_t slot;
    CHtmlTable table;
    bool inRow = false, inCell = false, inCaption = false;
    std::vector<std::wstring> row;
    std::wstring cell;
    void EndCell() {
      if (!inCell) return;
      if (!inRow) inRow = true;
      row.push_back(Fold(cell));
      cell.clear();
      inCell = false;
    }
    // Closes an open cell first and drops rows without cells. With nothing open it changes
    // nothing, so it can be called at each tag that might end a row.
    void EndRow() {
      EndCell();
      if (inRow && !row.empty()) table.rows.push_back(row);
      row.clear();
      inRow = false;
    }
  };
  std::vector<CHtmlTable> out;
  std::vector<CState> stack;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] != L'<') {
      size_t next = t.find(L'<', i);
      if (next == std::wstring::npos) next = t.size();
      // Text is decoded after it has been separated from the tags, so an escaped "&lt;td&gt;"
      // stays text. It goes to the innermost open table alone, and outside a cell or caption it is
      // discarded.
      std::wstring text = Unescape(t.substr(i, next - i));
      if (!stack.empty()) {
        if (stack.back().inCaption)
          stack.back().table.caption += text;
        else if (stack.back().inCell)
          stack.back().cell += text;
      }
      i = next;
      continue;
    }
    if (t.compare(i, 4, L"<!--") == 0) {
      size_t e = t.find(L"-->", i + 4);
      i = e == std::wstring::npos ? t.size() : e + 3;
      continue;
    }
    if (i + 1 < t.size() && (t[i + 1] == L'!' || t[i + 1] == L'?')) {
      size_t e = t.find(L'>', i);
      i = e == std::wstring::npos ? t.size() : e + 1;
      continue;
    }
    CTag tag;
    size_t end = 0;
    // The page ends inside a tag. The loop at the end still delivers the tables open at this
    // point.
    if (!ReadTag(t, i, true, &tag, &end)) break;
    i = end;
    // Script and style contents are not markup: a comparison such as a<b would otherwise be read
    // as a tag.
    if (!tag.closing && (tag.name == L"script" || tag.name == L"style")) {
      // Up to its closing tag, in any case, without copying the rest of the
      // page for each script (a page of many scripts stays linear).
      const std::wstring close = L"</" + tag.name;
      size_t e = i;
      for (;; ++e) {
        e = t.find(L"</", e);
        if (e == std::wstring::npos) break;
        size_t k = 2;
        while (k < close.size() && e + k < t.size() && (wchar_t)towlower(t[e + k]) == close[k]) ++k;
        if (k == close.size()) break;
      }
      i = e == std::wstring::npos ? t.size() : e;
      continue;
    }
    if (tag.name == L"table") {
      if (!tag.closing) {
        // The slot is taken when the table opens, which keeps document order although nested
        // tables close first: an outer table gets 0 and the one inside it 1. The outer cell stays
        // open meanwhile and collects text again afterwards.
        stack.push_back(CState{out.size()});
        out.push_back(CHtmlTable());
      } else if (!stack.empty()) {
        stack.back().EndRow();
        stack.back().table.caption = Fold(stack.back().table.caption);
        out[stack.back().slot] = stack.back().table;
        stack.pop_back();
      }
      continue;
    }
    if (stack.empty()) continue;
    CState& st = stack.back();
    if (tag.name == L"tr") {
      // Runs for opening and closing tags alike, so a missing </tr> is made good by the next <tr>.
      st.EndRow();
      if (!tag.closing) st.inRow = true;
    } else if (tag.name == L"td" || tag.name == L"th") {
      st.EndCell();
      if (!tag.closing) {
        // A cell without a <tr> before it starts a row of its own.
        st.inRow = true;
        st.inCell = true;
      }
    } else if (tag.name == L"caption") {
      st.inCaption = !tag.closing;
    } else if (tag.name == L"br" && st.inCell) {
      st.cell += L'\n';
    }
  }
  while (!stack.empty()) {  // tables the page never closes
    stack.back().EndRow();
    out[stack.back().slot] = stack.back().table;
    stack.pop_back();
  }
  return out;
}

// Captions "Sales", "sales" and an empty one give "Sales", "Table2" and "Table3": a name already
// given, whatever its letter case, is replaced by one made from the position.
std::vector<std::wstring> HtmlTableNames(const std::vector<CHtmlTable>& tables) {
  std::vector<std::wstring> names;
  // The names given so far in lower case: a page of thousands of tables is
  // named in linear time.
  std::set<std::wstring> given;
  for (size_t i = 0; i < tables.size(); ++i) {
    std::wstring n = tables[i].caption;
    // Brackets delimit names in the SQL texts, so they cannot stay inside one.
    for (wchar_t& c : n)
      if (c == L'[' || c == L']' || c == L'\n') c = L' ';
    n = Trim(n);
    const bool taken = n.empty() || given.count(Lower(n)) != 0;
    names.push_back(taken ? L"Table" + std::to_wstring(i + 1) : n);
    given.insert(Lower(names.back()));
  }
  return names;
}

namespace {

// The namespaces that tell schema, data type, rowset and row names apart. They are compared
// without regard to letter case.
const wchar_t kNsSchema[] = L"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
const wchar_t kNsTypes[] = L"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
const wchar_t kNsRowset[] = L"urn:schemas-microsoft-com:rowset";
const wchar_t kNsRow[] = L"#RowsetSchema";

// Maps a declared type to a column type and its size; the preset 8 stands for doubles, currency
// and dates. Unsigned types go to the next type that holds their range: ui2 to a 4-byte integer,
// ui4 to a double. An unknown type is read as text.
long RowsetType(const std::wstring& dtIn, const std::wstring& dbIn, long maxLength, bool isLong, long* pSize) {
  std::wstring dt = Lower(dtIn), db = Lower(dbIn);
  *pSize = 8;
  if (dt == L"int" || dt == L"i4" || dt == L"ui2") return *pSize = 4, adInteger;
  if (dt == L"i2" || dt == L"i1") return *pSize = 2, adSmallInt;
  if (dt == L"ui1") return *pSize = 1, adUnsignedTinyInt;
  if (dt == L"r4") return *pSize = 4, adSingle;
  if (dt == L"r8" || dt == L"float" || dt == L"i8" || dt == L"ui4" || dt == L"ui8") return adDouble;
  if (dt == L"number" || dt == L"fixed.14.4") return db == L"currency" || dt == L"fixed.14.4" ? adCurrency : adDouble;
  if (dt == L"boolean") return *pSize = 2, adBoolean;
  if (dt.compare(0, 8, L"datetime") == 0 || dt == L"date" || dt == L"time" || dt.compare(0, 5, L"time.") == 0)
    return adDate;
  *pSize = maxLength > 0 ? maxLength : 255;
  // Without a length a text column gets 255. A length of 300, or the long flag, makes it long text
  // with the size 0x7fffffff.
  return isLong || maxLength > 255 ? (*pSize = 0x7fffffff, adLongVarWChar) : adVarWChar;
}

bool ParseIsoDate(const std::wstring& s, DATE* pd) {
  SYSTEMTIME st = {};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  const wchar_t* p = s.c_str();
  if (swscanf(p, L"%4d-%2d-%2d", &y, &mo, &d) == 3) {
    size_t t = s.find(L'T');
    // Hours and minutes are required behind the T, seconds may be missing. Whatever follows the
    // seconds is ignored.
    if (t != std::wstring::npos && swscanf(p + t + 1, L"%2d:%2d:%2d", &h, &mi, &sec) < 2) return false;
  } else if (swscanf(p, L"%2d:%2d:%2d", &h, &mi, &sec) >= 2) {
    // 1899-12-30 is day zero of a DATE, so a time alone becomes just the fraction: 12:00 gives
    // 0.5.
    y = 1899, mo = 12, d = 30;
  } else {
    return false;
  }
  st.wYear = (WORD)y;
  st.wMonth = (WORD)mo;
  st.wDay = (WORD)d;
  st.wHour = (WORD)h;
  st.wMinute = (WORD)mi;
  st.wSecond = (WORD)sec;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
  if (!::SystemTimeToVariantTime(&st, pd)) return false;
  return true;
}

// Text that does not fit the column's type is kept as text, so a damaged value is still visible to
// the reader of the row.
CVar RowsetValue(const std::wstring& text, long type) {
  wchar_t* end = nullptr;
  switch (type) {
    case adInteger:
    case adSmallInt:
    case adUnsignedTinyInt: {
      long v = wcstol(text.c_str(), &end, 10);
      // "12x" leaves end at the x. Empty text has to be tested separately, because there end
      // already stands on the terminator.
      if (!end || *end || text.empty()) return CVar::Text(text);
      return CVar::Int(v);
    }
    case adDouble:
    case adSingle:
    case adCurrency: {
      double v = wcstod(text.c_str(), &end);
      if (!end || *end || text.empty()) return CVar::Text(text);
      if (type == adCurrency) {
        CVar c;
        c.V().vt = VT_CY;
        // Currency counts ten-thousandths, and the half is added away from zero before the cast
        // cuts the fraction: 1.23456 gives 12346, which is 1.2346.
        c.V().cyVal.int64 = (LONGLONG)(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
        return c;
      }
      return CVar::Real(v);
    }
    case adBoolean: {
      std::wstring l = Lower(text);
      return CVar::Bool(l == L"1" || l == L"true" || l == L"-1");
    }
    case adDate: {
      DATE d = 0;
      if (ParseIsoDate(text, &d)) return CVar::Date(d);
      return CVar::Text(text);
    }
    default:
      return CVar::Text(text);
  }
}

}  // namespace

// After a failure *pOut may hold the columns and rows read up to that point, so use it only when
// the result is true.
bool ParseXmlRowset(const std::string& bytes, CRowset* pOut, std::wstring* pError) {
  std::wstring t = Decode(bytes, true);
  *pOut = CRowset();
  std::map<std::wstring, std::wstring> prefixOf = {
      {kNsSchema, L"s"}, {kNsTypes, L"dt"}, {kNsRowset, L"rs"}, {kNsRow, L"z"}};
  std::map<std::wstring, std::wstring> uriOf;
  // Tests a qualified name against a namespace. If the file binds the prefix, the bound name
  // decides; otherwise the customary prefix is accepted. So "a:data" matches when a is bound to
  // the rowset namespace, and "rs:data" matches with no binding at all.
  auto local = [&](const std::wstring& qname, const wchar_t* uri, const wchar_t* want) {
    size_t colon = qname.find(L':');
    std::wstring prefix = colon == std::wstring::npos ? std::wstring() : qname.substr(0, colon);
    std::wstring name = colon == std::wstring::npos ? qname : qname.substr(colon + 1);
    auto it = uriOf.find(prefix);
    bool inNs = it != uriOf.end() ? EqualNoCase(it->second, uri) : prefix == prefixOf[uri];
    return inNs && name == want;
  };
  // The columns of each attribute name (a damaged schema may name two alike),
  // so that a row is read in time linear in its attributes.
  std::unordered_map<std::wstring, std::vector<int>> columnsOf;
  bool inSchema = false, inData = false, sawSchema = false, sawData = false;
  // The index of the column whose AttributeType is open, or -1, and the number of elements opened
  // but not yet closed.
  int current = -1, depth = 0;
  size_t i = 0;
  auto attr = [&](const CTag& tag, const wchar_t* uri, const wchar_t* name) {
    for (const auto& a : tag.attrs)
      if (local(a.first, uri, name)) return a.second;
    return std::wstring();
  };
  // Called for the AttributeType itself and for a datatype inside it, the later one overriding.
  // Without a dt:type the column keeps its defaults.
  auto setType = [&](const CTag& tag) {
    if (current < 0) return;
    std::wstring dt = attr(tag, kNsTypes, L"type");
    if (dt.empty()) return;
    long size = 0;
    std::wstring ml = attr(tag, kNsTypes, L"maxLength");
    bool isLong = Lower(attr(tag, kNsRowset, L"long")) == L"true";
    pOut->columns[current].type = RowsetType(dt, attr(tag, kNsRowset, L"dbtype"), _wtol(ml.c_str()), isLong, &size);
    pOut->columns[current].size = size;
  };
  while (i < t.size()) {
    if (t[i] != L'<') {
      ++i;
      continue;
    }
    if (t.compare(i, 4, L"<!--") == 0 || t.compare(i, 9, L"<![CDATA[") == 0) {
      size_t e = t.find(t[i + 2] == L'-' ? L"-->" : L"]]>", i);
      if (e == std::wstring::npos) break;
      i = e + 3;
      continue;
    }
    if (i + 1 < t.size() && (t[i + 1] == L'?' || t[i + 1] == L'!')) {
      size_t e = t.find(L'>', i);
      if (e == std::wstring::npos) break;
      i = e + 1;
      continue;
    }
    CTag tag;
    size_t end = 0;
    if (!ReadTag(t, i, false, &tag, &end)) {
      *pError = L"The XML file ends inside a tag.";
      return false;
    }
    i = end;
    if (tag.closing) {
      --depth;
    } else {
      if (!tag.selfClosing) ++depth;
      // Bindings are recorded before the element's own name is tested, since an element may
      // declare the prefix it uses itself.
      for (const auto& a : tag.attrs)
        if (a.first.compare(0, 6, L"xmlns:") == 0) uriOf[a.first.substr(6)] = a.second;
    }
    const CTag& g = tag;
    if (local(g.name, kNsSchema, L"Schema")) {
      inSchema = !g.closing && !g.selfClosing;
      sawSchema = true;
    } else if (inSchema && local(g.name, kNsSchema, L"AttributeType")) {
      if (g.closing) {
        current = -1;
        continue;
      }
      CRowsetColumn c;
      std::wstring name;
      for (const auto& a : g.attrs)
        if (a.first == L"name") name = a.second;
      // Rows refer to a column by its plain name, while rs:name, if given, is what users see.
      // Hence the column stores the shown name and columnsOf is keyed by the plain one.
      std::wstring shown = attr(g, kNsRowset, L"name");
      c.name = shown.empty() ? name : shown;
      if (name.empty()) {
        *pError = L"A column of the XML schema has no name.";
        return false;
      }
      pOut->columns.push_back(c);
      columnsOf[name].push_back((int)pOut->columns.size() - 1);
      current = (int)pOut->columns.size() - 1;
      setType(g);
      if (g.selfClosing) current = -1;
    } else if (inSchema && local(g.name, kNsSchema, L"datatype") && !g.closing) {
      setType(g);
    } else if (local(g.name, kNsRowset, L"data")) {
      inData = !g.closing && !g.selfClosing;
      sawData = true;
    } else if (inData && local(g.name, kNsRow, L"row") && !g.closing) {
      // The last attribute of a name wins, as a second value for a column
      // would overwrite the first.
      std::vector<std::pair<int, size_t>> given;  // column, attribute
      for (size_t k = 0; k < g.attrs.size(); ++k) {
        auto it = columnsOf.find(g.attrs[k].first);
        if (it == columnsOf.end()) continue;
        for (int c : it->second) given.push_back({c, k});
      }
      // Stability keeps the attributes of one column in written order, so the last of each group
      // is the one to keep. Pairs (2,0), (0,1), (2,2) become (0,1), (2,0), (2,2), and (2,0) is
      // then skipped.
      std::stable_sort(
          given.begin(), given.end(),
          [](const std::pair<int, size_t>& a, const std::pair<int, size_t>& b) { return a.first < b.first; });
      CRowsetRow row;
      for (size_t k = 0; k < given.size(); ++k) {
        if (k + 1 < given.size() && given[k + 1].first == given[k].first) continue;
        const int c = given[k].first;
        row.columns.push_back(c);
        row.values.push_back(RowsetValue(g.attrs[given[k].second].second, pOut->columns[(size_t)c].type));
      }
      pOut->rows.push_back(std::move(row));
    }
  }
  if (!sawSchema || pOut->columns.empty()) {
    *pError = L"The file is not an XML record set (it has no schema of columns).";
    return false;
  }
  // A depth other than zero reveals a file cut off between two tags, which the tag reader cannot
  // notice.
  if (!sawData || depth != 0) {
    *pError = L"The XML record set is incomplete.";
    return false;
  }
  return true;
}

}  // namespace wxdb
