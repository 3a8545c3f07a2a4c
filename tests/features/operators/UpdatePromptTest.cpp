// The server-driven update prompt, created for real under the display as an
// owner would, on a link of its own to the test quote server: its rows and
// choices, the schedule it keeps in Setting\update.ini, and "立刻升级程序":
// the files come over 0x0401 into SelfTemp\, configuration files merge into
// Setting\ (a forced one leaves a .Bak, an old one stays in SelfTemp\,
// programs and the last page are never merged), and the last answer runs
// the program folder's Setup.EXE when the server declared its digest, then
// asks the main window to close.
#include "market/LinkTestSupport.h"
#include "features/tools/DlgAutoUpdatePrompt.h"
#include "features/tools/UpdateFileRequest.h"
#include "features/tools/UpdateInstall.h"
#include "features/tools/UpdateProgramThread.h"
#include "features/tools/UpdatePromptRes.h"
#include "features/tools/UpdatePromptSchedule.h"
#include "base/DateTimeHelpers.h"
#include "base/FileSha256.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "fw/afxres.h"
#include "market/ServerKind.h"
#include "pages/DownloadedSetup.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace linktest;

namespace {

// LVM_GETITEMTEXTA takes the row in wParam and the column in the item's iSubItem. The control
// writes into the caller's buffer, so a cell without text comes back as an empty string.
std::string ItemText(HWND hList, int nRow, int nColumn)
{
    char szText[256] = "";
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    ::SendMessageA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)&item);
    return szText;
}

// Reads at most 1023 bytes of the window's text. The status searches in the download tests
// therefore look at the start of a long log, not at its end.
std::string TextOf(HWND hWnd)
{
    char szText[1024] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

NameValuePair Pair(const char* pszName, const char* pszValue)
{
    NameValuePair pair;
    pair.strName = pszName;
    pair.strValue = pszValue;
    return pair;
}

// The lists an owner gives the prompt.
struct Lists
{
    // Gives every name the same three versions: "ver1.0" installed, "2.0" offered and "1.5"
    // lowest. The arrays run in parallel, so index i means the same file in each; a test that
    // needs an odd row overwrites that entry before calling Open.
    explicit Lists(const std::vector<const char*>& names)
    {
        for (const char* pszName : names)
        {
            arrNames.Add(pszName);
            current.Add(Pair(pszName, "ver1.0"));
            offered.Add(Pair(pszName, "2.0"));
            lowest.Add(Pair(pszName, "1.5"));
        }
    }
    NameValuePairArray current, offered, lowest;
    CStringArray arrNames;
};

// The default of -12345 marks a key that was not stored. It differs from -1 and 0, which the
// prompt really writes, so an expectation of -1 also proves that the key exists.
int ReadSetting(const char* pszKey)
{
    return GetIniInt(UPDATE_SETTINGS_SECTION, pszKey, -12345, GetUpdateSettingsFile());
}

// A frame standing for the main window: counts the exit commands.
int s_nExitCommands = 0;
// Counts the exit command but does not act on it. DefWindowProc ignores WM_COMMAND, so the window
// outlives the command and can serve the next test.
LRESULT CALLBACK FrameProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_COMMAND && LOWORD(wParam) == ID_APP_EXIT)
        ++s_nExitCommands;
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// The main window and instance, recorded once as the update check does.
HWND RecordMainWindow()
{
    // The frame is made on the first call and kept for the life of the process. Later tests reuse
    // it, because the recorded main window must still exist when an exit command is sent to it.
    static CWnd* s_pFrame = NULL;
    if (s_pFrame == NULL)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "UpdatePromptFrame";
        ::RegisterClassA(&wc);
        HWND hFrame = ::CreateWindowExA(0, "UpdatePromptFrame", "main", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL,
                                        wc.hInstance, NULL);
        s_pFrame = CWnd::FromHandle(hFrame);
        s_pFrame = new CWnd;
        s_pFrame->Attach(hFrame);
        // The program's main window is set for the length of the update check, which picks it up
        // from here.
        AfxGetApp()->m_pMainWnd = s_pFrame;
        StartUpdateCheck();
        // The wait has to come before m_pMainWnd is cleared, otherwise the check could still be
        // running when its main window disappears.
        testsupport::PumpUntil([] { return !IsUpdateCheckRunning(); }, "the update check");
        AfxGetApp()->m_pMainWnd = NULL;
    }
    return GetUpdateMainWindow();
}

