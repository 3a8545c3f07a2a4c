// Page styles of windowstyle.ini: a style read into its record (default
// page, default security, index strip, templates), written back, and the
// current page style of the display settings with its tab switch and
// template names (in a fresh client folder, whose Setting\windowstyle.ini
// the settings use).
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "market/WindowStyleConfig.h"
#include "base/common/ClientFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Three styles for three cases: a complete one, one that has just a hot-key template, and one
// whose default page is present but empty and whose index strip exceeds 16 bits. The first section
// holds what all styles share.
const char STYLES[] =
    "[页面风格]\r\n当前风格=经典\r\n配色模板=黑底\r\n字体模板=大字\r\n"
    "[经典]\r\n风格ID=5\r\n是否显示窗口tab=3\r\n快键模板=经典键\r\n默认页面=报价\r\n默认股票=BABB"
    "GDADADADADAD\r\n指数条=7\r\n"
    "[简洁]\r\n快键模板=简键\r\n"
    "[空页]\r\n默认页面=\r\n指数条=70000\r\n";

// The default "<missing>" tells an absent key from one with an empty value, which the profile call
// would otherwise report alike.
std::string ReadValue(const CString& strPath, const char* pszSection, const char* pszKey)
{
    char sz[256] = "";
    GetPrivateProfileStringA(pszSection, pszKey, "<missing>", sz, sizeof(sz), strPath);
    return sz;
}

// Copies exactly six characters without a terminator, so the code passed in must have at least
// six.
StockKey MakeKey(WORD wMarket, const char* pszCode)
{
    StockKey key;
    key.wMarketType = wMarket;
    memcpy(key.szCode, pszCode, 6);
    return key;
}

} // namespace

TEST(WindowStyleConfig, ReadingStyles)
{
    ClientFolder scratch;
    scratch.WriteFile("styles.ini", STYLES);
    CWindowStyleConfig config((scratch.Dir() + "styles.ini").c_str());
    EXPECT_EQ(CString((scratch.Dir() + "styles.ini").c_str()), config.GetIniPath());

    WindowStyleInfo info;
    // The current style's name comes from the shared section, then that style's own section is
    // read.
    ASSERT_TRUE(config.LoadCurrentStyle(&info));
    EXPECT_EQ(CString("经典"), info.m_strName);
    EXPECT_EQ(CString("黑底"), info.m_strColorTemplate);
    EXPECT_EQ(CString("经典键"), info.m_strHotKeyTemplate);
    EXPECT_EQ(CString("报价"), info.m_strDefaultPage);
    EXPECT_EQ(7, info.m_nIndexBar);
    // The stored letters are bytes in memory order, so the market type's low byte comes first:
    // 0x01, 0x11 makes 0x1101.
    EXPECT_EQ(0x1101, info.m_defaultStock.wMarketType);
    EXPECT_EQ(0, memcmp("600000", info.m_defaultStock.szCode, 6));

    // No default page: the default page and index strip; the colour template
    // is the same for every style.
    WindowStyleInfo simple;
    EXPECT_TRUE(config.ReadStyle("简洁", &simple));
    EXPECT_EQ(CString("动态显示牌"), simple.m_strDefaultPage);
    EXPECT_EQ(4096, simple.m_nIndexBar);
    EXPECT_EQ(CString("黑底"), simple.m_strColorTemplate);
    EXPECT_EQ(CString("简键"), simple.m_strHotKeyTemplate);
    // Without a stored security the key stays zeroed, and reading still succeeds.
    EXPECT_EQ(0, simple.m_defaultStock.wMarketType);

    // An empty default page: not readable, the rest filled in (the strip in 16 bits).
    WindowStyleInfo empty;
    EXPECT_FALSE(config.ReadStyle("空页", &empty));
    EXPECT_EQ(CString("空页"), empty.m_strName);
    EXPECT_EQ(CString("黑底"), empty.m_strColorTemplate);
    // 70000 doesn't fit a short and wraps to 70000 - 65536 = 4464.
    EXPECT_EQ((short)70000, empty.m_nIndexBar);

    // No name: untouched.
    WindowStyleInfo untouched;
    EXPECT_FALSE(config.ReadStyle("", &untouched));
    EXPECT_FALSE(config.ReadStyle(NULL, &untouched));
    EXPECT_TRUE(untouched.m_strName.IsEmpty());
    EXPECT_EQ(0, untouched.m_nIndexBar);
}

