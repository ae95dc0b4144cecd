/*
 * Turns Access-style SQL, row filters and sort orders into forms the rest of the program can run
 * or evaluate. One tokenizer feeds three consumers: TranslateSql rewrites a statement token by
 * token with its literals moved into a list of binds, CFilter parses a condition into a tree and
 * evaluates it against rows in memory, and ParseSort yields a list of keys. Failures come back as
 * an HRESULT plus a message in *pError. A filter has to be parsed before Matches has a condition
 * to test.
 */
#include "platform/wxdb/JetSql.h"

#include <algorithm>
#include <cwctype>

namespace wxdb {

namespace {

// kIdent is a name written in brackets, kWord a bare one that may also be a keyword. Keeping them
// apart lets [Not] or [True] serve as a field name.
enum TokKind { kEnd, kIdent, kWord, kString, kDate, kNumber, kOp };

struct Token {
  TokKind kind = kEnd;
  // Holds the value with its delimiters and doubled escapes already removed. It stays empty for
  // kDate, which uses the date member instead.
  std::wstring text;  // name, word, string value, operator, number text
  DATE date = 0;
};

// Every character from 0x80 up counts as a word character, so names in other scripts scan as one
// word.
bool IsWordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c >= 0x80; }

// Splits text into tokens; false with *pError on a malformed literal.
bool Tokenize(const std::wstring& s, std::vector<Token>* pToks, std::wstring* pError) {
  size_t i = 0;
  while (i < s.size()) {
    wchar_t c = s[i];
    if (iswspace(c)) {
      ++i;
      continue;
    }
    Token t;
    if (c == L'[') {
      size_t j = i + 1;
      bool closed = false;
      while (j < s.size()) {
        if (s[j] == L']') {
          // A doubled ] stands for one literal ], so [a]]b] gives the name a]b.
          if (j + 1 < s.size() && s[j + 1] == L']') {
            t.text += L']';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        t.text += s[j++];
      }
      if (!closed) {
        *pError = L"Missing ] in a name.";
        return false;
      }
      t.kind = kIdent;
      i = j;
    } else if (c == L'\'' || c == L'"') {
      size_t j = i + 1;
      bool closed = false;
      while (j < s.size()) {
        if (s[j] == c) {
          // Only the quote character that opened the value can close it or be doubled: 'it''s' and
          // "it's" both give it's.
          if (j + 1 < s.size() && s[j + 1] == c) {
            t.text += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        t.text += s[j++];
      }
      if (!closed) {
        *pError = L"Unclosed quotation mark in a text value.";
        return false;
      }
      t.kind = kString;
      i = j;
    } else if (c == L'#') {
      // Dates have no escape, so the next # always ends the literal; ParseUsDate gets the text
      // between the two marks.
      size_t j = s.find(L'#', i + 1);
      if (j == std::wstring::npos || !ParseUsDate(s.substr(i + 1, j - i - 1), &t.date)) {
        *pError = L"Syntax error in a date: " + s.substr(i, j == std::wstring::npos ? std::wstring::npos : j - i + 1);
        return false;
      }
      t.kind = kDate;
      i = j + 1;
    } else if (iswdigit(c) || (c == L'.' && i + 1 < s.size() && iswdigit(s[i + 1]))) {
      size_t j = i;
      while (j < s.size() && (iswdigit(s[j]) || s[j] == L'.')) ++j;
      // The exponent is taken only if a digit follows it: 1.5E+3 is one number, while 1e stops
      // before the e and is then refused by the check below.
      if (j < s.size() && (s[j] == L'e' || s[j] == L'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == L'+' || s[k] == L'-')) ++k;
        if (k < s.size() && iswdigit(s[k])) {
          j = k;
          while (j < s.size() && iswdigit(s[j])) ++j;
        }
      }
      // Refuses input such as 12abc, which would otherwise split into the number 12 and the word
      // abc.
      if (j < s.size() && IsWordChar(s[j])) {
        *pError = L"Syntax error in a number: " + s.substr(i, j - i + 1);
        return false;
      }
      t.kind = kNumber;
      t.text = s.substr(i, j - i);
      i = j;
    } else if (IsWordChar(c)) {
      // A # inside a word belongs to it, so Order#1 is one name; only a # at the start of a token
      // opens a date.
      size_t j = i;
      while (j < s.size() && (IsWordChar(s[j]) || s[j] == L'#')) ++j;
      t.kind = kWord;
      t.text = s.substr(i, j - i);
      i = j;
    } else {
      // Pairs are tried before single characters, otherwise <= would come out as < and =. A lone !
      // is not in the single list and is an error.
      static const wchar_t* const kOps2[] = {L"<>", L"<=", L">=", L"!="};
      t.kind = kOp;
      for (const wchar_t* op : kOps2)
        if (s.compare(i, 2, op) == 0) t.text = op;
      if (t.text.empty()) {
        if (!wcschr(L"=<>(),.*+-/&;", c)) {
          *pError = std::wstring(L"Invalid character in the statement: ") + c;
          return false;
        }
        t.text = std::wstring(1, c);
      }
      i += t.text.size();
    }
    pToks->push_back(t);
  }
  return true;
}

// Wraps a name in double quotes and doubles any quote inside it, so the name cannot end the quoted
// identifier early. Working on UTF-8 bytes is sound because the byte for " never occurs inside a
// multibyte sequence.
std::string QuoteIdent(const std::wstring& name) {
  std::string out = "\"";
  for (char ch : ToUtf8(name)) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

// Matches bare words only, so a bracketed name is never taken for a keyword.
bool IsWord(const Token& t, const wchar_t* w) { return t.kind == kWord && EqualNoCase(t.text, w); }

CVar NumberValue(const std::wstring& text) {
  // At most nine digits, so the largest value is 999999999, which fits a 32-bit long. Longer digit
  // strings and anything with a point or exponent become a double.
  if (text.find_first_of(L".eE") == std::wstring::npos && text.size() < 10) return CVar::Int(_wtol(text.c_str()));
  return CVar::Real(wcstod(text.c_str(), NULL));
}

const HRESULT kSyntaxError = DB_E_ERRORSINCOMMAND;

}  // namespace

// Returns an empty list both when there is no PARAMETERS clause and when the text cannot be
// tokenized; the error text is dropped here. For PARAMETERS [From] DateTime, n Text(50); the
// result is From and n.
std::vector<std::wstring> DeclaredParameters(const std::wstring& text) {
  std::vector<std::wstring> names;
  std::vector<Token> toks;
  std::wstring err;
  if (!Tokenize(text, &toks, &err) || toks.empty() || !IsWord(toks[0], L"PARAMETERS")) return names;
  // PARAMETERS name type[(size)], name type ...;  a name is the first token after the keyword or a comma.
  bool expectName = true;
  // Tracks parentheses so that the comma in a type such as Decimal(10,2) does not start a new
  // name.
  int depth = 0;
  for (size_t i = 1; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (t.kind == kOp && t.text == L";") break;
    if (t.kind == kOp && t.text == L"(") ++depth;
    if (t.kind == kOp && t.text == L")") --depth;
    if (t.kind == kOp && t.text == L"," && depth == 0) {
      expectName = true;
      continue;
    }
    // Once a name is taken, the type words after it are passed over until the next top-level
    // comma.
    if (expectName && (t.kind == kIdent || t.kind == kWord)) {
      names.push_back(t.text);
      expectName = false;
    }
  }
  return names;
}

// Emits the tokens separated by single spaces, with a ? for each literal or parameter and its
// value appended to binds. The two must stay in step, as the nth ? takes the nth bind. With no
// mapIdent, SELECT * FROM T WHERE a = 'x' & 5; becomes SELECT * FROM T WHERE a = ? || ? with the
// binds x and 5.
HRESULT TranslateSql(const std::wstring& text, const ParameterValues& params, const IdentifierMap& mapIdent,
                     CSqlTranslation* pOut, std::wstring* pError) {
  std::vector<Token> toks;
  if (!Tokenize(text, &toks, pError)) return kSyntaxError;
  size_t start = 0;
  pOut->parameters = DeclaredParameters(text);
  // Skips the whole clause, so the output starts at the real statement and isSelect looks at its
  // first word.
  if (!toks.empty() && IsWord(toks[0], L"PARAMETERS")) {
    while (start < toks.size() && !(toks[start].kind == kOp && toks[start].text == L";")) ++start;
    if (start == toks.size()) {
      *pError = L"The PARAMETERS clause has no closing semicolon.";
      return kSyntaxError;
    }
    ++start;
  }
  auto findParam = [&](const std::wstring& name) -> const CVar* {
    for (const auto& it : params)
      if (EqualNoCase(it.first, name)) return &it.second;
    return nullptr;
  };
  auto isDeclared = [&](const std::wstring& name) {
    for (const auto& p : pOut->parameters)
      if (EqualNoCase(p, name)) return true;
    return false;
  };
  std::string& sql = pOut->sql;
  sql.clear();
  pOut->binds.clear();
  pOut->isSelect = start < toks.size() && IsWord(toks[start], L"SELECT");
  for (size_t i = start; i < toks.size(); ++i) {
    const Token& t = toks[i];
    if (!sql.empty()) sql += ' ';
    switch (t.kind) {
      case kIdent:
      case kWord: {
        // Bare True and Yes bind -1, the value Jet uses for True; bracketed, they remain names.
        if (t.kind == kWord && (EqualNoCase(t.text, L"True") || EqualNoCase(t.text, L"Yes"))) {
          sql += '?';
          pOut->binds.push_back(CVar::Int(-1));
          break;
        }
        if (t.kind == kWord && (EqualNoCase(t.text, L"False") || EqualNoCase(t.text, L"No"))) {
          sql += '?';
          pOut->binds.push_back(CVar::Int(0));
          break;
        }
        // Tested before the name is treated as an identifier, so a declared parameter hides a
        // column of the same name, bracketed or not. A parameter used twice gets two marks and two
        // binds.
        if (isDeclared(t.text)) {
          const CVar* pv = findParam(t.text);
          if (!pv) {
            *pError = L"No value given for one or more required parameters.";
            return DB_E_PARAMNOTOPTIONAL;
          }
          sql += '?';
          pOut->binds.push_back(*pv);
          break;
        }
        // Keywords pass through here too, since they are plain words. A word stays unquoted only
        // if it is ASCII, has no # or $, and mapIdent leaves it unchanged; a bracketed name is
        // always quoted.
        bool plainWord = t.kind == kWord && t.text.find_first_of(L"#$") == std::wstring::npos;
        for (wchar_t c : t.text)
          if (c >= 0x80) plainWord = false;
        std::wstring name = mapIdent ? mapIdent(t.text) : t.text;
        if (plainWord && name == t.text)
          sql += ToUtf8(t.text);
        else
          sql += QuoteIdent(name);
        break;
      }
      // Text in double quotes arrives here as well, so it becomes a value and not a quoted
      // identifier.
      case kString:
        sql += '?';
        pOut->binds.push_back(CVar::Text(t.text));
        break;
      case kDate:
        sql += '?';
        // Bound as ISO text, whereas the filter parser below keeps a real date value.
        pOut->binds.push_back(CVar::Text(DateToIso(t.date)));
        break;
      case kNumber:
        sql += '?';
        pOut->binds.push_back(NumberValue(t.text));
        break;
      case kOp:
        if (t.text == L";") {
          // A semicolon may only be the last token, so one call translates one statement.
          if (i + 1 != toks.size()) {
            *pError = L"Characters found after end of SQL statement.";
            return kSyntaxError;
          }
          sql.pop_back();
          break;
        }
        // & joins text in the source dialect and is written as ||.
        sql += t.text == L"&" ? "||" : ToUtf8(t.text);
        break;
      default:
        break;
    }
  }
  while (!sql.empty() && sql.back() == ' ') sql.pop_back();
  if (sql.empty()) {
    *pError = L"The statement is empty.";
    return kSyntaxError;
  }
  return S_OK;
}

// ---- Filters ----------------------------------------------------------------

struct CFilter::Node {
  // kAnd and kOr use both children and kNot only a; the other kinds are leaves that use field and,
  // where needed, op and value.
  enum Kind { kAnd, kOr, kNot, kCompare, kLike, kIsNull } kind;
  std::unique_ptr<Node> a, b;
  int field = -1;
  std::wstring op;
  CVar value;
  // Set for IS NOT NULL and NOT LIKE, which share a node kind with their positive forms.
  bool negate = false;
};

namespace {

// Recursive descent with one method per precedence level: Or calls And, And calls Unary, and Unary
// calls Comparison or, inside parentheses, Or again. So a = 1 OR b = 2 AND c = 3 groups the AND
// first.
class CFilterParser {
 public:
  CFilterParser(const std::vector<Token>& toks, const std::function<int(const std::wstring&)>& findField)
      : m_t(toks), m_find(findField) {}
  HRESULT Run(std::unique_ptr<CFilter::Node>* pRoot, std::wstring* pError) {
    m_pError = pError;
    *pRoot = Or();
    // Tokens left over after a complete condition are an error, as in a = 1 b = 2.
    if (m_hr == S_OK && m_i != m_t.size()) Error(kSyntaxError, L"Unexpected text in the filter: " + m_t[m_i].text);
    return m_hr;
  }

 private:
  typedef std::unique_ptr<CFilter::Node> P;
  const Token* Peek() const { return m_i < m_t.size() ? &m_t[m_i] : nullptr; }
  bool AcceptWord(const wchar_t* w) {
    if (Peek() && IsWord(*Peek(), w)) {
      ++m_i;
      return true;
    }
    return false;
  }
  bool AcceptOp(const wchar_t* op) {
    if (Peek() && Peek()->kind == kOp && Peek()->text == op) {
      ++m_i;
      return true;
    }
    return false;
  }
  // Keeps only the first error, so outer levels that fail as a consequence do not overwrite the
  // message. The null it returns can be passed straight up, and the loops stop on m_hr.
  P Error(HRESULT hr, const std::wstring& text) {
    if (m_hr == S_OK) {
      m_hr = hr;
      *m_pError = text;
    }
    return nullptr;
  }
  P Join(CFilter::Node::Kind kind, P a, P b) {
    P n(new CFilter::Node{kind});
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }
  P Or() {
    P left = And();
    while (m_hr == S_OK && AcceptWord(L"OR")) left = Join(CFilter::Node::kOr, std::move(left), And());
    return left;
  }
  P And() {
    P left = Unary();
    while (m_hr == S_OK && AcceptWord(L"AND")) left = Join(CFilter::Node::kAnd, std::move(left), Unary());
    return left;
  }
  P Unary() {
    if (m_hr != S_OK) return nullptr;
    // NOT binds tighter than AND: NOT a = 1 AND b = 2 negates only the first comparison.
    if (AcceptWord(L"NOT")) return Join(CFilter::Node::kNot, Unary(), nullptr);
    if (AcceptOp(L"(")) {
      P inner = Or();
      if (!AcceptOp(L")")) return Error(kSyntaxError, L"Missing ) in the filter.");
      return inner;
    }
    return Comparison();
  }
  P Comparison() {
    const Token* t = Peek();
    if (!t || (t->kind != kIdent && t->kind != kWord)) return Error(kSyntaxError, L"A field name is expected.");
    // findField turns the name into a column index at parse time; a negative result means the name
    // is unknown.
    int field = m_find(t->text);
    if (field < 0) return Error(DB_E_PARAMNOTOPTIONAL, L"No value given for one or more required parameters.");
    ++m_i;
    P n(new CFilter::Node{CFilter::Node::kCompare});
    n->field = field;
    if (AcceptWord(L"IS")) {
      n->kind = CFilter::Node::kIsNull;
      n->negate = AcceptWord(L"NOT");
      if (!AcceptWord(L"NULL")) return Error(kSyntaxError, L"NULL is expected after IS.");
      return n;
    }
    if (AcceptWord(L"NOT")) {
      if (!AcceptWord(L"LIKE")) return Error(kSyntaxError, L"LIKE is expected after NOT.");
      n->kind = CFilter::Node::kLike;
      n->negate = true;
    } else if (AcceptWord(L"LIKE")) {
      n->kind = CFilter::Node::kLike;
    } else {
      const Token* op = Peek();
      static const wchar_t* const kOps[] = {L"=", L"<>", L"!=", L"<", L">", L"<=", L">="};
      bool ok = false;
      for (const wchar_t* o : kOps)
        if (op && op->kind == kOp && op->text == o) ok = true;
      if (!ok) return Error(kSyntaxError, L"A comparison operator is expected.");
      // Stores one spelling for inequality, so the NULL test below and Eval need to know only <>.
      n->op = op->text == L"!=" ? L"<>" : op->text;
      ++m_i;
    }
    const Token* v = Peek();
    if (!v) return Error(kSyntaxError, L"A value is expected.");
    ++m_i;
    if (v->kind == kString) {
      n->value = CVar::Text(v->text);
    } else if (v->kind == kDate) {
      n->value = CVar::Date(v->date);
    } else if (v->kind == kNumber) {
      // Filter numbers are always doubles, True and False included, unlike the integer binds of
      // TranslateSql.
      n->value = CVar::Real(wcstod(v->text.c_str(), NULL));
    } else if (v->kind == kOp && v->text == L"-" && Peek() && Peek()->kind == kNumber) {
      // The tokenizer yields a minus sign as a separate operator, so a negative value takes two
      // tokens.
      n->value = CVar::Real(-wcstod(Peek()->text.c_str(), NULL));
      ++m_i;
    } else if (IsWord(*v, L"True") || IsWord(*v, L"False")) {
      n->value = CVar::Real(IsWord(*v, L"True") ? -1 : 0);
    } else if (IsWord(*v, L"NULL") && n->kind == CFilter::Node::kCompare && (n->op == L"=" || n->op == L"<>")) {
      // Turns = NULL and <> NULL into null tests; as ordinary comparisons they could not give a
      // definite answer.
      n->kind = CFilter::Node::kIsNull;
      n->negate = n->op == L"<>";
    } else {
      return Error(kSyntaxError, L"A value is expected in the filter.");
    }
    // Eval reads the pattern as a BSTR, so a LIKE node must never hold anything but text.
    if (n->kind == CFilter::Node::kLike && v->kind != kString)
      return Error(kSyntaxError, L"LIKE needs a text pattern.");
    return n;
  }

  // Both are references, so the token list and the callback must outlive the parser.
  const std::vector<Token>& m_t;
  const std::function<int(const std::wstring&)>& m_find;
  size_t m_i = 0;
  HRESULT m_hr = S_OK;
  std::wstring* m_pError = nullptr;
};

// Three-valued: 1 true, 0 false, 2 unknown (a comparison with a null), as in SQL.
int Eval(const CFilter::Node* n, const std::function<const CVar&(int)>& row, int nFields) {
  switch (n->kind) {
    case CFilter::Node::kAnd: {
      int a = Eval(n->a.get(), row, nFields), b = Eval(n->b.get(), row, nFields);
      // False beats unknown: a null field compared with 1, AND a false condition, gives 0 and not
      // 2.
      return (a == 0 || b == 0) ? 0 : (a == 2 || b == 2) ? 2 : 1;
    }
    case CFilter::Node::kOr: {
      int a = Eval(n->a.get(), row, nFields), b = Eval(n->b.get(), row, nFields);
      return (a == 1 || b == 1) ? 1 : (a == 2 || b == 2) ? 2 : 0;
    }
    case CFilter::Node::kNot: {
      int a = Eval(n->a.get(), row, nFields);
      // Unknown stays unknown under NOT, so negating a comparison with a null field still does not
      // select the row.
      return a == 2 ? 2 : 1 - a;
    }
    default:
      break;
  }
  // A column index outside the row counts as unknown, and row is never called with it.
  if (n->field < 0 || n->field >= nFields) return 2;
  const CVar& v = row(n->field);
  if (n->kind == CFilter::Node::kIsNull) return v.IsNull() != n->negate ? 1 : 0;
  // Comes after the null test, which needs the null itself, and before negate is applied to LIKE,
  // so NOT LIKE on a null is also unknown.
  if (v.IsNull()) return 2;
  if (n->kind == CFilter::Node::kLike) {
    std::wstring text;
    VarToText(v.V(), &text);
    return LikeMatch(text, BstrText(n->value.V().bstrVal), true) != n->negate ? 1 : 0;
  }
  int c = CompareValues(v.V(), n->value.V());
  bool r;
  if (n->op == L"=")
    r = c == 0;
  else if (n->op == L"<>")
    r = c != 0;
  else if (n->op == L"<")
    r = c < 0;
  else if (n->op == L">")
    r = c > 0;
  else if (n->op == L"<=")
    r = c <= 0;
  else
    r = c >= 0;
  return r ? 1 : 0;
}

}  // namespace

CFilter::CFilter() = default;
CFilter::~CFilter() = default;
CFilter::CFilter(CFilter&&) noexcept = default;
CFilter& CFilter::operator=(CFilter&&) noexcept = default;

// The old condition is dropped first and a new one is stored only on success. After empty text or
// a failure the filter has no root and Matches accepts every row, so callers need the HRESULT to
// tell the two apart.
HRESULT CFilter::Parse(const std::wstring& text, const std::function<int(const std::wstring&)>& findField,
                       std::wstring* pError) {
  m_root.reset();
  std::vector<Token> toks;
  if (!Tokenize(text, &toks, pError)) return kSyntaxError;
  if (toks.empty()) return S_OK;
  CFilterParser parser(toks, findField);
  std::unique_ptr<Node> root;
  HRESULT hr = parser.Run(&root, pError);
  if (SUCCEEDED(hr)) m_root = std::move(root);
  return hr;
}

bool CFilter::Matches(const std::vector<CVar>& row) const {
  return Matches([&](int i) -> const CVar& { return row[(size_t)i]; }, (int)row.size());
}
bool CFilter::Matches(const std::function<const CVar&(int)>& value, int nFields) const {
  // Only a definite true selects a row; unknown is treated like false, as in a WHERE clause.
  return !m_root || Eval(m_root.get(), value, nFields) == 1;
}

// Reads field names with an optional ASC or DESC, separated by commas: Name DESC, [Id] gives a
// descending and an ascending key. Empty text succeeds with no keys. On an error, keys read before
// it remain in *pKeys.
HRESULT ParseSort(const std::wstring& text, const std::function<int(const std::wstring&)>& findField,
                  std::vector<CSortKey>* pKeys, std::wstring* pError) {
  pKeys->clear();
  std::vector<Token> toks;
  if (!Tokenize(text, &toks, pError)) return kSyntaxError;
  size_t i = 0;
  while (i < toks.size()) {
    // The first token of each entry is always the field, so a column named Desc can be sorted with
    // Desc DESC.
    if (toks[i].kind != kIdent && toks[i].kind != kWord) {
      *pError = L"A field name is expected in the sort order.";
      return WXDB_E_BADARG;
    }
    CSortKey key{findField(toks[i].text), false};
    if (key.field < 0) {
      *pError = L"The sort order names an unknown field: " + toks[i].text;
      return WXDB_E_NOTFOUND;
    }
    ++i;
    if (i < toks.size() && IsWord(toks[i], L"DESC")) {
      key.descending = true;
      ++i;
    } else if (i < toks.size() && IsWord(toks[i], L"ASC")) {
      ++i;
    }
    pKeys->push_back(key);
    if (i < toks.size()) {
      if (!(toks[i].kind == kOp && toks[i].text == L",")) {
        *pError = L"A comma is expected in the sort order.";
        return WXDB_E_BADARG;
      }
      ++i;
    }
  }
  return S_OK;
}

}  // namespace wxdb
