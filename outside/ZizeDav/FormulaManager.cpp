/*
 * Shows the program's formulas in a tree beside an edit box and saves edited text back into them.
 * ProgramFileFormulas gathers them through the routines given to SetManagerRoutines, and FillTree
 * stores each object's pointer in its tree item, from where selection, saving and searching take
 * it. One window exists at a time, kept in s_hManager, and opening again reuses it. The tree is
 * filled only when the window is created, so formulas added later appear after it was closed and
 * opened again.
 */
#include "FormulaManager.h"
#include "FormulaChooser.h"
#include "StandInModule.h"
#include <commctrl.h>
#include <string>
#include <vector>

namespace {

ZdFormulaAtFn s_pfnFormulaAt = NULL;
ZdFormulaInfoFn s_pfnInfo = NULL;
ZdSaveFormulasFn s_pfnSave = NULL;
HWND s_hManager = NULL;

const char MANAGER_CLASS[] = "ZizeDavFormulaManager";
const char MANAGER_TITLE[] = "公式管理器";
enum
{
    ID_TREE = 200,
    ID_TEXT = 201,
    ID_STATUS = 202,
    ID_SAVE = 203,
    ID_CLOSE = IDCANCEL,
    TEXT_SIZE = 64 * 1024,
    // Posted to itself when shown: it comes over the windows that its
    // opener activates after the call (the opener gives the focus back to
    // its main window).
    WM_RAISE_MANAGER = WM_APP + 1,
};

struct Group
{
    int nKind;
    const char* pszName;
};
// The last group takes every kind that the others do not name, so it must stay last: FillTree
// stops there without comparing.
const Group GROUPS[] = {{1, "技术指标"}, {2, "条件选股"}, {4, "交易系统"}, {8, "五彩K线"}, {0, "其他"}};

// The formula of the tree's selected item, or null for a group.
void* SelectedFormula(HWND hWnd)
{
    HWND hTree = GetDlgItem(hWnd, ID_TREE);
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (item.hItem == NULL || !SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item))
        return NULL;
    return (void*)item.lParam;
}

// Gives an empty string for a group, without the info routine, or when that routine fails. The
// name is fetched only because the routine is handed a buffer for it.
std::string FormulaText(void* pFormula)
{
    std::vector<char> text(TEXT_SIZE, '\0');
    int nKind = 0;
    char szName[128] = "";
    if (pFormula == NULL || s_pfnInfo == NULL ||
        !s_pfnInfo(pFormula, &nKind, NULL, szName, (int)sizeof(szName), text.data(), TEXT_SIZE))
        return std::string();
    text[TEXT_SIZE - 1] = '\0';
    return text.data();
}

// Runs at each change of selection. A group gives a null formula, which empties the edit box and
// disables the save button; the status is cleared because it spoke of the formula selected before.
void ShowSelected(HWND hWnd)
{
    void* pFormula = SelectedFormula(hWnd);
    SetDlgItemTextA(hWnd, ID_TEXT, FormulaText(pFormula).c_str());
    EnableWindow(GetDlgItem(hWnd, ID_SAVE), pFormula != NULL);
    SetDlgItemTextA(hWnd, ID_STATUS, "");
}

// 保存: the edited text compiled into the formula; the old text back when
// it does not compile.
void SaveSelected(HWND hWnd)
{
    void* pFormula = SelectedFormula(hWnd);
    // The program's compiler is used directly, not through CompileFormula, so the text is not
    // translated from the library's dialect and LastCompiledText does not change.
    ZdCompileFormulaFn pfnCompile = ProgramCompileRoutine();
    if (pFormula == NULL || pfnCompile == NULL)
        return;
    // Read from the program before compiling, because the edit box already holds the new text and
    // a failed compile may have touched the formula.
    const std::string strOld = FormulaText(pFormula);
    const int nLength = GetWindowTextLengthA(GetDlgItem(hWnd, ID_TEXT));
    std::vector<char> text((size_t)nLength + 1, '\0');
    GetDlgItemTextA(hWnd, ID_TEXT, text.data(), nLength + 1);
    if (!pfnCompile(text.data(), pFormula))
    {
        // Only the formula goes back to its old text. The edit box keeps what the user typed, so
        // that it can be corrected and saved again.
        pfnCompile(strOld.c_str(), pFormula);
        SetDlgItemTextA(hWnd, ID_STATUS, "公式有错误，未保存");
        return;
    }
    // The formula in memory is already the new one here, whether or not the file can be written;
    // the status line tells the two cases apart.
    const bool bWritten = s_pfnSave != NULL && s_pfnSave() != 0;
    SetDlgItemTextA(hWnd, ID_STATUS, bWritten ? "编译通过，已保存" : "编译通过，公式文件未能写入");
}

