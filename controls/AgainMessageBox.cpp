// The do-not-show-again message box: layout, template and box procedure.
#include "controls/AgainMessageBox.h"
#include "base/IniFile.h"
#include "controls/MessageBoxTemplate.h"
#include "base/SysPath.h"

#include <algorithm>

namespace {

// Indexed by the TEXT_ values below, so both lists must keep the same order.
const char* const kButtonTexts[] = {"OK", "Cancel", "&Ignore", "&Retry", "&Abort", "&Help", "&Yes", "&No", "&Continue"};
enum
{
    TEXT_OK,
    TEXT_CANCEL,
    TEXT_IGNORE,
    TEXT_RETRY,
    TEXT_ABORT,
    TEXT_HELP,
    TEXT_YES,
    TEXT_NO,
    TEXT_CONTINUE
};
const char* const kDontAsk = "下次不再询问!";
const char* const kDontTell = "下次不再提示!";

const DWORD kDialogStyle = 0x90C80880;
const DWORD kStaticStyle = 0x50000000;
const DWORD kButtonStyle = 0x50010000;
const DWORD kCheckStyle = 0x50010003;

// The state of the running box (one at a time, UI thread).
struct BoxState
{
    // Made by AgainMessageBox, only lent to the items through WM_SETFONT, and deleted after the
    // box has closed.
    HFONT hFont = NULL;
    HWND hOwner = NULL;
    UINT nHelpContext = 0;
    int nDefaultButton = 0;
    // Id of the default button, which gets the focus when the box opens.
    int nFocusId = 1;
    int nButtons = 0;
    bool bCancelAllowed = false;
    DWORD dwCheck = 0;   // MB_AGAIN_DONTASK, MB_AGAIN_DONTTELL or 0
    HICON hIcon = NULL;
    // The icon item's procedure before IconProc replaced it; IconProc forwards all but WM_PAINT to
    // it.
    WNDPROC pfnOldIconProc = NULL;
};
BoxState g_box;

CString AgainIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "again.ini";
}

// The ini key is the decimal value of the masked type bits: MB_AGAIN_DONTASK alone gives
// "16777216". The two check box kinds therefore keep separate entries in one section.
CString KeyOf(UINT nType)
{
    CString str;
    str.Format("%d", (int)(nType & 0xF000000));
    return str;
}

// Draws the icon in place of the static control's own painting. BeginPaint also validates the
// window; without it WM_PAINT would keep coming.
LRESULT CALLBACK IconProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(hWnd, &ps);
        if (g_box.hIcon != NULL)
            ::DrawIcon(hDC, 0, 0, g_box.hIcon);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::CallWindowProc(g_box.pfnOldIconProc, hWnd, message, wParam, lParam);
}

// Ids without an item are skipped, so a caller can run through a range of ids without knowing
// which buttons the box has.
void SetItemFont(HWND hDlg, int nId)
{
    HWND hItem = ::GetDlgItem(hDlg, nId);
    if (hItem != NULL)
        ::SendMessage(hItem, WM_SETFONT, (WPARAM)g_box.hFont, FALSE);
}

