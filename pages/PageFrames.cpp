// Program-wide state of the page frames.
#include "pages/PageFrames.h"
#include "pages/KqChildFrame.h"
#include "fw/ControlBar.h"
#include "fw/afxtempl.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"

CKqChildFrame* LastCreatedPageFrame = NULL;
long ProgramClosingFlag = 0;
BYTE g_bClosingOtherFrames = 0;
HWND g_hHistoryRecallWnd = NULL;
long g_lLocalLinkHandle = 0;

namespace {

int s_nRequestSendEnabled = 1;

// Name (upper case) -> frame; frames in creation order.
// Kept to the end of the process (frames may go in exit routines).
CMapStringToPtr& NameMap()
{
    static CMapStringToPtr* s_pMap = new CMapStringToPtr;
    return *s_pMap;
}

const int VISITED_PAGES_KEPT = 20;

CStringArray& VisitedPages()
{
    // Allocated once and kept, like the name map, so frames that go in exit routines can still
    // record names.
    static CStringArray* s_pNames = new CStringArray;
    return *s_pNames;
}

CString NameKey(LPCSTR lpszName)
{
    CString strKey = lpszName != NULL ? lpszName : "";
    strKey.MakeUpper();
    return strKey;
}

} // namespace

CKqChildFrame* GetActiveChildFrame(CFrameWnd* pFrame)
{
    // Without a given frame, the calling thread's main window is tried first and the application's
    // second, for a thread that has none of its own. A main window that is not a frame ends in
    // null, not in LastCreatedPageFrame.
    if (pFrame == NULL)
    {
        CWinThread* pThread = AfxGetThread();
        CWnd* pMain = pThread != NULL ? pThread->m_pMainWnd : NULL;
        if (pMain == NULL)
        {
            CWinApp* pApp = AfxGetApp();
            pMain = pApp != NULL ? pApp->m_pMainWnd : NULL;
        }
        if (pMain == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return NULL;
        pFrame = (CFrameWnd*)pMain;
    }
    if (pFrame->m_hWnd == NULL || !::IsWindow(pFrame->m_hWnd))
        return NULL;
    // An MDI main frame without an active child returns itself here; the class test rejects it and
    // the frame created last answers instead.
    CFrameWnd* pActive = pFrame->GetActiveFrame();
    if (pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CKqChildFrame)) && pActive->m_hWnd != NULL &&
        ::IsWindow(pActive->m_hWnd))
        return (CKqChildFrame*)pActive;
    return LastCreatedPageFrame;
}

CKqChildFrame* RegisterPageFrameName(LPCSTR lpszName, CKqChildFrame* pFrame)
{
    // Recorded before the holder test, so the name enters the visited pages even when the
    // registration is refused below.
    RememberPageName(pFrame, lpszName);
    // A name another open frame holds stays with that frame.
    CKqChildFrame* pHolder = FindPageFrameByName(lpszName);
    // FindPageFrameByName hides an entry whose window is gone, so such a name counts as free and
    // SetAt below replaces the entry.
    if (pHolder != NULL && pHolder != pFrame)
        return pHolder;
    // Dropping the frame's earlier entries first keeps one name per frame. This also runs for an
    // empty name, which therefore just unregisters the frame.
    UnregisterPageFrame(pFrame);
    if (lpszName == NULL || *lpszName == '\0' || pFrame == NULL)
        return NULL;
    NameMap().SetAt(NameKey(lpszName), pFrame);
    return pFrame;
}

void RememberPageName(CKqChildFrame* pFrame, LPCSTR lpszName)
{
    CStringArray& names = VisitedPages();
    const CString strName = lpszName != NULL ? lpszName : "";
    if (pFrame == NULL || (names.GetSize() > 0 && names[names.GetSize() - 1] == strName))
        return;
    // Tested before the name is added: at 20 names nothing is dropped and the list grows to 21;
    // from then on each addition first removes the oldest.
    if (names.GetSize() > VISITED_PAGES_KEPT)
        names.RemoveAt(0);
    names.Add(strName);
}

void RememberFramePageName(CKqChildFrame* pFrame)
{
    CPtrArray frames;
    GetRegisteredPageFrames(frames);
    // The pointer is only compared until it turns up in the registry, so an unregistered frame is
    // not dereferenced here.
    for (INT_PTR i = 0; i < frames.GetSize(); i++)
        if (frames[i] == pFrame && pFrame != NULL)
        {
            RememberPageName(pFrame, pFrame->GetPageDefineRef().name);
            return;
        }
}

void GetVisitedPageNames(CStringArray& names)
{
    names.Copy(VisitedPages());
}

void GetRegisteredPageFrames(CPtrArray& frames)
{
    CMapStringToPtr& map = NameMap();
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        map.GetNextAssoc(pos, strKey, p);
        // The caller's array is not emptied first, and a frame already in it is not added again.
        // The order is that of the map's hash table, not of registration.
        bool bKnown = false;
        for (INT_PTR i = 0; i < frames.GetSize() && !bKnown; i++)
            bKnown = frames[i] == p;
        if (!bKnown)
            frames.Add(p);
    }
}

