// The finance statement installer: a package's statements distributed into
// FinancialData\<code>.dat, the newest publication in the profile, the
// result texts, a stop between statements, re-installing that changes
// nothing, codes that are no file names, and the history read back sorted.
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "datastore/FinanceStatmentFile.h"
#include "datastore/InstallLocalData.h"
#include "datastore/ProgressRecord.h"
#include "support/TestFiles.h"
#include "fw/afxwin.h"
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

CWinApp theApp("FinanceStatementsTest");

// The default 1.5 lies well outside ±0.0005, so the installer writes the record; a test passes a
// tiny fFirst to have it skipped. Everything not set here is zero, which lets whole records be
// compared byte by byte.
FinanceStatementRecord Statement(const char* pszCode, long lReport, long lPublish, float fFirst = 1.5f)
{
    FinanceStatementRecord r = {};
    memcpy(r.szCode, pszCode, std::min<size_t>(strlen(pszCode), 6));
    r.lReportDate = lReport;
    r.lPublishDate = lPublish;
    r.fValues[0] = fFirst;
    r.fValues[117] = fFirst;
    return r;
}

std::string Bytes(const FinanceStatementRecord& r)
{
    return std::string((const char*)&r, sizeof(r));
}

// Lays out a package as the installer reads it: a 16-byte header with the type in the first long
// and the version in the third, then the records back to back. strTail adds raw bytes after them,
// to make a file that ends in part of a record.
std::string Package(const std::vector<FinanceStatementRecord>& records, long lType = FINANCE_PACKAGE_TYPE,
                    long lVersion = FINANCE_PACKAGE_VERSION, const std::string& strTail = "")
{
    long header[4] = {lType, 7, lVersion, 9};
    std::string s((const char*)header, sizeof(header));
    for (const FinanceStatementRecord& r : records)
        s += Bytes(r);
    return s + strTail;
}

// The window of the progress: it counts the messages, keeps the last
// record and clears the continue flag after a number of messages.
struct ProgressWindow
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // Other messages, including those sent while the window is being created, go to the
        // default procedure.
        if (nMsg == g_nMsgDownloadData && wParam == PROGRESS_WPARAM && s_pThis != NULL)
        {
            ProgressWindow& w = *s_pThis;
            w.nMessages++;
            // Copied by value, so that the test can look at the last record after the installer
            // has returned.
            w.last = *(const ProgressRecord*)lParam;
            // The first nStopAfter messages pass and the next one clears the flag. As a message
            // comes before each statement, 0 stops ahead of the first statement and 1 after one is
            // installed; -1 never stops.
            if (w.nStopAfter >= 0 && w.nMessages > w.nStopAfter)
                w.lContinue = 0;
            return 0;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    ProgressWindow()
    {
        // The window procedure is static and finds its object through this pointer, so only one
        // ProgressWindow may exist at a time.
        s_pThis = this;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "FinanceProgress";
        // The class is never unregistered. For a second window this call fails, but the class from
        // the first is still there and CreateWindowA() can use it.
        RegisterClassA(&wc);
        hWnd = CreateWindowA("FinanceProgress", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    }
    ~ProgressWindow()
    {
        DestroyWindow(hWnd);
        s_pThis = NULL;
    }
    HWND hWnd = NULL;
    int nMessages = 0;
    int nStopAfter = -1;
    // The installer gets the address of this flag and reads it while the window procedure may
    // clear it, hence volatile.
    volatile LONG lContinue = 1;
    ProgressRecord last = {};
    static ProgressWindow* s_pThis;
};
ProgressWindow* ProgressWindow::s_pThis = NULL;

class FinanceStatementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before any install, since the window procedure compares incoming messages with
        // the registered number.
        RegisterProgramMessages();
        // With NULL the function gives the folder itself, ending in a backslash; the tests append
        // file names to it directly.
        m_strFolder = std::string(GetFinanceFilePath(NULL));
        RemoveFolderTree(m_strFolder);
        m_strSource = MakeTempFolder("finstatements") + "package.dat";
        // A marker date: 12345 still there afterwards means the installer did not touch the
        // profile.
        WriteIniString("LastUpdated", FINANCE_HISTORY_KEY, "12345", GetAppProfilePath());
    }
    void TearDown() override
    {
        RemoveFolderTree(m_strFolder);
        // Cuts the path after its last backslash, leaving the temporary folder made in SetUp().
        RemoveFolderTree(m_strSource.substr(0, m_strSource.rfind('\\') + 1));
    }
    // Writes the package and installs it with a new FinanceStatmentFile, which is destroyed before
    // the caller reads the resulting files. Without a window the installer gets neither a progress
    // target nor a continue flag.
    CString Install(const std::string& strPackage, ProgressWindow* pWindow = NULL)
    {
        WriteWholeFile(m_strSource, strPackage);
        FinanceStatmentFile file;
        return file.Install(pWindow != NULL ? pWindow->hWnd : NULL, m_strSource.c_str(),
                            pWindow != NULL ? &pWindow->lContinue : NULL);
    }
    std::string File(const char* pszCode) { return ReadWholeFile(m_strFolder + pszCode + ".dat"); }
    // Counts files only; "." and ".." carry the directory attribute. A folder that does not exist
    // counts as 0, which is its state after SetUp().
    int FileCount()
    {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_strFolder + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
            n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return n;
    }
    std::string ProfileDate() { return (LPCSTR)GetIniString("LastUpdated", FINANCE_HISTORY_KEY, "", GetAppProfilePath()); }

    std::string m_strFolder, m_strSource;
};

} // namespace

