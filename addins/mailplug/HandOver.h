// Reading what is selected in Outlook and handing it to the label editor
// through the shared block ADDIN_TEXT_MAPPING and the thread message
// WM_WX_ADDINDATA.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <string>

#define WM_WX_ADDINDATA 0x4F1
#define ADDIN_BLOCK_SIZE 65536

// The text handed over: the 8-byte header and the records, without the
// terminator, and whether the records are UTF-16.
struct HandOverText {
  std::string bytes;
  bool utf16 = false;
};

// The clipboard record of a copied text (cb bytes, UTF-16 or ANSI): field 1
// the first line, field 2 the whole text, fields 3 and 4 empty. False when
// the text or the record does not fit the block.
bool BuildClipboardText(const void* pText, size_t cb, bool utf16, HandOverText* pOut);
// Appends one contact record (three UTF-16 fields), writing the header
// before the first. False when the text would not fit the block.
bool AppendContactRecord(const std::wstring& name, const std::wstring& address, const std::wstring& code,
                         HandOverText* pText);

// Writes the text into the block and tells the editor, starting one when no
// editor holds the block. 1 when a new editor was started.
int HandOverToEditor(const HandOverText& text);
// Closes the block (the library unloads).
void CloseHandOverBlock();

// The click of one of the add-in's buttons: 1 when a worker was started.
int SendSelectionToEditor(IDispatch* pButton, int nFromExplorer);

// The Outlook application the add-in works for (not owned) and the way
// messages are shown; set by the library's start.
void SetOutlookApplication(IDispatch* pApplication);
IDispatch* GetOutlookApplication();
typedef void (*ADDIN_MESSAGE_PROC)(UINT nId, HWND hOwner);
void SetAddinMessageProc(ADDIN_MESSAGE_PROC pfn);
void ShowAddinMessage(UINT nId, HWND hOwner);
// Whether a reading is under way, and clearing it.
bool IsAddinBusy();
void ClearAddinBusy();
