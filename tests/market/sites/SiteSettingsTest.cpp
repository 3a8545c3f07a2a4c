// Server site settings: the letter-pair encoding, the site block, the
// server records by kind, the next-server pick, the pick flags, the stored
// passwords and the memo index reader.
#include "market/LinkTestSupport.h"
#include "base/SysPath.h"
#include "base/LetterPairs.h"
#include "market/MemoIndex.h"
#include "base/DamagedFileReport.h"
#include "base/RunLog.h"
#include "market/StoredPassword.h"
#include <gtest/gtest.h>

using namespace linktest;

namespace {

class SiteSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = testsupport::MakeTempFolder("sites");
        m_strIni = m_strFolder + "Communication.ini";
        m_strDefault = m_strFolder + "Communication_Default.ini";
        SetCommIniPath(m_strIni.c_str());
        m_config.SetIniPath(m_strIni.c_str());
    }
    void TearDown() override { testsupport::RemoveFolderTree(m_strFolder); }

    // Section and key carry the same name, while the name inside the record may differ; the tests
    // of the kind rules depend on that. The record starts zeroed, so its texts are terminated and
    // its password is empty.
    void AddRecord(const char* lpszSection, const char* lpszName, int nPort = 7000)
    {
        ServerRecord record = {};
        strcpy(record.block.szServerName, lpszName);
        strcpy(record.block.szAddress, "127.0.0.1");
        strcpy(record.block.szUserId, "user");
        record.block.wPort = (WORD)nPort;
        WritePrivateProfileBlock(lpszSection, lpszSection, &record, sizeof(record), m_strIni.c_str());
    }
    void AddServer(const char* lpszName, int nPort = 7000) { AddRecord(lpszName, lpszName, nPort); }

    std::string m_strFolder;
    std::string m_strIni;
    // Not handed to m_config, which works this path out from the one it was given; the tests use
    // it to inspect, fill or delete the default file.
    std::string m_strDefault;
    CCommSiteConfig m_config;
};

TEST_F(SiteSettings, LetterPairsSignedAndUnsigned)
{
    struct Row
    {
        BYTE b;
        const char* lpszSigned;
        const char* lpszUnsigned;
    };
    // The low half of the byte comes first, counted from 'A'. Unsigned, 0xA5 gives 5 and 10, "FK".
    // Signed, it is -91, and division that truncates toward zero leaves remainder -11 and quotient
    // -5, so the characters are 65 - 11 = '6' and 65 - 5 = '<'. Up to 0x7F both forms agree.
    const Row rows[] = {
        { 0x00, "AA", "AA" }, { 0x0F, "PA", "PA" }, { 0x10, "AB", "AB" }, { 0x7F, "PH", "PH" },
        { 0x80, "A9", "AI" }, { 0xA5, "6<", "FK" }, { 0xF0, "A@", "AP" }, { 0xFF, "@A", "PP" },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE((int)row.b);
        EXPECT_EQ(row.lpszSigned, std::string(EncodeLetterPairs(&row.b, 1, TRUE)));
        EXPECT_EQ(row.lpszUnsigned, std::string(EncodeLetterPairs(&row.b, 1, FALSE)));
        BYTE back[2] = { 0x11, 0x22 };
        // The decoder is not told which form it gets: -11 + 16 * -5 is -91 and 5 + 16 * 10 is 165,
        // and both are the byte 0xA5.
        EXPECT_EQ(1, DecodeLetterPairs(row.lpszSigned, back, 1));
        EXPECT_EQ(row.b, back[0]);
        EXPECT_EQ(1, DecodeLetterPairs(row.lpszUnsigned, back, 1));
        EXPECT_EQ(row.b, back[0]);
    }

    // Through the files: 0xFF as 0x40 0x41 by the block writer, "PP" by the
    // binary writer; both read back.
    const BYTE bytes[] = { 0xFF, 0x00, 0x80, 0x7F };
    ASSERT_TRUE(WritePrivateProfileBlock("s", "block", bytes, sizeof(bytes), m_strIni.c_str()));
    ASSERT_TRUE(m_config.WriteProfileBinary("s", "binary", bytes, sizeof(bytes)));
    std::string strFile = testsupport::ReadWholeFile(m_strIni);
    EXPECT_NE(std::string::npos, strFile.find("block=@AAAA9PH"));
    EXPECT_NE(std::string::npos, strFile.find("binary=PPAAAIPH"));
    BYTE read[6];
    // A filler other than zero makes it visible that the reader clears the rest of the buffer.
    memset(read, 0x33, sizeof(read));
    // The result counts characters of the stored text, two per byte, so four bytes give 8 although
    // the buffer holds 6.
    EXPECT_EQ(8, GetPrivateProfileBlock("s", "block", read, 6, m_strIni.c_str()));
    EXPECT_EQ(0, memcmp(read, bytes, 4));
    EXPECT_EQ(0, read[4]);   // cleared beyond the value
    LPBYTE pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(m_config.GetProfileBinary("s", "binary", &pData, &nBytes));
    ASSERT_EQ(4u, nBytes);
    EXPECT_EQ(0, memcmp(pData, bytes, 4));
    // The buffer was allocated by GetProfileBinary and belongs to the caller, who frees it with
    // delete[].
    delete[] pData;
    EXPECT_FALSE(m_config.GetProfileBinary("s", "missing", &pData, &nBytes));
    EXPECT_EQ(0, GetPrivateProfileBlock("s", "missing", read, 6, m_strIni.c_str()));
    // A lone last character is no byte.
    EXPECT_EQ(1, DecodeLetterPairs("PPP", read, 6));
}

