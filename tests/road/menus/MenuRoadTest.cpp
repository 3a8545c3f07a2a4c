// The menus of the running program: Torqu.exe on a fresh client folder,
// logged in at the test quote server; the main menu's popups (Alt and the
// title's letter) and the context menus of the board and the K-line page
// (the right button) are opened with real input and read whole through the
// menu library's own description of its items. Each command stands where
// it belongs, grey or enabled as the page allows, and a sample of them is
// chosen with the mouse and shows what it does.
#include "road/menus/MenuRoad.h"
#include "support/RealClick.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>

using namespace road;
using namespace menuroad;

// On the quote board: the main menu holds the commands in their places,
// those of a security's chart grey; the analysis pages open from 技术分析,
// the user pages from 风格 › 页面定制, the page windows from 窗口, the
// settings sheet at its outside programs from 工具.
TEST_F(MenuRoad, TheMainMenuOnTheBoard)
{
    const std::map<std::string, MenuEntry> entries = MainMenu();
    Print(entries);
    const std::vector<Place> places = {
        {"技术分析 > 分析周期 > 日线图", 29849, State::Either},
        {"技术分析 > 特殊指标 > 江恩正方", 30074, State::Enabled},
        {"技术分析 > 特殊指标 > 江恩六角", 30075, State::Enabled},
        {"技术分析 > 特殊指标 > 星空图", 30024, State::Either},
        {"技术分析 > 江恩分析 > 江恩正方", 30074, State::Enabled},
        {"技术分析 > 江恩分析 > 江恩六角", 30075, State::Enabled},
        {"技术分析 > 画线工具条", 29797, State::Either},
        // A security's chart: the board has none.
        {"技术分析 > 选择指标...", 29862, State::Grey},
        {"技术分析 > 系统指示...", 29874, State::Grey},
        {"技术分析 > 放大", 28774, State::Grey},
        {"技术分析 > 缩小", 28773, State::Grey},
        {"技术分析 > 未来预测...", 30071, State::Grey},
        {"技术分析 > 历史播放器...", 30070, State::Grey},
        // On a row of the board: the group's indicators on its security's chart.
        {"技术分析 > 趋势指标", 28775, State::Enabled},
        {"技术分析 > 摆动指标", 28776, State::Enabled},
        {"技术分析 > 量仓指标", 28777, State::Enabled},
        {"技术分析 > 套利分析...", 30058, State::Enabled},
        {"技术分析 > 联动分析...", 29809, State::Enabled},
        {"技术分析 > HA股价差比较...", 28792, State::Enabled},
        {"技术分析 > 系统选股...", 27189, State::Enabled},
        {"工具 > 外部程序设置...", 28901, State::Enabled},
        {"工具 > 股市计算器...", 29815, State::Enabled},
        {"工具 > 截图...", 27191, State::Enabled},
        {"服务 > 资讯信息...", 30067, State::Enabled},
        // A user the server grants no user functions: the notice, no list.
        {"服务 > 请登陆!用户功能限制", 41122, State::Grey},
        {"资讯 > 发表地雷...", 28694, State::Enabled},
        {"帮助 > 主页", 28794, State::Enabled},
        {"风格 > 页面定制 > 新建", 40502, State::Enabled},
        // The board is the program's last page: it stays.
        {"风格 > 页面定制 > 关闭当前页面", 40507, State::Grey},
    };
    ExpectPlaces(entries, places, "报价");

    // 页面定制 lists the stored pages shown in the main menu, numbered;
    // 窗口 the open page (the board, checked).
    const MenuEntry* pFirstPage = FindId(entries, 29116);
    ASSERT_NE(nullptr, pFirstPage) << "the user-page list";
    EXPECT_EQ(0u, pFirstPage->strPath.find("风格 > 页面定制 > 1、")) << Utf8(pFirstPage->strPath);
    EXPECT_FALSE(pFirstPage->item.IsGrey());
    EXPECT_EQ(nullptr, FindId(entries, 29115)) << "the list's place holder is gone";
    const MenuEntry* pWindow = FindId(entries, 29158);
    ASSERT_NE(nullptr, pWindow) << "the page-window list";
    EXPECT_EQ(0u, pWindow->strPath.find("窗口 > 1、")) << Utf8(pWindow->strPath);
    EXPECT_TRUE(pWindow->item.IsMarked()) << "the active page";
    EXPECT_EQ(nullptr, FindId(entries, 29159)) << "one page open";

    // 江恩分析 › 江恩正方: the Gann page opens over the board.
    ASSERT_TRUE(ChooseMain(entries.at("技术分析 > 江恩分析 > 江恩正方")));
    ASSERT_TRUE(testsupport::WaitFor([&] { return m_road.ActiveFrame() != m_hBoard; }, "the Gann page"));
    const HWND hGann = m_road.ActiveFrame();
    EXPECT_EQ(2u, programwindows::PageFrames(m_road.Main()).size());

    // 窗口 lists both pages now; the board's item brings it back to the front.
    std::map<std::string, MenuEntry> windows = Popup("窗口");
    const MenuEntry* pBoardItem = NULL;
    int nListed = 0;
    for (const auto& entry : windows)
        if (entry.second.item.nId >= 29158 && entry.second.item.nId <= 29178)
        {
            ++nListed;
            if (!entry.second.item.IsMarked())
                pBoardItem = &entry.second;
        }
    EXPECT_EQ(2, nListed);
    ASSERT_NE(nullptr, pBoardItem);
    ASSERT_TRUE(ChooseMain(*pBoardItem));
    EXPECT_TRUE(testsupport::WaitFor([&] { return m_road.ActiveFrame() == m_hBoard; }, "the board in front"));
    EXPECT_TRUE(IsWindow(hGann)) << "the Gann page stays open behind it";
    ASSERT_TRUE(BackToBoard());

    // 页面定制's first user page opens that page.
    ASSERT_TRUE(ChooseMain(*pFirstPage));
    EXPECT_TRUE(testsupport::WaitFor([&] { return programwindows::PageFrames(m_road.Main()).size() == 2; },
                                     "the user page open"));
    ASSERT_TRUE(BackToBoard());

    // 外部程序设置: the settings sheet, at its page of outside programs.
    ASSERT_TRUE(ChooseMain(entries.at("工具 > 外部程序设置...")));
    HWND hSheet = NULL;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const std::vector<HWND> dialogs = Dialogs(m_road.Program().Id());
            hSheet = dialogs.empty() ? NULL : dialogs[0];
            return hSheet != NULL;
        },
        "the settings sheet"));
    std::cout << "settings sheet: " << Utf8(TextOf(hSheet)) << std::endl;
    PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !IsWindow(hSheet) || !IsWindowVisible(hSheet); },
                                     "the sheet closed"));
}

