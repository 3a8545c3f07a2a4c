// Shared helpers of the control-kit tests: the application object, pumping,
// scripted answers to modal windows of this thread, pixels and the files of
// the client's Setting\ folder.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/ModalScript.h"
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

class CControlsTestApp : public CWinApp
{
public:
    CControlsTestApp() : CWinApp("ControlsTest") {}
};
// The one application object (CONTROLS_TEST_APP defines it).
extern CControlsTestApp theApp;

// Dispatches this thread's messages through the framework's pre-translation
// until pred() holds or the time runs out (the deadline only bounds a hang);
// returns pred().
template <class Pred>
bool PumpUntil(Pred pred, DWORD dwTimeout = testsupport::WAIT_DEADLINE)
{
    DWORD dwStart = ::GetTickCount();
    while (!pred())
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (pred())
            break;
        if (::GetTickCount() - dwStart > dwTimeout)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void PumpFor(DWORD dwMilliseconds)
{
    PumpUntil([] { return false; }, dwMilliseconds);
}

// Dispatches what waits in this thread's queue through the framework's
// pre-translation, as PumpUntil does.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (!AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// Dispatches so until what this thread's queue held has run, and what that
// caused in turn (testsupport::PumpThroughQueue).
inline ::testing::AssertionResult PumpThrough()
{
    return testsupport::PumpThroughQueue(PumpPending);
}

// A click at (x, y) of a window's client area, as the mouse would send it.
inline void ClickAt(HWND hWnd, int x, int y)
{
    ::SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessage(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The colour of a client pixel after the window painted itself.
inline COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    HDC hDC = ::GetDC(hWnd);
    COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return cr;
}

// A file of the client's Setting\ folder: removed now and when the object goes.
class SettingFile
{
public:
    explicit SettingFile(const char* pszName) : m_strPath(std::string(GetSysPath(SYSPATH_SETTING)) + pszName)
    {
        ::DeleteFileA(m_strPath.c_str());
    }
    ~SettingFile() { ::DeleteFileA(m_strPath.c_str()); }

    const std::string& Path() const { return m_strPath; }
    std::string Read() const { return testsupport::ReadWholeFile(m_strPath); }
    void Write(const std::string& s) const { testsupport::WriteWholeFile(m_strPath, s); }

private:
    std::string m_strPath;
};

// The dialog key of a template id in this executable.
inline std::string DialogKeyOf(int nHelpId)
{
    char szPath[MAX_PATH];
    char szShort[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strPath = ::GetShortPathNameA(szPath, szShort, MAX_PATH) ? szShort : szPath;
    return strPath.substr(strPath.rfind('\\') + 1) + "-" + std::to_string(nHelpId);
}

// Defines the one application object of a test executable and initialises
// the framework before the tests run.
#define CONTROLS_TEST_APP()                                                                     \
    CControlsTestApp theApp;                                                                    \
    namespace {                                                                                 \
    class AppEnvironment : public testing::Environment                                          \
    {                                                                                           \
    public:                                                                                     \
        void SetUp() override                                                                   \
        {                                                                                       \
            static char szCmdLine[] = "";                                                       \
            ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL));   \
            ::InitCommonControls();                                                             \
        }                                                                                       \
    };                                                                                          \
    testing::Environment* const s_pEnv = testing::AddGlobalTestEnvironment(new AppEnvironment); \
    }
