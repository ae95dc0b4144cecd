/*
 * Keeps one XML document in memory through COM and answers lookups and edits on it. The
 * constructor makes the empty document object; opening or creating a file then fills it and sets
 * the root and list pointers on which the lookups depend. Those pointers and the current node are
 * owned references, so each replacement releases the old one. The find and ensure methods leave
 * their result as the current node, and the setters and the removal then work on that node. Edits
 * stay in memory until a save, which also sets the path used by later saves without one.
 */
#include "editor/objects/image/ClipartXml.h"

#include <stdlib.h>

#include "editor/ui/ProfileUtil.h"

namespace {

// The document's second interface (selection properties); the import
// library of the tool chain lacks its identifier.
const IID kIidDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// An owned BSTR of 8-bit text in the configured code page.
class CWideText {
 public:
  // NULL text becomes an empty string, so a caller's missing text still gives the document a real
  // BSTR.
  explicit CWideText(LPCSTR lpsz) : m_b(AnsiToWide(lpsz != NULL ? lpsz : "")) {}
  // Meant for wide literals: the document's methods take BSTRs, which carry a length in front of
  // the text, so a bare literal can't be passed.
  explicit CWideText(LPCWSTR lpsz) : m_b(::SysAllocString(lpsz)) {}
  ~CWideText() { ::SysFreeString(m_b); }
  operator BSTR() const { return m_b; }
  BOOL IsValid() const { return m_b != NULL; }

 private:
  CWideText(const CWideText&) = delete;
  void operator=(const CWideText&) = delete;
  BSTR m_b;
};

// A reference to an interface, released at the end of its scope.
template <class T>
class CRef {
 public:
  CRef() : m_p(NULL) {}
  // Takes over the caller's reference without adding one; the destructor gives it back.
  explicit CRef(T* p) : m_p(p) {}
  ~CRef() { Reset(); }
  // Lets the object stand as an out parameter. What it held is released first, since the callee
  // overwrites the pointer and the old reference would be lost.
  T** operator&() {
    Reset();
    return &m_p;
  }
  T* operator->() const { return m_p; }
  T* Get() const { return m_p; }
  // Hands the reference to the caller and forgets it, so the destructor no longer releases it.
  // This is how a result outlives its function or moves into a member.
  T* Detach() {
    T* p = m_p;
    m_p = NULL;
    return p;
  }
  void Reset() {
    if (m_p != NULL) m_p->Release();
    m_p = NULL;
  }

 private:
  CRef(const CRef&) = delete;
  void operator=(const CRef&) = delete;
  T* m_p;
};

// The length comes from the BSTR itself. The converted text is a heap block that must be freed
// here, after the string has copied it; a failed conversion gives an empty string.
CString FromBstr(BSTR b) {
  if (b == NULL) return CString();
  LPSTR p = WideToAnsi(b, (int)::SysStringLen(b));
  CString s(p != NULL ? p : "");
  free(p);
  return s;
}

// The "name" attribute of an element node; empty when it has none.
BOOL GetNameAttribute(IXMLDOMNode* pNode, CString& strName) {
  CRef<IXMLDOMElement> pElement;
  if (FAILED(pNode->QueryInterface(IID_IXMLDOMElement, (void**)&pElement)) || pElement.Get() == NULL) return FALSE;
  VARIANT v;
  ::VariantInit(&v);
  CWideText name(L"name");
  HRESULT hr = pElement->getAttribute(name, &v);
  // A missing attribute answers S_FALSE with a null variant, which a plain success test would let
  // through. In that case strName keeps what it held.
  BOOL bOk = hr == S_OK && v.vt == VT_BSTR;
  if (bOk) strName = FromBstr(v.bstrVal);
  ::VariantClear(&v);
  return bOk;
}

}  // namespace

// The text inside the "xml" processing instruction, without its delimiters. The component encodes
// the file by the encoding named here when it saves. An unknown code falls back to UTF-8.
LPCWSTR CClipartXml::GetDeclaration(int nEncoding) {
  switch (nEncoding) {
    case CLIPART_XML_SHIFT_JIS:
      return L"version='1.0' encoding='Shift_JIS'";
    case CLIPART_XML_LATIN1:
      return L"version='1.0' encoding='ISO-8859-1'";
    case CLIPART_XML_UTF16:
      return L"version='1.0' encoding='UTF-16'";
    default:
      return L"version='1.0' encoding='UTF-8'";
  }
}

CClipartXml::CClipartXml() : m_pDocument(NULL), m_pRoot(NULL), m_pFileList(NULL), m_pCurrent(NULL) { CreateDocument(); }

