// The index file of one clip-art category: an XML document read and written
// through the platform's document object model ("Microsoft.XMLDOM"). The
// root "ClipArtFile" holds four "BaseData" header elements (Title, Type,
// Order, ThumbnailList) and the "List" named "FileList", whose "FilePath"
// children name the entries in their "name" attributes. One document at a
// time; nothing is saved unless the caller saves.
#pragma once

#include <windows.h>

#include <msxml2.h>

#include "platform/framework/include/framework.h"

// Encodings a new document can declare.
enum { CLIPART_XML_UTF8 = 0, CLIPART_XML_SHIFT_JIS = 1, CLIPART_XML_LATIN1 = 2, CLIPART_XML_UTF16 = 3 };

class CClipartXml {
 public:
  CClipartXml();
  ~CClipartXml();

  BOOL CreateDocument();
  void Close();
  BOOL CreateNew(LPCSTR lpszPath, LPCSTR lpszRootName, int nEncoding);
  BOOL CreateRoot(LPCSTR lpszName);
  BOOL Load(LPCSTR lpszPath);
  BOOL Open(LPCSTR lpszPath);
  BOOL Save(LPCSTR lpszPath);
  BOOL SaveCurrent() { return Save(NULL); }

  CString GetTitle();
  CString GetThumbnailList();
  int GetType();
  int GetOrder();
  int GetFileCount();
  BOOL GetFilePath(int nIndex, CString& strText);

  BOOL FindBaseData(LPCSTR lpszName);
  // Makes the FilePath child whose name equals the text exactly the current
  // node. The children are compared one by one: a query would have to quote
  // the text, and the query language has no escape for a quote in it.
  BOOL FindFilePath(LPCSTR lpszText);
  BOOL AddFilePath(LPCSTR lpszText);
  void RemoveFilePath(LPCSTR lpszText);

  BOOL SetTitle(LPCSTR lpszText) { return SetBaseText("Title", lpszText); }
  BOOL SetThumbnailList(LPCSTR lpszText) { return SetBaseText("ThumbnailList", lpszText); }
  BOOL SetType(int nValue);
  BOOL SetOrder(int nValue);

  // A new element (with the attribute "name" when given) appended to the
  // parent, or to the root; null without a root or on an error. The caller
  // releases the answer.
  IXMLDOMNode* AppendElement(LPCSTR lpszElement, LPCSTR lpszName, IXMLDOMNode* pParent);

  BOOL CreateCategoryFile(LPCSTR lpszPath, LPCSTR lpszTitle, int nType, int nOrder, LPCSTR lpszThumbnail,
                          int nEncoding);

  // The declaration data of a new document of that encoding code.
  static LPCWSTR GetDeclaration(int nEncoding);

  const CString& GetPath() const { return m_strPath; }

 private:
  CClipartXml(const CClipartXml&) = delete;
  void operator=(const CClipartXml&) = delete;

  // A new element node of that name in no namespace, not yet in the tree;
  // null on an error. The caller releases it.
  IXMLDOMNode* NewElement(LPCSTR lpszName);
  // The root's child of that query; null when missing. Answers with a
  // reference the caller releases.
  IXMLDOMNode* SelectUnderRoot(LPCSTR lpszQuery);
  CString GetBaseText(LPCSTR lpszName);
  int GetBaseInteger(LPCSTR lpszName);
  BOOL SetBaseText(LPCSTR lpszName, LPCSTR lpszText);
  BOOL SetBaseTyped(LPCSTR lpszName, LPCWSTR lpszType, VARIANT value);
  // The header element of that name, found or appended; becomes current.
  BOOL EnsureBaseData(LPCSTR lpszName);
  void SetCurrent(IXMLDOMNode* pNode);
  // The FilePath children of the FileList node; null without one.
  IXMLDOMNodeList* GetFileNodes();

  CString m_strPath;
  IXMLDOMDocument2* m_pDocument;
  IXMLDOMNode* m_pRoot;
  IXMLDOMNode* m_pFileList;
  IXMLDOMNode* m_pCurrent;
};
