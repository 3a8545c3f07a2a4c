/*
 * Holds the program's one paint manager, together with what the painters need to know about the
 * system: Windows version, theme functions, taskband colours and wheel setting. The constructor
 * gathers version and theme data first and then installs a default manager, since a manager asks
 * for these records while it is installed. Afterwards painters are reached through operator->, and
 * a new look replaces and deletes the old one. System change messages come in through the On...
 * methods, which let one window per frame pass them on and drop cached values.
 */
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/UxGlobals.h"
#include "uilib/docking/UxDockOuterBar.h"
#include "uilib/docking/UxStatusControlBar.h"
#include "fw/MiniDockFrameWnd.h"

#include <uxtheme.h>

namespace {

// The order is part of the code: m_pfnTheme is filled by position and the FN_ constants index both
// arrays. Inserting a name in the middle would shift GetThemeColor away from 15 and IsAppThemed
// away from 37.
const char* const kThemeFunctions[UXTHEME_FUNCTION_COUNT] = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundExtent", "GetThemePartSize", "GetThemeTextExtent",
    "GetThemeTextMetrics", "GetThemeBackgroundRegion", "HitTestThemeBackground", "DrawThemeEdge",
    "DrawThemeIcon", "IsThemePartDefined", "IsThemeBackgroundPartiallyTransparent", "GetThemeColor",
    "GetThemeMetric", "GetThemeString", "GetThemeBool", "GetThemeInt", "GetThemeEnumValue",
    "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins", "GetThemeIntList",
    "GetThemePropertyOrigin", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor",
    "GetThemeSysColorBrush", "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString",
    "GetThemeSysInt", "IsThemeActive", "IsAppThemed", "GetWindowTheme", "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled", "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName",
    "GetThemeDocumentationProperty", "DrawThemeParentBackground", "EnableTheming", "DrawThemeBackgroundEx",
};
enum { FN_OPEN = 0, FN_CLOSE = 1, FN_GET_COLOR = 15, FN_IS_APP_THEMED = 37 };
// Property ids for GetThemeColor, in the order of the UXTB_ indices: entry i fills
// m_crTaskband[i].
const int kTaskbandProps[UXTB_COUNT] = {3804, 3805, 3806, 3807, 3808, 3821, 3823};

typedef HANDLE(WINAPI* OpenThemeDataFn)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* CloseThemeDataFn)(HANDLE);
typedef HRESULT(WINAPI* GetThemeColorFn)(HANDLE, int, int, int, COLORREF*);
typedef BOOL(WINAPI* IsAppThemedFn)();

} // namespace

CUxPaintManagerPtr& CUxPaintManagerPtr::Instance()
{
    return UxGlobals::PaintManagerHolder();
}

CUxPaintManagerPtr::CUxPaintManagerPtr()
    : m_pManager(NULL), m_nFlags(0), m_nWheelLines(0), m_strSystem("Unknown"), m_nSystemFlags(0),
      m_nNtFlags(0), m_hUxTheme(NULL), m_nThemeState(UXTHEME_MAY_USE), m_bFixedTaskband(false)
{
    ZeroMemory(m_pfnTheme, sizeof(m_pfnTheme));
    ZeroMemory(m_crTaskband, sizeof(m_crTaskband));
    ZeroMemory(m_crFixedTaskband, sizeof(m_crFixedTaskband));
    ZeroMemory(&m_version, sizeof(m_version));
    // GetVersionEx fails unless the size is set beforehand. On failure the flags stay 0 and the
    // description stays "Unknown".
    m_version.dwOSVersionInfoSize = sizeof(m_version);
    if (::GetVersionExA(&m_version))
        DescribeVersion(m_version, m_nSystemFlags, m_nNtFlags, m_strSystem);
    LoadThemeApi();
    // The program starts with the XP look until the main frame installs its
    // own. (Installing asks this holder for the version and theme records,
    // which are complete by now.)
    if (m_pManager == NULL)
        InstallPaintManager(NULL);
}

CUxPaintManagerPtr::~CUxPaintManagerPtr()
{
    // The holder owns the installed manager, so nobody else may delete it.
    delete m_pManager;
    m_pManager = NULL;
}