CClipartXml::~CClipartXml() {
  if (m_pCurrent != NULL) m_pCurrent->Release();
  if (m_pFileList != NULL) m_pFileList->Release();
  if (m_pRoot != NULL) m_pRoot->Release();
  if (m_pDocument != NULL) m_pDocument->Release();
}

// Starts over with an empty document object and can be called again on a used one: the nodes of
// the old document are released before the document itself. After a failure m_pDocument is NULL,
// which the other methods test before using it.
BOOL CClipartXml::CreateDocument() {
  // The library stays initialised for the thread: the document may be made
  // again later, and other code of the thread may use it meanwhile.
  HRESULT hr = ::CoInitialize(NULL);
  // RPC_E_CHANGED_MODE means that the thread already runs COM in the other threading mode, so COM
  // is usable all the same.
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return FALSE;
  SetCurrent(NULL);
  if (m_pFileList != NULL) m_pFileList->Release();
  if (m_pRoot != NULL) m_pRoot->Release();
  m_pFileList = m_pRoot = NULL;
  if (m_pDocument != NULL) m_pDocument->Release();
  m_pDocument = NULL;
  CLSID clsid;
  if (FAILED(::CLSIDFromProgID(L"Microsoft.XMLDOM", &clsid))) return FALSE;
  if (FAILED(
          ::CoCreateInstance(clsid, NULL, CLSCTX_SERVER | CLSCTX_INPROC_HANDLER, kIidDocument2, (void**)&m_pDocument)))
    m_pDocument = NULL;
  if (m_pDocument == NULL) return FALSE;
  // The lookups are written in the path language; the older default of the
  // component would read them as its pattern language.
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocString(L"XPath");
  CWideText property(L"SelectionLanguage");
  // This must come before the first lookup, because queries such as List[@name="FileList"] are
  // read in the language set here.
  m_pDocument->setProperty(property, v);
  ::VariantClear(&v);
  return TRUE;
}

// The new node is referenced before the old one is released, so passing the node that is already
// current can't destroy it. NULL just clears the current node.
void CClipartXml::SetCurrent(IXMLDOMNode* pNode) {
  if (pNode != NULL) pNode->AddRef();
  if (m_pCurrent != NULL) m_pCurrent->Release();
  m_pCurrent = pNode;
}

// Empties the document but keeps the object for the next file. The root is removed first; the
// first child still there, normally the XML declaration, goes next. Without this a new declaration
// and root would be appended to the old content.
void CClipartXml::Close() {
  if (m_pDocument != NULL) {
    if (m_pRoot != NULL) {
      CRef<IXMLDOMNode> pOld;
      m_pDocument->removeChild(m_pRoot, &pOld);
    }
    CRef<IXMLDOMNode> pFirst;
    if (m_pDocument->get_firstChild(&pFirst) == S_OK && pFirst.Get() != NULL) {
      CRef<IXMLDOMNode> pOld;
      m_pDocument->removeChild(pFirst.Get(), &pOld);
    }
  }
  SetCurrent(NULL);
  if (m_pFileList != NULL) m_pFileList->Release();
  if (m_pRoot != NULL) m_pRoot->Release();
  m_pFileList = m_pRoot = NULL;
  m_strPath.Empty();
}

// Writes the file at once, holding just the declaration and an empty root. The declaration has to
// be appended before the root, as XML allows nothing in front of it.
BOOL CClipartXml::CreateNew(LPCSTR lpszPath, LPCSTR lpszRootName, int nEncoding) {
  Close();
  if (lpszPath == NULL || *lpszPath == 0 || m_pDocument == NULL) return FALSE;
  CWideText target(L"xml"), data(GetDeclaration(nEncoding));
  CRef<IXMLDOMProcessingInstruction> pDeclaration;
  if (FAILED(m_pDocument->createProcessingInstruction(target, data, &pDeclaration)) || pDeclaration.Get() == NULL)
    return FALSE;
  CRef<IXMLDOMNode> pAppended;
  if (FAILED(m_pDocument->appendChild(pDeclaration.Get(), &pAppended))) return FALSE;
  if (!CreateRoot(lpszRootName != NULL && *lpszRootName != 0 ? lpszRootName : "Root")) return FALSE;
  return Save(lpszPath);
}

// The node belongs to the document but has no parent yet; it appears in the file only after an
// appendChild.
IXMLDOMNode* CClipartXml::NewElement(LPCSTR lpszName) {
  if (m_pDocument == NULL) return NULL;
  VARIANT type;
  type.vt = VT_I4;
  type.lVal = NODE_ELEMENT;
  CWideText name(lpszName), ns(L"");
  IXMLDOMNode* pNode = NULL;
  if (FAILED(m_pDocument->createNode(type, name, ns, &pNode))) {
    if (pNode != NULL) pNode->Release();
    return NULL;
  }
  return pNode;
}

