// Settings files sent by the server (0x0405): merged key by key, or with
// "强制使用服务器配置" put in place of the old file, which stays as "Bak"
// (also when an older "Bak" exists); a reader that holds the old file open
// is waited for, within a bound; names that would leave Setting\ and
// over-claiming lengths write nothing.
#include <gtest/gtest.h>
#include "base/IniFile.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "pages/ServerConfiguration.h"
#include "support/LoggedHeldFile.h"
#include "support/TestFiles.h"
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the answer in a zeroed packet, so the name is followed by zeros without a copied
// terminator. A negative lStated writes the text's true size; another value makes the length field
// disagree with the bytes present.
std::vector<BYTE> ConfigAnswer(const std::string& strName, const std::string& strText, long lStated = -1)
{
    std::vector<BYTE> packet(SERVER_CONFIG_TEXT_OFFSET + strText.size(), 0);
    WORD wType = 0x0405;
    memcpy(packet.data(), &wType, 2);
    memcpy(&packet[SERVER_CONFIG_NAME_OFFSET], strName.data(), strName.size());
    long lLength = lStated >= 0 ? lStated : (long)strText.size();
    memcpy(&packet[SERVER_CONFIG_LENGTH_OFFSET], &lLength, 4);
    memcpy(&packet[SERVER_CONFIG_TEXT_OFFSET], strText.data(), strText.size());
    return packet;
}

std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Only a file that cannot be opened gives "<missing>"; an empty file gives an empty string.
    // Binary mode keeps each \r\n, so texts can be compared byte for byte.
    return in ? text.str() : "<missing>";
}

void WriteFile(const std::string& strPath, const std::string& strText)
{
    // The stream is a temporary that closes at the end of this statement, so the file is no longer
    // open here when the code under test wants to replace it. Older contents are cut off.
    std::ofstream(strPath, std::ios::binary) << strText;
}

class ServerConfiguration : public testing::Test
{
protected:
    // The tests share one file name, so the file and its "Bak" and ".new" neighbours are removed
    // first. A name that does not exist just makes DeleteFileA fail, which is of no interest here.
    void SetUp() override
    {
        m_strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
        ::CreateDirectoryA(m_strSetting.c_str(), NULL);
        m_strFile = m_strSetting + "站点.ini";
        for (const std::string& s : { m_strFile, m_strFile + "Bak", m_strFile + ".new" })
            ::DeleteFileA(s.c_str());
    }
    // Passes the packet's real size, which stays independent of the length stated inside it.
    int Apply(const std::vector<BYTE>& packet) { return ApplyServerConfiguration(packet.data(), (int)packet.size()); }

    std::string m_strSetting;
    std::string m_strFile;
};

} // namespace

TEST_F(ServerConfiguration, ReceivedSectionsAreMergedIntoTheLocalFile)
{
    // Each section plays a part: the version goes from 1 to 7 and 地址 from a to b, 端口 stays 80
    // because the received section does not name it, and 本地 is not sent at all.
    WriteFile(m_strFile, "[站点公共信息]\r\n当前版本号=1\r\n[行情]\r\n地址=a\r\n端口=80\r\n[本地]\r\n留=1\r\n");
    std::string strText = "[站点公共信息]\r\n当前版本号=7\r\n[行情]\r\n地址=b\r\n[新节]\r\n键=值\r\n";
    EXPECT_EQ(SERVER_CONFIG_MERGED, Apply(ConfigAnswer("站点.ini", strText)));
    const char* lpszFile = m_strFile.c_str();
    EXPECT_EQ("7", std::string(GetIniString("站点公共信息", "当前版本号", "", lpszFile)));
    EXPECT_EQ("b", std::string(GetIniString("行情", "地址", "", lpszFile)));
    EXPECT_EQ("80", std::string(GetIniString("行情", "端口", "", lpszFile)));
    EXPECT_EQ("值", std::string(GetIniString("新节", "键", "", lpszFile)));
    EXPECT_EQ("1", std::string(GetIniString("本地", "留", "", lpszFile)));
    EXPECT_EQ("<missing>", ReadFile(m_strFile + "Bak"));
}

