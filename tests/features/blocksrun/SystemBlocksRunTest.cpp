// The system blocks in the running program: logged in at the test quote
// server that pushes its system block package (sysblock.ini and
// sysblock.dat as two file answers to the start-up block request), the
// program converts it: Block\block.def is the pushed definition (the
// double quote of a name an apostrophe), every block has its .blk of the
// magic 888 and its entries of the table, and the block manager lists the
// blocks of each category. A picture of the manager is written beside the
// test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/ProcessWindows.h"
#include "pages/program/ProgramWaits.h"
#include "support/PngWriter.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <commctrl.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const UINT ID_BLOCK_SETTINGS = 30023;
const int CATEGORY_LIST_ID = 10129;
const int BLOCK_LIST_ID = 1038;
const int TITLE_ID = 1309;

// Sections of an ini text in file order, each with its "name=value" keys.
typedef std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> IniSections;

IniSections ParseIni(const std::string& strText)
{
    IniSections sections;
    size_t nAt = 0;
    while (nAt < strText.size())
    {
        size_t nEnd = strText.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (strLine.size() > 2 && strLine[0] == '[' && strLine.back() == ']')
            sections.push_back({strLine.substr(1, strLine.size() - 2), {}});
        else if (strLine.find('=') != std::string::npos && !sections.empty())
            sections.back().second.push_back(
                {strLine.substr(0, strLine.find('=')), strLine.substr(strLine.find('=') + 1)});
    }
    return sections;
}

// The text of a control of the program (WM_GETTEXT, which crosses processes).
std::string ControlText(HWND hWnd)
{
    char szText[256] = "";
    SendMessageA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText);
    return szText;
}

// A list view of the program, read in the program's memory.
class RemoteList
{
public:
    RemoteList(DWORD dwProcess, HWND hList) : m_hList(hList)
    {
        m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcess);
        if (m_hProcess != NULL)
            m_pRemote = (BYTE*)VirtualAllocEx(m_hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteList()
    {
        if (m_pRemote != NULL)
            VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
        if (m_hProcess != NULL)
            CloseHandle(m_hProcess);
    }
    int Count() const { return (int)SendMessageA(m_hList, LVM_GETITEMCOUNT, 0, 0); }
    std::string Text(int nRow) const
    {
        char szText[256] = "";
        if (m_pRemote == NULL)
            return szText;
        LVITEMA item = {};
        item.pszText = (LPSTR)(m_pRemote + sizeof(LVITEMA));
        item.cchTextMax = 200;
        SIZE_T nDone = 0;
        if (WriteProcessMemory(m_hProcess, m_pRemote, &item, sizeof(item), &nDone))
        {
            SendMessageA(m_hList, LVM_GETITEMTEXTA, nRow, (LPARAM)m_pRemote);
            ReadProcessMemory(m_hProcess, m_pRemote + sizeof(LVITEMA), szText, 200, &nDone);
        }
        return szText;
    }
    std::set<std::string> Texts() const
    {
        std::set<std::string> texts;
        for (int i = 0; i < Count(); i++)
            texts.insert(Text(i));
        return texts;
    }
    int Find(const std::string& strText) const
    {
        for (int i = 0; i < Count(); i++)
        {
            if (Text(i) == strText)
                return i;
        }
        return -1;
    }
    // The screen rectangle of a row's label.
    bool RowRect(int nRow, RECT& rc) const
    {
        if (m_pRemote == NULL)
            return false;
        RECT in = {LVIR_LABEL, 0, 0, 0};
        SIZE_T nDone = 0;
        if (!WriteProcessMemory(m_hProcess, m_pRemote, &in, sizeof(in), &nDone) ||
            !SendMessageA(m_hList, LVM_GETITEMRECT, nRow, (LPARAM)m_pRemote) ||
            !ReadProcessMemory(m_hProcess, m_pRemote, &rc, sizeof(rc), &nDone))
            return false;
        MapWindowPoints(m_hList, NULL, (POINT*)&rc, 2);
        return rc.right > rc.left && rc.bottom > rc.top;
    }

private:
    HWND m_hList;
    HANDLE m_hProcess = NULL;
    BYTE* m_pRemote = NULL;
};

} // namespace