// A security takes 16 letters, two for each of its 8 bytes. The cases have 14, 18, 0 and 1
// letters; each is dropped whole, with no partly filled key, and the style itself still loads.
TEST(WindowStyleConfig, DefaultSecuritiesOfTheWrongLength)
{
    ClientFolder scratch;
    for (const char* pszLetters : {"BABBGDADADADAD", "BABBGDADADADADADAA", "", "B"})
    {
        scratch.WriteFile("styles.ini", std::string("[页面风格]\r\n当前风格=甲\r\n[甲]\r\n默认股票=") + pszLetters + "\r\n");
        CWindowStyleConfig config((scratch.Dir() + "styles.ini").c_str());
        WindowStyleInfo info;
        EXPECT_TRUE(config.LoadCurrentStyle(&info)) << pszLetters;
        EXPECT_EQ(0, info.m_defaultStock.wMarketType) << pszLetters;
        EXPECT_EQ(0, info.m_defaultStock.szCode[0]) << pszLetters;
    }

    // No current style: the record stays as constructed.
    scratch.WriteFile("styles.ini", "[页面风格]\r\n配色模板=黑底\r\n");
    CWindowStyleConfig config((scratch.Dir() + "styles.ini").c_str());
    WindowStyleInfo info;
    EXPECT_FALSE(config.LoadCurrentStyle(&info));
    EXPECT_TRUE(info.m_strName.IsEmpty());
    // The file does hold a colour template, but without a current style not even the shared values
    // are read.
    EXPECT_TRUE(info.m_strColorTemplate.IsEmpty());
}

TEST(WindowStyleConfig, WritingAStyleBack)
{
    ClientFolder scratch;
    const CString strPath = CString((scratch.Dir() + "styles.ini").c_str());
    scratch.WriteFile("styles.ini", STYLES);
    CWindowStyleConfig config(strPath);
    // The record's name stays empty: WriteStyle takes the section from its first argument.
    WindowStyleInfo info;
    info.m_strColorTemplate = "白底";
    info.m_strHotKeyTemplate = "新键";
    info.m_strDefaultPage = "分时走势";
    info.m_defaultStock = MakeKey(0x1201, "000001");
    info.m_nIndexBar = 12;
    config.WriteStyle("新风格", &info);
    // An empty name and a null record are both accepted and ignored; the second case is checked
    // below by the absent key.
    config.WriteStyle("", &info);
    config.WriteStyle("其他", NULL);
    // The colour template goes to the shared section, so writing one style changes it for the
    // others too.
    EXPECT_EQ("白底", ReadValue(strPath, "页面风格", "配色模板"));
    EXPECT_EQ("新键", ReadValue(strPath, "新风格", "快键模板"));
    // Each byte becomes two letters, low half first, with A for 0 up to P for 15. 0x1201 is stored
    // as 01 12, giving "BA" and "CB"; the digit '0' is 0x30, "AD", and the final '1' is 0x31,
    // "BD".
    EXPECT_EQ("BACBADADADADADBD", ReadValue(strPath, "新风格", "默认股票"));
    EXPECT_EQ("12", ReadValue(strPath, "新风格", "指数条"));
    EXPECT_EQ("<missing>", ReadValue(strPath, "其他", "快键模板"));

    WindowStyleInfo read;
    EXPECT_TRUE(config.ReadStyle("新风格", &read));
    EXPECT_EQ(CString("分时走势"), read.m_strDefaultPage);
    EXPECT_EQ(0, memcmp(&info.m_defaultStock, &read.m_defaultStock, sizeof(StockKey)));
    EXPECT_EQ(12, read.m_nIndexBar);
    EXPECT_EQ(CString("白底"), read.m_strColorTemplate);

    // Letter pairs of any bytes and back.
    const BYTE aBytes[] = {0x00, 0xFF, 0x5A, 0x80};
    EXPECT_TRUE(config.WriteProfileBinary("甲", "值", aBytes, 4));
    BYTE* pData = NULL;
    UINT nBytes = 0;
    EXPECT_EQ("AAPPKFAI", ReadValue(strPath, "甲", "值"));
    EXPECT_TRUE(config.GetProfileBinary("甲", "值", &pData, &nBytes));
    ASSERT_EQ(4u, nBytes);
    EXPECT_EQ(0, memcmp(aBytes, pData, 4));
    // The buffer comes from new[] and belongs to the caller. It is freed before the next call,
    // which overwrites the pointer with null when the key is absent.
    delete[] pData;
    EXPECT_FALSE(config.GetProfileBinary("甲", "无", &pData, &nBytes));
    EXPECT_EQ(nullptr, pData);
}

