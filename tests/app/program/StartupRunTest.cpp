// The program's start in a client folder of its own with the test quote
// server: the main window, its registry entries, the resource library, the
// start page and the login; the single running copy; the start page from
// the page store; what the main window does with messages of other
// programs. The start page of the first case is saved as start-page.png.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "ProgramRun.h"
#include "fw/afxres.h"
#include "support/PngWriter.h"
#include "support/WindowCapture.h"

using namespace programrun;

namespace {

std::string RegString(HKEY hRoot, const char* pszKey, const char* pszValue)
{
    char szData[1024] = "";
    DWORD dwSize = sizeof(szData) - 1, dwType = 0;
    HKEY hKey = NULL;
    if (RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "";
    if (RegQueryValueExA(hKey, pszValue, NULL, &dwType, (BYTE*)szData, &dwSize) != ERROR_SUCCESS || dwType != REG_SZ)
        szData[0] = '\0';
    RegCloseKey(hKey);
    return szData;
}

DWORD RegDword(HKEY hRoot, const char* pszKey, const char* pszValue)
{
    DWORD dwData = 0, dwSize = sizeof(dwData), dwType = 0;
    HKEY hKey = NULL;
    if (RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    RegQueryValueExA(hKey, pszValue, NULL, &dwType, (BYTE*)&dwData, &dwSize);
    RegCloseKey(hKey);
    return dwData;
}

// The page frames in the main window's MDI client.
std::vector<HWND> PageFrames(HWND hMain)
{
    HWND hClient = ChildOfClass(hMain, "MDIClient");
    return hClient != NULL ? ChildWindows(hClient) : std::vector<HWND>();
}

// The page name of a frame of the program: its address comes from
// WM_APP + 234, the text from the program's memory.
std::string PageName(DWORD dwProcessId, HWND hFrame)
{
    DWORD_PTR dwAddress = 0;
    if (!SendMessageTimeoutA(hFrame, WM_APP + 234, 0, 0, SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwAddress) ||
        dwAddress == 0)
        return "";
    HANDLE hProcess = OpenProcess(PROCESS_VM_READ, FALSE, dwProcessId);
    char szName[256] = "";
    SIZE_T nRead = 0;
    if (hProcess != NULL)
    {
        ReadProcessMemory(hProcess, (LPCVOID)dwAddress, szName, sizeof(szName) - 1, &nRead);
        CloseHandle(hProcess);
    }
    szName[sizeof(szName) - 1] = '\0';
    return szName;
}

testing::AssertionResult WaitForPageFrame(HWND hMain)
{
    return testsupport::WaitFor([&] { return !PageFrames(hMain).empty(); }, "a page frame");
}

// The page file of a split page: the head (views, version 4), the node of
// its one view, two columns of analysis units with the left one 300 pixels
// wide, then the frame's placement record. With two views in the head the
// reader stops after it.
std::string PageFileBytes(short nViews)
{
    std::string strBytes;
    short aHead[2] = { nViews, 4 };
    strBytes.append((const char*)aHead, sizeof(aHead));
    // Page code, split kind; a record: kind, flags, market type, code
    // (empty), 32 name bytes, 12 words.
    auto record = [&](long nKind) {
        long aHeadOfRecord[2] = { nKind, 0 };
        strBytes.append((const char*)aHeadOfRecord, 8);
        strBytes.append("\x01\x11\x00", 3);
        strBytes.append(32 + 24, '\0');
    };
    auto i32 = [&](long n) { strBytes.append((const char*)&n, 4); };
    i32(0);
    i32(2);
    record(0);
    float fRatio = 0.5f;
    long lRatio;
    memcpy(&lRatio, &fRatio, 4);
    i32(300);
    i32(lRatio);
    i32(300);
    i32(300);
    strBytes.append("\xFF\xFF", 2);
    // Each pane: its tag, a single-pane node of a unit without tabs.
    for (int nPane = 1; nPane <= 2; nPane++)
    {
        strBytes += (char)nPane;
        i32(0);
        i32(0);
        record(nPane == 1 ? 130 : 96);
        strBytes.append("\x00\x00", 2);   // no class name, no chart page
        i32(-1);
        strBytes += '\0';                   // no table
        i32(0);
        strBytes += '\0';                   // no tab bar
        short nUnit = (short)nPane;
        strBytes.append((const char*)&nUnit, 2);
    }
    long aPlacement[11] = { 44, 0, 1, -1, -1, -1, -1, 10, 10, 600, 400 };
    strBytes.append((const char*)aPlacement, sizeof(aPlacement));
    return strBytes;
}

void StorePage(const std::string& strFolder, const char* pszName, const std::string& strPageFile)
{
    CreateDirectoryA((strFolder + "SelfDir").c_str(), NULL);
    std::string strStore = strFolder + "SelfDir\\页面设置.cfg";
    WritePrivateProfileStringA(pszName, "页面ID", "26043", strStore.c_str());
    testsupport::WriteWholeFile(strFolder + "SelfDir\\" + pszName + ".qte", strPageFile);
    WritePrivateProfileStringA("页面", "缺省页面", pszName, (strFolder + "Setting\\Torquelin.ini").c_str());
}

} // namespace

TEST(StartupRun, EmptyClientFolderShowsTheQuoteBoardAndLogsIn)
{
    std::string strFolder = MakeClientFolder("start-empty", true);
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // Temporary files of saves that a kill cut short, in the folders of
    // the user's files: the start removes them before anything reads there.
    const char* const aLeftovers[] = {"Setting\\pim1A2B.tmp", "SelfDir\\pim3C4D.tmp", "Keyboard\\pim5E6F.tmp",
                                      "UserDefineIndex\\pim7A8B.tmp"};
    for (const char* pszLeftover : aLeftovers)
    {
        const std::string strPath = strFolder + pszLeftover;
        CreateDirectoryA(strPath.substr(0, strPath.rfind('\\')).c_str(), NULL);
        ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "half a save")) << pszLeftover;
    }
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_EQ(FindVisibleWindow(program.Id(), "#32770", true), (HWND)NULL);
    for (const char* pszLeftover : aLeftovers)
        EXPECT_FALSE(testsupport::PathExists(strFolder + pszLeftover)) << pszLeftover;

