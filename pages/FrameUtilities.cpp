/*
 * Answers small questions for the page commands, partly from fixed number tables and partly from
 * the active page. The market lookups share one path: the hook supplies the type of the current
 * stock, the type is reduced to a class, and the class selects a menu offset. The keyword, stock
 * and style tests depend on their arguments alone. The page-setup toggle changes two global
 * switches, while the remaining functions judge a shell target and find the main menu.
 */
#include "pages/FrameUtilities.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "uilib/docking/UxMenuControlBar.h"

CutPageMarketTypeFn g_pfnCutPageMarketType = NULL;

namespace {

// The cut page's market type, -2 without a stock, -1 when the active view
// is no cut page; -3 without an active page frame.
int ActiveCutPageType()
{
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame == NULL)
        return -3;
    CWnd* pView = pFrame->GetActiveView();
    if (pView == NULL || g_pfnCutPageMarketType == NULL)
        return -1;
    return g_pfnCutPageMarketType(pView);
}

// The cast to short carries the sign into the int: 0x8123 becomes -32768, the value the menu
// switch tests for. Without it the result would be 32768 and match no case. 0x1101 gives 4096.
int ClassOfType(int nType)
{
    return (int)(short)(WORD)nType & ~0x0FFF;
}

bool IsMarketBaseMenu(int nBaseId)
{
    switch (nBaseId)
    {
    case 24100:
    case 24200:
    case 24300:
    case 24310:
    case 24400:
    case 24410:
    case 24500:
    case 24600:
    case 24610:
        return true;
    default:
        return false;
    }
}

} // namespace

int ResolveMarketClass(int nClass)
{
    if (nClass != -1)
        return nClass;
    int nType = ActiveCutPageType();
    if (nType == -3)
        return 0;
    if (nType == -1)
        return 4096;
    if (nType == -2)
        return 0;
    return ClassOfType(nType);
}

int GetMarketMenuId(int nBaseId, int nClass)
{
    if (!IsMarketBaseMenu(nBaseId))
        return nBaseId;
    // A missing frame or stock ends here with -1, whereas ResolveMarketClass answers 0 for both.
    // For base 24300, a stock of type 0x5001 has class 20480 and gives menu 24303.
    if (nClass == -1)
    {
        int nType = ActiveCutPageType();
        if (nType == -3 || nType == -2)
            return -1;
        if (nType == -1)
            return nBaseId + 1;
        nClass = ClassOfType(nType);
    }
    switch (nClass)
    {
    case 4096:
        return nBaseId + 1;
    case 8192:
        return nBaseId + 2;
    case 16384:
    case 20480:
        return nBaseId + 3;
    case -32768:
        return nBaseId + 5;
    default:
        return -1;
    }
}

int GetInfoLinkType(const CString& strKeyword)
{
    static const char* const s_names[] = { "url", "urlie", "txt", "xiadan", "urlnotBar" };
    for (int i = 0; i < 5; i++)
        if (strKeyword.CompareNoCase(s_names[i]) == 0)
            return i + 1;
    return 0;
}

// 0x1100 and 0x110E pass; 0x1000 fails for its zero exchange nibble and 0x1101 for its kind 1.
BOOL IsShanghaiShenzhenStock(WORD wType)
{
    int nKind = wType & 0x000F;
    return (wType & 0xF000) == 0x1000 && (wType & 0x0F00) != 0 && (nKind == 0 || nKind == 14);
}

int GetStyleIdOfCommand(int nCommand)
{
    if (nCommand >= 29864 && nCommand <= 29868)
        return 137;
    if (nCommand == 29870)
        return 134;
    if (nCommand == 29872 || nCommand == 29896)
        return 144;
    if (nCommand == 29897)
        return 135;
    if (nCommand >= 29913 && nCommand <= 29916)
        return 136;
    return -1;
}

BYTE g_abPageSetupSwitches[2] = { 0, 0 };

void ToggleAutoPageSetup(CFrameWnd*)
{
    g_abPageSetupSwitches[0] = !g_abPageSetupSwitches[0];
    g_abPageSetupSwitches[1] = !g_abPageSetupSwitches[1];
    AfxMessageBox(g_abPageSetupSwitches[0] ? "关闭页面设置！" : "打开页面设置！");
}

BOOL IsSafeShellTarget(const CString& strText)
{
    CString strLower = strText;
    strLower.MakeLower();
    // Must precede the extension test, since a web address may itself end in ".exe" or ".js" and
    // still counts as an address.
    if (strLower.Find("http://") == 0 || strLower.Find("https://") == 0)
        return TRUE;
    static const char* const s_executables[] = {".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".dll", ".ocx",
                                                ".cpl", ".vbs", ".js", ".msi", ".lnk", ".hta", ".wsf"};
    for (size_t i = 0; i < sizeof(s_executables) / sizeof(s_executables[0]); i++)
    {
        int nLength = (int)strlen(s_executables[i]);
        if (strLower.GetLength() >= nLength && strLower.Right(nLength) == s_executables[i])
            return FALSE;
    }
    return strLower.Find("://") < 0;
}

HMENU GetMainMenuHandle()
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return NULL;
    if (HMENU hMenu = ::GetMenu(pMain->m_hWnd))
        return hMenu;
    // Reached when the window has no native menu. Bars of other classes come back from the
    // downcast as NULL and are passed over, as is a menu bar without a window or a current menu.
    for (POSITION pos = pMain->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CUxMenuControlBar* pBar = DYNAMIC_DOWNCAST(CUxMenuControlBar, (CObject*)pMain->m_listControlBars.GetNext(pos));
        if (pBar != NULL && pBar->GetSafeHwnd() != NULL && pBar->GetCurrentMenu() != NULL)
            return pBar->GetCurrentMenu();
    }
    return NULL;
}