// On the K-line page of a security the chart's commands of 技术分析 act;
// the chart's context menu changes the price pane's figure.
TEST_F(MenuRoad, TheChartsMenusOnTheKLinePage)
{
    ASSERT_TRUE(OpenKLine());
    const std::map<std::string, MenuEntry> analysis = Popup("技术分析");
    Print(analysis);
    const std::vector<Place> places = {
        {"技术分析 > 选择指标...", 29862, State::Enabled},
        {"技术分析 > 系统指示...", 29874, State::Enabled},
        {"技术分析 > 放大", 28774, State::Enabled},
        {"技术分析 > 缩小", 28773, State::Enabled},
        {"技术分析 > 未来预测...", 30071, State::Enabled},
        {"技术分析 > 历史播放器...", 30070, State::Enabled},
        {"技术分析 > 趋势指标", 28775, State::Enabled},
        {"技术分析 > 特殊指标 > 江恩正方", 30074, State::Enabled},
    };
    ExpectPlaces(analysis, places, "技术分析");

    // 缩小 shows more bars: the page is drawn anew.
    HWND hView = m_road.ActiveView();
    std::vector<DWORD> before = PictureOf(hView);
    ASSERT_TRUE(ChooseMain(analysis.at("技术分析 > 缩小")));
    EXPECT_TRUE(testsupport::WaitFor([&] { return PictureOf(hView) != before; }, "the chart zoomed out"));
    ASSERT_TRUE(Steady(hView));

    // The price pane's context menu (its top edge): its figures.
    const POINT ptPrice = At(hView, 0.35, 0.0) + POINT{0, 8};
    const std::map<std::string, MenuEntry> figure = Context(ptPrice, "主图");
    Print(figure);
    const std::vector<Place> figures = {
        {"主图 > Ｋ线图", 28724, State::Enabled},
        {"主图 > 美国线", 28726, State::Enabled},
    };
    ExpectPlaces(figure, figures, "主图");
    before = PictureOf(hView);
    ASSERT_TRUE(m_pMenus->Choose([ptPrice] { MenuDriver::Click(ptPrice, true); }, {"美国线"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return PictureOf(hView) != before; }, "the bars drawn as 美国线"));
}

