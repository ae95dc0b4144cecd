// Late-bound calls into Outlook's and Office's objects: every member is
// reached by name through IDispatch in the user-default locale; arguments
// left out carry the standard omitted-argument value. Each call returns its
// HRESULT and catches any exception.
#pragma once

#include <oaidl.h>
#include <windows.h>

// The omitted-argument value (VT_ERROR, DISP_E_PARAMNOTFOUND).
VARIANT MissingArg();

// Name lookup, then invocation as method or property get without arguments.
HRESULT GetDispProperty(IDispatch* pObj, LPCWSTR pszName, VARIANT* pResult);
// Property put of one value; an interface, array or by-reference value is
// first put by reference.
HRESULT PutDispProperty(IDispatch* pObj, LPCWSTR pszName, const VARIANT& value);
// Invocation as method with nArgs positional arguments (pArgs in the
// reversed order IDispatch expects); on failure again as method or
// property get.
HRESULT CallDispMethod(IDispatch* pObj, LPCWSTR pszName, VARIANT* pResult, UINT nArgs, VARIANT* pArgs);
// "Add" of a command-bar collection: a temporary bar named "Standard".
HRESULT AddCommandBar(IDispatch* pBars, VARIANT* pResult);
// "Add" of a bar's controls: a temporary button (type 1) before position.
HRESULT AddCommandBarButton(IDispatch* pControls, short nPosition, VARIANT* pResult);

// The dispatch pointer a property or method returned (one reference, owned
// by the caller), or null when it returned no object.
IDispatch* TakeDispatch(VARIANT* pValue);
// Shorthands over the calls above.
HRESULT PutDispBool(IDispatch* pObj, LPCWSTR pszName, bool b);
HRESULT PutDispLong(IDispatch* pObj, LPCWSTR pszName, long n);
HRESULT PutDispString(IDispatch* pObj, LPCWSTR pszName, LPCWSTR psz);
// obj.Item(key) for a string or a number key.
IDispatch* GetItem(IDispatch* pCollection, LPCWSTR pszKey);
IDispatch* GetItem(IDispatch* pCollection, long nIndex);
// A property read as a number or a string; false when it cannot be read.
bool GetDispLong(IDispatch* pObj, LPCWSTR pszName, long* pn);
bool GetDispString(IDispatch* pObj, LPCWSTR pszName, BSTR* pbstr);