void UnregisterPageFrame(CKqChildFrame* pFrame)
{
    CMapStringToPtr& map = NameMap();
    for (POSITION pos = map.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        // GetNextAssoc moves pos on before the entry is removed, so the loop can continue after
        // RemoveKey.
        map.GetNextAssoc(pos, strKey, p);
        if (p == pFrame)
            map.RemoveKey(strKey);
    }
}

CKqChildFrame* FindPageFrameByName(LPCSTR lpszName)
{
    void* p = NULL;
    if (lpszName == NULL || !NameMap().Lookup(NameKey(lpszName), p))
        return NULL;
    CKqChildFrame* pFrame = (CKqChildFrame*)p;
    // The stored pointer is read here, so a frame must be unregistered before its memory is
    // released.
    return pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd) ? pFrame : NULL;
}

int SetRequestSendEnabled(int nEnabled)
{
    int nOld = s_nRequestSendEnabled;
    s_nRequestSendEnabled = nEnabled;
    return nOld;
}

int IsRequestSendEnabled()
{
    return s_nRequestSendEnabled;
}

BOOL IsReadableRecord(const void* p, size_t nSize)
{
    const BYTE* pByte = (const BYTE*)p;
    const BYTE* pEnd = pByte + nSize;
    // The second test catches a length that wraps past the end of the address space. A zero length
    // at a non-null address skips the loop and gives TRUE.
    if (p == NULL || pEnd < pByte)
        return FALSE;
    while (pByte < pEnd)
    {
        MEMORY_BASIC_INFORMATION info;
        if (::VirtualQuery(pByte, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT)
            return FALSE;
        DWORD dwProtect = info.Protect & 0xFF;
        if ((info.Protect & PAGE_GUARD) != 0 || dwProtect == PAGE_NOACCESS || dwProtect == PAGE_EXECUTE)
            return FALSE;
        // One query describes a run of pages with equal protection, so the walk jumps from region
        // to region. For 8 bytes at 0x10FFC in a region ending at 0x11000, a second query at
        // 0x11000 checks the last 4.
        const BYTE* pRegionEnd = (const BYTE*)info.BaseAddress + info.RegionSize;
        if (pRegionEnd <= pByte)
            return FALSE;
        pByte = pRegionEnd;
    }
    return TRUE;
}

BOOL ActivateNextPageFrame(CMDIFrameWnd* pMain, BOOL bPrevious)
{
    if (pMain == NULL || pMain->m_hWndMDIClient == NULL)
        return FALSE;
    const HWND hClient = pMain->m_hWndMDIClient;
    const HWND hActive = (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0);
    BOOL bOther = FALSE;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h != NULL && !bOther; h = ::GetWindow(h, GW_HWNDNEXT))
        bOther = h != hActive && (::GetWindowLongA(h, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
    if (!bOther)
        return FALSE;
    ::SendMessageA(hClient, WM_MDINEXT, 0, bPrevious ? 1 : 0);
    return TRUE;
}

BOOL GetFreeClientRect(RECT* pRect)
{
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pRect == NULL || pMain == NULL || pMain->m_hWnd == NULL)
        return FALSE;
    CRect area;
    pMain->GetWindowRect(&area);
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    area.left += cxFrame;
    area.right -= cxFrame;
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(pMain);
    // When the main frame is no DockBarHost the status bar is not singled out, and the loop treats
    // it like the other bars.
    CControlBar* pStatus = pHost != NULL ? FindDockBar(pHost->GetDockBarMap(), DOCKBAR_KIND_STATUS) : NULL;
    for (POSITION pos = pMain->m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = static_cast<CControlBar*>(pMain->m_listControlBars.GetNext(pos));
        // Dock bars are the containers of the docked bars; counting them too would take the same
        // space twice.
        if (pBar == NULL || pBar == pStatus || pBar->m_hWnd == NULL || pBar->IsDockBar() || pBar->IsFloating() ||
            !pBar->IsWindowVisible())
            continue;
        CRect bar;
        pBar->GetWindowRect(&bar);
        const DWORD dwAlign = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        if (dwAlign & CBRS_ALIGN_LEFT)
            area.left += bar.Width();
        else if (dwAlign & CBRS_ALIGN_RIGHT)
            area.right -= bar.Width();
        else if (dwAlign & CBRS_ALIGN_TOP)
            area.top += bar.Height();
        else if (dwAlign & CBRS_ALIGN_BOTTOM)
            area.bottom -= bar.Height();
    }
    if (pStatus != NULL && pStatus->m_hWnd != NULL && pStatus->IsWindowVisible())
    {
        CRect bar;
        pStatus->GetWindowRect(&bar);
        // Integer arithmetic: a 20 pixel bar with cyFrame 4 raises the bottom by 20 + 6 = 26; with
        // cyFrame 5 the extra is 7.
        area.bottom -= bar.Height() + cyFrame * 3 / 2;
    }
    *pRect = area;
    return TRUE;
}