// A document accepts a single root element, so an earlier one must have been removed by Close.
// m_pRoot takes the reference that appendChild answers.
BOOL CClipartXml::CreateRoot(LPCSTR lpszName) {
  CRef<IXMLDOMNode> pNode(NewElement(lpszName));
  if (pNode.Get() == NULL) return FALSE;
  CRef<IXMLDOMNode> pAppended;
  if (FAILED(m_pDocument->appendChild(pNode.Get(), &pAppended)) || pAppended.Get() == NULL) return FALSE;
  if (m_pRoot != NULL) m_pRoot->Release();
  m_pRoot = pAppended.Detach();
  return TRUE;
}

BOOL CClipartXml::Load(LPCSTR lpszPath) {
  if (m_pDocument == NULL) return FALSE;
  // Loading must be synchronous: otherwise load could return before the tree is there, and the
  // root would be read too early.
  m_pDocument->put_async(VARIANT_FALSE);
  VARIANT source;
  source.vt = VT_BSTR;
  source.bstrVal = AnsiToWide(lpszPath);
  VARIANT_BOOL bLoaded = VARIANT_FALSE;
  HRESULT hr = m_pDocument->load(source, &bLoaded);
  ::VariantClear(&source);
  if (m_pRoot != NULL) m_pRoot->Release();
  m_pRoot = NULL;
  // Text that isn't well formed can answer without a failing HRESULT, so the flag is tested as
  // well.
  if (hr == S_OK && bLoaded == VARIANT_TRUE) {
    CRef<IXMLDOMElement> pElement;
    if (SUCCEEDED(m_pDocument->get_documentElement(&pElement)) && pElement.Get() != NULL &&
        SUCCEEDED(pElement->QueryInterface(IID_IXMLDOMNode, (void**)&m_pRoot)) && m_pRoot != NULL) {
      m_strPath = lpszPath;
      return TRUE;
    }
    m_pRoot = NULL;
  }
  m_strPath.Empty();
  return FALSE;
}

// Close comes first because Load replaces only the root; list and current pointers into the old
// tree would otherwise remain. A document that has no list named "FileList" is refused.
BOOL CClipartXml::Open(LPCSTR lpszPath) {
  Close();
  if (!Load(lpszPath)) return FALSE;
  CRef<IXMLDOMNode> pList;
  CWideText query(L"List[@name=\"FileList\"]");
  HRESULT hr = m_pRoot->selectSingleNode(query, &pList);
  if (FAILED(hr)) return TRUE;
  if (pList.Get() == NULL) return FALSE;
  m_pFileList = pList.Detach();
  return TRUE;
}

// NULL or an empty path means the path of the last load or save. The remembered path changes only
// after a successful write, so a failed save elsewhere leaves it alone.
BOOL CClipartXml::Save(LPCSTR lpszPath) {
  CString strPath = lpszPath != NULL && *lpszPath != 0 ? CString(lpszPath) : m_strPath;
  if (strPath.IsEmpty() || m_pDocument == NULL) return FALSE;
  VARIANT target;
  target.vt = VT_BSTR;
  target.bstrVal = AnsiToWide(strPath);
  HRESULT hr = m_pDocument->save(target);
  ::VariantClear(&target);
  if (FAILED(hr)) return FALSE;
  m_strPath = strPath;
  return TRUE;
}

IXMLDOMNode* CClipartXml::SelectUnderRoot(LPCSTR lpszQuery) {
  if (m_pRoot == NULL) return NULL;
  CWideText query(lpszQuery);
  IXMLDOMNode* pNode = NULL;
  // No match answers S_FALSE, which FAILED would not catch, so anything but S_OK counts as
  // missing.
  if (m_pRoot->selectSingleNode(query, &pNode) != S_OK) {
    if (pNode != NULL) pNode->Release();
    return NULL;
  }
  return pNode;
}

CString CClipartXml::GetBaseText(LPCSTR lpszName) {
  CString strQuery;
  strQuery.Format("BaseData[@name=\"%s\"]", lpszName);
  CRef<IXMLDOMNode> pNode(SelectUnderRoot(strQuery));
  if (pNode.Get() == NULL) return CString();
  BSTR b = NULL;
  CString s;
  if (SUCCEEDED(pNode->get_text(&b))) s = FromBstr(b);
  ::SysFreeString(b);
  return s;
}