TEST_F(SiteSettings, SiteBlockKindBytesAndLoginAreas)
{
    // Without Communication.ini nothing is read and the block stays.
    SiteInfoBlock site;
    memset(&site, 0x5A, sizeof(site));
    // The result tells three cases apart: 1 when there is no file, 0 when the file lacks the
    // block, and the number of characters read when the block is there.
    EXPECT_EQ(1, m_config.LoadSiteInfo(&site));
    EXPECT_EQ(0x5A, site.cServerKinds[0]);
    EXPECT_EQ(0, GetMainServerKind());

    AddServer("行情一");
    // The file exists, the block does not.
    memset(&site, 0, sizeof(site));
    EXPECT_EQ(0, m_config.LoadSiteInfo(&site));
    EXPECT_EQ(1, GetMainServerKind());

    struct Row
    {
        // The main kind is the sum of these six bytes cut to 8 bits: 1 + 1 + 1 is 3, while 0xFF +
        // 2 is 257 and becomes 1. An all-zero row is changed to a leading 1 first, so it also
        // gives 1.
        BYTE kinds[6];
        int nMainKind;
        BYTE cFirstAfterLoad;
    };
    const Row rows[] = {
        { { 0, 0, 0, 0, 0, 0 }, 1, 1 },          // all zero: byte 776 becomes 1
        { { 1, 1, 0, 0, 0, 1 }, 3, 1 },
        { { 0, 2, 0, 0, 0, 0 }, 2, 0 },
        { { 0xFF, 2, 0, 0, 0, 0 }, 1, 0xFF },    // an 8-bit sum
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nMainKind);
        // Zeroing leaves lLogin2Present at 0, the condition under which loading copies the first
        // login area into the second.
        SiteInfoBlock stored = {};
        memcpy(stored.cServerKinds, row.kinds, 6);
        strcpy(stored.szLogin1Text1, "甲");
        strcpy(stored.szLogin1Text2, "乙");
        strcpy(stored.szLogin1Text3, "丙丁");
        stored.lLogin1Value1 = 11;
        stored.lLogin1Value2 = 22;
        ASSERT_TRUE(m_config.SaveSiteInfo(&stored));
        SiteInfoBlock loaded;
        memset(&loaded, 0, sizeof(loaded));
        EXPECT_EQ(2 * (int)sizeof(SiteInfoBlock), m_config.LoadSiteInfo(&loaded));
        EXPECT_EQ(row.cFirstAfterLoad, loaded.cServerKinds[0]);
        EXPECT_EQ(row.nMainKind, GetMainServerKind());
        // The second login area takes the first when it was absent.
        EXPECT_EQ(1, loaded.lLogin2Present);
        EXPECT_STREQ("甲", loaded.szLogin2Text1);
        EXPECT_STREQ("乙", loaded.szLogin2Text2);
        EXPECT_STREQ("丙丁", loaded.szLogin2Text3);
        EXPECT_EQ(11, loaded.lLogin2Value1);
        EXPECT_EQ(22, loaded.lLogin2Value2);
    }
    // The block is written to Communication_Default.ini, which is read first.
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(m_strDefault).find("[站点公共信息]"));
    SiteInfoBlock other = {};
    other.cServerKinds[0] = 5;
    // The default file still holds the last row, whose sum is 1, so the 5 written here stays
    // hidden until that file is deleted.
    WritePrivateProfileBlock(SITE_INFO_SECTION, SITE_INFO_SECTION, &other, sizeof(other), m_strIni.c_str());
    EXPECT_EQ(1, GetMainServerKind());
    DeleteFileA(m_strDefault.c_str());
    EXPECT_EQ(5, GetMainServerKind());
}

