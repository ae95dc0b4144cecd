// The grid's window: creation, painting, mouse, keyboard, in-place editing,
// scrolling with scroll tips, OLE drag and drop, and the DLL's exports.
#include "platform/wxgrid/GridImpl.h"

#include <windowsx.h>

#include <algorithm>

namespace wxgrid {

namespace {

// Set by DllMain on process attach, before the exports can run. Both window classes are registered
// under it and the grid, editor and tip windows are created with it; the two must match, because a
// window class is looked up by module.
HINSTANCE g_hInstance = nullptr;
// Pixels on either side of a border within which a click or the pointer counts as being on it:
// with an edge at x = 80, points 77 to 83 take hold of it.
const int kResizeSlop = 3;
const UINT kEditId = 1;

// Forwards OLE drops on the grid to its events.
class CDropTarget : public IDropTarget {
 public:
  explicit CDropTarget(CGrid* pGrid) : m_pGrid(pGrid) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      *ppv = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return (ULONG)n;
  }
  // Keeps the data object without a counted reference, because the DragOver calls that follow
  // don't receive it again. DragLeave and Drop clear the pointer.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pData, DWORD, POINTL, DWORD* pdwEffect) override {
    m_pData = pData;
    return DragOver(0, POINTL(), pdwEffect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* pdwEffect) override {
    // Starting from none means that without an event sink or an answer the drop is refused. The
    // caller's mask then limits the answer: if the source allows copy and move (1 | 2) and the
    // event says copy (1), the result is 1; if it allows just move, the result is 0.
    DWORD effect = DROPEFFECT_NONE;
    if (m_pGrid->m_pEvents != nullptr && m_pData != nullptr) m_pGrid->m_pEvents->OLEDragOver(m_pData, &effect);
    *pdwEffect &= effect;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    m_pData = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD, POINTL, DWORD* pdwEffect) override {
    DWORD effect = DROPEFFECT_NONE;
    if (m_pGrid->m_pEvents != nullptr) m_pGrid->m_pEvents->OLEDragDrop(pData, &effect);
    *pdwEffect &= effect;
    m_pData = nullptr;
    return S_OK;
  }

 private:
  virtual ~CDropTarget() {}
  LONG m_nRef = 1;
  CGrid* m_pGrid;
  IDataObject* m_pData = nullptr;
};

// Drag source that lives on the stack of OLEDrag. DoDragDrop doesn't return before the drag is
// over, so the object outlives its use; that is why AddRef and Release return constants and
// QueryInterface counts nothing.
class CDropSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropSource) {
      *ppv = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL bEscape, DWORD grfKeyState) override {
    if (bEscape) return DRAGDROP_S_CANCEL;
    // The drop happens once both buttons are up, so the same source serves drags begun with the
    // left or the right button.
    if (!(grfKeyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Registers the grid's window class on first use and remembers the atom. After a failure the atom
// stays 0, so the next call tries again.
ATOM RegisterGridClass() {
  static ATOM atom = 0;
  if (atom != 0) return atom;
  WNDCLASSEXW wc = {sizeof(wc)};
  // Without this style Windows sends no WM_LBUTTONDBLCLK, and a double click could not open the
  // editor.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CGrid::WndProc;
  wc.hInstance = g_hInstance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"" WXGRID_CLASSNAME;
  atom = ::RegisterClassExW(&wc);
  return atom;
}

// The popup that shows the scroll tip next to the scroll bar.
LRESULT CALLBACK TipProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hWnd, &ps);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    ::FillRect(hdc, &rc, ::GetSysColorBrush(COLOR_INFOBK));
    ::FrameRect(hdc, &rc, ::GetSysColorBrush(COLOR_INFOTEXT));
    // The tip's text is the window's own caption, set by ShowScrollTip; what doesn't fit in 255
    // characters is cut off.
    WCHAR text[256];
    ::GetWindowTextW(hWnd, text, 256);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::DrawTextW(hdc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(hdc, old);
    ::EndPaint(hWnd, &ps);
    return 0;
  }
  return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

}  // namespace

// Creates the child window and passes this object as the creation parameter, which WndProc picks
// up in WM_NCCREATE. The scroll bars are set up afterwards, when the window exists.
BOOL CGrid::CreateWnd(HWND hParent, const RECT& rc, UINT nId, DWORD dwStyle) {
  if (RegisterGridClass() == 0) return FALSE;
  m_hWnd = ::CreateWindowExW(
      0, L"" WXGRID_CLASSNAME, L"", dwStyle | WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN, rc.left, rc.top,
      rc.right - rc.left, rc.bottom - rc.top, hParent, reinterpret_cast<HMENU>((UINT_PTR)nId), g_hInstance, this);
  if (m_hWnd == nullptr) return FALSE;
  UpdateScrollBars();
  return TRUE;
}

// Checks the class name before reading the user data, since another window's user data would be
// taken for a CGrid pointer. The comparison ignores case, as window class names do. Gives null for
// a null handle or a foreign window.
CGrid* CGrid::FromHwnd(HWND hWnd) {
  WCHAR name[32];
  if (hWnd == nullptr || !::GetClassNameW(hWnd, name, 32) || ::lstrcmpiW(name, L"" WXGRID_CLASSNAME) != 0)
    return nullptr;
  return reinterpret_cast<CGrid*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

// Ties the object's life to its window: WM_NCCREATE stores the pointer, WM_NCDESTROY deletes the
// object. Whoever holds an IWxGrid pointer must therefore drop it once the window is destroyed.
// Messages that arrive while no pointer is stored get the default handling.
LRESULT CALLBACK CGrid::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // Set here because messages reach OnMessage before CreateWindowExW returns, and the handlers
    // there already use m_hWnd.
    static_cast<CGrid*>(cs->lpCreateParams)->m_hWnd = hWnd;
  }
  CGrid* p = reinterpret_cast<CGrid*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (p == nullptr) return ::DefWindowProcW(hWnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The default handling runs first, while the object still exists; then the stored pointer is
    // cleared so that nothing can reach the deleted object through the window.
    LRESULT r = ::DefWindowProcW(hWnd, msg, wParam, lParam);
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    p->m_hWnd = nullptr;
    delete p;
    return r;
  }
  return p->OnMessage(msg, wParam, lParam);
}

