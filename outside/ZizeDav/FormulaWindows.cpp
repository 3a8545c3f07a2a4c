/*
 * Keeps one reusable selection window and relays choices stored in advance to the main window
 * through the registered "Compile Data" message. ScriptSelection or ScriptIndicator stores a
 * pointer, and the next OpenSelectionWindow or OpenIndicatorChooser posts a message that carries
 * the work past the caller's return. A selection request first visits the result grid, whose
 * answer goes to the main window; a formula goes there directly. The pointers are not owned here,
 * so what they point to must live until the posted message is handled. SetFormulaMainWindow has to
 * come first, or nothing reaches the main window.
 */
#include "FormulaWindows.h"

namespace {

HWND s_hMain = NULL;
HWND s_hSelection = NULL;
UINT s_nScriptedCode = 0;
void* s_pScriptedRequest = NULL;
void* s_pScriptedFormula = NULL;

const UINT WM_SEND_SCRIPTED = WM_APP + 1;

// The number is assigned at run time and cannot be a case label, which is why SelectionProc tests
// it before its switch.
UINT CompileDataMessage()
{
    static const UINT s_nMessage = RegisterWindowMessageA("Compile Data");
    return s_nMessage;
}

HINSTANCE ThisModule();

// The scripted request goes to the result grid, which prepares itself and
// answers with its own request; that one goes to the page frame, which
// starts the run with this window as the receiver of the worker's messages.
void SendScriptedSelection(HWND hWnd)
{
    if (s_pScriptedRequest == NULL)
        return;
    const UINT nCode = s_nScriptedCode;
    void* pRequest = s_pScriptedRequest;
    // Cleared before the sends, so a second WM_SEND_SCRIPTED finds nothing to do. The request is
    // used up even when the window has no grid.
    s_pScriptedRequest = NULL;
    HWND hGrid = GetDlgItem(hWnd, ZD_RESULT_GRID_ID);
    if (hGrid == NULL)
        return;
    // The answer becomes the LPARAM of the next message under the same code; zero means there is
    // nothing to pass on.
    LRESULT lPrepared = SendMessageA(hGrid, CompileDataMessage(), nCode, (LPARAM)pRequest);
    if (lPrepared != 0 && s_hMain != NULL && IsWindow(s_hMain))
        SendMessageA(s_hMain, CompileDataMessage(), nCode, lPrepared);
}

LRESULT CALLBACK SelectionProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == CompileDataMessage())
    {
        // The worker's messages belong to the result grid.
        HWND hGrid = GetDlgItem(hWnd, ZD_RESULT_GRID_ID);
        return hGrid != NULL ? SendMessageA(hGrid, nMsg, wParam, lParam) : 0;
    }
    switch (nMsg)
    {
    case WM_SEND_SCRIPTED:
        SendScriptedSelection(hWnd);
        return 0;
    case WM_SIZE:
    {
        HWND hGrid = GetDlgItem(hWnd, ZD_RESULT_GRID_ID);
        if (hGrid != NULL)
            MoveWindow(hGrid, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    // Closing only hides, so the window and its grid are still there for the next open.
    // CloseSelectionWindow is what destroys them.
    case WM_CLOSE:
        ShowWindow(hWnd, SW_HIDE);
        return 0;
    case WM_DESTROY:
        if (hWnd == s_hSelection)
            s_hSelection = NULL;
        return 0;
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

// Finds the module through the address of a function inside it. The reference count stays
// unchanged, so the handle needs no FreeLibrary.
HINSTANCE ThisModule()
{
    HMODULE hModule = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(void*)&SelectionProc, &hModule);
    return hModule;
}

// 0x900 has no case of its own and takes the default caption, as does any other number.
LPCSTR SelectionCaption(WORD wOperation)
{
    switch (wOperation)
    {
    case 0x910: return "定制选股";
    case 0x920: return "指标选股";
    case 0x930: return "智能选股";
    default: return "条件选股";
    }
}

} // namespace

void SetFormulaMainWindow(HWND hMain)
{
    s_hMain = hMain;
}

HWND GetFormulaMainWindow()
{
    return s_hMain;
}

HWND OpenSelectionWindow(WORD wOperation)
{
    // The grid is requested only when the window is made; a reused window keeps the one it has.
    if (s_hSelection == NULL || !IsWindow(s_hSelection))
    {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = SelectionProc;
        wc.hInstance = ThisModule();
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = "ZizeDavSelection";
        RegisterClassA(&wc);   // fails harmlessly when registered already
        s_hSelection = CreateWindowExA(0, "ZizeDavSelection", "", WS_OVERLAPPEDWINDOW, 40, 40, 760, 420,
                                       s_hMain != NULL && IsWindow(s_hMain) ? s_hMain : NULL, NULL, ThisModule(), NULL);
        if (s_hSelection == NULL)
            return NULL;
        // The page frame makes the result grid in this window.
        if (s_hMain != NULL && IsWindow(s_hMain))
            SendMessageA(s_hMain, CompileDataMessage(), ZD_SELECT_RESULT_GRID, (LPARAM)s_hSelection);
    }
    SetWindowTextA(s_hSelection, SelectionCaption(wOperation));
    ShowWindow(s_hSelection, SW_SHOWNOACTIVATE);
    // Posted, so the request leaves once messages are pumped, after this function has returned the
    // window to its caller.
    if (s_pScriptedRequest != NULL)
        PostMessageA(s_hSelection, WM_SEND_SCRIPTED, 0, 0);
    return s_hSelection;
}

void CloseSelectionWindow()
{
    if (s_hSelection != NULL && IsWindow(s_hSelection))
        DestroyWindow(s_hSelection);
    s_hSelection = NULL;
}

void ScriptSelection(UINT nCode, void* pRequest)
{
    s_nScriptedCode = nCode;
    s_pScriptedRequest = pRequest;
}

// The stored formula is taken before the checks, so it is used up even without a valid main
// window. 0x731 sends 29871 (add); any other operation sends 29870 (change).
void OpenIndicatorChooser(WORD wOperation)
{
    void* pFormula = s_pScriptedFormula;
    s_pScriptedFormula = NULL;
    if (pFormula == NULL || s_hMain == NULL || !IsWindow(s_hMain))
        return;
    const WPARAM nCode = wOperation == 0x731 ? ZD_ADD_INDICATOR : ZD_CHANGE_INDICATOR;
    PostMessageA(s_hMain, CompileDataMessage(), nCode, (LPARAM)pFormula);
}

void ScriptIndicator(void* pFormula)
{
    s_pScriptedFormula = pFormula;
}

HWND OpenFormulaTree(HWND hOwner)
{
    if (hOwner == NULL || !IsWindow(hOwner))
        return NULL;
    HWND hTree = CreateWindowExA(0, "SysTreeView32", "", WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                 0, 0, 0, 0, hOwner, NULL, ThisModule(), NULL);
    if (hTree == NULL)
        return NULL;
    TVINSERTSTRUCTA insert;
    memset(&insert, 0, sizeof(insert));
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = (LPSTR) "公式";
    HTREEITEM hRoot = (HTREEITEM)SendMessageA(hTree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
    static const char* const s_names[] = {"模拟均线", "模拟摆动", "模拟通道"};
    for (const char* pszName : s_names)
    {
        // The same structure serves all inserts; only the parent and the text change after the
        // root is in.
        insert.hParent = hRoot;
        insert.item.pszText = (LPSTR)pszName;
        SendMessageA(hTree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
    }
    return hTree;
}