// The board's context menu at a row: the security's pages, the blocks, the
// page's layout and the main menu as 插入内容; 加入到自选板块 puts the row's
// security into the watch list (the entry then reads 从自选板块删除, and
// takes it out again); 技术分析 opens the row's security on a chart page,
// whose menu then takes the chart's commands.
TEST_F(MenuRoad, TheBoardsContextMenu)
{
    const POINT pt = At(m_road.ActiveView(), 0.3, 0.0) + POINT{0, 48};
    auto open = [pt] { MenuDriver::Click(pt, true); };
    // Its sub-menus one level down (插入内容 holds the whole main menu).
    std::map<std::string, MenuEntry> entries = Context(pt, "报价", 1);
    Print(entries);
    const std::vector<Place> places = {
        {"报价 > 技术分析", 30012, State::Enabled},
        {"报价 > 分时走势", 30013, State::Enabled},
        {"报价 > 个股资料", 30014, State::Enabled},
        {"报价 > 加入到板块 > 加入到板块...", 29998, State::Enabled},
        {"报价 > 加入到自选板块", 29997, State::Enabled},
        {"报价 > 设置显示字段...", 30033, State::Enabled},
        {"报价 > 窗口操作 > 左插入", 29982, State::Either},
        {"报价 > 插入内容 > 技术分析", -1, State::Either},
        {"报价 > 插入内容 > 工具", -1, State::Either},
    };
    ExpectPlaces(entries, places, "报价");

    // Each choice rewrites the watch list's file; the menu is read again
    // once it has (a click that closed the menu without choosing would
    // otherwise pass unseen).
    const std::string strWatchList = m_road.Folder() + "Block\\自选板块.blk";
    auto watchList = [&] {
        std::string strBytes;
        testsupport::ReadFileBytes(strWatchList, strBytes);
        return strBytes;
    };
    const std::string strBeforeAdding = watchList();
    ASSERT_TRUE(m_pMenus->Choose(open, {"加入到自选板块"}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return watchList() != strBeforeAdding; }, "the watch list written"));
    entries = Context(pt, "报价", 0);
    ASSERT_TRUE(entries.count("报价 > 从自选板块删除")) << "the row's security in the watch list";
    EXPECT_EQ(29997, entries.at("报价 > 从自选板块删除").item.nId);
    const std::string strAdded = watchList();
    ASSERT_TRUE(m_pMenus->Choose(open, {"从自选板块删除"}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return watchList() != strAdded; }, "the watch list written again"));
    entries = Context(pt, "报价", 0);
    if (!entries.count("报价 > 加入到自选板块"))
        Print(entries);
    EXPECT_TRUE(entries.count("报价 > 加入到自选板块")) << "out of the watch list again";

    const std::vector<DWORD> before = PictureOf(PageArea());
    ASSERT_TRUE(m_pMenus->Choose(open, {"技术分析"}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return PictureOf(PageArea()) != before; }, "the chart page"));
    ASSERT_TRUE(Steady(PageArea(), 1000));
    const std::map<std::string, MenuEntry> analysis = Popup("技术分析");
    ASSERT_TRUE(analysis.count("技术分析 > 缩小"));
    EXPECT_FALSE(analysis.at("技术分析 > 缩小").item.IsGrey()) << "the chart page takes the zoom keys";
}