// Builds the modifier mask handed to the events: 1 Shift, 2 Ctrl, 4 Alt, so Shift with Alt gives
// 5. GetKeyState is negative while a key is held down.
short CGrid::ShiftState() const {
  short s = 0;
  if (::GetKeyState(VK_SHIFT) < 0) s |= 1;
  if (::GetKeyState(VK_CONTROL) < 0) s |= 2;
  if (::GetKeyState(VK_MENU) < 0) s |= 4;
  return s;
}

LRESULT CGrid::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = ::BeginPaint(m_hWnd, &ps);
      // With redrawing off nothing is drawn, but BeginPaint and EndPaint still run and validate
      // the region; otherwise Windows would keep sending WM_PAINT.
      if (m_nRedraw != 0) {
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        // Drawn into a memory bitmap first, so that nothing flickers.
        HDC mem = ::CreateCompatibleDC(hdc);
        // At least one pixel each way, because a bitmap can't be made to measure when the client
        // area is empty.
        HBITMAP bmp = ::CreateCompatibleBitmap(hdc, std::max(1L, rc.right), std::max(1L, rc.bottom));
        HGDIOBJ old = ::SelectObject(mem, bmp);
        PaintCells(mem, rc);
        ::BitBlt(hdc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
      }
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      // The cells drawn into the caller's device context (PrintWindow).
      RECT rc;
      ::GetClientRect(m_hWnd, &rc);
      PaintCells((HDC)wParam, rc);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims that the background is already erased. WM_PAINT covers the whole client area with
      // its bitmap, and erasing first would bring the flicker back.
      return 1;
    case WM_SIZE:
      UpdateScrollBars();
      Invalidate();
      break;
    case WM_GETDLGCODE:
      // Inside a dialog this makes arrow keys, characters and Tab arrive here instead of moving
      // the focus between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      short button = msg == WM_RBUTTONDOWN ? 2 : 1;
      BOOL bCancel = FALSE;
      // Stores the cell in the members before the event is raised, so that a handler can ask for
      // the mouse row and column. OnLButtonDown takes its cell from the same members.
      HitTest(pt, &m_nMouseRow, &m_nMouseCol);
      ev->BeforeMouseDown(button, ShiftState(), (float)PixelsToTwipsX(pt.x), (float)PixelsToTwipsY(pt.y), &bCancel);
      if (m_hWnd == nullptr) return 0;
      if (!bCancel) {
        ::SetFocus(m_hWnd);
        if (button == 1) OnLButtonDown((UINT)wParam, pt, msg == WM_LBUTTONDBLCLK);
      }
      ev->MouseDown(button, ShiftState(), (float)PixelsToTwipsX(pt.x), (float)PixelsToTwipsY(pt.y));
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      OnMouseMove((UINT)wParam, pt);
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      OnLButtonUp((UINT)wParam, pt);
      return 0;
    }
    case WM_SETCURSOR:
      // Shows the sizing cursor by the same test that OnLButtonDown uses to start a column resize:
      // within the slop of the header cell's right edge, or of its left edge unless it is the
      // first column. Returning TRUE keeps the default handling from setting the arrow again.
      if (LOWORD(lParam) == HTCLIENT) {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        long row, col;
        HitTest(pt, &row, &col);
        if (m_nAllowResize & 1 && row >= 0 && row < m_nFixedRows && col >= 0) {
          int right = ColLeft(col) + ColPixels(col);
          int left = ColLeft(col);
          if (std::abs(pt.x - right) <= kResizeSlop || (col > 0 && std::abs(pt.x - left) <= kResizeSlop)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
          }
        }
      }
      break;
    case WM_KEYDOWN: {
      short key = (short)wParam;
      // The handler gets the key by pointer: it can replace it with another, or set it to 0 to
      // swallow it.
      ev->KeyDown(&key, ShiftState());
      if (m_hWnd != nullptr && key != 0) OnKeyDown((UINT)key);
      return 0;
    }
    case WM_CHAR:
      // Typing a printable character opens the editor with that character in place of the cell's
      // text. Codes below 32, such as Return and Escape, are left out.
      if (m_nEditable == 2 && wParam >= 32 && m_hEdit == nullptr) BeginEdit((WCHAR)wParam);
      return 0;
    case WM_VSCROLL:
      OnScroll(true, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(false, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // One notch of the wheel is 120 and moves three rows: +120 takes a top row of 10 to 7, and
      // -240 takes it to 16.
      SetTopRow(m_nTopRow - delta / WHEEL_DELTA * 3);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kEditId && HIWORD(wParam) == CBN_SELENDOK && m_hEdit != nullptr) {
        // Records the chosen entry and its number for GetComboIndex and GetComboData while the
        // list still exists; EndEdit destroys it. No selection gives index -1 and data 0.
        m_nComboIndex = (long)::SendMessageW(m_hEdit, CB_GETCURSEL, 0, 0);
        m_nComboData = m_nComboIndex >= 0 ? (long)::SendMessageW(m_hEdit, CB_GETITEMDATA, m_nComboIndex, 0) : 0;
      }
      return 0;
    case WM_DESTROY:
      // WM_DESTROY reaches the parent before its children are destroyed, so the editor can still
      // be closed in order here; its text is thrown away, not written.
      if (m_hEdit != nullptr) EndEdit(false);
      HideScrollTip();
      if (m_pDropTarget != nullptr) {
        ::RevokeDragDrop(m_hWnd);
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
      }
      break;
  }
  return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// Central path for mouse and keyboard moves. Positions are limited to the cells beyond the fixed
