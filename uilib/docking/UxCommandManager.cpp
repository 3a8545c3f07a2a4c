/*
 * Keeps named command profiles and a map from windows to them, and forwards each request to the
 * profile a caller names. Most requests pass through WithProfile, which finds the profile and runs
 * the operation under one lock. System notifications go to every profile through ForEachProfile,
 * after the holder at the end has let through just one window per frame. A bar usually needs
 * ProfileNameFromWnd first, to turn its window into a name. The manager owns the profiles until
 * its destructor; the window map merely points at them.
 */
#include "uilib/docking/UxCommandManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/UxGlobals.h"

namespace {

// Map keys must not be NULL, so this lets NULL and "default" reach the same profile.
LPCTSTR NameOrDefault(LPCTSTR lpszName) { return lpszName ? lpszName : "default"; }

} // namespace

CUxCommandManager::CUxCommandManager() { AddProfile("default"); }

CUxCommandManager::~CUxCommandManager()
{
    // Just the name map owns profiles; the window map holds further pointers to the same objects,
    // so nothing is deleted through it. Both maps are emptied right after, before a dangling
    // pointer could be looked up.
    ForEachProfile([](CUxCommandProfile* p) { delete p; });
    m_profiles.RemoveAll();
    m_windows.RemoveAll();
}

CUxCommandProfile* CUxCommandManager::Lookup(LPCTSTR lpszName)
{
    CSingleLock lock(&m_lock, TRUE);
    void* p = NULL;
    return m_profiles.Lookup(NameOrDefault(lpszName), p) ? (CUxCommandProfile*)p : NULL;
}

// The lock is held during the whole walk, so other threads wait until f has run for the last
// profile. The same thread may enter the lock again, but f must not add profiles, since that would
// change the map being walked.
template <class F>
void CUxCommandManager::ForEachProfile(F f)
{
    CSingleLock lock(&m_lock, TRUE);
    POSITION pos = m_profiles.GetStartPosition();
    while (pos)
    {
        CString strName;
        void* p = NULL;
        m_profiles.GetNextAssoc(pos, strName, p);
        f((CUxCommandProfile*)p);
    }
}

// R is deduced from the failure value alone, and the result of f is converted to it.
template <class R, class F>
R CUxCommandManager::WithProfile(LPCTSTR lpszName, R failure, F f)
{
    // the lookup and the operation hold the lock apart: profiles are never
    // removed before the manager goes
    CUxCommandProfile* p = Lookup(lpszName);
    if (p == NULL)
        return failure;
    CSingleLock lock(&m_lock, TRUE);
    return f(p);
}

void CUxCommandManager::OnSysColorChange()
{
    ForEachProfile([](CUxCommandProfile* p) { p->OnSysColorChange(); });
}

void CUxCommandManager::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    ForEachProfile([=](CUxCommandProfile* p) { p->OnSettingChange(uFlags, lpszSection); });
}

void CUxCommandManager::OnDisplayChange(int nBitsPerPixel, int cx, int cy)
{
    ForEachProfile([=](CUxCommandProfile* p) { p->OnDisplayChange(nBitsPerPixel, cx, cy); });
}

void CUxCommandManager::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    ForEachProfile([=](CUxCommandProfile* p) { p->OnThemeChanged(wParam, lParam); });
}

// The manager takes over pOffered in either case. If "Main" already has profile A, offering B
// under "Main" deletes B, and the window is attached to A; the caller must then look the profile
// up again and not use B.
bool CUxCommandManager::AddProfile(LPCTSTR lpszName, HWND hWnd, CUxCommandProfile* pOffered)
{
    lpszName = NameOrDefault(lpszName);
    {
        // Test and insertion share one hold of the lock, so two threads cannot both add the same
        // name. The block ends the hold before AttachWindow takes the lock itself.
        CSingleLock lock(&m_lock, TRUE);
        void* p = NULL;
        if (!m_profiles.Lookup(lpszName, p))
            m_profiles.SetAt(lpszName, pOffered ? pOffered : new CUxCommandProfile(lpszName));
        else if (pOffered && pOffered != p)
            delete pOffered;   // the name is taken: the offered profile is not kept
    }
    if (hWnd)
        AttachWindow(lpszName, hWnd);
    return true;
}