// A user granted the user functions finds the services of the client
// folder's Setting\ServiceTree.ini under 服务; an indicator service opens
// the chosen row's security on its technical-analysis page with that
// indicator.
TEST_F(MenuRoadOfAServiceUser, AServiceOfTheServiceMenuOpensItsIndicator)
{
    const std::map<std::string, MenuEntry> service = Popup("服务");
    Print(service);
    const std::vector<Place> places = {
        {"服务 > 资讯信息...", 30067, State::Enabled},
        {"服务 > 模拟服务 > MACD指标", 41123, State::Enabled},
        {"服务 > 模拟服务 > KDJ指标", 41124, State::Enabled},
        {"服务 > 模拟服务 > 指标选股 > MACD选股", 41126, State::Enabled},
    };
    ExpectPlaces(service, places, "服务");
    EXPECT_FALSE(service.count("服务 > 请登陆!用户功能限制"));

    const std::vector<DWORD> before = PictureOf(PageArea());
    ASSERT_TRUE(ChooseMain(service.at("服务 > 模拟服务 > KDJ指标")));
    ASSERT_TRUE(testsupport::WaitFor([&] { return m_road.ActiveFrame() != m_hBoard; }, "the chart page"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return PictureOf(PageArea()) != before; }, "the chart drawn"));
    ASSERT_TRUE(Steady(PageArea(), 1000));
    // The chart page of the row's security: the chart's commands act there.
    const std::map<std::string, MenuEntry> analysis = Popup("技术分析");
    ASSERT_TRUE(analysis.count("技术分析 > 缩小"));
    EXPECT_FALSE(analysis.at("技术分析 > 缩小").item.IsGrey());
}

namespace {

// The dialog of the process with the caption; NULL when none is shown.
HWND DialogTitled(DWORD dwProcessId, const std::string& strCaption)
{
    for (HWND hWnd : Dialogs(dwProcessId))
        if (TextOf(hWnd) == strCaption)
            return hWnd;
    return NULL;
}

// Clicks the dialog's button with the real mouse.
::testing::AssertionResult ClickButton(HWND hDialog, int nButton, const std::string& strWhat)
{
    HWND hButton = GetDlgItem(hDialog, nButton);
    return testsupport::ClickWhenReady(hButton, [hButton](POINT& pt) {
        RECT rc;
        if (!GetWindowRect(hButton, &rc))
            return false;
        pt = testsupport::Centre(rc);
        return true;
    }, strWhat);
}

// A control's text as the control answers WM_GETTEXT (across processes).
std::string ControlTextOf(HWND hWnd)
{
    char szText[512] = "";
    DWORD_PTR dwResult = 0;
    if (hWnd == NULL ||
        !SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, 5000, &dwResult))
        return "";
    return szText;
}

std::vector<std::string> Split(const std::string& strText, const std::string& strSep)
{
    std::vector<std::string> parts;
    size_t nFrom = 0;
    for (size_t nAt = strText.find(strSep); nAt != std::string::npos; nAt = strText.find(strSep, nFrom))
    {
        parts.push_back(strText.substr(nFrom, nAt - nFrom));
        nFrom = nAt + strSep.size();
    }
    parts.push_back(strText.substr(nFrom));
    return parts;
}

// A cell's number: the grid's rise/fall mark (a leading '+', '-' or
// blank) is not part of it unless bSigned.
double CellNumber(const std::string& strCell, bool bSigned)
{
    if (strCell.empty())
        return NAN;
    const char* psz = strCell.c_str();
    if (!bSigned && (*psz == '+' || *psz == '-' || *psz == ' '))
        psz++;
    char* pEnd = NULL;
    const double d = strtod(psz, &pEnd);
    return pEnd != psz ? d : NAN;
}

// Once the dialogs are gone the program writes the file in the same turn
// of its window loop: it answers a message sent to its main window after.
bool ProgramAnswers(HWND hMain)
{
    DWORD_PTR dwResult = 0;
    return SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &dwResult) != 0;
}