// ones: with 10 rows and 1 fixed, row 0 becomes 1 and row 12 becomes 9; if there are no other
// rows, the last fixed one is used. Extending moves just the selection's far end, with no events,
// no scrolling and no move of the record set.
void CGrid::MoveCursor(long row, long col, bool bExtend) {
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  row = std::max(std::min(row, m_nRows - 1), std::min(m_nFixedRows, m_nRows - 1));
  col = std::max(std::min(col, GetCols() - 1), std::min(m_nFixedCols, GetCols() - 1));
  if (bExtend) {
    m_nRowSel = row;
    m_nColSel = col;
    Invalidate();
    return;
  }
  // Nothing changes, so no leave and enter events are raised. A wider selection at the same cell
  // doesn't stop here, and so collapses to that cell.
  if (row == m_nRow && col == m_nCol && m_nRowSel == row && m_nColSel == col) return;
  ev->LeaveCell();
  m_nRow = m_nRowSel = row;
  m_nCol = m_nColSel = col;
  // Record positions count from 1: with one fixed row, grid row 1 is record 1. This is done before
  // EnterCell, so a handler finds the record set already moved.
  if (m_pRecordset != nullptr && row >= m_nFixedRows) m_pRecordset->put_AbsolutePosition(row - m_nFixedRows + 1);
  ShowCell(row, col);
  ev->EnterCell();
  Invalidate();
}