TEST_F(SiteSettings, RecordsAcceptedOrRejectedByKind)
{
    AddServer("行情一");
    AddServer("期货一");
    // The name in this record would fit kind 1, yet the section is reserved for the site block and
    // must not show up as a server.
    AddRecord(SITE_INFO_SECTION, "行情伪");
    AddServer("代理一");
    // Here the section name rules the record out, although the record's own name begins like a
    // quote server's.
    AddRecord("代理行情", "行情代");
    AddServer("行情二");
    AddServer("交易一");
    AddRecord("行情名不符", "期货别名");   // the record's own name decides

    struct Row
    {
        const char* lpszName;
        int nKind;
        bool bAccepted;
    };
    // The kind follows from how the record's name begins: 行情 is 1, 期货 is 2 and 交易 is 7. Kinds 0
    // and 8 match nothing, and a section that does not exist is refused even for SERVER_KIND_ANY.
    const Row rows[] = {
        { "行情一", 1, true },   { "行情一", 2, false },   { "行情一", SERVER_KIND_ANY, true },
        { "行情一", 0, false },  { "行情一", 8, false },   { "期货一", 1, false },
        { "期货一", 2, true },   { "期货一", SERVER_KIND_ANY, true }, { SITE_INFO_SECTION, SERVER_KIND_ANY, false },
        { SITE_INFO_SECTION, 1, false }, { "代理一", SERVER_KIND_ANY, false }, { "代理行情", 1, false },
        { "交易一", 7, true },   { "交易一", 1, false },   { "行情三", SERVER_KIND_ANY, false },
        { "行情名不符", 1, false }, { "行情名不符", 2, true },
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.lpszName) + " kind " + std::to_string(row.nKind));
        ServerRecord record = {};
        EXPECT_EQ(row.bAccepted, m_config.LoadServerRecord(row.lpszName, &record, row.nKind));
    }
    ServerRecord record = {};
    EXPECT_FALSE(m_config.LoadServerRecord(NULL, &record, SERVER_KIND_ANY));

    CStringArray names;
    ASSERT_EQ(2, m_config.ListServersOfKind(names, 1));
    EXPECT_EQ("行情一", std::string(names[0]));
    EXPECT_EQ("行情二", std::string(names[1]));
    // Eight sections were written; the site section and the two whose names begin with 代理 drop
    // out, which leaves five. The record filed under 行情名不符 is among them, though it was missing
    // from the list of kind 1.
    EXPECT_EQ(5, m_config.ListServersOfKind(names, SERVER_KIND_ANY));
    EXPECT_EQ(0, m_config.ListServersOfKind(names, 4));
}

TEST_F(SiteSettings, PickNextServerWrapsAndRefusesAnUnknownName)
{
    AddServer("行情一", 7001);
    AddServer("期货一", 7100);
    AddServer("行情二", 7002);
    AddServer("行情Abc", 7003);
    struct Row
    {
        const char* lpszName;
        bool bFound;
        int nPort;   // of the record picked
    };
    // The search goes through the servers of the kind in file order, so 行情一 steps over the futures
    // server to port 7002. Names match regardless of letter case, as 行情aBC shows. A refused name
    // leaves the zeroed record untouched, hence port 0.
    const Row rows[] = {
        { "行情一", true, 7002 },  { "行情二", true, 7003 }, { "行情Abc", true, 7001 },   // the last wraps
        { "行情aBC", true, 7001 }, { "行情九", false, 0 },     { "期货一", false, 0 },     // another kind
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.lpszName);
        ServerRecord record = {};
        EXPECT_EQ(row.bFound, m_config.PickNextServer(row.lpszName, &record, 1));
        EXPECT_EQ(row.nPort, record.block.wPort);
    }
    // A random pick stays within the kind.
    ServerRecord record = {};
    ASSERT_TRUE(m_config.PickRandomServer(&record, 1));
    // Which server comes out is left to chance, so the check covers the start of the name and not
    // a particular port.
    EXPECT_EQ(0, strncmp(record.block.szServerName, "行情", 4));
    EXPECT_FALSE(m_config.PickRandomServer(&record, 5));
}