// 确定 of 导出文件 with the name proposed, 是 to "确定输出文件到：<path>吗？",
// and the file read once the program has finished the turn that writes it.
::testing::AssertionResult ConfirmExport(DWORD dwProcess, HWND hMain, HWND hDialog, const std::string& strPath,
                                         std::string& strBytes)
{
    DeleteFileA(strPath.c_str());
    ::testing::AssertionResult result = ClickButton(hDialog, IDOK, "确定 of 导出文件");
    if (!result)
        return result;
    HWND hQuestion = NULL;
    result = testsupport::WaitFor([&] { return (hQuestion = DialogTitled(dwProcess, "确认提示")) != NULL; },
                                  "the question 确认提示");
    if (!result)
        return result;
    const std::string strQuestion = ControlTextOf(GetDlgItem(hQuestion, 0xFFFF));
    if (strQuestion != "确定输出文件到：" + strPath + "吗？")
        return ::testing::AssertionFailure() << "the question reads " << Utf8(strQuestion);
    result = ClickButton(hQuestion, IDYES, "是 of 确认提示");
    if (!result)
        return result;
    result = testsupport::WaitFor([&] { return Dialogs(dwProcess).empty(); }, "the dialogs closed");
    if (!result)
        return result;
    if (!ProgramAnswers(hMain))
        return ::testing::AssertionFailure() << "the program did not answer after the export";
    if (!testsupport::ReadFileBytes(strPath, strBytes))
        return ::testing::AssertionFailure() << "no file " << strPath;
    return ::testing::AssertionSuccess();
}

} // namespace