// Scrolls as little as needed to bring a cell into view; fixed rows and columns need no scrolling.
// With 10 visible rows and top row 1, asking for row 15 makes the top row 6, which shows rows 6 to
// 15.
void CGrid::ShowCell(long row, long col) {
  if (row >= m_nFixedRows && row < m_nRows) {
    if (row < m_nTopRow) m_nTopRow = row;
    long visible = VisibleRowCount();
    if (row >= m_nTopRow + visible) m_nTopRow = row - visible + 1;
  }
  if (col >= m_nFixedCols && col < GetCols()) {
    if (col < m_nLeftCol) m_nLeftCol = col;
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rc);
    // Column widths vary, so the left column advances step by step until the right edge of the
    // wanted column fits. It stops at that column at the latest, so one wider than the window is
    // shown from its left edge.
    while (m_nLeftCol < col) {
      int left = ColLeft(col);
      if (left >= 0 && left + ColPixels(col) <= rc.right) break;
      ++m_nLeftCol;
    }
  }
  ClampScroll();
  UpdateScrollBars();
  Invalidate();
}

// Handles a press in order of priority: column border, row border, list box selection, header or
// fixed column, ordinary cell. It relies on m_nMouseRow and m_nMouseCol having been set by the
// message handler.
void CGrid::OnLButtonDown(UINT flags, POINT pt, bool bDouble) {
  long row = m_nMouseRow, col = m_nMouseCol;
  // Resizing a column at its header's right edge.
  if ((m_nAllowResize & 1) && row >= 0 && row < m_nFixedRows && col >= 0) {
    // A border can be gripped from both sides. If column 0 ends at x = 80, a press at 82 lands in
    // column 1, but is near its left edge and so resizes column 0.
    long target = -1;
    if (std::abs(pt.x - (ColLeft(col) + ColPixels(col))) <= kResizeSlop)
      target = col;
    else if (col > 0 && std::abs(pt.x - ColLeft(col)) <= kResizeSlop)
      target = col - 1;
    if (target >= 0) {
      BOOL bCancel = FALSE;
      (m_pEvents ? m_pEvents : &m_noEvents)->BeforeUserResize(-1, target, &bCancel);
      if (!bCancel) {
        m_nResizeCol = target;
        m_nResizeStart = pt.x;
        m_nResizeOrig = ColPixels(target);
        ::SetCapture(m_hWnd);
      }
      // Leaves even if the handler cancelled the resize, so a press on a border doesn't also
      // select the column.
      return;
    }
  }
  if ((m_nAllowResize & 2) && col >= 0 && col < m_nFixedCols && row >= 0) {
    int bottom = RowTop(row) + RowPixels(row);
    if (std::abs(pt.y - bottom) <= kResizeSlop) {
      BOOL bCancel = FALSE;
      (m_pEvents ? m_pEvents : &m_noEvents)->BeforeUserResize(row, -1, &bCancel);
      if (!bCancel) {
        m_nResizeRow = row;
        m_nResizeStart = pt.y;
        m_nResizeOrig = RowPixels(row);
        ::SetCapture(m_hWnd);
      }
      return;
    }
  }
  if (row < 0 || col < 0) return;
  // Commits an open edit before the cursor moves; EndEdit writes to the cell remembered in
  // m_nEditRow and m_nEditCol.
  if (m_hEdit != nullptr) EndEdit(true);
  const bool shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  if (m_nSelectionMode == flexSelectionListBox) {
    if (row < m_nFixedRows) return;
    // A plain click selects one row alone, Ctrl toggles the clicked row, and Shift adds the rows
    // from the cursor to the click without clearing others. The range is taken before MoveCursor,
    // which moves m_nRow to the clicked row.
    if (!ctrl && !shift)
      for (Row& r : m_rows) r.selected = false;
    if (shift) {
      for (long r = std::min(m_nRow, row); r <= std::max(m_nRow, row); ++r) m_rows[(size_t)r].selected = true;
    } else {
      m_rows[(size_t)row].selected = ctrl ? !m_rows[(size_t)row].selected : true;
    }
    MoveCursor(row, std::max(col, m_nFixedCols), false);
    // MoveCursor has just collapsed the selection to one column, so it is widened to the last
    // column afterwards.
    m_nColSel = GetCols() - 1;
    Invalidate();
    return;
  }
  if (row < m_nFixedRows || col < m_nFixedCols) {
    // A header click selects the column, a fixed-column click the row.
    if (row < m_nFixedRows && col >= m_nFixedCols && m_nRows > m_nFixedRows) {
      // The cursor goes to the first row below the header and the selection is then stretched to
      // the last one. With Shift the cursor's column stays as the start: from column 2, a Shift
      // click on header 5 selects columns 2 to 5.
      MoveCursor(m_nFixedRows, shift ? m_nCol : col, false);
      m_nRowSel = m_nRows - 1;
      m_nColSel = col;
    } else if (col < m_nFixedCols && row >= m_nFixedRows) {
      MoveCursor(row, m_nFixedCols, false);
      m_nColSel = GetCols() - 1;
    }
    Invalidate();
    return;
  }
  MoveCursor(row, col, shift);
  // Lets OnMouseMove extend the selection; the capture keeps moves and the button release coming
  // here when the pointer leaves the window.
  m_bSelecting = true;
  ::SetCapture(m_hWnd);
  if (bDouble && m_nEditable == 2) BeginEdit(0);
}