    // The window: maximised, titled with string 128 for good.
    EXPECT_TRUE(IsZoomed(hMain));
    EXPECT_EQ(WindowText(hMain), "行情分析系统");
    SetWindowTextA(hMain, "changed");
    EXPECT_EQ(WindowText(hMain), "行情分析系统");

    // One borderless, maximised quote-board frame with its placeholder.
    ASSERT_TRUE(WaitForPageFrame(hMain));
    std::vector<HWND> frames = PageFrames(hMain);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(PageName(program.Id(), frames[0]), "动态显示牌");
    EXPECT_TRUE(IsZoomed(frames[0]));
    EXPECT_EQ(GetWindowLongA(frames[0], GWL_STYLE) & (WS_THICKFRAME | WS_BORDER), 0);
    // The quote board's view, with its report table window inside.
    HWND hView = GetWindow(frames[0], GW_CHILD);
    ASSERT_NE(hView, (HWND)NULL);
    EXPECT_NE(WindowText(hView), "动态显示牌 — 尚未实现");

    // Registry entries, the resource library, the quote control.
    std::string strExe = strFolder + "Torqu.exe";
    EXPECT_EQ(lstrcmpiA(RegString(HKEY_LOCAL_MACHINE, "software\\Trelvan\\KqVelmoran\\FilePath", "FileFullPath").c_str(),
                        strExe.c_str()),
              0);
    const char* pszInfoKey = "Software\\KqInfo\\DadEvIvuvaz";
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, pszInfoKey, "Handle"), (DWORD)HandleToUlong(hMain));
    EXPECT_EQ(lstrcmpiA(RegString(HKEY_CURRENT_USER, pszInfoKey, "Name").c_str(), strExe.c_str()), 0);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, pszInfoKey, "Title"), "行情分析系统");
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "PimLoad.txt"), strFolder + "|0");
    EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "Registered.txt"), "registered");

    // The start page "报价" is not in the page store: nothing is dropped,
    // nothing logged.
    std::string strLog = testsupport::ReadWholeFile(strFolder + "Setting\\runlog.dat");
    EXPECT_EQ(strLog.find("删除页面:"), std::string::npos) << strLog;

    // The first page frame started the links: the server saw "guest".
    EXPECT_GE(server.Wait("login-ok", 1), 1);

    // What a person sees.
    testsupport::RepaintAndWait(hMain);
    RECT rc;
    GetWindowRect(hMain, &rc);
    HDC hScreen = GetDC(NULL);
    EXPECT_TRUE(testsupport::SaveDCAreaAsPng(hScreen, rc, testsupport::ModuleFolder() + "start-page.png"));
    ReleaseDC(NULL, hScreen);

    // Messages of another program: a "PIM Comm Data" that carries no
    // address of the program is dropped; F12 released changes nothing.
    UINT nCommData = RegisterWindowMessageA("PIM Comm Data");
    DWORD_PTR dwResult = 1;
    EXPECT_NE(SendMessageTimeoutA(hMain, nCommData, 0, 0x10, SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwResult), 0);
    EXPECT_EQ(dwResult, 0u);
    EXPECT_TRUE(program.Running());

    // Closing the main window ends the program with code 0, before the
    // application's exit routine runs: it would store the ex-rights mode.
    EXPECT_EQ(program.Close(hMain), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("system", "除权设置", 12345, (strFolder + "Setting\\Torquelin.ini").c_str()), 12345u);
}

