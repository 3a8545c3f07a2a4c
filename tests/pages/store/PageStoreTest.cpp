// The page store SelfDir\页面设置.cfg of the test's own client folder: system
// names, bad definitions leaving the store, names that may not name a file,
// renames, market-type masks and the search for a security's page.
#include <gtest/gtest.h>
#include "base/DragDataParam.h"
#include "base/SysPath.h"
#include "pages/PageConfig.h"
#include "pages/SystemPages.h"
#include "support/TestFiles.h"
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_prompts;
void RecordPrompt(LPCSTR lpszText)
{
    g_prompts.push_back(lpszText);
}

class PageStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
        testsupport::EmptyFolder(m_strDir);
        m_strStore = m_strDir + "页面设置.cfg";
        m_strLog = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
        DeleteFileA(m_strLog.c_str());
        g_prompts.clear();
        m_pfnOld = g_pfnPageStorePrompt;
        g_pfnPageStorePrompt = RecordPrompt;
    }
    void TearDown() override { g_pfnPageStorePrompt = m_pfnOld; }

    void Section(const char* pszName, const char* pszType, const char* pszGroup = NULL)
    {
        WritePrivateProfileStringA(pszName, "页面ID", pszType, m_strStore.c_str());
        if (pszGroup != NULL)
            WritePrivateProfileStringA(pszName, "所属组别", pszGroup, m_strStore.c_str());
    }
    bool HasSection(const char* pszName)
    {
        char szValue[32] = "";
        return GetPrivateProfileStringA(pszName, "页面ID", "", szValue, sizeof(szValue), m_strStore.c_str()) > 0;
    }
    std::string PageFile(const char* pszName) { return m_strDir + pszName + ".qte"; }
    void MakePageFile(const char* pszName) { testsupport::WriteWholeFile(PageFile(pszName), std::string("page")); }
    std::string Log() { return testsupport::ReadWholeFile(m_strLog); }

    std::string m_strDir, m_strStore, m_strLog;
    PageStorePromptFn m_pfnOld;
};

} // namespace

TEST_F(PageStore, SystemNamesAreNotReadFromTheStore)
{
    Section("动态显示牌", "5");
    for (const char* pszName : { "动态显示牌.qte", "动态显示牌" })
    {
        CPageDefine define;
        EXPECT_EQ(GetPageConfig()->GetPageDefine(pszName, define), -1) << pszName;
        EXPECT_EQ(define.pageType, 26201);
        EXPECT_EQ(define.showInMainMenu, 0);
    }
    EXPECT_EQ(GetSystemPageId("技术分析"), -1);
    EXPECT_EQ(GetSystemPageId("我的页面"), 0);
    EXPECT_EQ(std::string(GetSystemPageName(28791)), "板块热点追踪");
    CString strList;
    EXPECT_FALSE(IsSystemPageName("我的页面", &strList));
    EXPECT_EQ(strList.Find("以下为系统页面名称:\r\n   ( 1)、技术分析\r\n"), 0);
    EXPECT_NE(strList.Find("   (17)、板块热点追踪\r\n"), -1);
}

TEST_F(PageStore, BadDefinitionsLeaveTheStoreButKeepTheirFiles)
{
    struct Case
    {
        const char* pszName;
        const char* pszType;
        const char* pszGroup;
        bool bPageFile;
        int nResult;
        bool bSectionKept;
    };
    const Case aCases[] = {
        { "拆分无文件", "26043", NULL, false, 0, false },
        { "组五无文件", "26043", "5", false, 0, true },
        { "类型为零", "0", NULL, true, 0, false },
        { "拆分有文件", "26043", NULL, true, 1, true },
        { "报价页", "26201", NULL, false, 1, true },
    };
    for (const Case& c : aCases)
    {
        Section(c.pszName, c.pszType, c.pszGroup);
        if (c.bPageFile)
            MakePageFile(c.pszName);
        CPageDefine define;
        EXPECT_EQ(GetPageConfig()->GetPageDefine(c.pszName, define), c.nResult) << c.pszName;
        EXPECT_EQ(HasSection(c.pszName), c.bSectionKept) << c.pszName;
        EXPECT_EQ(testsupport::PathExists(PageFile(c.pszName)), c.bPageFile) << c.pszName;
        bool bLogged = Log().find(std::string("删除页面:") + c.pszName) != std::string::npos;
        EXPECT_EQ(bLogged, c.nResult == 0 && !c.bSectionKept) << c.pszName;
    }
    // A name without a section is unknown; its page file stays, and as
    // nothing is dropped nothing is logged.
    MakePageFile("无记录");
    CPageDefine define;
    EXPECT_EQ(GetPageConfig()->GetPageDefine("无记录", define), 0);
    EXPECT_TRUE(testsupport::PathExists(PageFile("无记录")));
    EXPECT_EQ(Log().find("删除页面:无记录"), std::string::npos);
}