TEST_F(SiteSettings, PickFlagsByKind)
{
    SiteInfoBlock site = {};
    const BYTE flags[6] = { 1, 0, 0xFF, 0, 2, 0 };
    memcpy(site.cPickFlags, flags, 6);
    site.cTradePickFlag = 3;
    // Kinds 1 to 6 index the flags from kind - 1, and 7 has a field of its own. The flag is read
    // as a signed byte, so 0xFF gives -1. The kind is cut to its low byte first: 0x105 becomes 5
    // and gives 2, while -1 becomes 255 and gives 0.
    const int rows[][2] = { { 1, 1 }, { 2, 0 }, { 3, -1 }, { 5, 2 }, { 6, 0 }, { 7, 3 },
                            { 0, 0 }, { 8, 0 }, { 20, 0 }, { 0x105, 2 }, { -1, 0 } };
    for (const auto& row : rows)
        EXPECT_EQ(row[1], GetSitePickFlag(&site, row[0])) << "kind " << row[0];
    EXPECT_EQ(0, GetSitePickFlag(NULL, 1));
}

TEST_F(SiteSettings, CurrentServerLoadsIntoALinkWithTheCommonLoginWhenSwitchedOn)
{
    ServerConfigBlock block = {};
    block.wPort = 9;
    strcpy(block.szAddress, "x");
    // Without Communication.ini the block decides.
    EXPECT_TRUE(m_config.LoadServerConfig(&block, 1, NULL));
    block.wPort = 0;
    EXPECT_FALSE(m_config.LoadServerConfig(&block, 1, NULL));

    AddServer("行情一", 7001);
    AddServer("行情二", 7002);
    SiteInfoBlock site = {};
    // Slot 0 belongs to kind 1; the slot for futures stays empty, which is why kind 2 is refused
    // further down.
    strcpy(site.szCurrentServer[0], "行情二");
    strcpy(site.szCommonUserId, "common");
    strcpy(site.szCommonPassword, "common-pw");
    site.cCommonSavePassword = 1;
    ASSERT_TRUE(m_config.SaveSiteInfo(&site));
    ASSERT_TRUE(m_config.LoadServerConfig(&block, 1, NULL));
    EXPECT_STREQ("行情二", block.szServerName);
    EXPECT_EQ(7002, block.wPort);
    // The common login is filled in but not switched on, so the user name of the server record
    // stays.
    EXPECT_STREQ("user", block.szUserId);

    site.cCommonLogin = 1;
    // LoadServerConfig takes the site block from the file, so a change to the local copy has no
    // effect until it is saved.
    ASSERT_TRUE(m_config.SaveSiteInfo(&site));
    SiteInfoBlock loaded = {};
    ASSERT_TRUE(m_config.LoadServerConfig(&block, 1, &loaded));
    EXPECT_STREQ("common", block.szUserId);
    EXPECT_STREQ("common-pw", block.szPassword);
    EXPECT_EQ(1, block.cSavePassword);
    EXPECT_FALSE(m_config.LoadServerConfig(&block, 2, NULL));   // no current futures server

    ASSERT_TRUE(m_config.SetCurrentServerName("行情一", 1));
    ASSERT_TRUE(m_config.LoadServerConfig(&block, 1, NULL));
    EXPECT_EQ(7001, block.wPort);
}

