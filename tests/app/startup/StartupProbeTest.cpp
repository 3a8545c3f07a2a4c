// The program's start-up, seen from the probe's WinMain in both link
// orders, and the ways the probe leaves: the run-time exit after every
// first-use object has been built, and TerminateProcess after a font-zoom
// change. Runs the probes from this test's own folder (their client folder).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "base/PublicData.h"
#include "support/TestFiles.h"

namespace {

using testsupport::ModuleFolder;

// Runs the probe with a mode; its exit code, or ~0u when it did not end.
DWORD RunProbe(const char* pszProbe, const char* pszMode, std::string* pReport = NULL)
{
    std::string folder = ModuleFolder();
    std::string exe = folder + pszProbe;
    std::string report = folder + pszProbe + "-" + pszMode + ".txt";
    DeleteFileA(report.c_str());
    std::string cmd = "\"" + exe + "\" " + pszMode + " \"" + report + "\"";
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &pi))
        return ~0u;
    DWORD dwCode = ~0u;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &dwCode);
    else
        TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (pReport != NULL)
        *pReport = testsupport::ReadWholeFile(report);
    return dwCode;
}

std::string RunLogPath()
{
    return ModuleFolder() + "Setting\\runlog.dat";
}

// The "Font Zoom" key as the test found it, put back afterwards.
class FontZoomKey
{
public:
    FontZoomKey()
    {
        HKEY hKey = NULL;
        m_bExisted = RegOpenKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, KEY_READ, &hKey) ==
                     ERROR_SUCCESS;
        if (m_bExisted)
        {
            DWORD dwSize = sizeof(m_fValue);
            m_bHadValue = RegQueryValueExA(hKey, "Font Zoom", NULL, &m_dwType, (BYTE*)&m_fValue, &dwSize) ==
                              ERROR_SUCCESS && dwSize == sizeof(m_fValue);
            RegCloseKey(hKey);
        }
    }
    ~FontZoomKey()
    {
        Remove();
        if (!m_bExisted)
            return;
        HKEY hKey = Create();
        if (m_bHadValue)
            RegSetValueExA(hKey, "Font Zoom", 0, m_dwType, (const BYTE*)&m_fValue, sizeof(m_fValue));
        RegCloseKey(hKey);
    }
    static HKEY Create()
    {
        HKEY hKey = NULL;
        RegCreateKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey,
                        NULL);
        return hKey;
    }
    static void Remove() { RegDeleteKeyA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey); }
    // The key with the value stored under the given type.
    static void Set(float fValue, DWORD dwType)
    {
        HKEY hKey = Create();
        RegSetValueExA(hKey, "Font Zoom", 0, dwType, (const BYTE*)&fValue, sizeof(fValue));
        RegCloseKey(hKey);
    }
    static bool Exists()
    {
        HKEY hKey = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        RegCloseKey(hKey);
        return true;
    }
    static bool Read(float* pValue, DWORD* pType)
    {
        HKEY hKey = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, CPublicData::s_pszFontZoomKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        DWORD dwSize = sizeof(*pValue);
        bool bRead = RegQueryValueExA(hKey, "Font Zoom", NULL, pType, (BYTE*)pValue, &dwSize) == ERROR_SUCCESS &&
                     dwSize == sizeof(*pValue);
        RegCloseKey(hKey);
        return bRead;
    }

private:
    bool m_bExisted = false;
    bool m_bHadValue = false;
    DWORD m_dwType = REG_BINARY;
    float m_fValue = 0.0f;
};

const char* const s_aProbes[] = {"StartupProbeA.exe", "StartupProbeB.exe"};

} // namespace

TEST(StartupProbe, EverythingInPlaceAtWinMainInBothLinkOrders)
{
    for (const char* pszProbe : s_aProbes)
    {
        std::string strReport;
        EXPECT_EQ(0u, RunProbe(pszProbe, "check", &strReport)) << pszProbe << ":\n" << strReport;
    }
}

// Each exit case in both link orders: the key as the case sets it up, what
// the registry holds afterwards.
TEST(StartupProbe, ExitCases)
{
    FontZoomKey saved;
    enum Key { NO_KEY, KEY_WITH_VALUE };
    struct ExitCase
    {
        const char* pszName;
        const char* pszMode;
        Key key;
        float fStart;         // stored as REG_DWORD, so that a write shows
        float fExpected;      // the value afterwards; 0: the key must not exist
    };
    const ExitCase aCases[] = {
        // The value read at start is written back at the run-time exit: it
        // was stored as REG_DWORD and comes back as REG_BINARY.
        {"run-time exit with the key", "exit", KEY_WITH_VALUE, 1.2f, 1.2f},
        {"run-time exit without the key", "exit", NO_KEY, 0.0f, 0.0f},
        // A zoom change is written when it happens, not at exit.
        {"zoom change then TerminateProcess", "zoom", KEY_WITH_VALUE, 1.0f, 1.1f},
    };
    for (const char* pszProbe : s_aProbes)
        for (const ExitCase& c : aCases)
        {
            SCOPED_TRACE(std::string(pszProbe) + ": " + c.pszName);
            FontZoomKey::Remove();
            if (c.key == KEY_WITH_VALUE)
                FontZoomKey::Set(c.fStart, REG_DWORD);
            DeleteFileA(RunLogPath().c_str());

            EXPECT_EQ(0u, RunProbe(pszProbe, c.pszMode));

            if (c.fExpected == 0.0f)
                EXPECT_FALSE(FontZoomKey::Exists()) << "the key was created";
            else
            {
                float fValue = 0.0f;
                DWORD dwType = 0;
                ASSERT_TRUE(FontZoomKey::Read(&fValue, &dwType));
                EXPECT_EQ(DWORD(REG_BINARY), dwType);
                EXPECT_FLOAT_EQ(c.fExpected, fValue);
            }
            std::string strLog = testsupport::ReadWholeFile(RunLogPath());
            EXPECT_EQ(std::string::npos, strLog.find("Exception")) << strLog;
            EXPECT_EQ(std::string::npos, strLog.find("异常")) << strLog;
        }
}