// Gives the digest as text in the form the server's UPDATESETUP command takes, or an empty string
// when the file could not be hashed.
std::string DigestOf(const std::string& strPath)
{
    HANDLE hFile = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE digest[32];
    const bool bDone = Sha256OfOpenFile(hFile, digest);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    // A digest of 32 bytes makes 64 hexadecimal digits, and the 65th place holds the terminator.
    char szText[65];
    FormatSha256Text(digest, szText);
    return bDone ? szText : "";
}

class UpdatePrompt : public ::testing::Test
{
protected:
    // Without the settings file each test starts from nothing stored, so what ReadSetting returns
    // was written by the prompt under test.
    void SetUp() override
    {
        ::DeleteFileA(GetUpdateSettingsFile());
        m_pDialog = NULL;
    }
    // Destroying the window must set m_pDialog to NULL through the owner variable, but it leaves
    // the C++ object alive. That object is freed through m_pObject, which is NULL and harmless to
    // delete if Open never ran.
    void TearDown() override
    {
        if (m_pDialog != NULL && ::IsWindow(m_pDialog->GetSafeHwnd()))
            m_pDialog->DestroyWindow();
        EXPECT_EQ(NULL, m_pDialog);
        delete m_pObject;
    }
    // Makes the prompt in the order an owner must follow: the owner variable and the lists are set
    // before Create, and the rows can be read once it returns. nForce is 0 for the ordinary prompt
    // and 1 for the forced one.
    void Open(Lists& lists, int nForce)
    {
        m_pObject = m_pDialog = new CDlgAutoUpdatePrompt(NULL, nForce);
        m_pDialog->SetOwnerVariable(&m_pDialog);
        m_pDialog->SetUpdateLists(&lists.current, &lists.offered, &lists.lowest, &lists.arrNames);
        ASSERT_TRUE(m_pDialog->Create(IDD_AUTO_UPDATE_PROMPT));
        m_pDialog->ShowWindow(SW_SHOW);
        // The handle is kept apart from m_pDialog because a choice that closes the window clears
        // that pointer.
        m_hDialog = m_pDialog->GetSafeHwnd();
    }
    // CB_SETCURSEL sends no selection notice to the dialog, so the choice counts only when the
    // button is clicked. Both messages are sent, not posted: when Choose returns, the click has
    // been handled and its results can be checked at once.
    void Choose(int nIndex)
    {
        ::SendDlgItemMessageA(m_hDialog, IDC_UPDATE_ACTION, CB_SETCURSEL, nIndex, 0);
        ::SendMessageA(::GetDlgItem(m_hDialog, IDOK), BM_CLICK, 0, 0);
    }
    std::string Status() const { return TextOf(::GetDlgItem(m_hDialog, IDC_UPDATE_STATUS)); }

    CDlgAutoUpdatePrompt* m_pDialog = NULL;
    CDlgAutoUpdatePrompt* m_pObject = NULL;   // the dialog does not delete itself
    HWND m_hDialog = NULL;
};

} // namespace