TEST_F(SiteSettings, SavedPasswordsAreProtectedNotScrambled)
{
    ServerConfigBlock block = {};
    strcpy(block.szServerName, "行情一");
    strcpy(block.szAddress, "127.0.0.1");
    strcpy(block.szPassword, "secret");
    block.cSavePassword = 1;
    block.wPort = 7001;
    // A live block: the addresses of this run are not stored.
    long lHandle = 0;
    const BYTE loginData[4] = {1, 2, 3, 4};
    // Addresses from this run would mean nothing to the next one, so saving must clear them in the
    // stored record while the length of the login data stays.
    SetBlockNotifyWindow(block, GetDesktopWindow());
    SetBlockHandleAddress(block, &lHandle);
    SetBlockLoginData(block, loginData);
    block.nLoginDataLength = 4;
    ASSERT_TRUE(m_config.SaveServerRecord(&block));
    ServerRecord stored = {};
    GetPrivateProfileBlock("行情一", "行情一", &stored, sizeof(stored), m_strIni.c_str());
    EXPECT_EQ(0, stored.block.lNotifyWindow);
    EXPECT_EQ(NULL, GetBlockHandleAddress(stored.block));
    EXPECT_EQ(NULL, GetBlockLoginData(stored.block));
    EXPECT_EQ(4, stored.block.nLoginDataLength);
    EXPECT_EQ(7001, stored.block.wPort);
    // The protected text lies under a key of its own beside the record. Saving the same password
    // twice gives two different texts, so comparing stored texts cannot tell whether a password
    // changed.
    std::string strFirst = std::string(m_config.GetProfileString("行情一", PROTECTED_PASSWORD_KEY));
    ASSERT_TRUE(m_config.SaveServerRecord(&block));
    std::string strSecond = std::string(m_config.GetProfileString("行情一", PROTECTED_PASSWORD_KEY));
    EXPECT_FALSE(strFirst.empty());
    EXPECT_NE(strFirst, strSecond);   // a fresh protection each time

    // The record itself holds no password, in any encoding.
    ServerRecord raw = {};
    GetPrivateProfileBlock("行情一", "行情一", &raw, sizeof(raw), m_strIni.c_str());
    EXPECT_EQ(0, raw.block.szPassword[0]);
    std::string strFile = testsupport::ReadWholeFile(m_strIni);
    EXPECT_EQ(std::string::npos, strFile.find("secret"));
    // The record is stored as letter pairs, so a search for the plain word would miss a password
    // left inside it; its encoded form has to be looked for as well.
    EXPECT_EQ(std::string::npos, strFile.find(std::string(EncodeLetterPairs("secret", 6, TRUE))));

    ServerRecord record = {};
    // Loading joins the two parts again: the record comes from the block, and the password is
    // recovered from the protected text.
    ASSERT_TRUE(m_config.LoadServerRecord("行情一", &record, 1));
    EXPECT_STREQ("secret", record.block.szPassword);

    // Not to be saved: nothing kept, nothing read back.
    block.cSavePassword = 0;
    // Saving with the switch off also removes the protected text that the earlier saves left
    // behind.
    ASSERT_TRUE(m_config.SaveServerRecord(&block));
    EXPECT_TRUE(m_config.GetProfileString("行情一", PROTECTED_PASSWORD_KEY).IsEmpty());
    ASSERT_TRUE(m_config.LoadServerRecord("行情一", &record, 1));
    // The record still held "secret" from the load above, so an empty text here shows that loading
    // overwrites the field.
    EXPECT_STREQ("", record.block.szPassword);

    // The common password of the site block.
    SiteInfoBlock site = {};
    strcpy(site.szCommonPassword, "common-pw");
    site.cCommonSavePassword = 1;
    ASSERT_TRUE(m_config.SaveSiteInfo(&site));
    EXPECT_EQ(std::string::npos, testsupport::ReadWholeFile(m_strDefault).find(std::string(EncodeLetterPairs("common-pw", 9, TRUE))));
    SiteInfoBlock loaded = {};
    ASSERT_NE(0, m_config.LoadSiteInfo(&loaded));
    EXPECT_STREQ("common-pw", loaded.szCommonPassword);

    // Keyed logins and proxies.
    SiteUserLogin login;
    login.strUserId = "u1";
    login.strPassword = "p1";
    login.nSavePassword = 1;
    ASSERT_TRUE(m_config.WriteUserLogin(QUOTE_SITE_SECTION, login, 2));
    EXPECT_EQ(std::string::npos, testsupport::ReadWholeFile(m_strIni).find("=p1"));
    SiteUserLogin read;
    EXPECT_EQ(1, m_config.ReadUserLogin(QUOTE_SITE_SECTION, &read, 2));
    EXPECT_EQ("u1", std::string(read.strUserId));
    EXPECT_EQ("p1", std::string(read.strPassword));
    m_config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_UseProxy", "1");
    m_config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyUser", "proxy");
    // The reader expects the protected form in this key, so the test has to protect the password
    // itself before it writes the key directly.
    m_config.WriteProfileString(QUOTE_SITE_SECTION, "Socket/Http/Https_ProxyPwd", ProtectStoredPassword("pp"));
    SiteProxySettings proxy;
    EXPECT_EQ(1, m_config.ReadProxySettings(QUOTE_SITE_SECTION, &proxy));
    EXPECT_EQ("pp", std::string(proxy.strPassword));
    // No port was written, so this is the default.
    EXPECT_EQ(1080, proxy.nPort);

    // A damaged or foreign text gives no password.
    EXPECT_TRUE(UnprotectStoredPassword("ABCDEFGH").IsEmpty());
    // An empty password gives an empty text, the same value that is read when no password is
    // stored.
    EXPECT_TRUE(ProtectStoredPassword("").IsEmpty());
}