// --- In the fresh client folder ---------------------------------------------

TEST(StylesInClient, CurrentPageStyle)
{
    CLIENT_CHILD_ONLY();
    const CString strPath = GetWindowStylePath();
    EXPECT_EQ(GetSysPath(SYSPATH_SETTING) + "windowstyle.ini", strPath);
    CPublicData* pData = GetDisplaySettings();
    PageStyleInfo& style = pData->GetPageStyle();
    EXPECT_EQ(CString("ResData.dll"), style.GetResourceDllName());  // no style yet

    // The program-wide style object reads the same file.
    CWindowStyleConfig* pConfig = GetWindowStyleConfig();
    ASSERT_NE(nullptr, pConfig);
    EXPECT_EQ(pConfig, GetWindowStyleConfig());
    WindowStyleInfo info;
    ASSERT_TRUE(pConfig->LoadCurrentStyle(&info));
    EXPECT_EQ(CString("报价"), info.m_strDefaultPage);
    EXPECT_EQ(7, info.m_nIndexBar);

    ASSERT_TRUE(pData->LoadPageStyle());
    EXPECT_EQ(CString("经典"), pData->GetPageStyleName());
    EXPECT_EQ(5, style.m_nStyleId);
    // The result is the style id masked with the argument: 5 & 4 is 4, 5 & 2 is 0.
    EXPECT_EQ(4, pData->TestPageStyle(4));
    EXPECT_EQ(0, pData->TestPageStyle(2));
    EXPECT_EQ(3, style.m_nShowWindowTab);
    // False here means that nothing changed, so a caller can't take it for a read failure.
    EXPECT_FALSE(pData->LoadPageStyle());  // already the current style

    // The tab switch: bit 0 inverted, bit 1 kept, the rest cleared; written.
    const struct
    {
        // In binary, 5 is 101: bit 0 turns off, bit 1 is clear and bit 2 is dropped, leaving 0. 6
        // is 110: bit 0 turns on and bit 1 stays, giving 3.
        int nFrom, nTo;
    } aToggles[] = {{1, 0}, {0, 1}, {3, 2}, {2, 3}, {5, 0}, {6, 3}};
    for (const auto& t : aToggles)
    {
        style.m_nShowWindowTab = (BYTE)t.nFrom;
        // -1 asks for the switch to be toggled; other values, such as 258 below, are set.
        style.SetShowWindowTab(-1);
        EXPECT_EQ(t.nTo, style.m_nShowWindowTab) << t.nFrom;
        EXPECT_EQ(std::to_string(t.nTo), ReadValue(strPath, "经典", "是否显示窗口tab")) << t.nFrom;
    }
    // 258 is 0x102; the bit above the low byte is lost and 2 remains.
    style.SetShowWindowTab(258);
    EXPECT_EQ(2, style.m_nShowWindowTab);

    // A style without 风格ID is repaired and loads on the next call, with id 0.
    WritePrivateProfileStringA("页面风格", "当前风格", "简洁", strPath);
    // The first call writes the missing id and keeps the old style, so a caller has to call again
    // to get the new one.
    EXPECT_FALSE(pData->LoadPageStyle());
    EXPECT_EQ(CString("经典"), pData->GetPageStyleName());
    EXPECT_EQ("0", ReadValue(strPath, "简洁", "风格ID"));
    EXPECT_TRUE(pData->LoadPageStyle());
    EXPECT_EQ(CString("简洁"), pData->GetPageStyleName());
    // With id 0 no mask can match, not even all bits.
    EXPECT_EQ(0, pData->TestPageStyle(-1));
    EXPECT_EQ(1, style.m_nShowWindowTab);  // no tab key: shown

    // The resource DLL name is written where it is missing.
    EXPECT_EQ(CString("ResData.dll"), style.GetResourceDllName());
    EXPECT_EQ("ResData.dll", ReadValue(strPath, "简洁", "资源DLL名称"));
    WritePrivateProfileStringA("简洁", "资源DLL名称", "Other.dll", strPath);
    // The name is read from the file at each request, so an outside change shows at once, unlike
    // the style names below.
    EXPECT_EQ(CString("Other.dll"), style.GetResourceDllName());

    // The style names in file order, read once.
    CStringArray& names = CPublicData::GetPageStyleNames();
    // The shared section isn't a style and is left out of the names.
    ASSERT_EQ(3, names.GetSize());
    EXPECT_EQ(CString("经典"), names[0]);
    EXPECT_EQ(CString("简洁"), names[1]);
    EXPECT_EQ(CString("空页"), names[2]);
    // Adding a section after the first request leaves the list at three; a new style appears in it
    // after a restart.
    WritePrivateProfileStringA("后加", "风格ID", "1", strPath);
    EXPECT_EQ(3, CPublicData::GetPageStyleNames().GetSize());
}