TEST_F(FinanceStatementsTest, StatementsGoToTheFilesOfTheirCodes)
{
    ProgressWindow window;
    const std::vector<FinanceStatementRecord> records = {
        Statement("600000", 20231231, 20240320), Statement("000002", 20231231, 20240410),
        Statement("600000", 20240331, 20240425), Statement("600001", 20240331, 20240426, 0.0001f),
    };
    // The 100 bytes at the end are less than one record of 486, so they add nothing to the count
    // or to the progress total.
    const CString strResult = Install(Package(records, FINANCE_PACKAGE_TYPE, 2, std::string(100, 'x')), &window);
    EXPECT_EQ("成功安装了4个数据,请到" + m_strFolder + "查看安装结果", std::string(strResult));
    // Statements of one code are appended in package order.
    EXPECT_EQ(Bytes(records[0]) + Bytes(records[2]), File("600000"));
    EXPECT_EQ(Bytes(records[1]), File("000002"));
    // No value outside +-0.0005: skipped, yet counted.
    EXPECT_EQ("", File("600001"));
    // The newest date in the package is 20240426, but it belongs to the skipped statement and so
    // does not count.
    EXPECT_EQ("20240425", ProfileDate());
    // One progress message before each statement and one at the end.
    EXPECT_EQ(5, window.nMessages);
    EXPECT_EQ(5, window.last.lState);
    // Progress is measured in bytes of whole records: 4 × 486 = 1944, without header and tail.
    EXPECT_EQ(4 * 486, window.last.lTotal);
    EXPECT_EQ(4 * 486, window.last.lCurrent);

    // Read back sorted by report date; 003... reads 600...
    WriteWholeFile(m_strFolder + "600009.dat", Bytes(records[2]) + Bytes(records[0]));
    std::vector<BYTE> history;
    ASSERT_TRUE(ReadSecurityFinanceHistory("003009", history));
    EXPECT_EQ(Bytes(records[0]) + Bytes(records[2]), std::string(history.begin(), history.end()));
    // One byte more than a whole record: a file whose size is no multiple of 486 is refused, not
    // read in part.
    WriteWholeFile(m_strFolder + "600010.dat", Bytes(records[0]) + "x");
    EXPECT_FALSE(ReadSecurityFinanceHistory("600010", history));
    EXPECT_FALSE(ReadSecurityFinanceHistory("600001", history));     // empty
    EXPECT_FALSE(ReadSecurityFinanceHistory("..\\600000", history));
}