// Turns a version record into flags and a readable line. Version 5.1 gives UXOS_NT and UXOS_WINXP,
// all three UXNT_ flags and a text starting "Windows XP v.5.1". It touches no members, so any
// record can be passed in.
void CUxPaintManagerPtr::DescribeVersion(const OSVERSIONINFOA& v, BYTE& nSystemFlags, BYTE& nNtFlags,
    CString& strDescription)
{
    nSystemFlags = 0;
    nNtFlags = 0;
    CString strName;
    switch (v.dwPlatformId)
    {
    case VER_PLATFORM_WIN32s:
        nSystemFlags |= UXOS_WIN32S;
        strName = "Win32s";
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        nSystemFlags |= UXOS_WIN9X;
        // Version 4.0 is named 95; 4.10 has a minor number above 0 and so sets UXOS_WIN98_OR_LATER
        // and is named 98.
        if (v.dwMajorVersion > 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion > 0))
            nSystemFlags |= UXOS_WIN98_OR_LATER;
        strName = "Windows ";
        if (!(nSystemFlags & UXOS_WIN98_OR_LATER))
            strName += "95";
        else if (v.dwMajorVersion == 4)
        {
            nSystemFlags |= UXOS_WIN98;
            strName += "98";
        }
        else
            strName += "98 or later";
        break;
    case VER_PLATFORM_WIN32_NT:
        nSystemFlags |= UXOS_NT;
        if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0)
        {
            nSystemFlags |= UXOS_WIN2000;
            strName = "Windows 2000";
        }
        else if (v.dwMajorVersion == 5 && v.dwMinorVersion == 1)
        {
            nSystemFlags |= UXOS_WINXP;
            strName = "Windows XP";
        }
        else if (v.dwMajorVersion == 5)
            strName = "";
        else
        {
            if (v.dwMajorVersion == 4)
                nSystemFlags |= UXOS_NT4;
            strName = "Windows NT";
        }
        if (v.dwMajorVersion >= 4)
            nNtFlags |= UXNT_4_OR_LATER;
        if (v.dwMajorVersion >= 5)
        {
            nNtFlags |= UXNT_5_OR_LATER;
            // Just 5.0 itself is left out, so 5.1 and 6.0 both get UXNT_AFTER_2000.
            if (!(v.dwMajorVersion == 5 && v.dwMinorVersion == 0))
                nNtFlags |= UXNT_AFTER_2000;
        }
        break;
    }
    strDescription.Format("%s v.%lu.%lu (build %lu) %s", (LPCSTR)strName, (unsigned long)v.dwMajorVersion,
        (unsigned long)v.dwMinorVersion, (unsigned long)v.dwBuildNumber, v.szCSDVersion);
}

// Copies the colours, so the caller's array may go away; it must be as long as m_crFixedTaskband.
// NULL returns to the system's colours. Clearing the state bits makes the next LoadThemeApi do its
// work again, and until then m_crTaskband keeps its old values.
void CUxPaintManagerPtr::SetFixedTaskbandColors(const COLORREF* pColors)
{
    m_bFixedTaskband = pColors != NULL;
    if (pColors)
        memcpy(m_crFixedTaskband, pColors, sizeof(m_crFixedTaskband));
    m_nThemeState &= (BYTE)~(UXTHEME_FUNCTIONS | UXTHEME_APP_THEMED | UXTHEME_TASKBAND);
}

void CUxPaintManagerPtr::LoadThemeApi()
{
    // Work is skipped only when functions and colours were both obtained. After a partial result
    // each call tries again.
    if ((m_nThemeState & (UXTHEME_FUNCTIONS | UXTHEME_TASKBAND)) == (UXTHEME_FUNCTIONS | UXTHEME_TASKBAND))
        return;
    m_nThemeState &= (BYTE)~(UXTHEME_APP_THEMED | UXTHEME_TASKBAND);
    if (m_bFixedTaskband)
    {
        memcpy(m_crTaskband, m_crFixedTaskband, sizeof(m_crTaskband));
        m_nThemeState |= UXTHEME_FUNCTIONS | UXTHEME_APP_THEMED | UXTHEME_TASKBAND;
        return;
    }
    if (m_hUxTheme == NULL)
    {
        // A module that is already loaded is used without raising its load count; LoadLibrary is
        // the second choice.
        m_hUxTheme = ::GetModuleHandleA("uxtheme.dll");
        if (m_hUxTheme == NULL)
            m_hUxTheme = ::LoadLibraryA("uxtheme.dll");
    }
    int nFound = 0;
    for (int i = 0; i < UXTHEME_FUNCTION_COUNT; i++)
    {
        m_pfnTheme[i] = m_hUxTheme ? ::GetProcAddress(m_hUxTheme, kThemeFunctions[i]) : NULL;
        if (m_pfnTheme[i])
            nFound++;
    }
    // These four functions are the minimum. Others may be missing on a given system, so an entry
    // of m_pfnTheme can be NULL even with UXTHEME_FUNCTIONS set.
    if (m_hUxTheme == NULL || nFound == 0 || !m_pfnTheme[FN_IS_APP_THEMED] || !m_pfnTheme[FN_OPEN]
        || !m_pfnTheme[FN_CLOSE] || !m_pfnTheme[FN_GET_COLOR])
        return;
    m_nThemeState |= UXTHEME_FUNCTIONS;
    if (((IsAppThemedFn)m_pfnTheme[FN_IS_APP_THEMED])())
        m_nThemeState |= UXTHEME_APP_THEMED;
    HANDLE hTheme = ((OpenThemeDataFn)m_pfnTheme[FN_OPEN])(::GetDesktopWindow(), L"taskband");
    if (hTheme == NULL)
        return;
    bool bAll = true;
    // Stops at the first colour that fails. Some entries may have been overwritten by then, so
    // m_crTaskband counts only while UXTHEME_TASKBAND is set.
    for (int i = 0; i < UXTB_COUNT && bAll; i++)
        bAll = SUCCEEDED(((GetThemeColorFn)m_pfnTheme[FN_GET_COLOR])(hTheme, 2, 0, kTaskbandProps[i], &m_crTaskband[i]));
    if (bAll)
        m_nThemeState |= UXTHEME_TASKBAND;
    ((CloseThemeDataFn)m_pfnTheme[FN_CLOSE])(hTheme);
}

