// Contact fields and the address template of the Outlook add-in.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <string>

// The resource library the add-in's texts come from (Wexly_OutRes).
void SetAddinResources(HMODULE hResources);
HMODULE GetAddinResources();
// A text of the resource library as UTF-16 (at most 32,768 units) or in the
// ANSI code page; empty when it is missing.
std::wstring LoadResStringW(UINT nId);
std::string LoadResString(UINT nId);

// The contact's value of one of the add-in's field names (compared without
// regard to case), cut to nCapacity - 1 units; empty for any other name.
// Consumes one reference of pContact.
wchar_t* GetContactField(IDispatch* pContact, const char* pszField, wchar_t* pBuffer, int nCapacity);
// The address text of a contact by a template of literal ASCII text and
// [tags]. Consumes one reference of pContact.
wchar_t* FormatContactAddress(IDispatch* pContact, const char* pszTemplate, wchar_t* pOut, int nCapacity);
