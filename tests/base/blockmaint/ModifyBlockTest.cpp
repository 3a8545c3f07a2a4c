// Block maintenance: each operation's effect on the files, the byte layout
// after one add, a repeated add that changes nothing, a blank name refused,
// a damaged file left alone, and one prior notice per real change, seen by a
// spy window of the main data object.
#include "base/blocks/BlockTestSupport.h"
#include "base/BlockDefConversion.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "fw/Wnd.h"
#include "market/PimMain.h"
#include "base/StockEntry.h"

using namespace blocktest;

namespace {

// The notice window: counts "Compile Data" wParam 45 and records whether
// the block file had changed already when the notice came.
struct NoticeSpy
{
    // The window procedure is a static function without an object, so its records are static too.
    // They outlive a single test, and SetUp resets them.
    static int s_nNotices;
    static std::string s_strWatched;
    static std::vector<std::string> s_seen;

    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        // The message number is registered at run time and is no compile-time constant, so it is
        // compared here and not used as a case label.
        if (nMsg == g_nMsgCompileData && wParam == 45 && lParam == 0)
        {
            s_nNotices++;
            // Reads the file while the notice is being handled, so the entry shows what was on
            // disk at that moment.
            s_seen.push_back(ReadBytes(s_strWatched));
            return 0;
        }
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
};
int NoticeSpy::s_nNotices = 0;
std::string NoticeSpy::s_strWatched;
std::vector<std::string> NoticeSpy::s_seen;

class SpyPimMain : public CPimMain
{
public:
    CWnd* m_pNotice = NULL;
    CPtrArray* m_pSelection = NULL;
    CWnd* GetNoticeWindow() override { return m_pNotice; }
    // An active view exactly while a selection is given.
    CWnd* GetActiveView() override { return m_pSelection != NULL ? m_pNotice : NULL; }
    // Appends to the caller's array and returns the number of pointers added; without a selection
    // the array stays as it is.
    int QueryActiveView(CPtrArray* pOut, int) override
    {
        if (m_pSelection == NULL)
            return 0;
        pOut->Append(*m_pSelection);
        return (int)m_pSelection->GetSize();
    }
};

class ModifyBlockInClient : public BlockFolderTest
{
protected:
    void SetUp() override
    {
        BlockFolderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it creates a window.
        if (IsSkipped())
            return;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &NoticeSpy::Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "BlockNoticeSpy";
        // The class stays registered for the life of the process. From the second test on this
        // call fails harmlessly and the existing class is used.
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA("BlockNoticeSpy", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        m_wnd.Attach(m_hWnd);
        m_main.m_pNotice = &m_wnd;
        NoticeSpy::s_nNotices = 0;
        NoticeSpy::s_seen.clear();
        NoticeSpy::s_strWatched = "blk1.blk";
        for (int i = 0; i < 3; i++)
        {
            // Gives the keys 0x1101 with "600000", 0x1102 with "600001" and 0x1103 with "600002".
            m_stocks[i].m_key = Key((WORD)(0x1101 + i), ("60000" + std::to_string(i)).c_str());
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no window. Otherwise the wrapper
        // lets go of the handle before the window is destroyed.
        if (m_hWnd != NULL)
        {
            m_wnd.Detach();
            DestroyWindow(m_hWnd);
        }
    }
    int Notices() const { return NoticeSpy::s_nNotices; }
    // What pStocks points to depends on the operation: one StockEntry for BLOCK_ADD_STOCK, a
    // CPtrArray of them for BLOCK_ADD_STOCKS.
    int Modify(LPCSTR lpszName, int nOperation, void* pStocks = NULL, LPCSTR lpszCategory = "", bool bSystem = false)
    {
        return Settings()->ModifyBlock(lpszName, nOperation, pStocks, lpszCategory, bSystem);
    }

    HWND m_hWnd = NULL;
    CWnd m_wnd;
    SpyPimMain m_main;
    StockEntry m_stocks[3];
};

TEST_F(ModifyBlockInClient, CreateThenAddOneGivesTheMagicAndTheKeyBytes)
{
    EXPECT_EQ(1, Modify("blk1", BLOCK_CREATE, NULL, "自定义板块"));
    EXPECT_EQ("", ReadBytes("blk1.blk"));
    EXPECT_EQ(CString(""), ReadIniValue("自定义板块", "blk1", "none", (FolderPath() + BLOCKDEF_USER_FILE).c_str()));
    EXPECT_EQ(1, Notices());

    EXPECT_EQ(1, Modify("blk1", BLOCK_ADD_STOCK, &m_stocks[0]));
    // Four magic bytes, then 0x1101 with its low byte first, then six characters: 4 + 2 + 6 = 12.
    // The length is passed because the text contains zero bytes, and the literal is split so that
    // the digits do not become part of the \x11 escape.
    std::string strExpected("\x78\x03\x00\x00\x01\x11" "600000", 12);
    EXPECT_EQ(strExpected, ReadBytes("blk1.blk"));
    EXPECT_EQ(2, Notices());
    // The notice comes before the change.
    EXPECT_EQ("", NoticeSpy::s_seen.back());

    // The same stock again: nothing written, no notice; the count offered.
    EXPECT_EQ(1, Modify("blk1", BLOCK_ADD_STOCK, &m_stocks[0]));
    CPtrArray again;
    again.Add(&m_stocks[0]);
    again.Add(&m_stocks[0]);
    // Both pointers name a stock already in the block, yet the result is 2, so a positive result
    // does not mean that the file changed.
    EXPECT_EQ(2, Modify("blk1", BLOCK_ADD_STOCKS, &again));
    EXPECT_EQ(strExpected, ReadBytes("blk1.blk"));
    EXPECT_EQ(2, Notices());
    EXPECT_FALSE(Exists("blk1.blk.tmp"));
}

TEST_F(ModifyBlockInClient, AddingCreatesOnlyForAListAndKeepsKeysUniqueInOrder)
{
    // Adding a single stock to a block without a file still returns 1 but creates nothing, unlike
    // the list below.
    EXPECT_EQ(1, Modify("blk1", BLOCK_ADD_STOCK, &m_stocks[0]));
    EXPECT_FALSE(Exists("blk1.blk"));
    EXPECT_EQ(0, Notices());

    CPtrArray list;
    list.Add(&m_stocks[1]);
    list.Add(NULL);
    list.Add(&m_stocks[0]);
    list.Add(&m_stocks[1]);
    // The result counts all four entries offered, including the NULL and the repeated stock, while
    // two keys are written in the order of their first appearance.
    EXPECT_EQ(4, Modify("blk1", BLOCK_ADD_STOCKS, &list));
    EXPECT_EQ(BlockImage({m_stocks[1].m_key, m_stocks[0].m_key}), ReadBytes("blk1.blk"));
    EXPECT_EQ(1, Notices());

    // Operation 0 without a stock takes the active view's selection.
    CPtrArray selection;
    selection.Add(&m_stocks[2]);
    selection.Add(&m_stocks[0]);
    m_main.m_pSelection = &selection;
    // Of the two selected stocks, m_stocks[0] is already stored, so just m_stocks[2] is appended
    // at the end.
    EXPECT_EQ(2, Modify("blk1", BLOCK_ADD_STOCK));
    EXPECT_EQ(BlockImage({m_stocks[1].m_key, m_stocks[0].m_key, m_stocks[2].m_key}), ReadBytes("blk1.blk"));
    m_main.m_pSelection = NULL;
    EXPECT_EQ(0, Modify("blk1", BLOCK_ADD_STOCK));
    EXPECT_EQ(2, Notices());
}

TEST_F(ModifyBlockInClient, BlankNamesPathsAndDeviceNamesAreRefusedWithoutANotice)
{
    // The cast gives the list one element type. Device names are refused in any letter case, with
    // blanks around them or with an extension, as "CON", " com1 " and "Nul.x" show.
    for (const char* pszName : {(const char*)NULL, "", "   ", "..\\up", "a/b", "x:y", "CON", " com1 ", "Nul.x", "lpt9"})
    {
        EXPECT_EQ(0, Modify(pszName, BLOCK_CREATE, NULL, "自定义板块"));
        EXPECT_EQ(0, Modify(pszName, BLOCK_ADD_STOCK, &m_stocks[0]));
    }
    EXPECT_EQ(0, Notices());
    EXPECT_FALSE(Exists(BLOCKDEF_USER_FILE));
}

TEST_F(ModifyBlockInClient, ADamagedFileIsReportedAndLeftOnDisk)
{
    std::string strBad = BlockImage({m_stocks[0].m_key}, 999);
    WriteBytes("blk1.blk", strBad);
    CPtrArray list;
    list.Add(&m_stocks[1]);
    EXPECT_EQ(0, Modify("blk1", BLOCK_ADD_STOCKS, &list));
    // Creating normally empties an existing block, but a damaged file must keep its bytes here
    // too.
    EXPECT_EQ(0, Modify("blk1", BLOCK_CREATE, NULL, ""));
    EXPECT_EQ(0, Settings()->UpdateBlockStocks("blk1", &list, true));
    EXPECT_EQ(strBad, ReadBytes("blk1.blk"));
    // One byte is too short to hold even the four magic bytes.
    WriteBytes("tiny.blk", "\x78");
    EXPECT_EQ(0, Modify("tiny", BLOCK_ADD_STOCKS, &list));
    EXPECT_EQ("\x78", ReadBytes("tiny.blk"));
    EXPECT_EQ(0, Notices());
    std::string strLog = ReadBytes("..\\Setting\\runlog.dat");
    EXPECT_NE(std::string::npos, strLog.find("blk1.blk")) << strLog;
}

TEST_F(ModifyBlockInClient, CategoryOperationsAndDeleteEditTheDefinitionFiles)
{
    std::string strUser = FolderPath() + BLOCKDEF_USER_FILE;
    std::string strSystem = FolderPath() + BLOCKDEF_FILE;
    WriteBytes(BLOCKDEF_FILE, "[行业]\r\nblk1=\r\n");
    // Category operations return 0 even when they change something, so the notices and the
    // definition file are what show the effect.
    EXPECT_EQ(0, Modify("blk1", BLOCK_ADD_TO_CATEGORY, NULL, "分类A"));
    EXPECT_EQ(0, Modify("blk1", BLOCK_ADD_TO_CATEGORY, NULL, "分类B"));
    EXPECT_EQ(0, Modify("blk1", BLOCK_ADD_TO_CATEGORY, NULL, "分类B"));   // no change
    EXPECT_EQ(2, Notices());
    EXPECT_EQ(0, Modify("blk1", BLOCK_REMOVE_FROM_CATEGORY, NULL, "分类A"));
    EXPECT_EQ(0, Modify("blk1", BLOCK_REMOVE_FROM_CATEGORY, NULL, "分类A"));  // no change
    EXPECT_EQ(3, Notices());
    EXPECT_EQ(CString("none"), ReadIniValue("分类A", "blk1", "none", strUser.c_str()));
    EXPECT_EQ(CString(""), ReadIniValue("分类B", "blk1", "none", strUser.c_str()));

    EXPECT_EQ(1, Modify("blk1", BLOCK_CREATE, NULL, "分类C"));
    EXPECT_EQ(1, Modify("blk1", BLOCK_ADD_STOCK, &m_stocks[0]));
    EXPECT_EQ(5, Notices());
    // Creating an existing block empties its file.
    EXPECT_EQ(1, Modify("blk1", BLOCK_CREATE, NULL, ""));
    EXPECT_EQ("", ReadBytes("blk1.blk"));
    EXPECT_EQ(6, Notices());

    // Delete edits UsrDefblock.def only, whatever the flag says.
    EXPECT_EQ(1, Modify("blk1", BLOCK_DELETE, NULL, "", true));
    EXPECT_FALSE(Exists("blk1.blk"));
    EXPECT_EQ(CString("none"), ReadIniValue("分类B", "blk1", "none", strUser.c_str()));
    EXPECT_EQ(CString("none"), ReadIniValue("分类C", "blk1", "none", strUser.c_str()));
    EXPECT_EQ(CString(""), ReadIniValue("行业", "blk1", "none", strSystem.c_str()));
    EXPECT_EQ(7, Notices());
    // Deleting a block that is already gone still returns 1 but sends no notice.
    EXPECT_EQ(1, Modify("blk1", BLOCK_DELETE));
    EXPECT_EQ(7, Notices());
}

TEST_F(ModifyBlockInClient, UpdateBlockStocksAddsAndRemovesKeepingUnknownKeys)
{
    // Shares 0x1101 with m_stocks[0] and differs in the code alone, so a removal that compared
    // less than the whole key would take it out as well.
    StockKey unknown = Key(0x1101, "999999");
    WriteBytes("自选板块.blk", BlockImage({unknown, m_stocks[0].m_key}));
    NoticeSpy::s_strWatched = "自选板块.blk";
    CPtrArray add;
    add.Add(&m_stocks[1]);
    add.Add(&m_stocks[0]);
    // An empty name stands for 自选板块. The result is 4 although three keys are stored afterwards,
    // and 3 below although two remain, so it is not the final size of the block.
    EXPECT_EQ(4, Settings()->UpdateBlockStocks("", &add, true));
    EXPECT_EQ(BlockImage({unknown, m_stocks[0].m_key, m_stocks[1].m_key}), ReadBytes("自选板块.blk"));
    CPtrArray remove;
    remove.Add(&m_stocks[0]);
    EXPECT_EQ(3, Settings()->UpdateBlockStocks("", &remove, false));
    EXPECT_EQ(BlockImage({unknown, m_stocks[1].m_key}), ReadBytes("自选板块.blk"));
    EXPECT_EQ(2, Notices());
    CPtrArray none;
    EXPECT_EQ(0, Settings()->UpdateBlockStocks("", &none, true));
}

} // namespace

TEST(ModifyBlock, RunsInAFreshClientFolder)
{
    // Declared before the child is run so that the folder exists for as long as the child needs
    // it. The filter below has to follow the fixture's name, or its tests would no longer be
    // selected.
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "ModifyBlockInClient.*");
}