TEST(StylesInClient, TemplateNames)
{
    CLIENT_CHILD_ONLY();
    const CString strPath = GetWindowStylePath();
    CPublicData* pData = GetDisplaySettings();
    CString strColor = "c", strFont = "f", strHotKey = "h";
    // Without a loaded style the call fails before it touches its arguments, so the callers'
    // values survive.
    EXPECT_FALSE(pData->GetStyleTemplates(strColor, strFont, strHotKey));  // no style loaded
    EXPECT_EQ(CString("c"), strColor);

    ASSERT_TRUE(pData->LoadPageStyle());
    EXPECT_TRUE(pData->GetStyleTemplates(strColor, strFont, strHotKey));
    EXPECT_EQ(CString("黑底"), strColor);
    EXPECT_EQ(CString("大字"), strFont);
    EXPECT_EQ(CString("经典键"), strHotKey);

    // Only a colour template: 0, but the colour and hot-key names are filled.
    WritePrivateProfileStringA("页面风格", "字体模板", NULL, strPath);
    EXPECT_FALSE(pData->GetStyleTemplates(strColor, strFont, strHotKey));
    EXPECT_EQ(CString("黑底"), strColor);
    // Unlike the failure without a style, this one does overwrite the argument, so false alone
    // doesn't mean that the old names are intact.
    EXPECT_EQ(CString(), strFont);
    EXPECT_EQ(CString("经典键"), strHotKey);

    // Non-empty names are written; empty ones leave their keys.
    EXPECT_TRUE(pData->SetStyleTemplates("白底", "", "新键"));
    EXPECT_EQ("白底", ReadValue(strPath, "页面风格", "配色模板"));
    // The key deleted above is still absent: an empty name doesn't create an empty entry. NULL, in
    // the next call, counts as empty as well.
    EXPECT_EQ("<missing>", ReadValue(strPath, "页面风格", "字体模板"));
    EXPECT_EQ("新键", ReadValue(strPath, "经典", "快键模板"));
    EXPECT_TRUE(pData->SetStyleTemplates("", "小字", NULL));
    EXPECT_EQ("白底", ReadValue(strPath, "页面风格", "配色模板"));
    EXPECT_EQ("小字", ReadValue(strPath, "页面风格", "字体模板"));
}

// Run in a folder without windowstyle.ini: the defaults stay, and the setters change memory at
// most.
TEST(StylesInClient, WithoutAStyleFile)
{
    CLIENT_CHILD_ONLY();
    const CString strPath = GetWindowStylePath();
    CPublicData* pData = GetDisplaySettings();
    EXPECT_FALSE(pData->LoadPageStyle());
    EXPECT_EQ(128, pData->GetPageStyle().m_nStyleId);
    EXPECT_EQ(1, pData->GetPageStyle().m_nShowWindowTab);
    // True doesn't prove that anything was stored; the last check shows that no file came into
    // being.
    EXPECT_TRUE(pData->SetStyleTemplates("白底", "小字", "新键"));
    pData->GetPageStyle().SetShowWindowTab(-1);
    EXPECT_EQ(0, pData->GetPageStyle().m_nShowWindowTab);
    EXPECT_EQ(0, CPublicData::GetPageStyleNames().GetSize());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strPath));  // nothing created
}

// Runs the StylesInClient tests in child processes. Each gets a newly made folder, so the edits
// one test makes to its ini file can't reach the next.
TEST(Styles, RunInAFreshClientFolder)
{
    for (const char* pszFilter : {"StylesInClient.CurrentPageStyle", "StylesInClient.TemplateNames"})
    {
        ClientFolder client;
        CreateDirectoryA((client.Dir() + "Setting").c_str(), NULL);
        client.WriteFile("Setting\\windowstyle.ini", STYLES);
        EXPECT_CHILD_PASSES(client, pszFilter);
    }
    // This folder gets no style file, which is the very case the last test needs.
    ClientFolder client;
    EXPECT_CHILD_PASSES(client, "StylesInClient.WithoutAStyleFile");
}