CUxPaintManager* CUxPaintManagerPtr::operator->()
{
    EnsureInstalled();
    return m_pManager;
}

// Takes ownership of p; NULL installs the XP look. The old manager is deleted at once, so pointers
// to it must not be kept. Passing the current manager changes nothing, which also prevents
// deleting the object being installed.
bool CUxPaintManagerPtr::InstallPaintManager(CUxPaintManager* p)
{
    if (m_pManager)
    {
        if (m_pManager == p)
            return true;
        delete m_pManager;
        m_pManager = NULL;
    }
    m_pManager = p ? p : new CUxPaintManagerXP;
    m_pManager->SyncSysFontsAndColors();
    m_pManager->RebuildColorMap();
    return true;
}

// NULL keeps the current manager and installs the default only if there is none. If the class
// cannot be created or is not a CUxPaintManager, the new object is discarded and the present look
// stays.
bool CUxPaintManagerPtr::InstallPaintManagerByClass(CRuntimeClass* pClass)
{
    if (pClass == NULL)
        return EnsureInstalled();
    CObject* pObject = pClass->CreateObject();
    if (pObject == NULL)
        return false;
    CUxPaintManager* pManager = DYNAMIC_DOWNCAST(CUxPaintManager, pObject);
    if (pManager == NULL)
    {
        delete pObject;
        return false;
    }
    return InstallPaintManager(pManager);
}

bool CUxPaintManagerPtr::EnsureInstalled()
{
    return m_pManager != NULL || InstallPaintManager(NULL);
}

UINT CUxPaintManagerPtr::GetWheelScrollLines()
{
    // 0 means not read yet; the change handlers below set it back to 0 so that the next call asks
    // the system. On Windows 9x, or if the query fails, 3 lines are assumed.
    if (m_nWheelLines == 0)
    {
        m_nWheelLines = 3;
        UINT n = 0;
        if (!(m_nSystemFlags & UXOS_WIN9X) && ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &n, 0))
            m_nWheelLines = n;
    }
    return m_nWheelLines;
}

// One window per frame passes a system change on: the frame's outermost dock
// bar of the library (top, bottom, left, right: the first that exists), or
// any window of a frame without one.
bool CUxPaintManagerPtr::IsSysChangeHandler(CWnd* pWnd)
{
    // Without a window or frame to choose by, the answer is yes, so a change is handled rather
    // than lost.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return true;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CUxStatusControlBar)))
        return true;
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    if (pFrame == NULL)
        return true;
    // A bar floating in a mini dock frame is judged by the frame that owns it, so it does not pass
    // the change on a second time.
    if (pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
    {
        pFrame = pFrame->GetParentFrame();
        if (pFrame == NULL)
            return true;
    }
    if (pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return true;
    // a themed status bar is the frame's one receiver
    CControlBar* pStatus = pFrame->GetControlBar(AFX_IDW_STATUS_BAR);
    if (pStatus != NULL && pStatus->IsKindOf(RUNTIME_CLASS(CUxStatusControlBar)))
        return pStatus == pWnd;
    static const UINT kSides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
        AFX_IDW_DOCKBAR_RIGHT};
    for (UINT nID : kSides)
    {
        // The first side with an outer dock bar decides for the whole frame: with bars at top and
        // left, the top one answers true and the left one false.
        CControlBar* pDock = pFrame->GetControlBar(nID);
        if (pDock != NULL && pDock->IsKindOf(RUNTIME_CLASS(CUxDockOuterBar)))
            return pDock == pWnd;
    }
    return true;
}

void CUxPaintManagerPtr::OnSysColorChange(CWnd* pWnd)
{
    if (IsSysChangeHandler(pWnd) && EnsureInstalled())
        m_pManager->OnSysColorChange();
}

void CUxPaintManagerPtr::OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection)
{
    if (!IsSysChangeHandler(pWnd))
        return;
    // Reset before the manager is told, so anything it asks about the wheel is read afresh.
    m_nWheelLines = 0;
    if (EnsureInstalled())
        m_pManager->OnSettingChange(uFlags, lpszSection);
}

void CUxPaintManagerPtr::OnDisplayChange(CWnd* pWnd, int nBitsPerPixel, int cx, int cy)
{
    // Comes before the handler test because the cached colour depth is shared and would be stale
    // for every window.
    CUxPaintManager::ForgetScreenBitsPerPixel();   // whichever window hears of it
    if (!IsSysChangeHandler(pWnd))
        return;
    m_nWheelLines = 0;
    if (EnsureInstalled())
        m_pManager->OnDisplayChange(nBitsPerPixel, cx, cy);
}

void CUxPaintManagerPtr::OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam)
{
    if (!IsSysChangeHandler(pWnd))
        return;
    m_nWheelLines = 0;
    if (EnsureInstalled())
        m_pManager->OnThemeChanged(wParam, lParam);
}