void CGrid::OnMouseMove(UINT flags, POINT pt) {
  if (m_nResizeCol >= 0) {
    // The new size comes from the distance to the starting point, not from the last move, so
    // rounding to twips doesn't add up. Starting at x = 200 with 80 pixels, the pointer at 230
    // gives 110 and at 100 gives 0.
    int px = std::max(0, m_nResizeOrig + (int)pt.x - m_nResizeStart);
    m_cols[(size_t)m_nResizeCol].width = PixelsToTwipsX(px);
    UpdateScrollBars();
    Invalidate();
    return;
  }
  if (m_nResizeRow >= 0) {
    // A row keeps at least one pixel, whereas a column can be dragged down to nothing.
    int px = std::max(1, m_nResizeOrig + (int)pt.y - m_nResizeStart);
    m_rows[(size_t)m_nResizeRow].height = PixelsToTwipsY(px);
    UpdateScrollBars();
    Invalidate();
    return;
  }
  if (m_bSelecting && (flags & MK_LBUTTON)) {
    long row, col;
    HitTest(pt, &row, &col);
    if (row >= m_nFixedRows && col >= m_nFixedCols) MoveCursor(row, col, true);
  }
}

void CGrid::OnLButtonUp(UINT, POINT) {
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bSelecting = false;
  if (m_nResizeCol >= 0) {
    long col = m_nResizeCol;
    // Cleared before the event, so that a handler finds the resize finished; OLEDrag, for one,
    // refuses to start while these fields are set.
    m_nResizeCol = -1;
    ev->AfterUserResize(-1, col);
  }
  if (m_nResizeRow >= 0) {
    long row = m_nResizeRow;
    m_nResizeRow = -1;
    ev->AfterUserResize(row, -1);
  }
}

void CGrid::OnKeyDown(UINT vk) {
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  // With Shift the far end of the selection moves while the cursor stays; otherwise the cursor
  // itself moves. Steps past the edges are harmless here, as MoveCursor limits them.
  long row = shift ? m_nRowSel : m_nRow, col = shift ? m_nColSel : m_nCol;
  switch (vk) {
    case VK_UP:
      --row;
      break;
    case VK_DOWN:
      ++row;
      break;
    case VK_LEFT:
      --col;
      break;
    case VK_RIGHT:
      ++col;
      break;
    case VK_PRIOR:
      row -= VisibleRowCount();
      break;
    case VK_NEXT:
      row += VisibleRowCount();
      break;
    case VK_HOME:
      col = m_nFixedCols;
      break;
    case VK_END:
      col = GetCols() - 1;
      break;
    case VK_F2:
    case VK_RETURN:
      if (m_nEditable == 2 && vk == VK_F2) BeginEdit(0);
      return;
    default:
      return;
  }
  MoveCursor(row, col, shift);
}

// ---- Editing ----