// Answers 0 for a missing element as well as for a value that isn't an integer, so a caller can't
// tell these from a stored 0.
int CClipartXml::GetBaseInteger(LPCSTR lpszName) {
  CString strQuery;
  strQuery.Format("BaseData[@name=\"%s\"]", lpszName);
  CRef<IXMLDOMNode> pNode(SelectUnderRoot(strQuery));
  if (pNode.Get() == NULL) return 0;
  VARIANT v;
  ::VariantInit(&v);
  int n = 0;
  if (SUCCEEDED(pNode->get_nodeTypedValue(&v))) {
    // An element without a data type gives its text, which is not taken.
    if (v.vt == VT_I4)
      n = (int)v.lVal;
    else if (v.vt == VT_INT)
      n = v.intVal;
  }
  ::VariantClear(&v);
  return n;
}

CString CClipartXml::GetTitle() { return GetBaseText("Title"); }
CString CClipartXml::GetThumbnailList() { return GetBaseText("ThumbnailList"); }
int CClipartXml::GetType() { return GetBaseInteger("Type"); }
int CClipartXml::GetOrder() { return GetBaseInteger("Order"); }

// Runs the query anew on each call, so the answer reflects entries added or removed since. The
// caller releases the list.
IXMLDOMNodeList* CClipartXml::GetFileNodes() {
  if (m_pFileList == NULL) return NULL;
  CWideText query(L"FilePath");
  IXMLDOMNodeList* pList = NULL;
  if (FAILED(m_pFileList->selectNodes(query, &pList))) {
    if (pList != NULL) pList->Release();
    return NULL;
  }
  return pList;
}

// Answers -1 without a file list or on an error, and 0 for a list that is there but empty.
int CClipartXml::GetFileCount() {
  CRef<IXMLDOMNodeList> pList(GetFileNodes());
  if (pList.Get() == NULL) return -1;
  long n = 0;
  if (FAILED(pList->get_length(&n))) return -1;
  return (int)n;
}

// The index counts from 0 in document order. One past the end gives no node and answers FALSE.
// Removing an entry shifts the indexes behind it.
BOOL CClipartXml::GetFilePath(int nIndex, CString& strText) {
  CRef<IXMLDOMNodeList> pList(GetFileNodes());
  if (pList.Get() == NULL || nIndex < 0) return FALSE;
  CRef<IXMLDOMNode> pNode;
  if (pList->get_item(nIndex, &pNode) != S_OK || pNode.Get() == NULL) return FALSE;
  return GetNameAttribute(pNode.Get(), strText);
}

// On a miss the current node stays what it was, so the answer must be tested before the current
// node is used.
BOOL CClipartXml::FindBaseData(LPCSTR lpszName) {
  if (lpszName == NULL || *lpszName == 0 || m_pRoot == NULL) return FALSE;
  CString strQuery;
  strQuery.Format("BaseData[@name=\"%s\"]", lpszName);
  CRef<IXMLDOMNode> pNode(SelectUnderRoot(strQuery));
  if (pNode.Get() == NULL) return FALSE;
  SetCurrent(pNode.Get());
  return TRUE;
}