TEST_F(SiteSettings, KeyedServerEntryOfTheCurrentServer)
{
    SiteServerEntry entry;
    // An empty current server leads to the section with the empty name.
    EXPECT_EQ(-1, m_config.ReadServerEntry(INFO_SITE_SECTION, &entry, -1));
    m_config.WriteProfileString(INFO_SITE_SECTION, "Socket/Http/Https_Cur_Server", "资讯一");
    m_config.WriteProfileString("资讯一", "Socket/Http/Https_Name0", "第一");
    m_config.WriteProfileString("资讯一", "Socket/Http/Https_Address0", "10.0.0.1");
    // Index -1 asks for the current server: its name is read from the given section and used as
    // the section to read from. The result is the index of the entry found, 0 here, and -1 when
    // there is none.
    EXPECT_EQ(0, m_config.ReadServerEntry(INFO_SITE_SECTION, &entry, -1));
    EXPECT_EQ("第一", std::string(entry.strName));
    // The entry has a name and an address but no port, so the default is filled in.
    EXPECT_EQ(8001, entry.nPort);
    EXPECT_EQ(-1, m_config.ReadServerEntry("资讯一", &entry, 1));
}

TEST(MemoIndex, WholeRecordsOfTheSecurity)
{
    StockKey key = {};
    key.wMarketType = 0x1101;
    SetStockCode(key, "T0MEMO");
    std::string strFolder = std::string(GetSysPath(SYSPATH_MEMO)) + "T0MEMO\\";
    CreateDirectoryA(strFolder.c_str(), NULL);
    std::string strFile = std::string(GetMemoIndexPath("T0MEMO"));
    // Two whole records and 100 bytes of a third. Bytes carry the number of their record, starting
    // at 1, so a wrong cut would show up as a wrong value.
    std::string strBytes(MEMO_INDEX_RECORD_SIZE * 2 + 100, '\0');
    for (size_t i = 0; i < strBytes.size(); i++)
        strBytes[i] = (char)(i / MEMO_INDEX_RECORD_SIZE + 1);
    testsupport::WriteWholeFile(strFile, strBytes);

    CPtrArray records;
    // The array already has an entry, so a size of 2 after loading shows that the old content was
    // replaced and not added to.
    records.Add(new BYTE[MEMO_INDEX_RECORD_SIZE]);
    EXPECT_EQ(2, LoadMemoIndex(&key, records));
    ASSERT_EQ(2, records.GetSize());
    EXPECT_EQ(1, static_cast<BYTE*>(records[0])[334]);
    EXPECT_EQ(2, static_cast<BYTE*>(records[1])[0]);

    // A NULL key or an empty code leaves the array alone.
    EXPECT_EQ(0, LoadMemoIndex(NULL, records));
    StockKey empty = {};
    EXPECT_EQ(0, LoadMemoIndex(&empty, records));
    EXPECT_EQ(2, records.GetSize());

    // The file goes first because RemoveDirectoryA refuses a folder that is not empty.
    DeleteFileA(strFile.c_str());
    RemoveDirectoryA(strFolder.c_str());
    EXPECT_EQ(0, LoadMemoIndex(&key, records));
    // With a valid key and no file the array is emptied, unlike the calls with a NULL key or an
    // empty code.
    EXPECT_EQ(0, records.GetSize());
}

} // namespace

namespace {
// The notice callback is a plain function without a context argument, so this pointer leads it to
// the running test's vector. It must be reset before that vector goes out of scope.
std::vector<std::string>* g_pNotices = NULL;
void CollectNotice(LPCSTR lpszText)
{
    if (g_pNotices != NULL)
        g_pNotices->push_back(lpszText);
}
} // namespace

