/*
 * Lets the user pick one of the program's formula objects and compiles formula text into such an
 * object, both through function pointers that the program sets first. ChooseFormula collects names
 * and objects with them and shows the list in a modal window, unless a scripted answer is waiting.
 * CompileFormula translates the text with ProgramFormulaText before the program's compiler gets
 * it. Formula objects are passed around as opaque pointers and are neither created nor freed here.
 */
#include "FormulaChooser.h"
#include "StandInModule.h"
#include "FormulaDialect.h"
#include <string>
#include <initializer_list>
#include <vector>

namespace {

ZdLookupFormulaFn s_pfnLookup = NULL;
ZdFormulaNameFn s_pfnName = NULL;
ZdCompileFormulaFn s_pfnCompile = NULL;
std::string s_strLastText;

// A flag apart from the pointer, because a null formula is a valid scripted answer: it stands for
// a cancelled choice.
bool s_bScripted = false;
void* s_pScriptedFormula = NULL;

const int ID_NAMES = 100;
const char CHOOSER_CLASS[] = "ZizeDavFormulaChooser";

// Lives on the stack of RunChooserWindow; the window reaches it through GWLP_USERDATA.
struct ChooserState
{
    bool bDone;
    void* pChosen;
};

// Only notes the result. The loop in RunChooserWindow sees bDone and destroys the window.
void Finish(HWND hWnd, bool bTake)
{
    ChooserState* pState = (ChooserState*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    if (pState == NULL || pState->bDone)
        return;
    if (bTake)
    {
        HWND hList = GetDlgItem(hWnd, ID_NAMES);
        const LRESULT nSel = SendMessageA(hList, LB_GETCURSEL, 0, 0);
        if (nSel >= 0)
            pState->pChosen = (void*)SendMessageA(hList, LB_GETITEMDATA, (WPARAM)nSel, 0);
        if (pState->pChosen == NULL)
            return;   // nothing chosen yet: the list stays
    }
    pState->bDone = true;
}

LRESULT CALLBACK ChooserProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_COMMAND:
        // Enter and Esc arrive here too, since IsDialogMessageA turns them into IDOK and IDCANCEL.
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == ID_NAMES && HIWORD(wParam) == LBN_DBLCLK))
            Finish(hWnd, true);
        else if (LOWORD(wParam) == IDCANCEL)
            Finish(hWnd, false);
        return 0;
    case WM_CLOSE:
        Finish(hWnd, false);
        return 0;
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