void CGrid::BeginEdit(WCHAR chFirst) {
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  long row = m_nRow, col = m_nCol;
  if (m_nEditable != 2 || row < m_nFixedRows || col < m_nFixedCols || m_hEdit != nullptr) return;
  BOOL bCancel = FALSE;
  ev->BeforeEdit(row, col, &bCancel);
  if (bCancel || m_hWnd == nullptr) return;
  ev->StartEdit(row, col, &bCancel);
  if (bCancel || m_hWnd == nullptr) return;
  // Must come before the rectangle is computed, as it may scroll and so change where the cell
  // lies.
  ShowCell(row, col);
  RECT rc = {ColLeft(col), RowTop(row), 0, 0};
  rc.right = rc.left + ColPixels(col);
  rc.bottom = rc.top + RowPixels(row);
  // A list set for the whole grid takes precedence over the column's own; if both are empty, a
  // plain edit box is used.
  std::wstring list = m_strComboList.empty() ? m_cols[(size_t)col].comboList : m_strComboList;
  std::wstring text = CellText(row, col);
  m_nComboIndex = -1;
  m_nComboData = 0;
  if (!list.empty()) {
    m_hEdit = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rc.left,
                                rc.top, rc.right - rc.left, 200, m_hWnd, reinterpret_cast<HMENU>((UINT_PTR)kEditId),
                                g_hInstance, nullptr);
    // Entries "#n;text" carry the number n as their data.
    size_t start = 0;
    // Splits the list at the bars. "#5;Red|#7;Blue|Green" gives Red with 5, Blue with 7 and Green
    // with 0. Because start may equal the length, a trailing bar adds an empty last entry.
    while (start <= list.size()) {
      size_t bar = list.find(L'|', start);
      std::wstring item = list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
      long data = 0;
      if (!item.empty() && item[0] == L'#') {
        size_t semi = item.find(L';');
        data = _wtol(item.substr(1, semi == std::wstring::npos ? std::wstring::npos : semi - 1).c_str());
        item = semi == std::wstring::npos ? L"" : item.substr(semi + 1);
      }
      int i = (int)::SendMessageW(m_hEdit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      ::SendMessageW(m_hEdit, CB_SETITEMDATA, i, data);
      // Preselects the entry that matches the cell's text and records it, so the index and number
      // are right even if the user picks nothing. The list isn't sorted, so earlier indexes stay
      // valid as entries are added.
      if (item == text) {
        ::SendMessageW(m_hEdit, CB_SETCURSEL, i, 0);
        m_nComboIndex = i;
        m_nComboData = data;
      }
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
  } else {
    m_hEdit = ::CreateWindowExW(0, L"EDIT", chFirst ? L"" : text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                rc.left + 1, rc.top + 1, rc.right - rc.left - 2, rc.bottom - rc.top - 2, m_hWnd,
                                reinterpret_cast<HMENU>((UINT_PTR)kEditId), g_hInstance, nullptr);
  }
  if (m_hEdit == nullptr) return;
  ::SendMessageW(m_hEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  ::SetWindowLongPtrW(m_hEdit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Routes the editor's messages through EditProc. The user data had to be set first, since
  // EditProc reads the grid from it without a check.
  m_pfnEditProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(m_hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CGrid::EditProc)));
  m_nEditRow = row;
  m_nEditCol = col;
  ::SetFocus(m_hEdit);
  if (chFirst != 0) {
    WCHAR s[2] = {chFirst, 0};
    ::SetWindowTextW(m_hEdit, s);
    ::SendMessageW(m_hEdit, EM_SETSEL, 1, 1);
  } else {
    ::SendMessageW(m_hEdit, EM_SETSEL, 0, -1);
  }
}

// Closes the editor: read the text, validate, destroy the window, write the cell, return the
// focus, raise AfterEdit. Without bCommit the text is dropped and neither ValidateEdit nor
// AfterEdit is raised. If validation cancels, the editor still closes but the cell keeps its text.
void CGrid::EndEdit(bool bCommit) {
  if (m_hEdit == nullptr || m_bEndingEdit) return;
  // Destroying the editor, or a handler that takes the focus, sends it WM_KILLFOCUS, which would
  // call EndEdit again; this flag stops that.
  m_bEndingEdit = true;
  IWxGridEvents* ev = m_pEvents ? m_pEvents : &m_noEvents;
  long row = m_nEditRow, col = m_nEditCol;
  BSTR b = GetEditText();
  std::wstring text(b, ::SysStringLen(b));
  ::SysFreeString(b);
  bool bWrite = bCommit;
  if (bCommit) {
    BOOL bCancel = FALSE;
    ev->ValidateEdit(row, col, &bCancel);
    if (bCancel) bWrite = false;
    if (bWrite) {
      // The validation may have changed the text.
      b = GetEditText();
      text.assign(b, ::SysStringLen(b));
      ::SysFreeString(b);
    }
  }
  HWND hEdit = m_hEdit;
  m_hEdit = nullptr;
  ::DestroyWindow(hEdit);
  if (bWrite) WriteCellText(row, col, text);
  m_bEndingEdit = false;
  if (m_hWnd != nullptr) {
    ::SetFocus(m_hWnd);
    if (bCommit) ev->AfterEdit(row, col);
  }
}

// Window procedure put in front of the editor's own, for edit box and list alike. The events see
// keys and characters first and can change them or set them to 0; what remains goes on to the
// original procedure.
LRESULT CALLBACK CGrid::EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CGrid* p = reinterpret_cast<CGrid*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  WNDPROC prev = p->m_pfnEditProc;
  IWxGridEvents* ev = p->m_pEvents ? p->m_pEvents : &p->m_noEvents;
  switch (msg) {
    case WM_GETDLGCODE:
      // Has Return, Tab and Escape delivered here in a dialog, where they would otherwise press a
      // button or change the focus.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
      short key = (short)wParam;
      ev->KeyDownEdit(p->m_nEditRow, p->m_nEditCol, &key, p->ShiftState());
      if (key == 0) return 0;
      if (key == VK_RETURN || key == VK_TAB) {
        p->EndEdit(true);
        return 0;
      }
      if (key == VK_ESCAPE) {
        p->EndEdit(false);
        return 0;
      }
      wParam = (WPARAM)key;
      break;
    }
    case WM_CHAR: {
      short ch = (short)wParam;
      ev->KeyPressEdit(p->m_nEditRow, p->m_nEditCol, &ch);
      // The characters of Return, Escape and Tab are dropped, as the key press has already dealt
      // with them.
      if (ch == 0 || ch == 13 || ch == 27 || ch == 9) return 0;
      wParam = (WPARAM)ch;
      break;
    }
    case WM_KILLFOCUS:
      if (p->m_hEdit == hWnd && !p->m_bEndingEdit) {
        HWND hNew = reinterpret_cast<HWND>(wParam);
        // Losing the focus commits the edit, also when it goes to no window of this thread (null).
        // Focus moving to a child of the editor itself doesn't count as leaving.
        if (hNew == nullptr || ::GetParent(hNew) != hWnd) p->EndEdit(true);
      }
      break;
  }
  return ::CallWindowProcW(prev, hWnd, msg, wParam, lParam);
}

