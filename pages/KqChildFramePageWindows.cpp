// CKqChildFrame: the page-window list of the 窗口 menu: one item per open
// page frame of the page-name registry, in the registry's order; choosing one
// brings that page to the front.
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandManager.h"
#include <algorithm>

namespace {

// The frames of the list, in the registry's order, each with a live window.
void ListedFrames(CPtrArray& frames)
{
    CPtrArray registered;
    GetRegisteredPageFrames(registered);
    for (INT_PTR i = 0; i < registered.GetSize(); i++)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)registered[i];
        if (pFrame != NULL && pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
            frames.Add(pFrame);
    }
}

bool IsListCommand(UINT nID)
{
    return nID >= ID_PAGE_WINDOW_LIST && nID <= ID_PAGE_WINDOW_LAST;
}

} // namespace

CString CKqChildFrame::PageWindowItemText(int nNumber, const CString& strTitle, const CString& strName)
{
    CString strText;
    const int nDash = strTitle.Find('-');
    if (nDash >= 0)
        strText.Format("%i、[%s]%s", nNumber, (LPCSTR)strTitle.Left(nDash), (LPCSTR)strTitle.Mid(nDash + 1));
    else
        strText.Format("%i、%s", nNumber, (LPCSTR)strName);
    return strText;
}

void CKqChildFrame::OnUpdatePageWindowList(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == NULL)
    {
        pCmdUI->Enable(TRUE);
        return;
    }
    const int nFirst = (int)pCmdUI->m_nIndex;
    // The list is built at its first item; the others follow it.
    if (nFirst > 0 && IsListCommand(pMenu->GetMenuItemID(nFirst - 1)))
        return;
    while (nFirst < (int)pMenu->GetMenuItemCount() && IsListCommand(pMenu->GetMenuItemID(nFirst)))
        pMenu->DeleteMenu((UINT)nFirst, MF_BYPOSITION);
    CPtrArray frames;
    ListedFrames(frames);
    CMDIFrameWnd* pMain = GetMDIFrame();
    CMDIChildWnd* pActive = pMain != NULL ? pMain->MDIGetActive() : NULL;
    // The menu bar shows the commands its profile knows.
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_hWnd);
    const int nCount = (int)std::min(frames.GetSize(), (INT_PTR)(ID_PAGE_WINDOW_LAST - ID_PAGE_WINDOW_FIRST + 1));
    for (int i = 0; i < nCount; i++)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)frames[i];
        CString strTitle;
        pFrame->GetWindowText(strTitle);
        const CString strText = PageWindowItemText(i + 1, strTitle, pFrame->GetPageDefineRef().name);
        const UINT nID = ID_PAGE_WINDOW_FIRST + (UINT)i;
        pMenu->InsertMenu((UINT)(nFirst + i), MF_BYPOSITION | MF_STRING | (pFrame == pActive ? MF_CHECKED : 0), nID,
                          strText);
        if (lpszProfile != NULL)
        {
            CUxCommandItem item(nID);
            item.m_strMenuText = strText;
            item.m_strToolbarText = strText;
            pManager->SetupCommand(lpszProfile, item, true);
        }
    }
    // The update walk goes on after the list.
    pCmdUI->m_nIndex = (UINT)(nFirst + nCount - 1);
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
}

void CKqChildFrame::OnPageWindowCommand(UINT nID)
{
    CPtrArray frames;
    ListedFrames(frames);
    const INT_PTR nIndex = (INT_PTR)(nID - ID_PAGE_WINDOW_FIRST);
    if (nIndex < 0 || nIndex >= frames.GetSize())
        return;
    CKqChildFrame* pFrame = (CKqChildFrame*)frames[nIndex];
    pFrame->ActivateFrame(-1);
    pFrame->ReloadPageData();
}