TEST(StartupRun, SecondStartFromTheSamePathEndsTheFirst)
{
    std::string strFolder = MakeClientFolder("start-twice");
    std::string strOther = MakeClientFolder("start-other");
    Program first(strFolder);
    ASSERT_TRUE(first.Start());
    ASSERT_NE(first.MainWindow(), (HWND)NULL);
    Program other(strOther);
    ASSERT_TRUE(other.Start());
    ASSERT_NE(other.MainWindow(), (HWND)NULL);
    Program second(strFolder);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(first.WaitExit(), 0u);
    EXPECT_NE(second.MainWindow(), (HWND)NULL);
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(second.Running());
}

TEST(StartupRun, StartPageFromThePageStore)
{
    struct Case
    {
        const char* pszFolder;
        std::string strPageFile;
        bool bOpens;
    };
    const Case aCases[] = {
        { "start-stored", PageFileBytes(1), true },
        { "start-two-views", PageFileBytes(2), false },
        { "start-damaged", PageFileBytes(1).substr(0, 10), false },
    };
    for (const Case& c : aCases)
    {
        std::string strFolder = MakeClientFolder(c.pszFolder);
        StorePage(strFolder, "我的页面", c.strPageFile);
        Program program(strFolder);
        ASSERT_TRUE(program.Start());
        HWND hMain = program.MainWindow();
        ASSERT_NE(hMain, (HWND)NULL);
        ASSERT_TRUE(WaitForPageFrame(hMain));
        std::vector<HWND> frames = PageFrames(hMain);
        ASSERT_EQ(frames.size(), 1u) << c.pszFolder;
        EXPECT_EQ(PageName(program.Id(), frames[0]), c.bOpens ? "我的页面" : "动态显示牌") << c.pszFolder;
        EXPECT_EQ(WindowText(hMain), "行情分析系统");
        std::string strStore = strFolder + "SelfDir\\页面设置.cfg";
        char szType[16] = "";
        GetPrivateProfileStringA("我的页面", "页面ID", "", szType, sizeof(szType), strStore.c_str());
        // The page file exists in every case: a page that does not open
        // stays in the store (only a page whose file is gone leaves it).
        EXPECT_EQ(std::string(szType), "26043") << c.pszFolder;
        const std::string strCase = c.pszFolder;
        const bool bDamaged = strCase == "start-damaged";
        if (bDamaged)
        {
            // Kept as it is, its bytes copied aside before the user is told,
            // and the run log says where the copy is.
            EXPECT_NE(WaitForNotice(program.Id(), "页面文件已损坏"), (HWND)NULL) << c.pszFolder;
            EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "SelfDir\\我的页面.qte"), c.strPageFile) << c.pszFolder;
            EXPECT_EQ(testsupport::ReadWholeFile(strFolder + "SelfDir\\我的页面.qte.bad"), c.strPageFile) << c.pszFolder;
            const std::string strLog = testsupport::ReadWholeFile(strFolder + "Setting\\runlog.dat");
            EXPECT_NE(strLog.find("SelfDir\\我的页面.qte 已原样另存为 "), std::string::npos) << strLog;
            EXPECT_NE(strLog.find("SelfDir\\我的页面.qte.bad"), std::string::npos) << strLog;
        }
        else
        {
            EXPECT_FALSE(testsupport::PathExists(strFolder + "SelfDir\\我的页面.qte.bad")) << c.pszFolder;
        }
        if (c.bOpens)
        {
            // The page's view holds a splitter of two panes, laid out by
            // the stored ratio (one half).
            HWND hView = GetDlgItem(frames[0], AFX_IDW_PANE_FIRST);
            HWND hSplitter = hView != NULL ? GetDlgItem(hView, AFX_IDW_PANE_FIRST) : NULL;
            ASSERT_NE(hSplitter, (HWND)NULL);
            HWND hLeft = GetDlgItem(hSplitter, AFX_IDW_PANE_FIRST);
            HWND hRight = GetDlgItem(hSplitter, AFX_IDW_PANE_FIRST + 1);
            ASSERT_NE(hLeft, (HWND)NULL);
            EXPECT_NE(hRight, (HWND)NULL);
            RECT rc, rcRight;
            GetClientRect(hLeft, &rc);
            GetClientRect(hRight, &rcRight);
            EXPECT_NEAR(rc.right - rc.left, rcRight.right - rcRight.left, 2);
        }
        if (std::string(c.pszFolder) == "start-two-views")
        {
            EXPECT_TRUE(testsupport::PathExists(strFolder + "SelfDir\\我的页面.qte"));
        }
    }
}