TEST_F(PageStore, NamesThatCannotNameAFileTouchNothing)
{
    testsupport::WriteWholeFile(m_strDir + "..qte", std::string("x"));
    for (const char* pszName : { "a/b", "a\\b", "..", ".", "c:d", "e*f", "g?h", "i\"j", "k<l", "m>n", "o|p" })
    {
        CPageDefine define;
        EXPECT_EQ(GetPageConfig()->GetPageDefine(pszName, define), 0) << pszName;
        EXPECT_FALSE(IsSafePageName(pszName)) << pszName;
    }
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(testsupport::PathExists(m_strDir + "..qte"));
    EXPECT_TRUE(IsSafePageName("我的页面 2"));
}

TEST_F(PageStore, RenameMovesFileAndSectionAndRefusesBadNames)
{
    Section("X", "26043");
    MakePageFile("X");
    EXPECT_FALSE(GetPageConfig()->RenamePage("X", "a/b"));
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].find("页面名称不能包含下列任何字符之一:\r"), 0u);
    EXPECT_FALSE(GetPageConfig()->RenamePage("X", "x"));
    EXPECT_EQ(g_prompts.size(), 1u);
    EXPECT_TRUE(HasSection("X"));

    Section("Y", "26201");
    EXPECT_FALSE(GetPageConfig()->RenamePage("X", "Y"));
    ASSERT_EQ(g_prompts.size(), 2u);
    EXPECT_EQ(g_prompts[1], "页面 [Y] 已经存在,请换个名称。");

    // The bytes of a damaged page file set aside go with the page's name.
    testsupport::WriteWholeFile(PageFile("X") + ".bad", std::string("damaged"));
    EXPECT_TRUE(GetPageConfig()->RenamePage("X", "Z"));
    EXPECT_TRUE(HasSection("Z"));
    EXPECT_FALSE(HasSection("X"));
    EXPECT_TRUE(testsupport::PathExists(PageFile("Z")));
    EXPECT_FALSE(testsupport::PathExists(PageFile("X")));
    EXPECT_EQ("damaged", testsupport::ReadWholeFile(PageFile("Z") + ".bad"));
    EXPECT_FALSE(testsupport::PathExists(PageFile("X") + ".bad"));

    // The user's own delete takes the page file (and what was set aside of
    // it) as well; a protected group keeps its page.
    EXPECT_TRUE(GetPageConfig()->DeletePageByName("Z"));
    EXPECT_FALSE(testsupport::PathExists(PageFile("Z")));
    EXPECT_FALSE(testsupport::PathExists(PageFile("Z") + ".bad"));
    Section("保护", "26201", "3");
    EXPECT_FALSE(GetPageConfig()->DeletePageByName("保护"));
    EXPECT_TRUE(HasSection("保护"));
}

TEST_F(PageStore, WriteKeepsNotOverwritablePagesUnlessForced)
{
    CPageDefine define;
    define.name = "写入";
    define.pageType = 26201;
    define.notOverwritable = 1;
    EXPECT_FALSE(GetPageConfig()->WritePageDefine(&define, FALSE));
    EXPECT_FALSE(HasSection("写入"));
    EXPECT_TRUE(GetPageConfig()->WritePageDefine(&define, TRUE));
    CPageDefine read;
    EXPECT_EQ(GetPageConfig()->GetPageDefine("写入", read), 1);
    EXPECT_EQ(read.pageType, 26201);
    EXPECT_EQ(read.notOverwritable, 1);
    EXPECT_EQ(GetPageConfig()->IsUserPage(&read), 1);
}