TEST_F(FinanceStatementsTest, PackagesThatAreNotStatementsInstallNothing)
{
    // The first three cases fail on type or version and the text quotes what was found. Four bytes
    // hold just the type, so the version reads 0. In the last case the header is right, but 485
    // bytes are one short of a record.
    struct Case
    {
        const char* pszWhat;
        std::string strPackage;
        std::string strResult;
    } cases[] = {
        {"wrong type", Package({Statement("600000", 20231231, 20240320)}, 20040402, 2),
         "试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:20040402 版本:2"},
        {"wrong version", Package({Statement("600000", 20231231, 20240320)}, FINANCE_PACKAGE_TYPE, 3),
         "试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:20040401 版本:3"},
        {"short header", std::string("\xD1\xCA\x31\x01", 4), "试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:20040401 版本:0"},
        {"16 + 485 bytes", Package({}, FINANCE_PACKAGE_TYPE, 2, std::string(485, '1')), "试图安装没有数据的文件,失败!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(c.strResult, std::string(Install(c.strPackage)));
        EXPECT_EQ(0, FileCount());
        // A refused package leaves the marker date alone, unlike a stopped install, which writes
        // "0".
        EXPECT_EQ("12345", ProfileDate());
    }
    // A file that cannot be opened has a text of its own, so it is not mistaken for a package of
    // the wrong type.
    FinanceStatmentFile file;
    EXPECT_EQ("无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！",
              std::string(file.Install(NULL, (m_strSource + ".missing").c_str(), NULL)));
}

TEST_F(FinanceStatementsTest, AStopBetweenStatementsSaysHowManyWereInstalled)
{
    const std::vector<FinanceStatementRecord> records = {Statement("600000", 20231231, 20240320),
                                                         Statement("600001", 20231231, 20240321)};
    {
        // The block ends the life of this window before the next one is made, because both use the
        // same static pointer.
        ProgressWindow window;
        window.nStopAfter = 0;
        EXPECT_EQ("被用户强制终止, 没有安装任何数据!", std::string(Install(Package(records), &window)));
        // The date is written even when nothing was installed, so the marker from SetUp() is gone.
        EXPECT_EQ("0", ProfileDate());
        EXPECT_EQ(0, FileCount());
    }
    {
        ProgressWindow window;
        window.nStopAfter = 1;
        EXPECT_EQ("被用户强制终止,但已成功安装了1个数据,请到" + m_strFolder + "查看安装结果\r\n\r\n",
                  std::string(Install(Package(records), &window)));
        EXPECT_EQ(Bytes(records[0]), File("600000"));
        EXPECT_EQ("", File("600001"));
        // Only the installed statement counts; the second one's 20240321 must not appear.
        EXPECT_EQ("20240320", ProfileDate());
    }
}

TEST_F(FinanceStatementsTest, InstallingAgainChangesNothingAndANewerPublicationReplaces)
{
    const std::vector<FinanceStatementRecord> first = {
        Statement("600000", 20231231, 20240320), Statement("600000", 20240331, 20240425),
        Statement("000002", 20240331, 20240410)};
    Install(Package(first));
    const std::string strBefore = File("600000"), strOther = File("000002");
    // Confirms that both report dates are in the file, so the comparison below is not between two
    // empty strings.
    ASSERT_EQ(2u * 486u, strBefore.size());
    Install(Package(first));
    EXPECT_EQ(strBefore, File("600000"));
    EXPECT_EQ(strOther, File("000002"));
    EXPECT_EQ(2, FileCount());

    // A newer publication of a report date held (the earlier one, not the
    // last) replaces it in place; an older one is passed over.
    const FinanceStatementRecord newer = Statement("600000", 20231231, 20240501, 2.5f);
    // Published 20240101 against the 20240425 held, so the later record stays.
    const FinanceStatementRecord older = Statement("600000", 20240331, 20240101, 3.5f);
    Install(Package({newer, older}));
    EXPECT_EQ(Bytes(newer) + Bytes(first[1]), File("600000"));
    EXPECT_EQ("20240501", ProfileDate());

    // Mode 0 replaces whatever the publication.
    FinanceStatmentFile file;
    EXPECT_TRUE(file.MergeRecords(&older, 1, 0));
    // This object is still alive when the file is read, unlike the one in Install(), so its files
    // are closed by hand first.
    file.CloseAll();
    EXPECT_EQ(Bytes(newer) + Bytes(older), File("600000"));
}

TEST_F(FinanceStatementsTest, CodesThatAreNoFileNamesWriteNothing)
{
    // Each code would do harm as a file name: "..\\a" leaves the folder, a colon has a special
    // meaning in Windows paths, CON is a device name, and the others are empty or hold a blank or
    // a control character. The last literal is split because the digits after \x01 would otherwise
    // be read as part of the escape.
    const std::vector<FinanceStatementRecord> records = {
        Statement("..\\a", 20231231, 20240320), Statement("a:b", 20231231, 20240320),
        Statement("", 20231231, 20240320),      Statement("a b", 20231231, 20240320),
        Statement("CON", 20231231, 20240320),   Statement("60\x01" "000", 20231231, 20240320)};
    const CString strResult = Install(Package(records));
    // As with statements that hold no values, the count covers what was processed, not what was
    // written.
    EXPECT_EQ("成功安装了6个数据,请到" + m_strFolder + "查看安装结果", std::string(strResult));
    EXPECT_EQ(0, FileCount());
    EXPECT_FALSE(PathExists(m_strFolder + "..\\a.dat"));
    EXPECT_FALSE(PathExists(std::string(GetSysPath(SYSPATH_SETTING)) + "..\\a.dat"));
    EXPECT_EQ("", std::string(GetFinanceFilePath("..\\a")));
    // Seven characters, one more than a code may have.
    EXPECT_EQ("", std::string(GetFinanceFilePath("6000001")));
    EXPECT_EQ("", std::string(GetFinanceFilePath("CON")));
    EXPECT_EQ(m_strFolder + "600000.dat", std::string(GetFinanceFilePath("600000")));
    // Starts as NULL so that the refused code can be seen to leave no handle behind.
    HANDLE hFile = NULL;
    FinanceStatmentFile file;
    EXPECT_FALSE(file.GetSecurityFile("a/b", hFile));
    EXPECT_EQ(NULL, hFile);
    // A valid code yields a handle although the folder holds no file for it yet.
    EXPECT_TRUE(file.GetSecurityFile("600003", hFile));
    EXPECT_NE((HANDLE)NULL, hFile);
}

TEST_F(FinanceStatementsTest, TheDataImportRunsTheInstaller)
{
    // Hooks the statement installer into the general data import; the hook is global, so the test
    // takes it out again at the end.
    InstallFinanceStatementInstaller();
    WriteWholeFile(m_strSource, Package({Statement("600000", 20231231, 20240320)}));
    InstallOrder order;
    order.wFlags = INSTALL_FLAG_INSTALL | INSTALL_FLAG_FINANCE;
    order.hNotifyWnd = NULL;
    order.strSource = m_strSource.c_str();
    order.pJob = NULL;
    InstallLocalData(&order);
    EXPECT_EQ(Bytes(Statement("600000", 20231231, 20240320)), File("600000"));
    // A second order, flagged as a query, installs nothing itself; it fetches the result text kept
    // from the install before it, so the two calls must come in this order.
    InstallOrder query;
    query.wFlags = INSTALL_FLAG_QUERY_REPORT;
    query.hNotifyWnd = NULL;
    query.pJob = NULL;
    InstallLocalData(&query);
    EXPECT_NE(-1, query.strReport.Find("成功安装了1个数据"));
    SetFinanceStatementInstaller(NULL);
}
