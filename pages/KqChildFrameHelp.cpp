// The page frame's help: 帮助主题 (30448) opens Setting\help.chm, or asks
// to fetch it from the server and waits for it in a progress window; the
// context help (57669) switches the what's-this mode; the print commands
// (57606-57609) are grey on the pages that print nothing.
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageViewClasses.h"
#include "pages/RequestRoad.h"
#include "base/PublicData.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "base/TextField.h"
#include "calc/WaitProgressDlg.h"
#include "market/InfoRequests.h"
#include "market/PimMain.h"
#include <shellapi.h>

namespace {

const char HELP_FILE[] = "help.chm";
const char HELP_QUESTION[] = "帮助文件不存在，是否下载？";
const char HELP_WAIT_TEXT[] = "正在下载帮助，正常情况下请别退出...";
const char HELP_NO_LINK[] = "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！";
const int FILE_ANSWER_NAME_AT = 224;
const int FILE_ANSWER_NAME_SIZE = 192;

CWaitProgressDlg* s_pHelpWait = NULL;

BOOL IsNamedView(CWnd* pWnd, LPCSTR lpszClass)
{
    return pWnd != NULL && IsViewClassNamed(pWnd->GetRuntimeClass(), lpszClass);
}

} // namespace

void CKqChildFrame::OnHelpTopics()
{
    const CString strHelp = GetSysPath(SYSPATH_SETTING) + HELP_FILE;
    if (::GetFileAttributesA(strHelp) != INVALID_FILE_ATTRIBUTES)
    {
        ::ShellExecuteA(m_hWnd, "open", strHelp, NULL, NULL, SW_SHOWNORMAL);
        return;
    }
    if (::MessageBoxA(m_hWnd, HELP_QUESTION, "提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (GetConnectedLinkCount() <= 0)
    {
        ::MessageBoxA(m_hWnd, HELP_NO_LINK, "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    int nLength = 0;
    BYTE* pRequest = BuildDownloadFileRequest(strHelp, AdvanceRequestIndex(1), nLength, FALSE, 0);
    if (pRequest != NULL && nLength > 0)
        SendPacket(pRequest, nLength, 1, 0);
    delete[] pRequest;
    // A new wait window takes the place of an earlier one.
    CloseHelpWaitWindow();
    CWaitProgressDlg* pWait = new CWaitProgressDlg(WAIT_KIND_CLOSE, &s_pHelpWait, this, FALSE);
    if (pWait->m_hWnd == NULL)
    {
        s_pHelpWait = NULL;
        delete pWait;
        return;
    }
    pWait->ShowMessage(HELP_WAIT_TEXT);
}

CWaitProgressDlg* GetHelpWaitWindow()
{
    if (s_pHelpWait != NULL && (s_pHelpWait->m_hWnd == NULL || !::IsWindow(s_pHelpWait->m_hWnd)))
        return NULL;
    return s_pHelpWait;
}

void CloseHelpWaitWindow()
{
    CWaitProgressDlg* pWait = GetHelpWaitWindow();
    if (pWait != NULL)
        pWait->DestroyWindow();
    s_pHelpWait = NULL;
}

BOOL IsHelpFileAnswer(const BYTE* pAnswer, long lReceived)
{
    if (pAnswer == NULL || lReceived <= FILE_ANSWER_NAME_AT)
        return FALSE;
    const long lField = lReceived - FILE_ANSWER_NAME_AT;
    const int nField = lField < FILE_ANSWER_NAME_SIZE ? (int)lField : FILE_ANSWER_NAME_SIZE;
    CString strName = TextOfField((const char*)pAnswer + FILE_ANSWER_NAME_AT, nField);
    const int nBack = strName.ReverseFind('\\'), nForward = strName.ReverseFind('/');
    const int nSlash = nBack > nForward ? nBack : nForward;
    return strName.Mid(nSlash + 1).CompareNoCase(HELP_FILE) == 0;
}

void CKqChildFrame::OnUpdateOnlineHelp(CCmdUI* pCmdUI)
{
    // 网上帮助 takes the name the profile gives it, indented as the menu's
    // other entries.
    const CString strName = GetIniString("system", ONLINE_HELP_NAME, "", GetAppProfilePath());
    if (strName.IsEmpty() || pCmdUI->m_pMenu == NULL)
        return;
    CString strText;
    strText.Format(::IsDBCSLeadByteEx(936, (BYTE)strName[0]) ? "  %s" : "   %s", (LPCSTR)strName);
    pCmdUI->SetText(strText);
}

void CKqChildFrame::OnContextHelp()
{
    CPublicData* pData = GetDisplaySettings();
    if (pData == NULL)
        return;
    if (pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH)
    {
        pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
        return;
    }
    pData->SetOptionBits(CONTEXT_HELP_SWITCH, 0);
    if (::GetKeyState(VK_SHIFT) >= 0)
        return;
    // Shift+F1: what is under the cursor explains itself at once.
    CView* pPage = GetActiveCutPage();
    if (pPage == NULL)
        return;
    CWnd* pGrid = g_pageCommandHooks.pfnGetReportGrid != NULL ? g_pageCommandHooks.pfnGetReportGrid(pPage) : NULL;
    CWnd* pTarget = pGrid != NULL ? pGrid : (CWnd*)pPage;
    CPoint point;
    ::GetCursorPos(&point);
    pTarget->ScreenToClient(&point);
    pTarget->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

void CKqChildFrame::OnUpdatePrint(CCmdUI* pCmdUI)
{
    // Multi-chart and menu pages print nothing; other pages keep the
    // state their print handlers give.
    CView* pView = GetActivePageView();
    if (IsNamedView(pView, "CViewMulti") || IsNamedView(pView, "CViewMenuPage"))
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (GetActiveCutPage() == NULL)
        return;
    AFX_CMDHANDLERINFO info;
    info.pTarget = NULL;
    pCmdUI->Enable(OnCmdMsg(pCmdUI->m_nID, CN_COMMAND, NULL, &info));
}