// An index longer than any user's memos (a sparse file of 3.5 GB and one of
// 1.5 GB) is damaged: not read, set aside as .bad, the run log and (once
// per file) the notice window told; the last whole records' worth is read.
TEST(MemoIndex, AnIndexLongerThanAnyMemosIsSetAsideUnread)
{
    StockKey key = {};
    key.wMarketType = 0x1101;
    SetStockCode(key, "T1MEMO");
    const std::string strFolder = std::string(GetSysPath(SYSPATH_MEMO)) + "T1MEMO\\";
    // CreateDirectoryA makes one level at a time, so the memo folder has to exist before the
    // folder of the code. If it is already there the call fails without harm.
    CreateDirectoryA(std::string(GetSysPath(SYSPATH_MEMO)).c_str(), NULL);
    CreateDirectoryA(strFolder.c_str(), NULL);
    const std::string strFile = std::string(GetMemoIndexPath("T1MEMO"));
    std::vector<std::string> notices;
    g_pNotices = &notices;
    SetDamagedFileNotice(CollectNotice);
    std::vector<std::string> lines;
    // 3500 << 20 is 3,670,016,000, which turns negative in a signed 32-bit length; 1500 << 20 is
    // 1,572,864,000 and stays positive. The third length is one record above the limit.
    for (const ULONGLONG nLength : {3500ull << 20, 1500ull << 20,
                                    (ULONGLONG)MEMO_INDEX_RECORD_SIZE * (MEMO_INDEX_MAX_RECORDS + 1)})
    {
        HANDLE h = CreateFileA(strFile.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = (LONGLONG)nLength;
        ASSERT_TRUE(SetFilePointerEx(h, at, NULL, FILE_BEGIN));
        // Moving the end of the file sets its length without the test having to write gigabytes.
        ASSERT_TRUE(SetEndOfFile(h));
        CloseHandle(h);
        CPtrArray records;
        const DWORD dwStart = GetTickCount();
        EXPECT_EQ(0, LoadMemoIndex(&key, records)) << nLength;
        // Reading that much would normally take longer than a second, so the time stands in for a
        // check that nothing was read. The unsigned difference stays right when the tick count
        // wraps.
        EXPECT_LT(GetTickCount() - dwStart, 1000u) << "not read: " << nLength;
        EXPECT_EQ(0, records.GetSize());
        EXPECT_FALSE(testsupport::PathExists(strFile));
        // From the second pass on a .bad file is already there, and it must not keep the next
        // damaged index from being set aside.
        EXPECT_TRUE(testsupport::PathExists(strFile + ".bad"));
    }
    // Told once, with what was set aside and what the program does instead.
    ASSERT_EQ(1u, notices.size());
    EXPECT_NE(notices[0].find(strFile + ",已改名为 " + strFile + ".bad"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("备忘记录不再标在K线上"), std::string::npos) << notices[0];

    // The most records a user may have are read.
    std::string strBytes((size_t)MEMO_INDEX_RECORD_SIZE * MEMO_INDEX_MAX_RECORDS, '\x07');
    testsupport::WriteWholeFile(strFile, strBytes);
    CPtrArray records;
    // The limit is inclusive: this many records load, and one more is what the loop above saw
    // refused.
    EXPECT_EQ(MEMO_INDEX_MAX_RECORDS, LoadMemoIndex(&key, records));
    FreeMemoIndex(records);
    // The callback is taken out before the vector it writes to is destroyed.
    SetDamagedFileNotice(NULL);
    g_pNotices = NULL;
    DeleteFileA(strFile.c_str());
    DeleteFileA((strFile + ".bad").c_str());
    RemoveDirectoryA(strFolder.c_str());
}

// A damaged record of the current server (cut, of other characters than
// letter pairs, its texts without their ends) never reaches the link: the
// next whole server of the kind takes its place, else the default file's,
// else none; the run log says each time which record is damaged and what
// the link does instead, the notice window once.
TEST_F(SiteSettings, ADamagedCurrentRecordGivesWayToAWholeServerAndIsReported)
{
    ServerRecord whole = {};
    strcpy(whole.block.szServerName, "行情一");
    strcpy(whole.block.szAddress, "127.0.0.1");
    whole.block.wPort = 7001;
    const std::string strWhole = (LPCSTR)EncodeLetterPairs(&whole, sizeof(whole), TRUE);
    // The address is filled to its last byte, so the record has the right length and valid
    // characters but no terminating zero in that field.
    ServerRecord open = whole;
    memset(open.block.szAddress, 'a', sizeof(open.block.szAddress));
    const struct
    {
        const char* pszWhat;
        std::string strText;
        const char* pszSaid;
    } damaged[] = {
        {"cut", strWhole.substr(0, 1000), "长度为 1000 个字符,应为 1660"},
        {"not letter pairs", std::string(1660, 'z'), "含有字母对编码以外的字符"},
        {"an address without its end", (LPCSTR)EncodeLetterPairs(&open, sizeof(open), TRUE),
         "名称、地址或用户名没有结尾"},
    };
    // Static because a member function of a local struct cannot reach the automatic variables of
    // the enclosing function.
    static std::string s_strLog;
    struct Sink
    {
        static void Take(const CString& strLine) { s_strLog += (LPCSTR)strLine; }
    };
    // The previous sink is returned and put back at the end, so later tests log as before.
    RunLogSinkFn pfnBefore = SetRunLogSink(&Sink::Take);
    std::vector<std::string> notices;
    g_pNotices = &notices;
    SetDamagedFileNotice(CollectNotice);
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.pszWhat);
        // The pass before left a spare server, a second whole server and a site block in these
        // files; any of them would spoil the case in which nothing else is available.
        DeleteFileA(m_strIni.c_str());
        DeleteFileA(m_strDefault.c_str());
        // Written as raw text because WritePrivateProfileBlock would encode a block properly and
        // could not produce the damage.
        WritePrivateProfileStringA("行情一", "行情一", d.strText.c_str(), m_strIni.c_str());
        SiteInfoBlock site = {};
        strcpy(site.szCurrentServer[0], "行情一");
        ASSERT_TRUE(m_config.SaveSiteInfo(&site));
        ServerRecord record = {};
        EXPECT_FALSE(m_config.LoadServerRecord("行情一", &record, 1));
        EXPECT_EQ(d.pszSaid, std::string(m_config.GetRecordDamage()));

        // Nothing else: no server for the link, the user told to set one.
        s_strLog.clear();
        ServerConfigBlock block = {};
        EXPECT_FALSE(m_config.LoadServerConfig(&block, 1, NULL));
        EXPECT_EQ(0, block.wPort);
        EXPECT_NE(s_strLog.find("文件已损坏: " + m_strIni + ";服务器记录\"行情一\"已损坏(" + d.pszSaid +
                                "),没有其他可用的服务器"),
                  std::string::npos)
            << s_strLog;

        // A whole server in the default file: copied into the file, made
        // the current server.
        ServerRecord spare = {};
        strcpy(spare.block.szServerName, "行情备用");
        strcpy(spare.block.szAddress, "127.0.0.9");
        spare.block.wPort = 7009;
        // The site block saved above lives in this file too, so the spare is added beside it and
        // the damaged server is still the current one.
        WritePrivateProfileBlock("行情备用", "行情备用", &spare, sizeof(spare), m_strDefault.c_str());
        s_strLog.clear();
        ASSERT_TRUE(m_config.LoadServerConfig(&block, 1, NULL));
        EXPECT_EQ(7009, block.wPort);
        EXPECT_NE(s_strLog.find("改用服务器\"行情备用\""), std::string::npos) << s_strLog;
        // m_config finds the spare now because the load before copied it out of the default file.
        ASSERT_TRUE(m_config.LoadServerRecord("行情备用", &record, 1));
        SiteInfoBlock now = {};
        ASSERT_NE(0, m_config.LoadSiteInfo(&now));
        EXPECT_EQ("行情备用", GetCurrentServerName(&now, 1));

        // A whole server of the file comes before the default file's.
        ASSERT_TRUE(m_config.SetCurrentServerName("行情一", 1));
        // A NULL key deletes the whole section. The spare remains in the default file, so both
        // sources have a candidate and port 7002 shows which one is preferred.
        WritePrivateProfileStringA("行情备用", NULL, NULL, m_strIni.c_str());
        AddServer("行情二", 7002);
        ASSERT_TRUE(m_config.LoadServerConfig(&block, 1, NULL));
        EXPECT_EQ(7002, block.wPort);
        EXPECT_STREQ("行情二", block.szServerName);
    }
    SetRunLogSink(pfnBefore);
    SetDamagedFileNotice(NULL);
    g_pNotices = NULL;
    // The record was found damaged in three passes, yet there is one notice, and it gives the
    // reason from the first row, the cut text.
    ASSERT_EQ(1u, notices.size());
    EXPECT_NE(notices[0].find("服务器记录\"行情一\"已损坏(长度为 1000 个字符"), std::string::npos) << notices[0];
}