TEST(SystemBlocksRun, ThePushedPackageBecomesTheBlocksOfTheManager)
{
    const std::string strFolder = MakeClientFolder("system-blocks-run");
    linktest::QuoteServer server;
    std::string strError;
    ASSERT_TRUE(server.Start(strError, "--site default=0 --user guest: --push-blocks --write-ini \"" +
                                           linktest::UnixPath(strFolder) + "\""))
        << strError;
    // The site's version, as tools/run's server has it: the start-up batch
    // then asks for the settings archives.
    server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n");
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE((HWND)NULL, hMain);
    ASSERT_GE(server.Wait("login-ok", 1), 1);
    ASSERT_GE(server.Wait("sysblock", 1), 1);
    // The last block of the package is written once the conversion is done.
    const std::string strBlocks = strFolder + "Block\\";
    ASSERT_TRUE(testsupport::WaitFor([&] { return testsupport::PathExists(strBlocks + "末尾板块.blk"); },
                                     "the converted blocks"));

    // block.def is the pushed definition, a double quote of a name made an
    // apostrophe; the same sections, names and values.
    std::string strIni, strData;
    ASSERT_TRUE(testsupport::ReadFileBytes(strFolder + "Setting\\sysblock.ini", strIni));
    ASSERT_TRUE(testsupport::ReadFileBytes(strFolder + "Setting\\sysblock.dat", strData));
    IniSections pushed = ParseIni(strIni);
    ASSERT_EQ(2u, pushed.size());
    bool bQuoted = false;
    for (auto& section : pushed)
    {
        for (auto& key : section.second)
        {
            bQuoted = bQuoted || key.first.find('"') != std::string::npos;
            for (char& c : key.first)
                c = c == '"' ? '\'' : c;
        }
    }
    EXPECT_TRUE(bQuoted) << "the package has a name with a double quote";
    std::string strDef;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        testsupport::ReadFileBytes(strBlocks + "block.def", strDef);
        const IniSections def = ParseIni(strDef);
        if (def.size() != pushed.size())
            return false;
        for (size_t s = 0; s < def.size(); s++)
        {
            if (def[s].first != pushed[s].first ||
                std::set<std::pair<std::string, std::string>>(def[s].second.begin(), def[s].second.end()) !=
                    std::set<std::pair<std::string, std::string>>(pushed[s].second.begin(), pushed[s].second.end()))
                return false;
        }
        return true;
    }, "block.def equal to the pushed definition")) << strDef;

    // Every block has its file: 888 and its entries of the table (a value
    // without a comma: an empty file; a range past the table: the entries
    // it has).
    ASSERT_EQ(0u, strData.size() % 12);
    const size_t nTable = strData.size() / 12;
    for (const auto& section : pushed)
    {
        for (const auto& key : section.second)
        {
            SCOPED_TRACE(key.first);
            std::string strFile;
            ASSERT_TRUE(testsupport::ReadFileBytes(strBlocks + key.first + ".blk", strFile));
            const size_t nComma = key.second.find(',');
            if (nComma == std::string::npos)
            {
                EXPECT_EQ(0u, strFile.size());
                continue;
            }
            const size_t nStart = strtoul(key.second.c_str(), NULL, 10);
            const size_t nCount = strtoul(key.second.c_str() + nComma + 1, NULL, 10);
            std::string strExpected("\x78\x03\0\0", 4);
            for (size_t i = nStart; i < nStart + nCount && i < nTable; i++)
                strExpected += strData.substr(i * 12, 8);
            EXPECT_EQ(strExpected, strFile);
            EXPECT_GT(strFile.size(), 4u);
        }
    }

    // The block manager lists the system blocks by category, and the
    // members of a block once the market's tables are in: wait for the
    // board's rows.
    HWND hTable = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hTable = programwaits::FindReportTable(hMain)) != NULL; },
                                     "the quote board"));
    HWND hGrid = GetDlgItem(hTable, programwaits::GRID_ID);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        int cx = 0, cy = 0;
        const std::vector<DWORD> board = programwaits::CaptureChild(hMain, hGrid, cx, cy);
        int nLit = 0;
        for (DWORD dw : board)
            nLit += dw != board[0] ? 1 : 0;
        return nLit > cx * 20;
    }, "the board's rows painted"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowCaptioned(program.Id(), "请等待...") == NULL; },
                                     "the login to end"));
    // The board paints its rows before the market-initialisation worker
    // has built the tables the members are looked up in: its report in
    // the run log says they are in.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return testsupport::ReadWholeFile(strFolder + "Setting\\runlog.dat").find("当前包初始化==全部==成功") !=
               std::string::npos;
    }, "the market tables built"));
    PostMessageA(hMain, WM_COMMAND, ID_BLOCK_SETTINGS, 0);
    HWND hManager = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hManager = testsupport::ShownWindowCaptioned(program.Id(), "自定义板块")) != NULL; },
                                     "the block manager"));
    RemoteList categories(program.Id(), GetDlgItem(hManager, CATEGORY_LIST_ID));
    RemoteList blocks(program.Id(), GetDlgItem(hManager, BLOCK_LIST_ID));
    for (const auto& section : pushed)
    {
        SCOPED_TRACE(section.first);
        const int nRow = categories.Find(section.first);
        ASSERT_GE(nRow, 0) << "the category is listed; the list: " << categories.Count() << " "
                           << categories.Text(0) << "|" << categories.Text(1) << "|" << categories.Text(2);
        ASSERT_TRUE(testsupport::ClickWhenReady(categories.Count() > 0 ? GetDlgItem(hManager, CATEGORY_LIST_ID) : NULL,
                                                [&](POINT& pt) {
                                                    RECT rc;
                                                    if (!categories.RowRect(nRow, rc))
                                                        return false;
                                                    pt = testsupport::Centre(rc);
                                                    return true;
                                                },
                                                "the category " + section.first));
        std::set<std::string> names;
        for (const auto& key : section.second)
            names.insert(key.first);
        EXPECT_TRUE(testsupport::WaitFor([&] { return blocks.Texts() == names; }, "the category's blocks"));
        // The first block is chosen: its members are counted.
        const std::string strFirst = section.second[0].first, strRange = section.second[0].second;
        const size_t nMembers = strtoul(strRange.c_str() + strRange.find(',') + 1, NULL, 10);
        char szTitle[80];
        sprintf(szTitle, "%s 股票数:%4d只", strFirst.c_str(), (int)nMembers);
        EXPECT_TRUE(testsupport::WaitFor([&] { return ControlText(GetDlgItem(hManager, TITLE_ID)) == szTitle; },
                                         std::string("the title ") + szTitle))
            << ControlText(GetDlgItem(hManager, TITLE_ID));
    }
    testsupport::SaveWindowPicture(hManager, strFolder + "system-blocks-manager.png");
    PostMessageA(hManager, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ShownWindowCaptioned(program.Id(), "自定义板块") == NULL; },
                                     "the block manager to close"));
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Close(hMain), 0u);
}