TEST(PageDefine, MarketTypeMasks)
{
    CPageDefine define;
    EXPECT_TRUE(define.IsMarketTypeAllowed(0x2101));
    EXPECT_EQ(define.SetMarketTypes("4096"), 1);
    EXPECT_TRUE(define.IsMarketTypeAllowed(0x1000));
    EXPECT_TRUE(define.IsMarketTypeAllowed(0x1FFF));
    EXPECT_FALSE(define.IsMarketTypeAllowed(0x2101));
    EXPECT_EQ(define.SetMarketTypes("4353,x,8192"), 3);   // 0x1101, 0, 0x2000
    EXPECT_TRUE(define.IsMarketTypeAllowed(0x5555));       // the 0 piece accepts all
    CPageDefine copy(define);
    EXPECT_EQ(copy.marketTypes.GetSize(), 3);
}

TEST_F(PageStore, PageForASecurityLooksInTheCallersGroup)
{
    Section("一组", "26201", "1");
    WritePrivateProfileStringA("一组", "打开代码", "600000,000001", m_strStore.c_str());
    Section("三组", "26201", "3");
    DragDataParam selection;
    StockKey key = { 0x1101, { '6', '0', '0', '0', '0', '0' } };
    selection.SetCode(&key);
    CPageDefine caller, found;
    caller.group = 2;
    ASSERT_TRUE(GetPageConfig()->FindPageForStock(&selection, found, &caller));
    EXPECT_EQ(std::string(found.name), "一组");
    caller.group = 3;
    ASSERT_TRUE(GetPageConfig()->FindPageForStock(&selection, found, &caller));
    EXPECT_EQ(std::string(found.name), "三组");
    EXPECT_FALSE(GetPageConfig()->FindPageForStock(NULL, found, &caller));
}

namespace {

// The identity of the file at the path (volume and file index): a store
// replaced by a new file has a new one.
std::string FileIdentity(const std::string& strPath)
{
    HANDLE h = CreateFileA(strPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL bRead = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!bRead)
        return std::string();
    char sz[64];
    sprintf(sz, "%08lX:%08lX%08lX", info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return sz;
}

size_t CountOf(const std::string& strText, const std::string& strWhat)
{
    size_t n = 0;
    for (size_t at = strText.find(strWhat); at != std::string::npos; at = strText.find(strWhat, at + 1))
        n++;
    return n;
}

} // namespace

// Bad definitions among good pages and pages of groups 1..20, looked up in
// the store's order: the first bad one found takes every bad one out of the
// store with it, in one replacement of the store; each is logged once, and
// the good and kept pages stay as they were.
TEST_F(PageStore, BadDefinitionsLeaveTogetherInOneReplacement)
{
    struct Page
    {
        const char* pszName;
        const char* pszText;   // the section's lines
        bool bPageFile;
        int nResult;           // of its lookup
        bool bStays;
    };
    const Page aPages[] = {
        { "好页甲", "页面ID=26201\r\n快键=.601\r\n描述=甲\r\n打开代码=600000\r\n", false, 1, true },
        { "坏页01", "描述=没有页面ID\r\n", false, 0, false },
        { "整页乙", "页面ID=26043\r\n描述=乙\r\n", true, 1, true },
        { "坏页02", "页面ID=0\r\n", true, 0, false },
        { "组一", "所属组别=1\r\n描述=组一\r\n", false, 0, true },
        { "坏页03", "页面ID=26043\r\n描述=没有页面文件\r\n", false, 0, false },
        { "组二十", "页面ID=26043\r\n所属组别=20\r\n", false, 0, true },
        { "坏页04", "所属组别=21\r\n", false, 0, false },
        { "好页丙", "页面ID=26201\r\n快键=.603\r\n", false, 1, true },
        { "坏页05", "所属组别=0\r\n页面ID=0\r\n", false, 0, false },
        { "动态显示牌", "页面ID=0\r\n", false, -1, true },
        { "坏页06", "描述=尾\r\n", false, 0, false },
    };
    const size_t nPages = sizeof(aPages) / sizeof(aPages[0]);
    std::string strText = ";头\r\n";
    for (const Page& page : aPages)
    {
        strText += std::string("[") + page.pszName + "]\r\n" + page.pszText;
        if (page.bPageFile)
            MakePageFile(page.pszName);
    }
    ASSERT_TRUE(testsupport::WriteWholeFile(m_strStore, strText));
    WritePrivateProfileStringA(NULL, NULL, NULL, m_strStore.c_str());
    const std::string strBefore = FileIdentity(m_strStore);
    ASSERT_NE(strBefore, "");
    auto stored = [&]() {
        CStringArray arrNames;
        GetPageConfig()->GetPageNames(arrNames);
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
            names.push_back((LPCSTR)arrNames[i]);
        return names;
    };
    std::vector<std::string> staying;
    for (const Page& page : aPages)
        if (page.bStays)
            staying.push_back(page.pszName);

    // The names as a list of pages reads them, before any lookup.
    const std::vector<std::string> names = stored();
    ASSERT_EQ(names.size(), nPages);
    std::string strAfterFirstBad;
    for (size_t i = 0; i < nPages; i++)
    {
        const Page& page = aPages[i];
        ASSERT_EQ(names[i], page.pszName);
        CPageDefine define;
        EXPECT_EQ(GetPageConfig()->GetPageDefine(names[i].c_str(), define), page.nResult) << page.pszName;
        if (strAfterFirstBad.empty() && !page.bStays)
        {
            // Every bad one has gone with the first, in a new store.
            strAfterFirstBad = FileIdentity(m_strStore);
            EXPECT_NE(strAfterFirstBad, strBefore);
            EXPECT_EQ(stored(), staying);
        }
    }
    // No other replacement of the store.
    EXPECT_EQ(FileIdentity(m_strStore), strAfterFirstBad);
    EXPECT_EQ(stored(), staying);

    const std::string strLog = Log();
    for (const Page& page : aPages)
    {
        EXPECT_EQ(CountOf(strLog, std::string("删除页面:") + page.pszName), page.bStays ? 0u : 1u) << page.pszName;
        EXPECT_EQ(testsupport::PathExists(PageFile(page.pszName)), page.bPageFile) << page.pszName;
    }
    // What stays keeps its values, the lines before the first section too.
    CPageDefine define;
    ASSERT_EQ(GetPageConfig()->GetPageDefine("好页甲", define), 1);
    EXPECT_EQ(std::string(define.hotKey), ".601");
    EXPECT_EQ(std::string(define.description), "甲");
    EXPECT_EQ(std::string(define.openCode), "600000");
    ASSERT_EQ(GetPageConfig()->GetPageDefine("组一", define), 0);
    EXPECT_EQ(define.group, 1);
    EXPECT_EQ(std::string(define.description), "组一");
    EXPECT_EQ(GetPageConfig()->GetPageDefine("组二十", define), 0);
    EXPECT_EQ(define.group, 20);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strStore).find(";头\r\n"), 0u);
    // A dropped page looked up again is unknown: nothing more is dropped,
    // nothing more logged.
    EXPECT_EQ(GetPageConfig()->GetPageDefine("坏页03", define), 0);
    EXPECT_EQ(CountOf(Log(), "删除页面:坏页03"), 1u);
    EXPECT_EQ(FileIdentity(m_strStore), strAfterFirstBad);
}