INT_PTR CALLBACK BoxProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message)
    {
    case WM_INITDIALOG:
    {
        SetItemFont(hDlg, AGAINBOX_TEXT_ID);
        for (int nId = 1; nId <= 10; ++nId)
            SetItemFont(hDlg, nId);
        SetItemFont(hDlg, AGAINBOX_HELP_ID);
        SetItemFont(hDlg, AGAINBOX_CHECK_ID);
        ::CheckDlgButton(hDlg, AGAINBOX_CHECK_ID, BST_UNCHECKED);
        HWND hFocus = ::GetDlgItem(hDlg, g_box.nFocusId);
        if (hFocus != NULL)
            ::SetFocus(hFocus);
        // Close in the system menu gives IDCANCEL, so it is greyed when the button group has no
        // Cancel.
        if (!g_box.bCancelAllowed)
            ::EnableMenuItem(::GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        HWND hIconItem = ::GetDlgItem(hDlg, AGAINBOX_ICON_ID);
        if (g_box.hIcon != NULL && hIconItem != NULL)
            g_box.pfnOldIconProc = (WNDPROC)::SetWindowLongPtr(hIconItem, GWLP_WNDPROC, (LONG_PTR)IconProc);
        return FALSE;   // the focus is set
    }
    case WM_COMMAND:
    {
        const int nId = LOWORD(wParam);
        // A click on the check box must not end the dialog; its state is read when a button is
        // pressed.
        if (nId == 8 || nId == AGAINBOX_CHECK_ID)
            return TRUE;
        // Escape also arrives as IDCANCEL. A Yes/No box ignores it and stays open until a button
        // is chosen.
        if (nId == IDCANCEL && !g_box.bCancelAllowed)
            return TRUE;
        if (nId == AGAINBOX_HELP_ID)
        {
            char szPath[MAX_PATH] = "";
            ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
            // The help file is the program's path with its extension replaced: C:\App\run.exe
            // gives C:\App\run.hlp. The box stays open behind the help.
            CString strHelp = szPath;
            const int nDot = strHelp.ReverseFind('.');
            const int nSlash = strHelp.ReverseFind('\\');
            // Only a dot after the last backslash starts an extension. In C:\v1.2\run the dot is
            // at 5 and the backslash at 7, so nothing is cut off.
            if (nDot > nSlash)
                strHelp = strHelp.Left(nDot);
            strHelp += ".hlp";
            if (g_box.nHelpContext != 0)
                ::WinHelpA(hDlg, strHelp, HELP_CONTEXT, g_box.nHelpContext);
            else
                ::WinHelpA(hDlg, strHelp, HELP_PARTIALKEY, (ULONG_PTR)"");
            return TRUE;
        }
        // The button id sits in the low bits and the check bit above it: Yes (6) with
        // MB_AGAIN_DONTASK ticked gives 0x1000006. Callers must mask the check bit off before they
        // compare ids.
        INT_PTR nResult = nId;
        if (g_box.dwCheck != 0 && ::IsDlgButtonChecked(hDlg, AGAINBOX_CHECK_ID) == BST_CHECKED)
            nResult |= g_box.dwCheck;
        ::EndDialog(hDlg, nResult);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

struct ButtonDef
{
    int nText;
    WORD nId;
};

// The buttons of a button group; Cancel allowed for groups 1, 3 and 5.
int ButtonsOf(UINT nGroup, ButtonDef* pButtons, bool& bCancel)
{
    // True exactly for the groups below that contain an IDCANCEL button, so closing the box cannot
    // yield an answer that no button offers.
    bCancel = nGroup == MB_OKCANCEL || nGroup == MB_YESNOCANCEL || nGroup == MB_RETRYCANCEL;
    switch (nGroup)
    {
    case MB_OKCANCEL:
        pButtons[0] = {TEXT_OK, IDOK};
        pButtons[1] = {TEXT_CANCEL, IDCANCEL};
        return 2;
    case MB_ABORTRETRYIGNORE:
        pButtons[0] = {TEXT_ABORT, IDABORT};
        pButtons[1] = {TEXT_RETRY, IDRETRY};
        pButtons[2] = {TEXT_IGNORE, IDIGNORE};
        return 3;
    case MB_YESNOCANCEL:
        pButtons[0] = {TEXT_YES, IDYES};
        pButtons[1] = {TEXT_NO, IDNO};
        pButtons[2] = {TEXT_CANCEL, IDCANCEL};
        return 3;
    case MB_YESNO:
        pButtons[0] = {TEXT_YES, IDYES};
        pButtons[1] = {TEXT_NO, IDNO};
        return 2;
    case MB_RETRYCANCEL:
        pButtons[0] = {TEXT_RETRY, IDRETRY};
        pButtons[1] = {TEXT_CANCEL, IDCANCEL};
        return 2;
    case 8:
        pButtons[0] = {TEXT_CONTINUE, 11};
        pButtons[1] = {TEXT_ABORT, IDABORT};
        return 2;
    // MB_OK and unknown groups get a single OK button.
    default:
        pButtons[0] = {TEXT_OK, IDOK};
        return 1;
    }
}

// These are shared system icons, so nobody destroys them. NULL means a box without an icon item,
// and the text then stays at the left.
HICON IconOf(UINT nType)
{
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONHAND: return ::LoadIcon(NULL, IDI_HAND);
    case MB_ICONQUESTION: return ::LoadIcon(NULL, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return ::LoadIcon(NULL, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return ::LoadIcon(NULL, IDI_ASTERISK);
    default: return NULL;
    }
}

// Lays the box out in pixels.
void LayOut(MessageBoxTemplate& box, const CString& strText, UINT nType)
{
    HDC hDC = ::GetDC(NULL);
    // Measured in the font that the items receive later, so the computed line breaks match the
    // drawn ones.
    HGDIOBJ hOldFont = ::SelectObject(hDC, g_box.hFont);
    // Longest text line: half the screen plus 50, which is 1010 pixels on a screen 1920 wide.
    // Longer text wraps and makes the box higher.
    const int nMax = ::GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
    RECT rcMeasure = {0, 0, nMax, nMax};
    ::DrawTextA(hDC, strText, strText.GetLength(), &rcMeasure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(NULL, hDC);
    // Some slack around the measured text: 200 by 24 pixels become 212 by 29, so the text item
    // spans 16 to 228 across and 16 to 45 down.
    const int w = (rcMeasure.right - rcMeasure.left) + 12;
    const int h = (rcMeasure.bottom - rcMeasure.top) + 5;

    RECT rcText = {16, 16, w + 16, h + 16};
    RECT rcDialog = {0, 0, w + 16, std::max(h + 16, 70)};
    RECT rcIcon = {0, 0, 0, 0};
    g_box.hIcon = IconOf(nType);
    if (g_box.hIcon != NULL)
    {
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        // The text moves right to make room for the icon. With a 32 pixel icon, text at 16 to 228
        // moves to 56 to 268, and the dialog becomes 228 + 32 + 16 = 276 wide.
        const int nOldRight = rcText.right;
        ::OffsetRect(&rcText, cxIcon + 8, 0);
        rcDialog.right = nOldRight + cxIcon + 16;
        ::SetRect(&rcIcon, 8, 8, cxIcon + 10, cyIcon + 10);
        box.AddItem(kStaticStyle, rcIcon, AGAINBOX_ICON_ID, MessageBoxTemplate::KIND_STATIC, "");
    }
    box.AddItem(kStaticStyle, rcText, AGAINBOX_TEXT_ID, MessageBoxTemplate::KIND_STATIC, strText);

    // ButtonsOf fills three entries at most and Help adds one, so the array has room.
    ButtonDef buttons[5];
    bool bCancel = false;
    int nButtons = ButtonsOf(nType & MB_TYPEMASK, buttons, bCancel);
    if (nType & MB_HELP)
        buttons[nButtons++] = {TEXT_HELP, AGAINBOX_HELP_ID};
    g_box.bCancelAllowed = bCancel;
    g_box.nButtons = nButtons;

    int nDefault = 0;
    switch (nType & MB_DEFMASK)
    {
    case MB_DEFBUTTON2: nDefault = 1; break;
    case MB_DEFBUTTON3: nDefault = 2; break;
    case MB_DEFBUTTON4: nDefault = 3; break;
    default: break;
    }
    // A default beyond the last button falls back to the first: MB_DEFBUTTON3 on OK/Cancel selects
    // OK. Help is counted here, so with MB_HELP the same type selects Help.
    if (nDefault >= nButtons)
        nDefault = 0;
    g_box.nDefaultButton = nDefault;
    g_box.nFocusId = buttons[nDefault].nId;

    // The row starts below whichever reaches lower, text or icon; without an icon its rectangle is
    // all zero and the text decides.
    const int nRowTop = std::max(rcText.bottom, rcIcon.bottom) + 8;
    // Buttons are 75 wide and start every 81 pixels, with no gap after the last: three take 237.
    const int nRowWidth = nButtons * 81 - 6;
    rcDialog.bottom = nRowTop + 23 + 10;
    rcDialog.right = std::max((int)rcDialog.right, nRowWidth + 32);
    if (g_box.dwCheck != 0)
    {
        // The check box lies 35 to 51 below the top of the button row, which leaves 8 pixels under
        // it.
        rcDialog.bottom = nRowTop + 59;
        rcDialog.right = std::max((int)rcDialog.right, 137);
    }
    rcDialog.right = std::max((int)rcDialog.right, nRowWidth + 16);
    // Centres the row: in a dialog 276 wide, two buttons take 156 and start at 60 and 141.
    const int nRowLeft = (rcDialog.right - nRowWidth) / 2;
    for (int i = 0; i < nButtons; ++i)
    {
        RECT rc = {nRowLeft + i * 81, nRowTop, nRowLeft + i * 81 + 75, nRowTop + 23};
        box.AddItem(i == nDefault ? (kButtonStyle | BS_DEFPUSHBUTTON) : kButtonStyle, rc, buttons[i].nId,
                    MessageBoxTemplate::KIND_BUTTON, kButtonTexts[buttons[i].nText]);
    }
    if (g_box.dwCheck != 0)
    {
        RECT rcCheck = {17, nRowTop + 35, 137, nRowTop + 51};
        box.AddItem(kCheckStyle, rcCheck, AGAINBOX_CHECK_ID, MessageBoxTemplate::KIND_BUTTON,
                    g_box.dwCheck == MB_AGAIN_DONTASK ? kDontAsk : kDontTell);
    }
    // Set last, because the size depends on the text, the icon, the buttons and the check box.
    box.SetDialogRect(rcDialog);
}

} // namespace

// Looks up the stored choice, fills g_box, lays the box out, runs it modally and stores a ticked
// check box. Without a section name the check box still appears, but the choice is neither read
// nor written; the caller sees it only in the result.
int AgainMessageBox(HWND hOwner, CString strText, LPCTSTR lpszCaption, UINT nType, UINT nHelpContext, int,
                    LPCTSTR lpszSection)
{
    const bool bAgain = (nType & (MB_AGAIN_DONTASK | MB_AGAIN_DONTTELL)) != 0;
    const bool bSection = lpszSection != NULL && *lpszSection != '\0';
    // A suppressed box answers IDCANCEL whatever its buttons are, so callers of a Yes/No box must
    // handle that value too.
    if (bAgain && bSection && GetIniInt(lpszSection, KeyOf(nType), 1, AgainIniPath()) == 0)
        return IDCANCEL;

    // Starts from defaults so that nothing of the previous box remains. The state must be complete
    // before the dialog is made, because WM_INITDIALOG already reads it.
    g_box = BoxState();
    g_box.nHelpContext = nHelpContext;
    // With both bits set, MB_AGAIN_DONTASK decides the check box.
    if (nType & MB_AGAIN_DONTASK)
        g_box.dwCheck = MB_AGAIN_DONTASK;
    else if (nType & MB_AGAIN_DONTTELL)
        g_box.dwCheck = MB_AGAIN_DONTTELL;
    g_box.hFont = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "宋体");
    g_box.hOwner = hOwner != NULL ? hOwner : ::GetDesktopWindow();

    CString strCaption = lpszCaption != NULL ? lpszCaption : "";
    // Without a caption the application's title resource is used, and "Error" when that is missing
    // too.
    if (strCaption.IsEmpty())
    {
        char sz[256] = "";
        if (::LoadStringA(AfxGetResourceHandle(), AFX_IDS_APP_TITLE, sz, sizeof(sz)) > 0)
            strCaption = sz;
        else
            strCaption = "Error";
    }

    int nResult;
    // A system-modal error goes to the system's own box. The mask removes the check box bits, so
    // this path shows no check box and stores nothing.
    if ((nType & MB_ICONHAND) == MB_ICONHAND && (nType & MB_SYSTEMMODAL) != 0)
    {
        nResult = ::MessageBoxA(g_box.hOwner, strText, strCaption, nType & 0xFFFFFF);
        ::DeleteObject(g_box.hFont);
        g_box.hFont = NULL;
        return nResult;
    }

    DWORD dwStyle = kDialogStyle;
    if (nType & MB_SYSTEMMODAL)
        dwStyle |= DS_SYSMODAL;
    MessageBoxTemplate box(dwStyle);
    LayOut(box, strText, nType);
    std::vector<WORD> words;
    if (!box.Build(strCaption, words))
    {
        ::MessageBoxA(g_box.hOwner, "Memory allocation for dialog template failed.", "Allocation Failure",
                      MB_ICONWARNING);
        nResult = IDCANCEL;
    }
    else
    {
        nResult = (int)::DialogBoxIndirectParamA(::GetModuleHandle(NULL), (LPCDLGTEMPLATEA)words.data(),
                                                 g_box.hOwner, BoxProc, 0);
    }
    ::DeleteObject(g_box.hFont);
    g_box.hFont = NULL;

    // A failed dialog returns -1, which has every bit set. Without the test for it, a box that
    // never appeared would be stored as not to be shown again.
    if ((nResult & (MB_AGAIN_DONTASK | MB_AGAIN_DONTTELL)) != 0 && nResult != -1 && bSection)
        WriteIniString(lpszSection, KeyOf(nType), "0", AgainIniPath());
    return nResult;
}
