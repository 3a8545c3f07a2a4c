// The holder of the installed paint manager: the XP look at start-up,
// installation directly and by run-time class, refusals, and the classic
// colour lookup with its fallbacks.
#include "uilib/UxTestCanvas.h"
#include "uilib/UxGlobals.h"
#include "uilib/theme/UxPaintManagerXP.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"

namespace {

int g_nXpDeleted = 0;
int g_nOthersDeleted = 0;

// An XP look that counts its deletions.
class CCountedXP : public CUxPaintManagerXP
{
public:
    virtual ~CCountedXP() { g_nXpDeleted++; }
};

// Creatable, but no paint manager.
class CNotAPainter : public CObject
{
    DECLARE_DYNCREATE(CNotAPainter)
public:
    virtual ~CNotAPainter() { g_nOthersDeleted++; }
};
IMPLEMENT_DYNCREATE(CNotAPainter, CObject)

// Notes the look installed at start-up before any test installs another.
class StartLookRecorder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CUxPaintManager* p = CUxPaintManagerPtr::Instance().GetInstalled();
        s_strStartLook = p ? p->GetRuntimeClass()->m_lpszClassName : "";
    }
    static std::string s_strStartLook;
};
std::string StartLookRecorder::s_strStartLook;
::testing::Environment* const g_pRecorder = ::testing::AddGlobalTestEnvironment(new StartLookRecorder);

} // namespace

TEST(PaintManagerHolder, TheProgramStartsWithTheXpLook)
{
    EXPECT_EQ(StartLookRecorder::s_strStartLook, "CUxPaintManagerXP");
}