// TVI_LAST keeps items in the order they are added. Groups pass null as data, which is how
// SelectedFormula tells them from formulas.
HTREEITEM AddItem(HWND hTree, HTREEITEM hParent, const char* pszText, void* pData)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = (LPSTR)pszText;
    insert.item.lParam = (LPARAM)pData;
    return (HTREEITEM)SendMessageA(hTree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

// Every formula of the file under its group, in the file's order; empty
// groups go.
void FillTree(HWND hTree)
{
    const int nGroups = (int)(sizeof(GROUPS) / sizeof(GROUPS[0]));
    std::vector<HTREEITEM> groups;
    // Every group is added first, in the order of GROUPS, so that one index g serves both arrays.
    for (int g = 0; g < nGroups; g++)
        groups.push_back(AddItem(hTree, TVI_ROOT, GROUPS[g].pszName, NULL));
    for (const ZdFileFormula& formula : ProgramFileFormulas())
    {
        int g = 0;
        // Kind 4 stops at g = 2. A kind of 3 matches no entry and ends at g = 4, the last group.
        while (g < nGroups - 1 && GROUPS[g].nKind != formula.nKind)
            g++;
        AddItem(hTree, groups[g], formula.strName.c_str(), formula.pFormula);
    }
    // Done after the formulas are in, since only then is it known which groups are empty, and an
    // item without children cannot be expanded.
    for (int g = nGroups - 1; g >= 0; g--)
    {
        if (SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)groups[g]) == 0)
            SendMessageA(hTree, TVM_DELETEITEM, 0, (LPARAM)groups[g]);
        else
            SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)groups[g]);
    }
}

LRESULT CALLBACK ManagerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_NOTIFY:
    {
        const NMHDR* pHeader = (const NMHDR*)lParam;
        // The parent is an ANSI window, so the tree sends the A form of this notice.
        if (pHeader != NULL && pHeader->idFrom == ID_TREE && pHeader->code == TVN_SELCHANGEDA)
            ShowSelected(hWnd);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_SAVE)
            SaveSelected(hWnd);
        else if (LOWORD(wParam) == ID_CLOSE)
            DestroyWindow(hWnd);
        return 0;
    case WM_RAISE_MANAGER:
        // Raises the window without activating it, so the focus stays where the opener put it.
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        // Also reached when the window goes together with its owner. Forgetting the handle makes
        // the next OpenFormulaManager create a new window.
        if (s_hManager == hWnd)
            s_hManager = NULL;
        return 0;
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