BOOL CClipartXml::FindFilePath(LPCSTR lpszText) {
  if (lpszText == NULL || *lpszText == 0 || m_pFileList == NULL || GetFileCount() == 0) return FALSE;
  CRef<IXMLDOMNodeList> pList(GetFileNodes());
  if (pList.Get() == NULL) return FALSE;
  long n = 0;
  if (FAILED(pList->get_length(&n))) return FALSE;
  for (long i = 0; i < n; ++i) {
    CRef<IXMLDOMNode> pNode;
    CString strName;
    // The comparison is case-sensitive, so two spellings of one path count as different entries.
    if (pList->get_item(i, &pNode) == S_OK && pNode.Get() != NULL && GetNameAttribute(pNode.Get(), strName) &&
        strName == lpszText) {
      SetCurrent(pNode.Get());
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CClipartXml::AddFilePath(LPCSTR lpszText) {
  if (m_pFileList == NULL) return FALSE;
  // An entry already listed is not added twice: the answer is FALSE, and the existing entry has
  // become the current node.
  if (FindFilePath(lpszText)) return FALSE;
  CRef<IXMLDOMNode> pNode(AppendElement("FilePath", lpszText, m_pFileList));
  if (pNode.Get() == NULL) return FALSE;
  SetCurrent(pNode.Get());
  return TRUE;
}

void CClipartXml::RemoveFilePath(LPCSTR lpszText) {
  if (!FindFilePath(lpszText)) return;
  CRef<IXMLDOMNode> pOld;
  // FindFilePath has just made the entry current, and it is a direct child of the list, as
  // removeChild requires. Clearing the current node afterwards drops the last reference held here
  // to the detached entry.
  m_pFileList->removeChild(m_pCurrent, &pOld);
  SetCurrent(NULL);
}

IXMLDOMNode* CClipartXml::AppendElement(LPCSTR lpszElement, LPCSTR lpszName, IXMLDOMNode* pParent) {
  if (m_pRoot == NULL) return NULL;
  CRef<IXMLDOMNode> pNode(NewElement(lpszElement));
  if (pNode.Get() == NULL) return NULL;
  // The name is set before the element joins the tree, so a failure here leaves the document
  // unchanged.
  if (lpszName != NULL && *lpszName != 0) {
    CRef<IXMLDOMElement> pElement;
    if (FAILED(pNode->QueryInterface(IID_IXMLDOMElement, (void**)&pElement)) || pElement.Get() == NULL) return NULL;
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = AnsiToWide(lpszName);
    CWideText attribute(L"name");
    HRESULT hr = pElement->setAttribute(attribute, value);
    ::VariantClear(&value);
    if (FAILED(hr)) return NULL;
  }
  IXMLDOMNode* pAppended = NULL;
  if (FAILED((pParent != NULL ? pParent : m_pRoot)->appendChild(pNode.Get(), &pAppended))) {
    if (pAppended != NULL) pAppended->Release();
    return NULL;
  }
  return pAppended;
}

// Makes setting a header value work both for a new file and for an existing one, without a second
// element of the same name.
BOOL CClipartXml::EnsureBaseData(LPCSTR lpszName) {
  if (FindBaseData(lpszName)) return TRUE;
  CRef<IXMLDOMNode> pNode(AppendElement("BaseData", lpszName, NULL));
  if (pNode.Get() == NULL) return FALSE;
  SetCurrent(pNode.Get());
  return TRUE;
}

BOOL CClipartXml::SetBaseText(LPCSTR lpszName, LPCSTR lpszText) {
  if (!EnsureBaseData(lpszName)) return FALSE;
  CWideText text(lpszText);
  return SUCCEEDED(m_pCurrent->put_text(text));
}

BOOL CClipartXml::SetBaseTyped(LPCSTR lpszName, LPCWSTR lpszType, VARIANT value) {
  if (!EnsureBaseData(lpszName)) return FALSE;
  CWideText type(lpszType);
  // The data type must be set before the value, since the component converts the value by the
  // element's type.
  if (FAILED(m_pCurrent->put_dataType(type))) return FALSE;
  HRESULT hr = m_pCurrent->put_nodeTypedValue(value);
  if (hr != E_NOTIMPL) return SUCCEEDED(hr);
  // Some versions of the component set no typed value of an element; the
  // typed element's text in decimal reads back as the same integer.
  WCHAR text[16];
  // Sixteen characters are enough: the longest 32-bit number, -2147483648, takes 11 and the
  // terminator.
  wsprintfW(text, L"%d", value.vt == VT_INT ? value.intVal : (int)value.lVal);
  CWideText digits(text);
  return SUCCEEDED(m_pCurrent->put_text(digits));
}

BOOL CClipartXml::SetType(int nValue) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = nValue;
  return SetBaseTyped("Type", L"i4", v);
}

BOOL CClipartXml::SetOrder(int nValue) {
  VARIANT v;
  v.vt = VT_INT;
  v.intVal = nValue;
  return SetBaseTyped("Order", L"int", v);
}

// Saves twice: CreateNew writes the bare root, and the last line writes the finished file. A
// failure in between therefore leaves the bare file on disk.
BOOL CClipartXml::CreateCategoryFile(LPCSTR lpszPath, LPCSTR lpszTitle, int nType, int nOrder, LPCSTR lpszThumbnail,
                                     int nEncoding) {
  if (!CreateNew(lpszPath, "ClipArtFile", nEncoding)) return FALSE;
  // Title is appended by hand and then found again by SetTitle; the other three header elements
  // are appended by their setters, in the order of the calls.
  CRef<IXMLDOMNode> pTitle(AppendElement("BaseData", "Title", NULL));
  if (pTitle.Get() == NULL) return FALSE;
  if (!SetTitle(lpszTitle) || !SetType(nType) || !SetOrder(nOrder) || !SetThumbnailList(lpszThumbnail)) return FALSE;
  CRef<IXMLDOMNode> pList(AppendElement("List", "FileList", NULL));
  if (pList.Get() == NULL) return FALSE;
  if (m_pFileList != NULL) m_pFileList->Release();
  // From here on entries can be added to the new file without opening it again.
  m_pFileList = pList.Detach();
  return Save(lpszPath);
}
