// CUxPaintManagerPtr: the one global holder of the installed paint manager,
// with the operating-system version record and the visual-style functions.
// Callers reach the manager through the holder for each drawing step and
// never keep it: it may be replaced between any two messages.
#pragma once
#include "fw/afxwin.h"

class CUxPaintManager;

// System flags of the version record.
enum
{
    UXOS_WIN32S = 0x01, UXOS_WIN9X = 0x02, UXOS_WIN98 = 0x04, UXOS_WIN98_OR_LATER = 0x08,
    UXOS_NT = 0x10, UXOS_NT4 = 0x20, UXOS_WIN2000 = 0x40, UXOS_WINXP = 0x80,
};
// NT version flags.
enum { UXNT_4_OR_LATER = 0x01, UXNT_5_OR_LATER = 0x02, UXNT_AFTER_2000 = 0x04 };
// Visual-style state flags.
enum
{
    UXTHEME_FUNCTIONS = 0x01,    // the four functions the looks need were found
    UXTHEME_APP_THEMED = 0x02,   // IsAppThemed answered true
    UXTHEME_TASKBAND = 0x04,     // the seven taskband colours were read
    UXTHEME_MAY_USE = 0x08,      // the taskband colours may be used
};
// The taskband colours, in the order they are read.
enum
{
    UXTB_EDGE_LIGHT, UXTB_EDGE_HIGHLIGHT, UXTB_EDGE_SHADOW, UXTB_EDGE_DKSHADOW, UXTB_EDGE_FILL,
    UXTB_FILL_HINT, UXTB_ACCENT_HINT, UXTB_COUNT,
};
const int UXTHEME_FUNCTION_COUNT = 48;

class CUxPaintManagerPtr
{
public:
    CUxPaintManagerPtr();
    ~CUxPaintManagerPtr();   // deletes the installed manager

    // The one holder of the program (built by the library's start-up).
    static CUxPaintManagerPtr& Instance();

    CUxPaintManager* operator->();
    CUxPaintManager* GetInstalled() const { return m_pManager; }

    // Installs p (null: a new XP manager), deleting the one installed
    // before, and builds its fonts and colours; installing the installed
    // manager changes nothing. Always true.
    bool InstallPaintManager(CUxPaintManager* p);
    // Creates the manager from its run-time class; a class whose object is
    // no paint manager is refused (the object is deleted, the installed
    // manager kept). Null: EnsureInstalled.
    bool InstallPaintManagerByClass(CRuntimeClass* pClass);
    bool EnsureInstalled();
    // Mouse-wheel lines per notch (default 3), asked once per change.
    UINT GetWheelScrollLines();

    // Whether the window is the one of its frame that passes system changes
    // on, so that a change reaching many bars is applied once.
    static bool IsSysChangeHandler(CWnd* pWnd);
    // Forwarded from the windows' system-change handlers (only from the
    // frame's handler window).
    void OnSysColorChange(CWnd* pWnd);
    void OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection);
    void OnDisplayChange(CWnd* pWnd, int nBitsPerPixel, int cx, int cy);
    void OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam);

    // Looks up the visual-style functions and reads the taskband colours.
    void LoadThemeApi();
    // From now on LoadThemeApi takes these seven colours as the taskband
    // colours instead of asking the visual style (null: ask it again). For
    // the looks' own tests, where no visual style is active.
    void SetFixedTaskbandColors(const COLORREF* pColors);

    BYTE GetSystemFlags() const { return m_nSystemFlags; }
    BYTE GetNtFlags() const { return m_nNtFlags; }
    const CString& GetSystemDescription() const { return m_strSystem; }
    const OSVERSIONINFOA& GetVersionInfo() const { return m_version; }
    BYTE GetThemeState() const { return m_nThemeState; }
    void ClearThemeState(BYTE nBits) { m_nThemeState &= (BYTE)~nBits; }
    // All three of functions, taskband colours and may-use.
    bool HasTaskbandColors() const
    {
        return (m_nThemeState & (UXTHEME_FUNCTIONS | UXTHEME_TASKBAND | UXTHEME_MAY_USE))
            == (UXTHEME_FUNCTIONS | UXTHEME_TASKBAND | UXTHEME_MAY_USE);
    }
    COLORREF GetTaskbandColor(int n) const { return m_crTaskband[n]; }
    FARPROC GetThemeFunction(int n) const { return m_pfnTheme[n]; }

    // Fills the version record from the version information.
    static void DescribeVersion(const OSVERSIONINFOA& version, BYTE& nSystemFlags, BYTE& nNtFlags,
        CString& strDescription);

private:
    CUxPaintManager* m_pManager;
    BYTE m_nFlags;
    UINT m_nWheelLines;
    CString m_strSystem;
    OSVERSIONINFOA m_version;
    BYTE m_nSystemFlags;
    BYTE m_nNtFlags;
    FARPROC m_pfnTheme[UXTHEME_FUNCTION_COUNT];
    HMODULE m_hUxTheme;
    BYTE m_nThemeState;
    COLORREF m_crTaskband[UXTB_COUNT];
    bool m_bFixedTaskband;
    COLORREF m_crFixedTaskband[UXTB_COUNT];

    CUxPaintManagerPtr(const CUxPaintManagerPtr&) = delete;
    CUxPaintManagerPtr& operator=(const CUxPaintManagerPtr&) = delete;
};