TEST_F(UpdatePrompt, RowsAndChoices)
{
    Lists lists({"Torqu.exe", "x.ini"});
    // Exactly three characters, the longest text for which cutting off the first three leaves
    // nothing to show.
    lists.current[1].strValue = "abc";
    lists.offered[1].strName = "X.INI";   // names compare without regard to case
    Open(lists, 0);
    const HWND hList = ::GetDlgItem(m_hDialog, IDC_UPDATE_PROGRAMS);
    ASSERT_EQ(2, (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ("1", ItemText(hList, 0, 0));
    EXPECT_EQ("Torqu.exe", ItemText(hList, 0, 1));
    EXPECT_EQ("1.0", ItemText(hList, 0, 2));   // "ver1.0" without its first three characters
    EXPECT_EQ("2.0", ItemText(hList, 0, 3));
    EXPECT_EQ("1.5", ItemText(hList, 0, 4));
    EXPECT_EQ("2", ItemText(hList, 1, 0));
    EXPECT_EQ("", ItemText(hList, 1, 2));      // three characters or fewer
    // The offered version is found although its name was stored as "X.INI" and the row is "x.ini".
    EXPECT_EQ("2.0", ItemText(hList, 1, 3));
    EXPECT_EQ("自动升级", TextOf(m_hDialog));
    // The ordinary prompt has four choices and preselects the first, the upgrade.
    EXPECT_EQ(4, (int)::SendDlgItemMessageA(m_hDialog, IDC_UPDATE_ACTION, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)::SendDlgItemMessageA(m_hDialog, IDC_UPDATE_ACTION, CB_GETCURSEL, 0, 0));

    // Not within a week: today + 7 days, and the window goes.
    Choose(2);
    EXPECT_EQ(NULL, m_pDialog);
    EXPECT_EQ(1, ReadSetting("是否更新"));
    EXPECT_EQ(DateAfterDays(GetTodayDate(), 7), ReadSetting("下次更新提示时间"));
    // December has 31 days, so 25 + 7 = 32 becomes 1 January of the next year.
    EXPECT_EQ(20240101, DateAfterDays(20231225, 7));
    // 2024 is a leap year: 23 + 7 = 30 is one past 29 February, which gives 1 March. In a common
    // year the result would be 2 March.
    EXPECT_EQ(20240301, DateAfterDays(20240223, 7));
}

// The forced prompt drops to two choices, so index 1 means leaving the program here, while in the
// ordinary prompt the same index is another choice.
TEST_F(UpdatePrompt, ForcedModeOffersTwoChoicesAndTheSecondOnlyCloses)
{
    Lists lists({"x.ini"});
    Open(lists, 1);
    EXPECT_EQ("强制升级", TextOf(m_hDialog));
    ASSERT_EQ(2, (int)::SendDlgItemMessageA(m_hDialog, IDC_UPDATE_ACTION, CB_GETCOUNT, 0, 0));
    char szText[64] = "";
    ::SendDlgItemMessageA(m_hDialog, IDC_UPDATE_ACTION, CB_GETLBTEXT, 1, (LPARAM)szText);
    EXPECT_STREQ("不升级，退出程序", szText);
    Choose(1);
    EXPECT_EQ(NULL, m_pDialog);
    // This is a stored -1, not a missing key, which would read as -12345. The schedule test shows
    // that -1 makes the next prompt due whenever prompting is enabled.
    EXPECT_EQ(-1, ReadSetting("下次更新提示时间"));
}

TEST(UpdateSchedule, WhenThePromptIsDue)
{
    const CString strFile = GetUpdateSettingsFile();
    // The first four fields are written to the settings file, bCount is the argument of
    // ShouldShowUpdatePrompt, and the last two are the expected answer and the connection count
    // left in the file.
    struct Case
    {
        int nForced, nEnabled, nNext, nCount;
        BOOL bCount;
        BOOL bDue;
        int nCountAfter;
    };
    // Dates are whole numbers in the form yyyymmdd, so a later day is a larger number and "not
    // yet" is a plain comparison.
    const int nTomorrow = (int)DateAfterDays(GetTodayDate(), 1);
    const int nToday = (int)GetTodayDate();
    // Forced wins over disabled, and a disabled prompt still counts the connection (5 becomes 6).
    // With a next date of 0 the count decides: 3 becomes 4 and prompts, 4 becomes 5 and does not,
    // and 999999 goes round to 0 and prompts. With bCount FALSE the count stays as it was and does
    // not hold the prompt back. A date of tomorrow holds it back, though the count still moves
    // from 3 to 4.
    const Case cases[] = {
        {1, 0, 0, 5, TRUE, TRUE, 6},
        {0, 0, -1, 5, TRUE, FALSE, 6},
        {0, 1, -1, 7, FALSE, TRUE, 7},
        {0, 1, 0, 3, TRUE, TRUE, 4},
        {0, 1, 0, 4, TRUE, FALSE, 5},
        {0, 1, 0, 4, FALSE, TRUE, 4},
        {0, 1, 0, 999999, TRUE, TRUE, 0},
        {0, 1, nTomorrow, 3, TRUE, FALSE, 4},
        {0, 1, nToday, 5, TRUE, TRUE, 1},   // today with bCount: counted from 0
        {0, 1, nToday, 5, FALSE, TRUE, 5},
    };
    for (const Case& c : cases)
    {
        // Names the stored values of the row in a failure message, since all rows share the same
        // two expectations.
        SCOPED_TRACE(testing::Message() << c.nForced << " " << c.nEnabled << " " << c.nNext << " " << c.nCount);
        ::DeleteFileA(strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, "强制更新", c.nForced, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, "是否更新", c.nEnabled, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, "下次更新提示时间", c.nNext, strFile);
        WriteIniInt(UPDATE_SETTINGS_SECTION, "连接次数", c.nCount, strFile);
        EXPECT_EQ(c.bDue, ShouldShowUpdatePrompt(c.bCount));
        // The count is read back from the file, because the call reports only whether to prompt
        // and stores the new count itself.
        EXPECT_EQ(c.nCountAfter, GetIniInt(UPDATE_SETTINGS_SECTION, "连接次数", -1, strFile));
    }
    ::DeleteFileA(strFile);
    EXPECT_TRUE(ShouldShowUpdatePrompt(FALSE));   // nothing stored: prompt
}

TEST(UpdateMerge, ForcedCopyNeverLosesTheLocalFile)
{
    const std::string strFolder = testsupport::MakeTempFolder("merge");
    const std::string strLocal = strFolder + "y.ini", strServer = strFolder + "server-y.ini";
    // The key 强制使用服务器配置=1 makes this a forced copy, which replaces the local file whole instead of
    // being merged key by key.
    const std::string strForced = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[a]\r\nb=c\r\n";
    testsupport::WriteWholeFile(strLocal, "[local]\r\nk=1\r\n");
    // A backup from an earlier update already holds the name, so keeping the local file as .Bak
    // must first get past it.
    testsupport::WriteWholeFile(strLocal + ".Bak", "older backup");
    testsupport::WriteWholeFile(strServer, strForced);
    // An older backup gives way.
    EXPECT_TRUE(MergeUpdateConfigFile(strLocal.c_str(), strServer.c_str()));
    // The [local] section is gone from the live file and survives only in the backup checked next.
    EXPECT_EQ(strForced, testsupport::ReadWholeFile(strLocal));
    EXPECT_EQ("[local]\r\nk=1\r\n", testsupport::ReadWholeFile(strLocal + ".Bak"));
    // A server copy that cannot be read: the local file stays as it was.
    HANDLE hLocked = ::CreateFileA(strServer.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    // The file is held open with share mode 0, so a second open fails and the merge cannot read
    // the server copy.
    ASSERT_NE(INVALID_HANDLE_VALUE, hLocked);
    EXPECT_FALSE(MergeUpdateConfigFile(strLocal.c_str(), strServer.c_str()));
    ::CloseHandle(hLocked);
    EXPECT_EQ(strForced, testsupport::ReadWholeFile(strLocal));
    // An old server copy changes nothing.
    testsupport::WriteWholeFile(strServer, "[站点公共信息]\r\n是否为旧的版本=1\r\n[a]\r\nb=d\r\n");
    // The mark 是否为旧的版本=1 makes the merge return FALSE, and b stays "c" although the server copy
    // says "d".
    EXPECT_FALSE(MergeUpdateConfigFile(strLocal.c_str(), strServer.c_str()));
    EXPECT_EQ(strForced, testsupport::ReadWholeFile(strLocal));
    testsupport::RemoveFolderTree(strFolder);
}

TEST(UpdateMerge, FileNamesAndSkippedFiles)
{
    // Letters outside ASCII are allowed in a name.
    for (const char* pszName : {"x.ini", "lastPage.pgn", "模拟.ini"})
        EXPECT_TRUE(IsPlainUpdateFileName(pszName)) << pszName;
    // A name is joined to a folder path, so separators, a drive colon and ".." are refused because
    // they would lead elsewhere. Windows drops a trailing dot and treats CON, nul or com1 as
    // devices even with an extension, so such names would not open the file they spell.
    for (const char* pszName : {"", ".", "..", "..\\x.ini", "a/b.ini", "C:x.ini", "x.ini.", "a|b", "\\x.ini", "CON", "nul.ini",
                            "com1.txt", "LPT9"})
        EXPECT_FALSE(IsPlainUpdateFileName(pszName)) << pszName;
    // The comparison ignores case, and a bare "exe" without a dot counts as a program too.
    for (const char* pszName : {"LASTPAGE.PGN", "a.exe", "B.DLL", "exe"})
        EXPECT_TRUE(IsUpdateMergeSkipped(pszName)) << pszName;
    // Only the end of the name decides: ".exe" in the middle does not keep a file from being
    // merged.
    for (const char* pszName : {"x.ini", "setup.exe.ini", "a.exe.bak"})
        EXPECT_FALSE(IsUpdateMergeSkipped(pszName)) << pszName;
}

TEST(UpdateFileAnswer, LengthsAreCheckedAgainstTheBytes)
{
    // The packet has room for exactly four data bytes and starts as zeros, so the first read finds
    // the packet type right but the key 0. The steps below then fill in one field at a time.
    std::vector<BYTE> answer(UPDATE_FILE_DATA_AT + 4, 0);
    const WORD wType = UPDATE_FILE_PACKET;
    memcpy(&answer[0], &wType, 2);
    UpdateFileAnswer read;
    EXPECT_EQ(UPDATE_ANSWER_NO_KEY, ReadUpdateFileAnswer(answer.data(), (long)answer.size(), read));
    const DWORD dwKey = 7, dwLength = 4, dwPast = 5;
    memcpy(&answer[4], &dwKey, 4);
    // The key is set now, but the declared length is still 0.
    EXPECT_EQ(UPDATE_ANSWER_EMPTY, ReadUpdateFileAnswer(answer.data(), (long)answer.size(), read));
    // Five bytes are declared and four are present, so the answer is treated as empty rather than
    // read past its end.
    memcpy(&answer[UPDATE_FILE_LENGTH_AT], &dwPast, 4);
    EXPECT_EQ(UPDATE_ANSWER_EMPTY, ReadUpdateFileAnswer(answer.data(), (long)answer.size(), read));
    memcpy(&answer[UPDATE_FILE_LENGTH_AT], &dwLength, 4);
    EXPECT_EQ(UPDATE_ANSWER_OK, ReadUpdateFileAnswer(answer.data(), (long)answer.size(), read));
    EXPECT_EQ(4u, read.dwLength);
    // One byte short of where the data begins: the length field may no longer be used, even though
    // the buffer behind it still holds a good one.
    EXPECT_EQ(UPDATE_ANSWER_EMPTY, ReadUpdateFileAnswer(answer.data(), UPDATE_FILE_DATA_AT - 1, read));
    // At 19 bytes the packet is too short to be taken for a file answer at all, which is a
    // different result from an empty one.
    EXPECT_EQ(UPDATE_ANSWER_NOT_FILE, ReadUpdateFileAnswer(answer.data(), 19, read));
}

// The download against the server.
class UpdateDownload : public UpdatePrompt
{
protected:
    // The server has to run before its site address can be put into the settings, and the main
    // window has to be recorded before a download can end with an exit command.
    void SetUp() override
    {
        UpdatePrompt::SetUp();
        std::string strError;
        ASSERT_TRUE(m_server.Start(strError)) << strError;
        m_server.Command("USER tester secret");
        GetCommDataManager()->RemoveAllEntries();
        m_settings.AddServer("行情U", m_server.OpenSite("update"), "tester", "secret");
        m_settings.SetSite("行情U", FALSE);
        ASSERT_TRUE(RecordMainWindow() != NULL);
        m_strSetting = std::string(GetSysPath(SYSPATH_SETTING));
        m_strTemp = std::string(GetSysPath(SYSPATH_SELFTEMP));
        // Leftovers go from both folders, so a file found later was put there by this test's
        // download.
        for (const char* pszName : {"x.ini", "y.ini", "z.ini", "a.exe", "lastPage.pgn", "x.ini.Bak", "y.ini.Bak"})
        {
            ::DeleteFileA((m_strSetting + pszName).c_str());
            ::DeleteFileA((m_strTemp + pszName).c_str());
        }
        // The local file is older than the server's (2.0 against 2.1), shares one key with it and
        // has one key of its own, so a merge shows replaced, added and kept keys.
        testsupport::WriteWholeFile(m_strSetting + "x.ini",
                                    "[站点公共信息]\r\n当前版本号=2.0\r\n[行情]\r\n主站=旧主站\r\n本地=1\r\n");
        testsupport::WriteWholeFile(m_strSetting + "y.ini", "[本地]\r\n键=1\r\n");
        // A started process inherits the environment, so the Setup.EXE run by the prompt finds in
        // this variable where to write its command line.
        m_strRecord = testsupport::MakeTempFolder("setup") + "record.txt";
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", m_strRecord.c_str());
        // The counter is shared by the whole process and would otherwise carry over the exit
        // command of an earlier test.
        s_nExitCommands = 0;
    }
    // The dialog goes first, while the server and the record folder still exist.
    void TearDown() override
    {
        UpdatePrompt::TearDown();
        ::SetEnvironmentVariableA("TORQU_SETUP_RECORD", NULL);
        // Cuts the path after its last backslash, which leaves the temporary folder without
        // "record.txt".
        testsupport::RemoveFolderTree(m_strRecord.substr(0, m_strRecord.rfind('\\') + 1));
    }
    // The first choice starts the download and leaves the window open. It stores 0 as the next
    // date straight away, before an answer has arrived.
    void Download(Lists& lists)
    {
        Open(lists, 0);
        Choose(0);
        ASSERT_TRUE(m_pDialog != NULL);
        EXPECT_EQ(0, ReadSetting("下次更新提示时间"));
    }

    QuoteServer m_server;
    LinkSettings m_settings;
    std::string m_strSetting, m_strTemp, m_strRecord;
};

TEST_F(UpdateDownload, FilesMergeAndTheDeclaredSetupRuns)
{
    const std::string strSetup = std::string(GetAppDir()) + "Setup.EXE";
    ASSERT_TRUE(testsupport::PathExists(strSetup));
    // The server declares the digest of the very file in the program folder; this match is what
    // lets the prompt start it.
    ASSERT_EQ("OK", m_server.Command("UPDATESETUP " + DigestOf(strSetup)));
    Lists lists({"x.ini", "y.ini", "z.ini", "a.exe", "lastPage.pgn", "nothing.dat"});
    Open(lists, 0);
    testsupport::SaveWindowPicture(m_hDialog, std::string(GetAppDir()) + "update-prompt.png");
    Choose(0);
    ASSERT_TRUE(m_pDialog != NULL);
    // The exit command is the last step, so once it arrives the files have been stored and merged
    // and can be checked without further waiting.
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_nExitCommands == 1; }, "the exit command"));
    // One request goes out per name, including the one the server has no data for.
    EXPECT_EQ(6, m_server.CountLog("program-file"));
    EXPECT_EQ(0, m_pDialog->GetPendingCount());
    EXPECT_EQ("服务器传过来数据为空!\r\n", std::string(m_pDialog->GetLogText()));   // nothing.dat
    // x.ini merged: the server's version and keys, the local key kept.
    const CString strX = (m_strSetting + "x.ini").c_str();
    EXPECT_EQ("2.1", std::string(GetIniString("站点公共信息", "当前版本号", "", strX)));
    EXPECT_EQ("模拟主站", std::string(GetIniString("行情", "主站", "", strX)));
    EXPECT_EQ("5", std::string(GetIniString("行情", "刷新", "", strX)));
    EXPECT_EQ("1", std::string(GetIniString("行情", "本地", "", strX)));
    EXPECT_FALSE(testsupport::PathExists(m_strTemp + "x.ini"));
    // y.ini forced: replaced whole, the former one kept as .Bak.
    EXPECT_EQ("[本地]\r\n键=1\r\n", testsupport::ReadWholeFile(m_strSetting + "y.ini.Bak"));
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(m_strSetting + "y.ini").find("强制使用服务器配置=1"));
    // The old one stays in SelfTemp\, programs and the last page untouched.
    EXPECT_TRUE(testsupport::PathExists(m_strTemp + "z.ini"));
    EXPECT_FALSE(testsupport::PathExists(m_strSetting + "z.ini"));
    // The program file is 64 bytes with zeros inside, so the expected text is built with an
    // explicit length; a plain literal would end at the first zero.
    EXPECT_EQ(std::string("MZ") + std::string(62, '\0'), testsupport::ReadWholeFile(m_strTemp + "a.exe"));
    EXPECT_TRUE(testsupport::PathExists(m_strTemp + "lastPage.pgn"));
    EXPECT_FALSE(testsupport::PathExists(m_strSetting + "a.exe"));
    EXPECT_FALSE(testsupport::PathExists(m_strSetting + "lastPage.pgn"));
    // Setup.EXE ran by its full path with "/" and the program's file name.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return testsupport::ReadWholeFile(m_strRecord).find("\r\n") != std::string::npos; },
        "Setup.EXE's record"));
    // Setup.EXE is a separate process and may still be writing, so the text is read after its line
    // end has appeared.
    const std::string strRecorded = testsupport::ReadWholeFile(m_strRecord);
    EXPECT_EQ(0u, strRecorded.find("\"" + strSetup + "\" /test_features_operators.exe\r\n")) << strRecorded;
    testsupport::SaveWindowPicture(m_hDialog, std::string(GetAppDir()) + "update-prompt-done.png");
}