// A page's section is read in one go: every value as the system reads that
// one key (quotes, blanks, the first of a repeated key, a line without '=',
// numbers with a sign or a base, letters of any case in a key).
TEST_F(PageStore, ValuesReadAsTheSystemReadsEachKey)
{
    const std::string strText =
        "[怪页]\r\n"
        "  页面ID = \"26201\" \r\n"
        "快键='.601'\r\n"
        "快键=.602\r\n"
        "描述=\"半边'\r\n"
        "打开代码=  600000,000001  \r\n"
        "打开类型='4352,-1'\r\n"
        "菜单ID=-12\r\n"
        "主菜单ID=0b101\r\n"
        "工具条ID=+0o17x\r\n"
        "在主菜单里显示=\r\n"
        "不可覆盖\r\n"
        "不可覆盖=1\r\n"
        ";固定分类页签名称=注释\r\n"
        "固定分类页签名称=\"a\"b\"\r\n"
        "适用风格= 0x1G\r\n"
        "自动缩放=abc\r\n"
        "最小宽度=123456789012345678901234567890123\r\n"
        "最小高度=''\r\n"
        "所属组别=0X5\r\n"
        "[大小写]\r\n"
        "页面id=26201\r\n"
        "不允许改变窗口大小=\"1\r\n"
        "[怪页]\r\n"
        "快键=.603\r\n";
    ASSERT_TRUE(testsupport::WriteWholeFile(m_strStore, strText));
    WritePrivateProfileStringA(NULL, NULL, NULL, m_strStore.c_str());
    for (const char* pszName : { "怪页", "大小写" })
    {
        CPageDefine define;
        ASSERT_EQ(GetPageConfig()->GetPageDefine(pszName, define), 1) << pszName;
        auto text = [&](const char* pszKey) {
            char sz[4096] = "";
            GetPrivateProfileStringA(pszName, pszKey, "", sz, sizeof(sz), m_strStore.c_str());
            return std::string(sz);
        };
        auto number = [&](const char* pszKey, int nDefault) {
            return (long)(int)GetPrivateProfileIntA(pszName, pszKey, nDefault, m_strStore.c_str());
        };
        EXPECT_EQ(std::string(define.hotKey), text("快键")) << pszName;
        EXPECT_EQ(std::string(define.description), text("描述")) << pszName;
        EXPECT_EQ(std::string(define.openCode), text("打开代码")) << pszName;
        EXPECT_EQ(std::string(define.fixedTabName), text("固定分类页签名称")) << pszName;
        CPageDefine types;
        types.SetMarketTypes(text("打开类型").c_str());
        ASSERT_EQ(define.marketTypes.GetSize(), types.marketTypes.GetSize()) << pszName;
        for (INT_PTR i = 0; i < types.marketTypes.GetSize(); i++)
            EXPECT_EQ(define.marketTypes[i], types.marketTypes[i]) << pszName;
        const struct
        {
            const char* pszKey;
            long nRead;
            int nDefault;
        } aNumbers[] = {
            { "页面ID", define.pageType, 0 },           { "菜单ID", define.menuId, 0 },
            { "主菜单ID", define.mainMenuId, 0 },       { "工具条ID", define.toolbarId, 0 },
            { "在主菜单里显示", define.showInMainMenu, 1 }, { "不允许改变窗口大小", define.noPaneResize, 0 },
            { "所属组别", define.group, 0 },            { "不可覆盖", define.notOverwritable, 0 },
            { "适用风格", define.styleMask, 65535 },    { "自动缩放", define.autoScale, 1 },
            { "最小宽度", define.minWidth, 600 },       { "最小高度", define.minHeight, 400 },
        };
        for (const auto& n : aNumbers)
            EXPECT_EQ(n.nRead, number(n.pszKey, n.nDefault)) << pszName << " " << n.pszKey;
    }
    CPageDefine define;
    ASSERT_EQ(GetPageConfig()->GetPageDefine("怪页", define), 1);
    EXPECT_EQ(define.pageType, 26201);
    EXPECT_EQ(std::string(define.hotKey), ".601");
    EXPECT_EQ(define.mainMenuId, 5);
}

