// The grid's files and paste: the tab-separated save, the comma-separated
// save that asks before overwriting (No keeps the file) and writes texts
// unquoted, the list load (first data line in row 1, empty fields kept,
// long lines going on as the next line), the bitmap save, and paste of
// delimited text that fills only cells inside the grid.
#include "InputFixture.h"
#include "fw/OleInit.h"
#include "support/OwnWindows.h"
#include "support/TestFiles.h"
#include <thread>

using namespace inputtest;

namespace {

// One host window for the tests here, made on the first call. It is never deleted, so it outlives
// each grid placed in it.
GridHost& FilesHost()
{
    static GridHost* s_pHost = new GridHost(400, 200);
    return *s_pHost;
}

// A small grid: a heading row and nRows - 1 data rows, one fixed column.
struct SmallGrid
{
    SmallGrid(int nRows, int nCols) : grid(nRows, nCols, 1, 1)
    {
        EXPECT_NE(0u, grid.Create(CRect(0, 0, 380, 180), FilesHost().Wnd(), 0));
        grid.AddStyleFlags(GVS_DRAWING);
    }
    CTestGrid grid;
};

// Answers the next message box of that caption from another thread (the
// box's modal loop runs on this one): its text, or empty when none came.
struct BoxAnswer
{
    std::string caption;
    int button;
    // Written by the thread, so it may be read only after a join.
    std::string text;
    std::thread thread;

    BoxAnswer(const char* pszCaption, int nButton) : caption(pszCaption), button(nButton)
    {
        // Starts after the other members are set, because the thread reads them through this; the
        // object has to stay in place until the join.
        thread = std::thread([this] {
            HWND hBox = NULL;
            if (!testsupport::WaitFor([&] {
                    hBox = testsupport::FindOwnWindow("#32770", caption.c_str());
                    return hBox != NULL && ::GetDlgItem(hBox, button) != NULL;
                }, "the message box " + caption))
                return;
            // Read before the button is pressed, since the box and its text are gone after that.
            char sz[512] = {0};
            ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
            text = sz;
            ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)::GetDlgItem(hBox, button));
        });
    }
    ~BoxAnswer()
    {
        // A std::thread destroyed while joinable ends the program; the check allows for a test
        // that has already joined.
        if (thread.joinable())
            thread.join();
    }
};

std::string TempFile(const char* pszName)
{
    // Made once and shared by the tests here, so each test needs a file name of its own.
    static const std::string s_strFolder = testsupport::MakeTempFolder("gridfiles");
    return s_strFolder + pszName;
}

void Fill(CKqGridCtrl& grid, const std::vector<std::vector<const char*>>& rows)
{
    // Row 0 is the heading row. The lists may be shorter than the grid; cells they do not reach
    // are left as they are.
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++)
            grid.SetItemText((int)r, (int)c, rows[r][c]);
}

void PutTextOnClipboard(const std::string& strText)
{
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    // The clipboard wants a movable block, and CF_TEXT ends at a null, hence the extra byte. After
    // SetClipboardData the system owns the block, so it is not freed here.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strText.size() + 1);
    memcpy(::GlobalLock(h), strText.c_str(), strText.size() + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}

} // namespace

TEST(GridFiles, TheTabSeparatedSaveWritesEveryCellFollowedByATabAndEachRowEndedByCrLf)
{
    SmallGrid g(2, 2);
    Fill(g.grid, {{"名称", "现价"}, {"甲", "1.5"}});
    const std::string strPath = TempFile("tabs.txt");
    EXPECT_EQ(1, g.grid.SaveToFile(strPath.c_str(), 1));
    // The heading row and the fixed column are saved too, and the tab also follows a row's last
    // cell.
    EXPECT_EQ("名称\t现价\t\r\n甲\t1.5\t\r\n", testsupport::ReadWholeFile(strPath));
}

TEST(GridFiles, TheCommaSeparatedSaveAsksBeforeOverwritingAndNoKeepsTheFile)
{
    SmallGrid g(2, 3);
    Fill(g.grid, {{"名称", "现价", "备注"}, {"甲", "1.5", "a,b"}});
    const std::string strPath = TempFile("list.txt");
    ::DeleteFileA(strPath.c_str());
    EXPECT_TRUE(g.grid.SaveToCsvFile(strPath.c_str())) << "a new file is written without a question";
    EXPECT_EQ("名称,现价,备注\r\n甲,1.5,a,b\r\n", testsupport::ReadWholeFile(strPath))
        << "texts go out unquoted, as written";

    // A content unlike the grid's texts, so that a kept file and an overwritten one differ.
    testsupport::WriteWholeFile(strPath, std::string("old"));
    {
        // Has to exist before the save, whose message box holds this thread until it is answered.
        BoxAnswer answer("提示：", IDNO);
        EXPECT_FALSE(g.grid.SaveToCsvFile(strPath.c_str()));
        answer.thread.join();
        EXPECT_EQ("文件\"" + strPath + "\"已经存在，确定覆盖吗(Y/N)？", answer.text);
    }
    EXPECT_EQ("old", testsupport::ReadWholeFile(strPath));
    {
        BoxAnswer answer("提示：", IDYES);
        EXPECT_TRUE(g.grid.SaveToCsvFile(strPath.c_str()));
    }
    EXPECT_EQ("名称,现价,备注\r\n甲,1.5,a,b\r\n", testsupport::ReadWholeFile(strPath));
}