CUxCommandProfile* CUxCommandManager::FindProfile(LPCTSTR lpszName) { return Lookup(lpszName); }

bool CUxCommandManager::AttachWindow(LPCTSTR lpszName, HWND hWnd)
{
    CUxCommandProfile* pProfile = Lookup(lpszName);
    if (hWnd == NULL || pProfile == NULL)
        return false;
    CSingleLock lock(&m_lock, TRUE);
    CUxCommandProfile* pOld = NULL;
    // An existing entry is left alone and the answer is still true, so true does not prove that
    // the window uses lpszName. To change profiles, detach the window first.
    if (!m_windows.Lookup(hWnd, pOld))
        m_windows.SetAt(hWnd, pProfile);
    return true;
}

bool CUxCommandManager::DetachWindow(HWND hWnd)
{
    if (hWnd == NULL)
        return false;
    CSingleLock lock(&m_lock, TRUE);
    // A window that was not attached also gives true. Afterwards its children find the next
    // attached ancestor, if there is one.
    m_windows.RemoveKey(hWnd);
    return true;
}

LPCTSTR CUxCommandManager::ProfileNameFromWnd(HWND hWnd)
{
    CSingleLock lock(&m_lock, TRUE);
    // The search starts at the window itself. GetParent gives the owner for an owned popup, so a
    // popup menu or floating bar can reach the profile of its frame.
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h))
    {
        CUxCommandProfile* p = NULL;
        // The returned text is the profile's own string, not a copy.
        if (m_windows.Lookup(h, p))
            return p->m_strName;
    }
    // NULL is a usable answer: passed as a profile name to the other methods it selects "default".
    return NULL;
}

bool CUxCommandManager::ResetUsageStatistics(LPCTSTR lpszName)
{
    return WithProfile(lpszName, false, [](CUxCommandProfile* p) {
        p->ResetUsageStatistics();
        // True says that the profile exists, not that a count changed.
        return true;
    });
}

bool CUxCommandManager::SetupCommand(LPCTSTR lpszName, const CUxCommandItem& item, bool bReplace, bool* pbNew)
{
    // Set before the lookup, so the flag is defined even when the profile name is unknown.
    if (pbNew)
        *pbNew = false;
    return WithProfile(lpszName, false, [&](CUxCommandProfile* p) { return p->SetupCommand(item, bReplace, pbNew); });
}

bool CUxCommandManager::RemoveCommand(LPCTSTR lpszName, UINT nCmdID, bool* pbRemoved)
{
    if (pbRemoved)
        *pbRemoved = false;
    return WithProfile(lpszName, false, [&](CUxCommandProfile* p) { return p->RemoveCommand(nCmdID, pbRemoved); });
}

bool CUxCommandManager::RemoveCommandsByFlags(LPCTSTR lpszName, DWORD dwMask, bool bExact)
{
    return WithProfile(lpszName, false, [&](CUxCommandProfile* p) {
        p->RemoveCommandsByFlags(dwMask, bExact);
        // The profile's call gives no count here; true again means only that the name was found.
        return true;
    });
}

CUxCommandItem* CUxCommandManager::NewCommand(LPCTSTR lpszName, UINT nCmdID)
{
    // The cast gives WithProfile its result type; a bare NULL would be deduced as an integer type,
    // to which the item pointer does not convert.
    return WithProfile(lpszName, (CUxCommandItem*)NULL, [&](CUxCommandProfile* p) { return p->NewCommand(nCmdID); });
}

CUxCommandItem* CUxCommandManager::GetCommand(LPCTSTR lpszName, UINT nCmdID)
{
    return WithProfile(lpszName, (CUxCommandItem*)NULL, [&](CUxCommandProfile* p) { return p->GetCommand(nCmdID); });
}

bool CUxCommandManager::SetCommandIcon(LPCTSTR lpszName, UINT nCmdID, HICON hIcon, bool bCopy)
{
    return WithProfile(lpszName, false,
        [&](CUxCommandProfile* p) { return p->SetCommandIcon(nCmdID, hIcon, bCopy); });
}