// ---- Scrolling ----

void CGrid::OnScroll(bool bVertical, UINT code) {
  SCROLLINFO si = {sizeof(si)};
  si.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, bVertical ? SB_VERT : SB_HORZ, &si);
  // Scroll positions count from the first row or column after the fixed ones, so position 0 with
  // one fixed row is top row 1; the fixed count is added back at the end.
  long pos = bVertical ? m_nTopRow - m_nFixedRows : m_nLeftCol - m_nFixedCols;
  long page = bVertical ? VisibleRowCount() : 1;
  switch (code) {
    case SB_LINEUP:
      --pos;
      break;
    case SB_LINEDOWN:
      ++pos;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_THUMBTRACK:
      // Read from GetScrollInfo because the message itself carries just 16 bits of the position,
      // too few for long grids.
      pos = si.nTrackPos;
      if (bVertical && m_bScrollTips) ShowScrollTip(m_nFixedRows + pos);
      break;
    case SB_THUMBPOSITION:
      pos = si.nTrackPos;
      break;
    case SB_ENDSCROLL:
      HideScrollTip();
      return;
    default:
      return;
  }
  if (bVertical)
    SetTopRow(m_nFixedRows + pos);
  else
    SetLeftCol(m_nFixedCols + pos);
}

void CGrid::ShowScrollTip(long row) {
  // The tip's text is asked for per row: it is emptied, and the handler of BeforeScrollTip is
  // expected to fill it through SetScrollTipText. If it stays empty, the tip isn't updated.
  m_strScrollTip.clear();
  (m_pEvents ? m_pEvents : &m_noEvents)->BeforeScrollTip(row);
  if (m_strScrollTip.empty() || m_hWnd == nullptr) return;
  if (m_hTip == nullptr) {
    static ATOM atom = 0;
    if (atom == 0) {
      WNDCLASSEXW wc = {sizeof(wc)};
      wc.lpfnWndProc = TipProc;
      wc.hInstance = g_hInstance;
      wc.lpszClassName = L"WxGrid7Tip";
      atom = ::RegisterClassExW(&wc);
    }
    m_hTip = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"WxGrid7Tip", L"", WS_POPUP, 0, 0, 10, 10, m_hWnd,
                               nullptr, g_hInstance, nullptr);
    if (m_hTip == nullptr) return;
  }
  ::SetWindowTextW(m_hTip, m_strScrollTip.c_str());
  // Measures the text in the same font TipProc draws with, and the window then adds 10 by 6 pixels
  // of margin. For a text 60 wide and a grid ending at x = 500, the tip spans 410 to 480, which
  // leaves 20 pixels for the scroll bar.
  HDC hdc = ::GetDC(m_hTip);
  HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz = {60, 14};
  ::GetTextExtentPoint32W(hdc, m_strScrollTip.c_str(), (int)m_strScrollTip.size(), &sz);
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_hTip, hdc);
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  POINT pt;
  ::GetCursorPos(&pt);
  ::SetWindowPos(m_hTip, HWND_TOPMOST, rc.right - sz.cx - 30, pt.y, sz.cx + 10, sz.cy + 6,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(m_hTip, nullptr, TRUE);
}