TEST(GridFiles, ALoadedListHasItsHeadingsInRowZeroAndItsFirstDataLineInRowOne)
{
    SmallGrid g(4, 4);
    g.grid.SetFocusCell(2, 2);
    const std::string strPath = TempFile("load.txt");
    // 1030 characters break as 1023 and 7, so the rest of the line, xxxxxxx,z, becomes row 4 with
    // two fields.
    const std::string strLong(1030, 'x');
    testsupport::WriteWholeFile(strPath, "代码,名称,现价\r\n600001,甲,1.50\r\n600002,,2.5\r\n" + strLong + ",z\n");
    ASSERT_TRUE(g.grid.LoadFromFile(strPath.c_str()));
    EXPECT_EQ(3, g.grid.GetColumnCount());
    EXPECT_EQ(1, g.grid.GetFixedRowCount());
    const struct
    {
        int r, c;
        std::string text;
    } aCells[] = {
        {0, 0, "代码"}, {0, 2, "现价"}, {1, 0, "600001"}, {1, 1, "甲"}, {1, 2, "1.50"},
        {2, 1, ""},     {2, 2, "2.5"},
        {3, 0, std::string(1023, 'x')},   // a line goes on after 1023 characters ...
        {4, 0, "xxxxxxx"}, {4, 1, "z"},   // ... as the next line
    };
    // The heading, two short lines and the long line broken in two make 1 + 2 + 2 = 5 rows, in
    // place of the 4 the grid had.
    ASSERT_EQ(5, g.grid.GetRowCount());
    for (const auto& cell : aCells)
        EXPECT_EQ(cell.text, std::string(g.grid.GetItemText(cell.r, cell.c))) << cell.r << "," << cell.c;
    EXPECT_EQ(-1, g.grid.GetFocusCell().row) << "the load clears the focus";
    EXPECT_GT(g.grid.GetColumnWidth(2), 0);
}

TEST(GridFiles, TheBitmapSaveWritesAPictureOfTheGrid)
{
    SmallGrid g(3, 3);
    Fill(g.grid, {{"a", "b", "c"}});
    const std::string strPath = TempFile("grid.bmp");
    EXPECT_EQ(0, g.grid.SaveToFile(strPath.c_str(), 2));
    const std::string strBytes = testsupport::ReadWholeFile(strPath);
    // 54 bytes are the 14 of the file header and the 40 of the info header; the size is checked
    // before the header is read through a pointer.
    ASSERT_GT(strBytes.size(), 54u);
    EXPECT_EQ("BM", strBytes.substr(0, 2));
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)(strBytes.data() + 14);
    EXPECT_EQ(380, pInfo->biWidth);
    EXPECT_EQ(32, pInfo->biBitCount);
}

TEST(GridFiles, PasteFillsCellsFromTheFocusRightAndDownAndOnlyInsideTheGrid)
{
    ASSERT_TRUE(AfxOleInit());
    // With the focus at row 2, column 2, the tab case puts p and q in columns 2 and 3 of row 2,
    // and r and s under them. With 1,2,3,4 from row 1, column 2, only 1 and 2 find a column.
    const struct
    {
        const char* pszCase;
        std::string strText;
        int nRow, nCol;   // the focus cell
        std::vector<std::vector<const char*>> expected;   // data rows 1..3, columns 1..3 after
    } aCases[] = {
        {"commas run together count as one", "a,,b", 1, 1, {{"a", "b", "-"}, {"-", "-", "-"}, {"-", "-", "-"}}},
        {"tabs, lines and trimmed blanks", " p\tq \r\nr\t s\r\n", 2, 2, {{"-", "-", "-"}, {"-", "p", "q"}, {"-", "r", "s"}}},
        {"two lines at the last row fill only the last row", "u\nv", 3, 1, {{"-", "-", "-"}, {"-", "-", "-"}, {"u", "-", "-"}}},
        {"fields past the last column are dropped", "1,2,3,4", 1, 2, {{"-", "1", "2"}, {"-", "-", "-"}, {"-", "-", "-"}}},
        {"an empty line empties its first cell", "k\n\nm", 1, 3, {{"-", "-", "k"}, {"-", "-", ""}, {"-", "-", "m"}}},
    };
    for (const auto& c : aCases)
    {
        SmallGrid g(4, 4);
        g.grid.AddStyleFlags(GVS_EDITABLE);
        // The dash marks a cell the paste left alone, which an empty text could not show, as a
        // paste can also empty a cell.
        for (int r = 1; r < 4; r++)
            for (int col = 1; col < 4; col++)
                g.grid.SetItemText(r, col, "-");
        g.grid.SetFocusCell(c.nRow, c.nCol);
        PutTextOnClipboard(c.strText);
        g.grid.OnEditPaste();
        for (int r = 1; r < 4; r++)
            for (int col = 1; col < 4; col++)
                EXPECT_EQ(std::string(c.expected[r - 1][col - 1]), std::string(g.grid.GetItemText(r, col)))
                    << c.pszCase << ": " << r << "," << col;
        EXPECT_TRUE(g.grid.GetStyleFlags() & GVS_MODIFIED) << c.pszCase;
    }

    // A read-only target cell, or a grid without editing, takes nothing.
    for (DWORD dwState : {(DWORD)GVIS_READONLY, (DWORD)0})
    {
        SmallGrid g(4, 4);
        // The two rounds block the paste one way each: with state 0 the cell is writable but
        // editing is off, with GVIS_READONLY editing is on and only the cell refuses.
        if (dwState == 0)
            g.grid.RemoveStyleFlags(GVS_EDITABLE);
        else
            g.grid.AddStyleFlags(GVS_EDITABLE);
        g.grid.SetItemText(1, 1, "-");
        g.grid.SetItemState(1, 1, dwState);
        g.grid.SetFocusCell(1, 1);
        PutTextOnClipboard("z");
        g.grid.OnEditPaste();
        EXPECT_STREQ("-", g.grid.GetItemText(1, 1)) << dwState;
        EXPECT_FALSE(g.grid.GetStyleFlags() & GVS_MODIFIED) << dwState;
    }
}
