/*
 * Runs a popup with an edit box and a list that turns typed text into a security, a shortcut or a
 * period and sends the choice to a target window. SetWizardRanges copies the stocks;
 * OpenWizardPopup sets the target, places the popup and fills in the text. A change of the text
 * rebuilds s_entries through MatchWizardText, and Enter or a double-click sends the selected entry
 * as "Compile Drag Data". StocksLock guards the stock list alone. A choice stored by
 * ScriptWizardChoice is sent at the next open instead of showing the popup.
 */
#include "WizardPopup.h"
#include <string.h>
#include <stdlib.h>

namespace {

// Owns its strings, so matching does not touch the program's stock objects after SetWizardRanges
// has returned.
struct StockCopy
{
    WizKey key;
    std::string strCode;
    std::string strName;
    std::string strPinyin;
};

// The program hands the list over on its market worker too.
std::vector<StockCopy> s_stocks;
// Holds the section for the life of the object. s_bReady exists for its initialiser, which sets up
// the section once, on first use.
struct StocksLock
{
    static CRITICAL_SECTION& Section()
    {
        static CRITICAL_SECTION s_section;
        static bool s_bReady = (InitializeCriticalSection(&s_section), true);
        (void)s_bReady;
        return s_section;
    }
    StocksLock() { EnterCriticalSection(&Section()); }
    ~StocksLock() { LeaveCriticalSection(&Section()); }
};
std::vector<WizEntry> s_entries;   // the list shown
HWND s_hPopup = NULL;
HWND s_hEdit = NULL;
HWND s_hList = NULL;
HWND s_hTarget = NULL;
WNDPROC s_pfnEditProc = NULL;
bool s_bScripted = false;
WizEntry s_scripted;

const int ID_EDIT = 100;
const int ID_LIST = 101;
// The cap counts the shortcut entry too, and it bounds the list refilled at each typed character.
const int MAX_ENTRIES = 200;
const char POPUP_CAPTION[] = "键盘精灵";
// The caption while the text matches no security, number or period.
const char NO_MATCH_CAPTION[] = "键盘精灵  无此代码！";

// Reads a fixed-width field that may have no terminator: it stops at n or at the first zero, then
// trims spaces at both ends. "AB" padded with two spaces to width 4 gives "AB".
std::string FieldText(const char* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len] != '\0')
        len++;
    std::string s(p, len);
    while (!s.empty() && s[s.size() - 1] == ' ')
        s.erase(s.size() - 1);
    while (!s.empty() && s[0] == ' ')
        s.erase(0, 1);
    return s;
}

// An empty start counts as no match, so an empty field or text does not match everything.
bool StartsWithNoCase(const std::string& strWhole, const std::string& strStart)
{
    if (strStart.empty() || strStart.size() > strWhole.size())
        return false;
    return _strnicmp(strWhole.c_str(), strStart.c_str(), strStart.size()) == 0;
}

// Hides the popup before sending. The choice lives on this stack, which works because SendMessageA
// returns only after the target has handled it; a receiver that needs it later must copy it.
void SendChoice(const WizEntry& entry)
{
    HWND hTarget = s_hTarget;
    if (s_hPopup != NULL)
        ShowWindow(s_hPopup, SW_HIDE);
    if (hTarget == NULL || !IsWindow(hTarget))
        return;
    WizChoice choice;
    memset(&choice, 0, sizeof(choice));
    choice.lKind = -1;
    // The zeroed buffer and the size less one keep the text terminated; longer text is cut.
    strncpy(choice.szText, entry.strText.c_str(), sizeof(choice.szText) - 1);
    choice.key = entry.key;
    SendMessageA(hTarget, RegisterWindowMessageA("Compile Drag Data"), (WPARAM)entry.nCode, (LPARAM)&choice);
}