// A name the store holds more than once: its sections are read one after
// another as each before goes, so those that hold bad definitions go in the
// same replacement, up to the first good one (which then stays and is read,
// with any after it).
TEST_F(PageStore, RepeatedSectionsOfABadNameLeaveInTheSameReplacement)
{
    ASSERT_TRUE(testsupport::WriteWholeFile(m_strStore, std::string("[重名]\r\n描述=一\r\n"
                                                                     "[好页]\r\n页面ID=26201\r\n"
                                                                     "[重名]\r\n页面ID=0\r\n"
                                                                     "[重名]\r\n页面ID=26201\r\n描述=三\r\n"
                                                                     "[重名]\r\n描述=四\r\n"
                                                                     "[另名]\r\n描述=五\r\n"
                                                                     "[另名]\r\n所属组别=3\r\n")));
    WritePrivateProfileStringA(NULL, NULL, NULL, m_strStore.c_str());
    CStringArray arrNames;
    ASSERT_EQ(GetPageConfig()->GetPageNames(arrNames), 7);
    std::vector<int> results;
    std::string strAfterFirst;
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        CPageDefine define;
        results.push_back(GetPageConfig()->GetPageDefine(arrNames[i], define));
        if (i == 0)
            strAfterFirst = FileIdentity(m_strStore);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(FileIdentity(m_strStore), strAfterFirst);
    EXPECT_EQ(testsupport::ReadWholeFile(m_strStore), "[好页]\r\n页面ID=26201\r\n"
                                                      "[重名]\r\n页面ID=26201\r\n描述=三\r\n"
                                                      "[重名]\r\n描述=四\r\n"
                                                      "[另名]\r\n所属组别=3\r\n");
    // The run log counts a line that repeats the one before.
    EXPECT_EQ(CountOf(Log(), "删除页面:重名"), 1u);
    EXPECT_EQ(CountOf(Log(), "删除页面:另名"), 1u);
}