TEST_F(ServerConfiguration, AForcedTextReplacesTheFileAndKeepsTheOldAsBakEvenWhenABakExists)
{
    WriteFile(m_strFile, "old");
    WriteFile(m_strFile + "Bak", "older");
    std::string strText = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[行情]\r\n地址=c\r\n";
    EXPECT_EQ(SERVER_CONFIG_REPLACED, Apply(ConfigAnswer("站点.ini", strText)));
    EXPECT_EQ(strText, ReadFile(m_strFile));
    // The previous file takes the "Bak" name and the earlier "older" text is lost, so just one
    // generation is kept.
    EXPECT_EQ("old", ReadFile(m_strFile + "Bak"));
    EXPECT_EQ("<missing>", ReadFile(m_strFile + ".new"));

    // Without an old file the text simply takes the name.
    ::DeleteFileA(m_strFile.c_str());
    ::DeleteFileA((m_strFile + "Bak").c_str());
    EXPECT_EQ(SERVER_CONFIG_REPLACED, Apply(ConfigAnswer("站点.ini", strText)));
    EXPECT_EQ(strText, ReadFile(m_strFile));
    EXPECT_EQ("<missing>", ReadFile(m_strFile + "Bak"));
}

// A reader that lets the old file go while the new one waits, and one that
// keeps it open past the wait.
TEST_F(ServerConfiguration, AForcedTextWaitsForAReaderOfTheOldFileAndLeavesTheOldWhenTheReaderStays)
{
    struct Case
    {
        bool bLetGo;
        int nResult;
        const char* pszWaitLine;
        const char* pszEndLine;
    };
    const Case cases[] = {
        {true, SERVER_CONFIG_REPLACED, "服务器配置文件站点.ini正被打开，等候放开后替换", "后已替换"},
        {false, SERVER_CONFIG_FAILED, "服务器配置文件站点.ini正被打开，等候放开后替换", "仍未放开，保留原文件"},
    };
    const std::string strText = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[行情]\r\n地址=d\r\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bLetGo ? "the reader lets go" : "the reader stays");
        WriteFile(m_strFile, "old");
        ::DeleteFileA((m_strFile + "Bak").c_str());
        // The holder is made after the file is written, since it holds that very file, and anew in
        // each pass. With bLetGo it releases the file while Apply waits; otherwise it holds on
        // until LetGo below.
        testsupport::LoggedHeldFile held(m_strFile, c.bLetGo);
        ASSERT_TRUE(held.Holds());
        EXPECT_EQ(c.nResult, Apply(ConfigAnswer("站点.ini", strText)));
        // In the second case the file is still held here, so it is released before its contents
        // are read.
        held.LetGo();
        EXPECT_EQ(c.nResult == SERVER_CONFIG_REPLACED ? strText : "old", ReadFile(m_strFile));
        // This holds for both cases: after a failed replacement, the file and its "Bak" both
        // contain the old text.
        EXPECT_EQ("old", ReadFile(m_strFile + "Bak"));
        EXPECT_EQ("<missing>", ReadFile(m_strFile + ".new"));
        EXPECT_TRUE(held.Logged(c.pszWaitLine)) << ::testing::PrintToString(held.Lines());
        EXPECT_TRUE(held.Logged(c.pszEndLine)) << ::testing::PrintToString(held.Lines());
    }
}

TEST_F(ServerConfiguration, NamesOutsideTheSettingsFolderAndOverClaimingLengthsWriteNothing)
{
    // The text carries the switch that forces replacement, so an accepted name would put a whole
    // file in place and the checks below would find it.
    std::string strText = "[站点公共信息]\r\n强制使用服务器配置=1\r\n";
    std::string strParent = m_strSetting + "..\\逃出.ini";
    ::DeleteFileA(strParent.c_str());
    // The names cover a parent folder, a drive without a backslash (relative to that drive's
    // current folder), a full path, a forward slash, the bare parent and an empty name.
    for (const char* lpszName : { "..\\逃出.ini", "C:逃出.ini", "C:\\逃出.ini", "sub/逃出.ini", "..", "" })
    {
        SCOPED_TRACE(lpszName);
        EXPECT_EQ(SERVER_CONFIG_REFUSED, Apply(ConfigAnswer(lpszName, strText)));
    }
    EXPECT_EQ("<missing>", ReadFile(strParent));
    EXPECT_EQ("<missing>", ReadFile("C:\\逃出.ini"));

    // The stated length is one more than the bytes that follow, the smallest claim that is too
    // large.
    std::vector<BYTE> packet = ConfigAnswer("站点.ini", strText, (long)strText.size() + 1);
    EXPECT_EQ(SERVER_CONFIG_REFUSED, Apply(packet));
    // One byte short of where the text starts, the packet is too small even for an empty text.
    packet.resize(SERVER_CONFIG_TEXT_OFFSET - 1);
    EXPECT_EQ(SERVER_CONFIG_REFUSED, Apply(packet));
    EXPECT_EQ("<missing>", ReadFile(m_strFile));
}