void FillList()
{
    char szText[256] = "";
    GetWindowTextA(s_hEdit, szText, sizeof(szText));
    s_entries = MatchWizardText(szText);
    // The list is filled undrawn and shown once: a shown list box redraws
    // (and measures its scroll bar) at every entry added, which would make
    // each typed character take most of a second.
    SendMessageA(s_hList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(s_hList, LB_RESETCONTENT, 0, 0);
    SendMessageA(s_hList, LB_INITSTORAGE, (WPARAM)s_entries.size(), (LPARAM)(s_entries.size() * 32));
    for (size_t i = 0; i < s_entries.size(); i++)
        SendMessageA(s_hList, LB_ADDSTRING, 0, (LPARAM)s_entries[i].strLabel.c_str());
    // The first row is preselected, so Enter works without an arrow key.
    if (!s_entries.empty())
        SendMessageA(s_hList, LB_SETCURSEL, 0, 0);
    SendMessageA(s_hList, WM_SETREDRAW, TRUE, 0);
    // A text that matches nothing says so in the caption (the list holds
    // only what can be chosen).
    SetWindowTextA(s_hPopup, s_entries.empty() && szText[0] != '\0' ? NO_MATCH_CAPTION : POPUP_CAPTION);
    InvalidateRect(s_hList, NULL, TRUE);
}

void ChooseSelected()
{
    LRESULT n = SendMessageA(s_hList, LB_GETCURSEL, 0, 0);
    if (n < 0 || (size_t)n >= s_entries.size())
    {
        // Enter on a text that matches nothing: the caption says so already.
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Copied because the target may cause s_entries to be refilled while it handles the message.
    WizEntry entry = s_entries[(size_t)n];
    SendChoice(entry);
}

LRESULT CALLBACK EditProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Asks for all keys, so that dialog-style key handling does not take Enter, Escape or the
    // arrows before this procedure sees them.
    if (nMsg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | CallWindowProcA(s_pfnEditProc, hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_KEYDOWN)
    {
        if (wParam == VK_RETURN)
        {
            ChooseSelected();
            return 0;
        }
        if (wParam == VK_ESCAPE)
        {
            ShowWindow(s_hPopup, SW_HIDE);
            return 0;
        }
        if (wParam == VK_UP || wParam == VK_DOWN)
        {
            // Without a selection LB_GETCURSEL gives -1: Down then selects row 0, while Up gives
            // -2 and is ignored. At either end the selection stays put instead of wrapping.
            LRESULT n = SendMessageA(s_hList, LB_GETCURSEL, 0, 0) + (wParam == VK_UP ? -1 : 1);
            if (n >= 0 && (size_t)n < s_entries.size())
                SendMessageA(s_hList, LB_SETCURSEL, (WPARAM)n, 0);
            return 0;
        }
    }
    // Both keys were dealt with at WM_KEYDOWN; passing on their characters would make the
    // single-line edit box beep.
    if (nMsg == WM_CHAR && (wParam == '\r' || wParam == 27))
        return 0;
    // wParam is the window gaining the focus. Moving to the list or the popup itself must not hide
    // it, or a double-click in the list could not work.
    if (nMsg == WM_KILLFOCUS && (HWND)wParam != s_hList && (HWND)wParam != s_hPopup)
        ShowWindow(s_hPopup, SW_HIDE);
    return CallWindowProcA(s_pfnEditProc, hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK PopupProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_EDIT && HIWORD(wParam) == EN_CHANGE)
            FillList();
        else if (LOWORD(wParam) == ID_LIST && HIWORD(wParam) == LBN_DBLCLK)
            ChooseSelected();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            ShowWindow(hWnd, SW_HIDE);
        return 0;
    case WM_CLOSE:
        ShowWindow(hWnd, SW_HIDE);
        return 0;
    case WM_DESTROY:
        // An owned popup is destroyed along with its owner; clearing the handles lets CreatePopup
        // build a new one.
        s_hPopup = s_hEdit = s_hList = NULL;
        return 0;
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

HINSTANCE ModuleOfThisLibrary()
{
    HMODULE hModule = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(void*)&PopupProc, &hModule);
    return hModule;
}

bool CreatePopup(HWND hOwner)
{
    // hOwner counts only at creation; a reused popup keeps the owner it was made with.
    if (s_hPopup != NULL && IsWindow(s_hPopup))
        return true;
    HINSTANCE hInstance = ModuleOfThisLibrary();
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = PopupProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = "ZizeDavWizard";
    RegisterClassA(&wc);   // fails harmlessly when registered already
    s_hPopup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ZizeDavWizard", POPUP_CAPTION, WS_POPUP | WS_BORDER | WS_CAPTION,
                               0, 0, 220, 260, hOwner, NULL, hInstance, NULL);
    if (s_hPopup == NULL)
        return false;
    HFONT hFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    s_hEdit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 214, 24,
                              s_hPopup, (HMENU)(INT_PTR)ID_EDIT, hInstance, NULL);
    // Created without LBS_SORT: row i must stay s_entries[i], since ChooseSelected uses the row
    // number as the index.
    s_hList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 24,
                              214, 210, s_hPopup, (HMENU)(INT_PTR)ID_LIST, hInstance, NULL);
    SendMessageA(s_hEdit, WM_SETFONT, (WPARAM)hFont, 0);
    SendMessageA(s_hList, WM_SETFONT, (WPARAM)hFont, 0);
    // Subclasses the edit box; the former procedure is kept because EditProc forwards to it
    // whatever it does not consume.
    s_pfnEditProc = (WNDPROC)SetWindowLongPtrA(s_hEdit, GWLP_WNDPROC, (LONG_PTR)EditProc);
    return true;
}

} // namespace

