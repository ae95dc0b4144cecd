// Auto-format ids: what a text of an auto-format template stands for. The
// built-in ids and their names are the layout objects' kind captions
// (CWxObj::GetKindCaptionEntry); user ids 100-109 are named by the profile
// values "UserID1".."UserID10" of "Settings\AutoFormat" (an unnamed one is
// not offered). The wizard, the text field bar and the object property
// sheet share these helpers, the text walk and the fitted text setting.
#pragma once

#include "platform/framework/include/afxtempl.h"
#include "platform/framework/include/framework.h"

class CWxObj;
class CWxObjList;

enum { AUTOFORMAT_USER_FIRST = 100, AUTOFORMAT_USER_LAST = 109 };

// The profile name of a user id (empty when unnamed or no user id).
CString GetAutoFormatUserName(int nId);
// The name of an id: the table string, the user name, else empty.
CString GetAutoFormatIdName(int nId);
// Every table entry whose string loads, then the named user ids; the id is
// each item's data.
void FillAutoFormatIdCombo(CComboBox* pCombo);
// Selects the item of the object's id (searched from the last item), else
// item 0.
void SelectAutoFormatIdItem(CComboBox* pCombo, CWxObj* pObj);
// Control 2019 of the page shows the name of the text object's id.
void ShowAutoFormatIdName(CWnd* pPage, CWxObj* pObj);

// A text object answers query 4 with a value other than 0.
BOOL IsTextObject(CWxObj* pObj);
// The walk of a page's texts: from the list's end to its start, tables
// entered (their cells' contents in their place). With no object, "next"
// is the first text of the walk. Null when there is none.
CWxObj* FindNextTextObject(CWxObjList* pList, CWxObj* pObj);
CWxObj* FindPreviousTextObject(CWxObjList* pList, CWxObj* pObj);
// A command's wParam is a click on the Next or Previous field button
// (IDC_FIELD_NEXT, IDC_FIELD_PREV); *pbNext tells which.
BOOL IsFieldStepClick(WPARAM wParam, BOOL* pbNext);

// Template rectangles of a page's texts: a text shorter than 2 characters
// gets an empty rectangle (it is not held to its frame).
typedef CMap<CWxObj*, CWxObj*, CRect, const CRect&> CTemplateRectMap;
void FillTemplateRectMap(CTemplateRectMap& map, CWxObjList* pList);
// Sets the text and keeps the object within its template rectangle (or its
// present one when it has none recorded): it never grows beyond it.
void SetTextFitted(CTemplateRectMap& map, CWxObj* pObj, LPCTSTR lpszText);
// Each text of the target list (list order) with an auto-format id takes
// the text of the first unused text of the source list with the same id.
void FillTextsFromLabel(CTemplateRectMap& map, CWxObjList* pTarget, CWxObjList* pSource);