// Returns the window still hidden; OpenFormulaManager shows it.
HWND CreateManager(HWND hOwner)
{
    HINSTANCE hInstance = StandInModule();
    WNDCLASSA wc = {};
    if (!GetClassInfoA(hInstance, MANAGER_CLASS, &wc))
    {
        wc.lpfnWndProc = ManagerProc;
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = MANAGER_CLASS;
        RegisterClassA(&wc);
    }
    // Must come before the children are made, because it registers the tree's window class.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    RECT rcOwner = {0, 0, 800, 600};
    if (hOwner != NULL)
        GetWindowRect(hOwner, &rcOwner);
    const int cx = 640, cy = 440;
    // Centred over the owner. The default rectangle of 800 by 600 gives (800 - 640) / 2 = 80 and
    // (600 - 440) / 2 = 80; a negative result becomes 0 below, so the caption is not cut off at
    // the left or top.
    const int x = rcOwner.left + ((rcOwner.right - rcOwner.left) - cx) / 2;
    const int y = rcOwner.top + ((rcOwner.bottom - rcOwner.top) - cy) / 2;
    HWND hWnd = CreateWindowExA(WS_EX_DLGMODALFRAME, MANAGER_CLASS, MANAGER_TITLE,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, x > 0 ? x : 0, y > 0 ? y : 0, cx, cy, hOwner,
                                NULL, hInstance, NULL);
    if (hWnd == NULL)
        return NULL;
    HFONT hFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    struct Child
    {
        DWORD dwExStyle;
        const char* pszClass;
        const char* pszText;
        DWORD dwStyle;
        int x, y, cx, cy, nId;
    } children[] = {
        {WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
         WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 8, 8, 200, 360, ID_TREE},
        {WS_EX_CLIENTEDGE, "EDIT", "",
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 216, 8, 408, 360, ID_TEXT},
        {0, "STATIC", "", SS_LEFT, 8, 378, 400, 20, ID_STATUS},
        {0, "BUTTON", "保存", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, 452, 374, 80, 26, ID_SAVE},
        {0, "BUTTON", "关闭", WS_TABSTOP | BS_PUSHBUTTON, 544, 374, 80, 26, ID_CLOSE},
    };
    for (const Child& c : children)
    {
        HWND hChild = CreateWindowExA(c.dwExStyle, c.pszClass, c.pszText, WS_CHILD | WS_VISIBLE | c.dwStyle, c.x, c.y,
                                      c.cx, c.cy, hWnd, (HMENU)(INT_PTR)c.nId, hInstance, NULL);
        SendMessageA(hChild, WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    // Filled last, since a change of selection writes to the edit box, the save button and the
    // status line, which must exist by then.
    FillTree(GetDlgItem(hWnd, ID_TREE));
    return hWnd;
}

} // namespace

// Without either of the first two routines the manager does not open. Without the save routine a
// text still compiles, but the status reports the file as not written.
void SetManagerRoutines(ZdFormulaAtFn pfnFormulaAt, ZdFormulaInfoFn pfnInfo, ZdSaveFormulasFn pfnSave)
{
    s_pfnFormulaAt = pfnFormulaAt;
    s_pfnInfo = pfnInfo;
    s_pfnSave = pfnSave;
}

std::vector<ZdFileFormula> ProgramFileFormulas()
{
    std::vector<ZdFileFormula> formulas;
    void* pFormula = NULL;
    // The first null object ends the list. A formula whose info call fails is left out, but the
    // index still moves on to the next one.
    for (int i = 0; s_pfnFormulaAt != NULL && s_pfnInfo != NULL && (pFormula = s_pfnFormulaAt(i)) != NULL; i++)
    {
        char szName[128] = "";
        // The text is not wanted here, so the routine gets a buffer of a single byte for it.
        char cText = 0;
        ZdFileFormula formula = {"", 0, 0, pFormula};
        if (!s_pfnInfo(pFormula, &formula.nKind, &formula.nStyle, szName, (int)sizeof(szName), &cText, 1))
            continue;
        szName[sizeof(szName) - 1] = '\0';
        formula.strName = szName;
        formulas.push_back(formula);
    }
    return formulas;
}

HWND OpenFormulaManager(HWND hWnd)
{
    if (s_pfnFormulaAt == NULL || s_pfnInfo == NULL)
        return NULL;
    if (s_hManager == NULL || !IsWindow(s_hManager))
    {
        // The window passed in may be a child, while an owner has to be a top-level window.
        HWND hOwner = hWnd != NULL ? GetAncestor(hWnd, GA_ROOT) : NULL;
        s_hManager = CreateManager(hOwner);
        if (s_hManager == NULL)
            return NULL;
    }
    ShowWindow(s_hManager, SW_SHOW);
    SetWindowPos(s_hManager, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PostMessageA(s_hManager, WM_RAISE_MANAGER, 0, 0);
    return s_hManager;
}

// The tree item of the formula, searched depth first from hItem on.
HTREEITEM FindFormulaItem(HWND hTree, HTREEITEM hItem, void* pFormula)
{
    // Walks the siblings and goes down into the children of each. A null item, as from a leaf
    // without children, ends the recursion at once. The formula must not be null, because the
    // group items would match it.
    for (; hItem != NULL; hItem = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)hItem))
    {
        TVITEMA item = {};
        item.mask = TVIF_PARAM;
        item.hItem = hItem;
        if (SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)&item) && (void*)item.lParam == pFormula)
            return hItem;
        HTREEITEM hChild = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
        if (HTREEITEM hFound = FindFormulaItem(hTree, hChild, pFormula))
            return hFound;
    }
    return NULL;
}

HWND OpenFormulaManagerAt(HWND hWnd, void* pFormula)
{
    HWND hManager = OpenFormulaManager(hWnd);
    if (hManager == NULL || pFormula == NULL)
        return hManager;
    HWND hTree = GetDlgItem(hManager, ID_TREE);
    HTREEITEM hRoot = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    // Selecting the item sends the tree's selection notice, and through it ShowSelected fills in
    // the text. A formula that is not in the tree leaves the selection as it was.
    if (HTREEITEM hItem = FindFormulaItem(hTree, hRoot, pFormula))
        SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hItem);
    return hManager;
}

void CloseFormulaManager()
{
    if (s_hManager != NULL && IsWindow(s_hManager))
        DestroyWindow(s_hManager);
    // WM_DESTROY has already cleared the handle when the window was destroyed here; this covers a
    // handle whose window was gone before.
    s_hManager = NULL;
}