// Replaces the whole list; a null pRanges or a count of 0 leaves it empty. The lock is held
// throughout, so a match on another thread does not see a half-built list.
void SetWizardRanges(const WizRange* pRanges, int nCount)
{
    StocksLock lock;
    s_stocks.clear();
    for (int i = 0; pRanges != NULL && i < nCount; i++)
    {
        const WizRange& range = pRanges[i];
        if (range.ppStocks == NULL || range.nFirst < 0 || range.nCount <= 0)
            continue;
        for (int j = 0; j < range.nCount; j++)
        {
            // nFirst offsets into the pointer array: nFirst 10 with nCount 3 reads entries 10, 11
            // and 12.
            const BYTE* pEntry = (const BYTE*)range.ppStocks[range.nFirst + j];
            if (pEntry == NULL)
                continue;
            WizStockImage image;
            // The image starts one pointer width into the object. Copying it to a local avoids any
            // alignment demand on the source.
            memcpy(&image, pEntry + sizeof(void*), sizeof(image));
            // A market type of 0 marks an entry to skip.
            if (image.key.wMarketType == 0)
                continue;
            StockCopy copy;
            copy.key = image.key;
            copy.strCode = FieldText(image.key.szCode, sizeof(image.key.szCode));
            copy.strName = FieldText(image.szName, sizeof(image.szName));
            copy.strPinyin = FieldText(image.szPinyin, sizeof(image.szPinyin));
            s_stocks.push_back(copy);
        }
    }
}

// A leading comma yields a single period entry and no stocks. Otherwise one to four digits put a
// shortcut first, followed by stocks whose code or pinyin starts with the text: "600" gives its
// shortcut, then codes beginning with 600. Five digits give stocks only.
std::vector<WizEntry> MatchWizardText(const std::string& strText)
{
    std::vector<WizEntry> entries;
    if (strText.empty())
        return entries;
    WizKey noKey;
    memset(&noKey, 0, sizeof(noKey));
    if (strText[0] == ',')
    {
        WizEntry entry = {WIZ_PERIOD, strText, noKey, strText + "  周期"};
        entries.push_back(entry);
        return entries;
    }
    bool bDigits = strText.size() <= 4;
    for (size_t i = 0; i < strText.size(); i++)
        bDigits = bDigits && strText[i] >= '0' && strText[i] <= '9';
    if (bDigits)
    {
        WizEntry entry = {WIZ_SECURITY, strText, noKey, strText + "  快捷键"};
        entries.push_back(entry);
    }
    StocksLock lock;
    for (size_t i = 0; i < s_stocks.size() && entries.size() < (size_t)MAX_ENTRIES; i++)
    {
        const StockCopy& stock = s_stocks[i];
        // The pinyin field holds up to four 4-letter variants.
        bool bPinyin = false;
        // Each four-letter slice is tested by itself: "ABCDEFGH" is tried as "ABCD" and "EFGH", so
        // "ef" matches but "cde" does not. A last slice may be shorter.
        for (size_t v = 0; v < stock.strPinyin.size() && !bPinyin; v += 4)
            bPinyin = StartsWithNoCase(FieldText(stock.strPinyin.c_str() + v, stock.strPinyin.size() - v < 4 ? stock.strPinyin.size() - v : 4), strText);
        if (StartsWithNoCase(stock.strCode, strText) || bPinyin)
        {
            // Here the key identifies the security and the text is empty, the reverse of the
            // shortcut and period entries.
            WizEntry entry = {WIZ_SECURITY, std::string(), stock.key, stock.strCode + "  " + stock.strName};
            entries.push_back(entry);
        }
    }
    return entries;
}