// 导出文件 on the board: the page's export asks for the file in 导出文件
// (text proposed, Kq.txt in the program's folder), asks "确定输出文件到" and
// on 是 the board's grid writes its rows, each cell's text (with its rise
// and fall mark) followed by a tab, a line for the headings and one for
// each row it holds: the securities of 模拟A股 with the model's figures;
// 图形文件 writes the grid's picture.
TEST_F(MenuRoad, TheBoardsExportWritesItsRowsToTheChosenFile)
{
    const DWORD dwProcess = m_road.Program().Id();
    const POINT pt = At(m_road.ActiveView(), 0.3, 0.0) + POINT{0, 48};
    ASSERT_TRUE(m_pMenus->Choose([pt] { MenuDriver::Click(pt, true); }, {"导出文件..."}));
    HWND hDialog = NULL;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hDialog = DialogTitled(dwProcess, "导出文件")) != NULL; },
                                     "the dialog 导出文件"));
    const std::string strPath = m_road.Folder() + "Kq.txt";
    ASSERT_TRUE(testsupport::WaitFor([&] { return ControlTextOf(GetDlgItem(hDialog, 1379)) == strPath; },
                                     "the name Kq.txt in the program's folder proposed"))
        << ControlTextOf(GetDlgItem(hDialog, 1379));
    std::string strBytes;
    ASSERT_TRUE(ConfirmExport(dwProcess, m_road.Main(), hDialog, strPath, strBytes));

    // Every line ends in CR LF, every cell in a tab.
    ASSERT_GE(strBytes.size(), 2u);
    ASSERT_EQ("\r\n", strBytes.substr(strBytes.size() - 2));
    std::vector<std::string> lines = Split(strBytes.substr(0, strBytes.size() - 2), "\r\n");
    std::vector<std::vector<std::string>> rows;
    for (const std::string& strLine : lines)
    {
        ASSERT_FALSE(strLine.empty());
        ASSERT_EQ('\t', strLine.back()) << Utf8(strLine);
        rows.push_back(Split(strLine.substr(0, strLine.size() - 1), "\t"));
        ASSERT_EQ(rows.front().size(), rows.back().size()) << Utf8(strLine);
    }
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < rows.front().size(); i++)
        column[rows.front()[i]] = i;
    for (const char* pszHeading : {"代码", "名称", "开盘", "现价", "涨跌", "总手", "最高", "最低", "买入", "卖出",
                                   "涨幅%", "金额", "昨收"})
        ASSERT_TRUE(column.count(pszHeading)) << Utf8(pszHeading) << " in " << Utf8(lines.front());

    const std::vector<std::string> listed = ModelList(m_road.Server(), "1101");
    ASSERT_FALSE(listed.empty());
    // The rows the board shows, in the model's order (the board is not
    // sorted), each with the model's figures.
    ASSERT_GE(rows.size() - 1, std::min<size_t>(listed.size(), 20)) << "rows written";
    ASSERT_LE(rows.size() - 1, listed.size());
    for (size_t r = 1; r < rows.size(); r++)
    {
        const std::vector<std::string>& row = rows[r];
        const std::string strCode = row[column["代码"]];
        ASSERT_EQ(listed[r - 1], strCode) << "row " << r;
        std::map<std::string, long> q = ModelQuote(m_road.Server(), "1101", strCode);
        const double P = 100.0;
        const double dPrev = q["prev"];
        const std::map<std::string, double> expected = {
            {"开盘", q["open"] / P},       {"现价", q["last"] / P},   {"涨跌", std::fabs(q["last"] - dPrev) / P},
            {"最高", q["high"] / P},       {"最低", q["low"] / P},    {"昨收", dPrev / P},
            {"买入", q["bid1"] / P},       {"卖出", q["ask1"] / P},   {"总手", q["volume"] / 100.0},
            {"金额", q["amount"] / 10000.0}, {"涨幅%", (q["last"] - dPrev) * 100.0 / dPrev}};
        for (const auto& figure : expected)
        {
            const std::string& strCell = row[column[figure.first]];
            const double dStep = figure.first == "总手" ? 1.0 : 0.01;
            const double dValue = CellNumber(strCell, figure.first == "涨幅%");
            EXPECT_NEAR(figure.second, dValue, dStep * 0.5 + 1e-6 * std::fabs(figure.second))
                << strCode << " " << Utf8(figure.first) << ": \"" << Utf8(strCell) << "\"";
        }
        // The mark follows the price against the close before.
        const char cMark = row[column["现价"]].front();
        EXPECT_EQ(q["last"] > dPrev ? '+' : q["last"] < dPrev ? '-' : ' ', cMark) << strCode << " 现价";
    }
    std::cout << "written: " << rows.size() - 1 << " rows of " << listed.size() << ", " << rows.front().size()
              << " columns; first row: " << Utf8(lines[1]) << std::endl;

    // 图形文件 (the third tab, chosen with the keys): Kq.bmp, the grid's
    // picture as a 32-bit bitmap of its client area.
    ASSERT_TRUE(m_pMenus->Choose([pt] { MenuDriver::Click(pt, true); }, {"导出文件..."}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hDialog = DialogTitled(dwProcess, "导出文件")) != NULL; },
                                     "the dialog 导出文件 again"));
    HWND hTabs = GetDlgItem(hDialog, 1100);
    ASSERT_TRUE(testsupport::ClickWhenReady(hTabs, [hTabs](POINT& ptTab) {
        RECT rc;
        if (!GetWindowRect(hTabs, &rc))
            return false;
        ptTab = POINT{rc.left + 12, (rc.top + rc.bottom) / 2};
        return true;
    }, "the first format tab"));
    road::PressKey(VK_RIGHT);
    road::PressKey(VK_RIGHT);
    const std::string strPicture = m_road.Folder() + "Kq.bmp";
    ASSERT_TRUE(testsupport::WaitFor([&] { return ControlTextOf(GetDlgItem(hDialog, 1379)) == strPicture; },
                                     "the name Kq.bmp proposed"));
    std::string strBitmap;
    ASSERT_TRUE(ConfirmExport(dwProcess, m_road.Main(), hDialog, strPicture, strBitmap));
    ASSERT_GT(strBitmap.size(), 54u);
    EXPECT_EQ("BM", strBitmap.substr(0, 2));
    int32_t nWidth = 0, nHeight = 0;
    uint16_t nBits = 0;
    memcpy(&nWidth, strBitmap.data() + 18, 4);
    memcpy(&nHeight, strBitmap.data() + 22, 4);
    memcpy(&nBits, strBitmap.data() + 28, 2);
    RECT rcGrid = {};
    road::Board board(m_road);
    ASSERT_TRUE(board.Find());
    ASSERT_TRUE(GetClientRect(board.Grid(), &rcGrid)) << "the board's grid";
    EXPECT_EQ(rcGrid.right, nWidth);
    EXPECT_EQ(rcGrid.bottom, std::abs(nHeight));
    EXPECT_EQ(32, nBits);
}