TEST_F(UpdateDownload, AnUndeclaredSetupDoesNotRunAndStaleAnswersAreLogged)
{
    // With "-" the server declares no digest, so the Setup.EXE that lies in the folder must be
    // refused.
    ASSERT_EQ("OK", m_server.Command("UPDATESETUP -"));
    ASSERT_EQ("OK", m_server.Command("UPDATEFILES twice"));
    Lists lists({"x.ini", "a.exe"});
    Download(lists);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Status().find(SETUP_REFUSED_TEXT) != std::string::npos; },
                                       "the refusal"));
    EXPECT_NE(std::string::npos, Status().find("没有找到文件名称\r\n"));
    EXPECT_EQ(0, s_nExitCommands);
    // No record file means that Setup.EXE was not started, not merely that the exit command was
    // held back.
    EXPECT_FALSE(testsupport::PathExists(m_strRecord));
    // The files were stored and merged all the same.
    EXPECT_EQ("2.1", std::string(GetIniString("站点公共信息", "当前版本号", "", (m_strSetting + "x.ini").c_str())));
}

TEST_F(UpdateDownload, AnAnswerRunningPastItsBytesIsEmpty)
{
    ASSERT_EQ("OK", m_server.Command("UPDATEFILES overrun"));
    Lists lists({"x.ini"});
    Download(lists);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return Status().find("服务器传过来数据为空!") != std::string::npos; }, "the empty answer"));
    // The answer is dropped before anything is saved, so the local x.ini also keeps its version
    // 2.0.
    EXPECT_FALSE(testsupport::PathExists(m_strTemp + "x.ini"));
    EXPECT_EQ("2.0", std::string(GetIniString("站点公共信息", "当前版本号", "", (m_strSetting + "x.ini").c_str())));
}

TEST_F(UpdateDownload, AnEmptyListSendsNothingAndInstallsNothing)
{
    Lists lists({});
    Download(lists);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Status() == "正在下载..."; }, "the connection"));
    // This count means something only after the wait above: the link is up by then, and still no
    // file was asked for.
    EXPECT_EQ(0, m_server.CountLog("program-file"));
    EXPECT_EQ(0, s_nExitCommands);
    EXPECT_EQ("2.0", std::string(GetIniString("站点公共信息", "当前版本号", "", (m_strSetting + "x.ini").c_str())));
}

TEST_F(UpdateDownload, ARefusedLoginShowsTheReason)
{
    ASSERT_EQ("OK", m_server.Command("REFUSE update 1 模拟拒绝"));
    Lists lists({"x.ini"});
    Download(lists);
    // The reason must open the status text, hence the comparison with position 0 and not just a
    // search.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Status().find("服务器无权访问，原因：") == 0; }, "the refusal"))
        << Status();
    EXPECT_EQ(0, m_server.CountLog("program-file"));
}