// With a right edge of 1000 and a width of 220, x = 900 becomes 780. The left and top checks come
// last, so in an area smaller than the popup its top left corner stays inside.
POINT PlaceInside(int x, int y, int cx, int cy, const RECT& rcArea)
{
    if (x + cx > rcArea.right)
        x = rcArea.right - cx;
    if (y + cy > rcArea.bottom)
        y = rcArea.bottom - cy;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y < rcArea.top)
        y = rcArea.top;
    POINT pt = {x, y};
    return pt;
}

HWND OpenWizardPopup(const WizPlacement* pPlacement, const char* pszText)
{
    if (pPlacement == NULL)
        return NULL;
    s_hTarget = (HWND)(ULONG_PTR)pPlacement->dwTarget;
    if (s_bScripted)
    {
        // Cleared before sending, so the stored choice is used once even if the target opens the
        // wizard again meanwhile.
        s_bScripted = false;
        WizEntry entry = s_scripted;
        SendChoice(entry);
        // With no popup made yet, 1 only signals success; it is not a window handle to use.
        return s_hPopup != NULL ? s_hPopup : (HWND)1;
    }
    HWND hOwner = s_hTarget != NULL ? GetAncestor(s_hTarget, GA_ROOT) : NULL;
    if (!CreatePopup(hOwner))
        return NULL;
    RECT rc = pPlacement->rect;
    // When both bits are set the popup is measured from the bottom edge: top 500, bottom 530 and
    // height 260 give y = 270 instead of 240.
    if ((pPlacement->wFlags & 0xC) == 0xC)
        rc.top = rc.bottom;
    RECT rcPopup;
    GetWindowRect(s_hPopup, &rcPopup);
    int cx = rcPopup.right - rcPopup.left, cy = rcPopup.bottom - rcPopup.top;
    // Above the placement's bottom edge at its right end, kept whole inside
    // the work area (a maximised frame reaches past the screen's edges).
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    POINT pt = PlaceInside(rc.right - cx, rc.top - cy, cx, cy, rcWork);
    const int x = pt.x, y = pt.y;
    SetWindowPos(s_hPopup, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowTextA(s_hEdit, pszText != NULL ? pszText : "");
    FillList();
    ShowWindow(s_hPopup, SW_SHOW);
    SetForegroundWindow(s_hPopup);
    SetFocus(s_hEdit);
    // A position past the end of the text puts the caret last with nothing selected, so further
    // typing appends.
    SendMessageA(s_hEdit, EM_SETSEL, 0x7FFF, 0x7FFF);
    return s_hPopup;
}

void CloseWizardPopup()
{
    if (s_hPopup != NULL)
        ShowWindow(s_hPopup, SW_HIDE);
}

void ScriptWizardChoice(int nCode, const char* pszText, WORD wMarket, const char* pszCode)
{
    s_scripted.nCode = nCode;
    s_scripted.strText = pszText != NULL ? pszText : "";
    memset(&s_scripted.key, 0, sizeof(s_scripted.key));
    s_scripted.key.wMarketType = wMarket;
    // The key was zeroed above, so a short code is padded with zeros; one that fills the field has
    // no terminator.
    if (pszCode != NULL)
        memcpy(s_scripted.key.szCode, pszCode, strnlen(pszCode, sizeof(s_scripted.key.szCode)));
    s_scripted.strLabel.clear();
    s_bScripted = true;
}