TEST(PaintManagerHolder, ClassicColoursAndFallbacks)
{
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManager));
    ASSERT_STREQ(p->GetRuntimeClass()->m_lpszClassName, "CUxPaintManager");
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(p->GetColor(1000), crFace);
    EXPECT_EQ(p->GetColor(5000), p->GetColor(15));
    EXPECT_EQ(p->GetColor(-1), p->GetColor(15));
    EXPECT_EQ(p->GetColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(p->GetColor(1010), ::GetSysColor(COLOR_BTNTEXT));
    // the brush table is not translated
    EXPECT_EQ(p->GetBrush(1000), p->GetBrush(15));
    EXPECT_EQ(p->GetBrush(-3), ::GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(p->GetBrush(COLOR_WINDOW), ::GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(p->GetDisabledTextStyle(), (UINT)DSS_DISABLED);
}

TEST(PaintManagerHolder, InstallingTheInstalledManagerChangesNothing)
{
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    CUxPaintManager* p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    const int nTable = p->GetColorTableSize();
    const COLORREF cr3005 = p->GetColor(3005);
    EXPECT_TRUE(holder.InstallPaintManager(p));
    EXPECT_EQ(holder.GetInstalled(), p);
    EXPECT_EQ(p->GetColorTableSize(), nTable);
    EXPECT_EQ(p->GetColor(3005), cr3005);
}

TEST(PaintManagerHolder, InstallingOffice2003ByClassDeletesTheXpManager)
{
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    g_nXpDeleted = 0;
    ASSERT_TRUE(holder.InstallPaintManager(new CCountedXP));
    ASSERT_TRUE(holder.InstallPaintManagerByClass(RUNTIME_CLASS(CUxPaintManagerOffice2003)));
    EXPECT_EQ(g_nXpDeleted, 1);
    EXPECT_TRUE(holder.GetInstalled()->IsKindOf(RUNTIME_CLASS(CUxPaintManagerOffice2003)));
    // the -> operator reaches the installed one
    EXPECT_EQ(holder->GetIconFadeFactor(), 0.7);
}

TEST(PaintManagerHolder, AClassThatIsNoPaintManagerIsRefused)
{
    CUxPaintManagerPtr& holder = CUxPaintManagerPtr::Instance();
    CUxPaintManager* pBefore = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerXP));
    g_nOthersDeleted = 0;
    EXPECT_FALSE(holder.InstallPaintManagerByClass(RUNTIME_CLASS(CNotAPainter)));
    EXPECT_EQ(g_nOthersDeleted, 1);
    EXPECT_EQ(holder.GetInstalled(), pBefore);
    // a class without a creation function creates nothing
    EXPECT_FALSE(holder.InstallPaintManagerByClass(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(holder.GetInstalled(), pBefore);
    // null keeps what is installed
    EXPECT_TRUE(holder.InstallPaintManagerByClass(NULL));
    EXPECT_EQ(holder.GetInstalled(), pBefore);
}

TEST(PaintManagerHolder, VersionRecordAndThemeState)
{
    struct Case
    {
        DWORD nPlatform, nMajor, nMinor;
        BYTE nSystem, nNt;
        const char* pszStart;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, UXOS_WIN32S, 0, "Win32s v.3.10"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, UXOS_WIN9X, 0, "Windows 95 v.4.0"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, UXOS_WIN9X | UXOS_WIN98 | UXOS_WIN98_OR_LATER, 0, "Windows 98 v.4.10"},
        {VER_PLATFORM_WIN32_NT, 4, 0, UXOS_NT | UXOS_NT4, UXNT_4_OR_LATER, "Windows NT v.4.0"},
        {VER_PLATFORM_WIN32_NT, 5, 0, UXOS_NT | UXOS_WIN2000, UXNT_4_OR_LATER | UXNT_5_OR_LATER, "Windows 2000 v.5.0"},
        {VER_PLATFORM_WIN32_NT, 5, 1, UXOS_NT | UXOS_WINXP, 7, "Windows XP v.5.1"},
        // 5.2 has no name: the text starts with the blank
        {VER_PLATFORM_WIN32_NT, 5, 2, UXOS_NT, 7, " v.5.2"},
    };
    for (const Case& c : cases)
    {
        OSVERSIONINFOA v;
        ZeroMemory(&v, sizeof(v));
        v.dwPlatformId = c.nPlatform;
        v.dwMajorVersion = c.nMajor;
        v.dwMinorVersion = c.nMinor;
        v.dwBuildNumber = 2600;
        BYTE nSystem, nNt;
        CString str;
        CUxPaintManagerPtr::DescribeVersion(v, nSystem, nNt, str);
        EXPECT_EQ(nSystem, c.nSystem) << c.pszStart;
        EXPECT_EQ(nNt, c.nNt) << c.pszStart;
        EXPECT_EQ(std::string(str).find(c.pszStart), 0u) << (LPCSTR)str;
    }
    // Wine's prefix runs no visual style: the taskband colours stay unread.
    EXPECT_FALSE(CUxPaintManagerPtr::Instance().HasTaskbandColors());
    EXPECT_NE(CUxPaintManagerPtr::Instance().GetThemeState() & UXTHEME_MAY_USE, 0);
    EXPECT_GE(CUxPaintManagerPtr::Instance().GetWheelScrollLines(), 1u);
}

TEST(PaintManagerHolder, TheKeptScreenDepthIsTheScreens)
{
    // The depth the painters ask for per item is read once and kept; what
    // is kept is what the screen says, before and after a display change
    // or a change of colours makes it read again.
    HDC hScreen = ::GetDC(NULL);
    const int nScreen = ::GetDeviceCaps(hScreen, BITSPIXEL) * ::GetDeviceCaps(hScreen, PLANES);
    ::ReleaseDC(NULL, hScreen);
    ASSERT_GT(nScreen, 0);
    EXPECT_EQ(CUxPaintManager::GetScreenBitsPerPixel(), nScreen);
    EXPECT_EQ(CUxPaintManager::GetScreenBitsPerPixel(), nScreen);
    UxGlobals::ForwardSystemChange(NULL, WM_DISPLAYCHANGE, (WPARAM)nScreen, MAKELPARAM(1600, 1000));
    EXPECT_EQ(CUxPaintManager::GetScreenBitsPerPixel(), nScreen);
    UxGlobals::ForwardSystemChange(NULL, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(CUxPaintManager::GetScreenBitsPerPixel(), nScreen);
    CUxPaintManager::ForgetScreenBitsPerPixel();
    EXPECT_EQ(CUxPaintManager::GetScreenBitsPerPixel(), nScreen);
}