// The modal list: owner disabled, a message loop of its own until OK,
// a double click, Cancel or closing.
void* RunChooserWindow(HWND hOwner, const char* pszCaption, const std::vector<ZdListedFormula>& formulas)
{
    HINSTANCE hInstance = StandInModule();
    WNDCLASSA wc = {};
    if (!GetClassInfoA(hInstance, CHOOSER_CLASS, &wc))
    {
        wc.lpfnWndProc = ChooserProc;
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = CHOOSER_CLASS;
        RegisterClassA(&wc);
    }
    // Without an owner this puts the window at 120, 120 after the offset of 20.
    RECT rcOwner = {100, 100, 100, 100};
    if (hOwner != NULL)
        GetWindowRect(hOwner, &rcOwner);
    HWND hWnd = CreateWindowExA(WS_EX_DLGMODALFRAME, CHOOSER_CLASS, pszCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                rcOwner.left + 20, rcOwner.top + 20, 260, 300, hOwner, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return NULL;
    ChooserState state = {false, NULL};
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)&state);
    HFONT hFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    HWND hList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY,
                                 8, 8, 236, 220, hWnd, (HMENU)(INT_PTR)ID_NAMES, hInstance, NULL);
    HWND hOk = CreateWindowExA(0, "BUTTON", "确定", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 80, 236, 76, 24, hWnd,
                               (HMENU)(INT_PTR)IDOK, hInstance, NULL);
    HWND hCancel = CreateWindowExA(0, "BUTTON", "取消", WS_CHILD | WS_VISIBLE, 166, 236, 76, 24, hWnd,
                                   (HMENU)(INT_PTR)IDCANCEL, hInstance, NULL);
    for (HWND h : {hList, hOk, hCancel})
        SendMessageA(h, WM_SETFONT, (WPARAM)hFont, FALSE);
    for (const ZdListedFormula& formula : formulas)
    {
        const LRESULT nItem = SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)formula.first.c_str());
        // The item data ties the row to its object, and Finish reads it back from there. The list
        // box does not sort, so the rows keep the order of the vector.
        if (nItem >= 0)
            SendMessageA(hList, LB_SETITEMDATA, (WPARAM)nItem, (LPARAM)formula.second);
    }
    SendMessageA(hList, LB_SETCURSEL, 0, 0);

    // An owner that was already disabled must stay so afterwards, so the state is noted before it
    // is changed.
    const BOOL bOwnerEnabled = hOwner != NULL && IsWindowEnabled(hOwner);
    if (bOwnerEnabled)
        EnableWindow(hOwner, FALSE);
    ShowWindow(hWnd, SW_SHOW);
    SetFocus(hList);
    MSG msg;
    while (!state.bDone && IsWindow(hWnd))
    {
        const BOOL bGot = GetMessageA(&msg, NULL, 0, 0);
        if (bGot == 0)
        {
            // This loop has swallowed WM_QUIT, so it is posted again for the program's own loop to
            // end on.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (bGot < 0)
            break;
        if (!IsDialogMessageA(hWnd, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Enabled before the chooser goes: if the owner were still disabled at that moment, Windows
    // would activate some other window.
    if (bOwnerEnabled)
        EnableWindow(hOwner, TRUE);
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
    if (hOwner != NULL)
        SetActiveWindow(hOwner);
    return state.pChosen;
}

} // namespace

void SetProgramRoutines(ZdLookupFormulaFn pfnLookup, ZdFormulaNameFn pfnName, ZdCompileFormulaFn pfnCompile)
{
    s_pfnLookup = pfnLookup;
    s_pfnName = pfnName;
    s_pfnCompile = pfnCompile;
}

ZdCompileFormulaFn ProgramCompileRoutine()
{
    return s_pfnCompile;
}

void* ChooseFormula(HWND hOwner)
{
    // The scripted answer serves one call only and is taken before the routines are looked at, so
    // it works without them.
    if (s_bScripted)
    {
        s_bScripted = false;
        void* pFormula = s_pScriptedFormula;
        s_pScriptedFormula = NULL;
        return pFormula;
    }
    if (s_pfnName == NULL || s_pfnLookup == NULL)
        return NULL;
    std::vector<ZdListedFormula> formulas;
    char szName[128];
    for (int i = 0; s_pfnName(i, szName, (int)sizeof(szName)) != 0; i++)
    {
        // The routine may fill the whole buffer, so the last byte is forced to end the string.
        szName[sizeof(szName) - 1] = '\0';
        if (void* pFormula = s_pfnLookup(szName))
            formulas.push_back(ZdListedFormula(szName, pFormula));
    }
    return RunChooserWindow(hOwner, "选择公式", formulas);
}

void* ChooseFromFormulas(HWND hOwner, const char* pszCaption, const std::vector<ZdListedFormula>& formulas)
{
    return RunChooserWindow(hOwner, pszCaption, formulas);
}

void ScriptFormulaChoice(void* pFormula)
{
    s_bScripted = true;
    s_pScriptedFormula = pFormula;
}

int CompileFormula(const char* pszText, void* pFormula)
{
    if (pszText == NULL || pFormula == NULL)
        return 0;
    // Kept before the compiler is looked for, so LastCompiledText also reports a text that had no
    // compiler or did not compile. A null argument leaves the earlier text in place.
    s_strLastText = pszText;
    if (s_pfnCompile == NULL)
        return 0;
    return s_pfnCompile(ProgramFormulaText(pszText).c_str(), pFormula);
}

// The pointer holds only until the next CompileFormula call changes the string.
const char* LastCompiledText()
{
    return s_strLastText.c_str();
}

namespace {
ZdNameOfFormulaFn s_pfnNameOf = NULL;
}

void SetNameOfFormulaRoutine(ZdNameOfFormulaFn pfnNameOf)
{
    s_pfnNameOf = pfnNameOf;
}

void FormulaNameOf(void* pFormula, char* pszBuffer, int nSize)
{
    if (pszBuffer == NULL || nSize <= 0)
        return;
    pszBuffer[0] = '\0';
    // Emptied again when the routine reports failure, as it may have written part of a name.
    if (pFormula != NULL && s_pfnNameOf != NULL && s_pfnNameOf(pFormula, pszBuffer, nSize) == 0)
        pszBuffer[0] = '\0';
}