TEST(StartupRun, AMainWindowThatCannotBeMadeEndsTheProgramWithItsMessage)
{
    // The frame's creation fails as on a desktop without a display: the
    // framework has deleted the frame by then, and the program says so and
    // ends instead of deleting it again.
    std::string strFolder = MakeClientFolder("start-no-main-window");
    Program program(strFolder);
    ASSERT_TRUE(SetEnvironmentVariableA("TORQU_TEST_NO_MAIN_FRAME", "1"));
    const bool bStarted = program.Start();
    SetEnvironmentVariableA("TORQU_TEST_NO_MAIN_FRAME", NULL);
    ASSERT_TRUE(bStarted);
    HWND hBox = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if (!program.Running())
            return true;
        hBox = FindVisibleWindow(program.Id(), "#32770");
        return hBox != NULL;
    }, "the program's message or its end"));
    ASSERT_NE(hBox, (HWND)NULL) << "the program ended without a message";
    EXPECT_EQ(WindowText(hBox), "提示");
    std::string strMessage;
    for (HWND h : ChildWindows(hBox))
        if (WindowText(h).find("主窗口") != std::string::npos)
            strMessage = WindowText(h);
    EXPECT_EQ(strMessage, "无法建立主窗口，程序退出。");
    EXPECT_EQ(FindVisibleWindow(program.Id(), "CKqMainFrame"), (HWND)NULL);
    PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    program.WaitExit();
    EXPECT_FALSE(testsupport::PathExists(strFolder + "ERRORLOG.TXT")) << "the program crashed";
}