void CGrid::HideScrollTip() {
  if (m_hTip != nullptr) ::DestroyWindow(m_hTip);
  m_hTip = nullptr;
}

// ---- Drag and drop ----

void CGrid::SetOLEDropMode(long n) {
  m_nOLEDropMode = n;
  if (m_hWnd == nullptr) return;
  if (n != 0 && m_pDropTarget == nullptr) {
    m_pDropTarget = new CDropTarget(this);
    if (FAILED(::RegisterDragDrop(m_hWnd, m_pDropTarget))) {
      m_pDropTarget->Release();
      m_pDropTarget = nullptr;
    }
  } else if (n == 0 && m_pDropTarget != nullptr) {
    ::RevokeDragDrop(m_hWnd);
    m_pDropTarget->Release();
    m_pDropTarget = nullptr;
  }
}

// Runs a whole drag and returns when it ends. The OLEStartDrag handler supplies the data object
// and the allowed effects; the reference it hands over is released here on either path. Without
// data or effects no drag starts.
void CGrid::OLEDrag() {
  if (m_nResizeCol >= 0 || m_nResizeRow >= 0) return;
  IDataObject* pData = nullptr;
  DWORD dwEffects = 0;
  (m_pEvents ? m_pEvents : &m_noEvents)->OLEStartDrag(&pData, &dwEffects);
  if (pData == nullptr || dwEffects == 0) {
    if (pData != nullptr) pData->Release();
    return;
  }
  // DoDragDrop captures the mouse itself and consumes the button release, so OnLButtonUp wouldn't
  // end the selection; it is ended here beforehand.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bSelecting = false;
  CDropSource source;
  DWORD dwEffect = 0;
  ::DoDragDrop(pData, &source, dwEffects, &dwEffect);
  pData->Release();
}

}  // namespace wxgrid

// ---- Exports ----

extern "C" IWxGrid* WINAPI WxGridCreate(HWND hParent, const RECT* pRect, UINT nId, DWORD dwStyle) {
  RECT rc = {0, 0, 100, 100};
  if (pRect != nullptr) rc = *pRect;
  auto* p = new wxgrid::CGrid;
  if (!p->CreateWnd(hParent, rc, nId, dwStyle)) {
    delete p;
    return nullptr;
  }
  return p;
}

extern "C" IWxGrid* WINAPI WxGridFromHwnd(HWND hWnd) { return wxgrid::CGrid::FromHwnd(hWnd); }

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) wxgrid::g_hInstance = hInstance;
  return TRUE;
}