CUxCommandIcon* CUxCommandManager::GetCommandIcon(LPCTSTR lpszName, UINT nCmdID)
{
    return WithProfile(lpszName, (CUxCommandIcon*)NULL,
        [&](CUxCommandProfile* p) { return p->GetCommandIcon(nCmdID); });
}

bool CUxCommandManager::UpdateFromMenu(LPCTSTR lpszName, HMENU hMenu, bool bReplace, bool bRecursive,
    bool bLoadTips)
{
    // The whole menu, submenus included when bRecursive is set, is read in under the lock.
    return WithProfile(lpszName, false,
        [&](CUxCommandProfile* p) { return p->UpdateFromMenu(hMenu, bReplace, bRecursive, bLoadTips); });
}

bool CUxCommandManager::UpdateFromMenu(LPCTSTR lpszName, UINT nMenuResourceID, bool bReplace, bool bLoadTips)
{
    return WithProfile(lpszName, false,
        [&](CUxCommandProfile* p) { return p->UpdateFromMenu(nMenuResourceID, bReplace, bLoadTips); });
}

bool CUxCommandManager::UpdateFromToolBar(LPCTSTR lpszName, CToolBar* pBar, bool bReplace, bool bLoadTips)
{
    return WithProfile(lpszName, false,
        [&](CUxCommandProfile* p) { return p->UpdateFromToolBar(pBar, bReplace, bLoadTips); });
}

bool CUxCommandManager::UpdateFromToolBar(LPCTSTR lpszName, LPCTSTR lpszResourceName, UINT** ppIDs, int* pnCount,
    bool bReplace, bool bLoadTips, COLORREF clrTransparent)
{
    // For an unknown name ppIDs and pnCount are not written, so a caller should initialize them or
    // check the result first.
    return WithProfile(lpszName, false, [&](CUxCommandProfile* p) {
        return p->UpdateFromToolBar(lpszResourceName, ppIDs, pnCount, bReplace, bLoadTips, clrTransparent);
    });
}

bool CUxCommandManager::MarkBasicCommands(LPCTSTR lpszName, const UINT* pIDs, bool bOn)
{
    return WithProfile(lpszName, false, [&](CUxCommandProfile* p) { return p->MarkBasicCommands(pIDs, bOn); });
}

// ---- CUxCommandManagerPtr -----------------------------------------------

CUxCommandManagerPtr::CUxCommandManagerPtr() : m_pManager(new CUxCommandManager) {}

CUxCommandManagerPtr::~CUxCommandManagerPtr()
{
    delete m_pManager;
    m_pManager = NULL;
}

// The holder lives with the program's other globals, so every caller shares one manager.
CUxCommandManagerPtr& CUxCommandManagerPtr::Instance() { return UxGlobals::CommandManagerHolder(); }

namespace {

// A notification reaching several bars of one frame is applied once: by the
// window the paint manager's holder designates for the frame.
bool IsSysChangeReceiver(CWnd* pWnd) { return CUxPaintManagerPtr::IsSysChangeHandler(pWnd); }

} // namespace

void CUxCommandManagerPtr::OnSysColorChange(CWnd* pWnd)
{
    // The manager passes a change to all profiles, so without this test a frame with four bars
    // would update each icon four times.
    if (m_pManager && IsSysChangeReceiver(pWnd))
        m_pManager->OnSysColorChange();
}

void CUxCommandManagerPtr::OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection)
{
    if (m_pManager && IsSysChangeReceiver(pWnd))
        m_pManager->OnSettingChange(uFlags, lpszSection);
}

void CUxCommandManagerPtr::OnDisplayChange(CWnd* pWnd, int nBitsPerPixel, int cx, int cy)
{
    if (m_pManager && IsSysChangeReceiver(pWnd))
        m_pManager->OnDisplayChange(nBitsPerPixel, cx, cy);
}

void CUxCommandManagerPtr::OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam)
{
    if (m_pManager && IsSysChangeReceiver(pWnd))
        m_pManager->OnThemeChanged(wParam, lParam);
}
