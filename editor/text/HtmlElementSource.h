// What a text object reads HTML through: the elements of a page one after
// another, each with its text, its tag and the font, alignment and colour it
// is shown in. The page import supplies the reader; tests script one.
#pragma once

#include "platform/framework/include/framework.h"

// Tag codes of the reader (a closing tag adds 0x8000).
enum { HTML_TAG_LINK = 1, HTML_TAG_BREAK = 16396, HTML_TAG_PICTURE = 16400 };

class CHtmlElementSource {
 public:
  virtual ~CHtmlElementSource() {}
  // The current element's text (empty for a bare tag).
  virtual CString GetText() = 0;
  // The current element's tag code.
  virtual int GetTagCode() = 0;
  // The current tag as written ("<A HREF=...>").
  virtual CString GetTagText() = 0;
  // An attribute's value in a tag's text; empty when it has none.
  virtual CString GetAttribute(LPCTSTR lpszTagText, LPCTSTR lpszName) = 0;
  // The link that later pictures may be fetched from.
  virtual void SetLink(LPCTSTR lpszLink) = 0;
  // Moves to the next element; negative at the end.
  virtual int NextElement() = 0;
  // The current element's font.
  virtual BOOL IsBold() = 0;
  virtual BOOL IsItalic() = 0;
  virtual BOOL IsUnderline() = 0;
  virtual BOOL IsStrikeOut() = 0;
  virtual CString GetFaceName() = 0;
  virtual double GetPointSize() = 0;
  // 0 left, 1 right, 2 centre, 3 justify.
  virtual int GetAlignment() = 0;
  virtual COLORREF GetColor() = 0;
  // The local file of the current element's picture; empty when it cannot
  // be found.
  virtual CString ResolvePicture() = 0;
};
