// The editor's own clipboard data: the layout-object stream "Wexly Layout40"
// (the body of a layout-parts file) with the text or OLE formats of a single
// object, the reader of that stream and of the older "Wexly Layout3", and
// the choice of the format a paste or a drop takes.
#pragma once

#include <functional>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

class CWxDoc;
class CWxObj;
class CWxObjList;

// Format ids of the formats the paste code names (registered once per run).
struct PASTE_FORMATS {
  CLIPFORMAT cfLayout40;
  CLIPFORMAT cfLayout3;
  CLIPFORMAT cfNativeText;
  CLIPFORMAT cfContentsExport;
  CLIPFORMAT cfMerge;
  CLIPFORMAT cfCsv;
  CLIPFORMAT cfHtml;
  CLIPFORMAT cfObjectDescriptor;
};
const PASTE_FORMATS& GetPasteFormats();

// The answer of the format choice for an OLE object made from the data.
const CLIPFORMAT CF_PASTE_OLE_OBJECT = 0xFFFF;

// Caches the "Wexly Layout40" stream of the list (drawing order) on the
// source and, for exactly one object, its client item's formats (an
// embedded OLE object) or its text as CF_TEXT. FALSE when the stream could
// not be written (the source is left without it).
BOOL CopySelection(COleDataSource* pSource, CWxObjList* pList, CWxDoc* pDoc);

// Writes the "Wexly Layout40" stream of the list into the file: version 64,
// an empty caption, the object list.
void WriteLayoutStream(CFile* pFile, CWxObjList* pList, CWxDoc* pDoc);

// Reads the objects of "Wexly Layout40", else "Wexly Layout3", into the list
// (appended). FALSE when neither is offered. A damaged or newer stream
// throws the archive's exception after the data is released; no object of
// it is left in the list.
BOOL ReadLayoutData(COleDataObject* pData, CWxObjList* pList, CWxDoc* pDoc);
// Reads the format's data through a load archive (the document as its
// context) with the reader; FALSE when the data object does not give it. An
// archive error passes on to the caller after the data is released.
BOOL ReadThroughArchive(COleDataObject* pData, CLIPFORMAT cf, CDocument* pDoc,
                        const std::function<void(CArchive&)>& read);

// The format a paste takes from the data (0: nothing to paste,
// CF_PASTE_OLE_OBJECT: an OLE object). pEditText is the text object being
// edited (or null); pOrder the "FormatOrder" list of seven codes (a list
// whose first entry is 0, or null, means 1 to 7).
CLIPFORMAT ChoosePasteFormat(COleDataObject* pData, CWxObj* pEditText, const int* pOrder);
