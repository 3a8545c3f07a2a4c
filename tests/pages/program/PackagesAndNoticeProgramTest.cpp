// The settings link's update requests and pushed notice in the running
// program: at its first start Torqu.exe asks for the eight settings packages
// with version 0 and for the files its login lists; the server's newer
// _selfSetting.zip is unpacked into Setting\ and dated, so the next start
// asks with its version; a pushed Notice.cfg opens the notice window with
// its text once a run, however often it comes. A picture of the notice
// window is written beside the test.
#include "market/LinkTestSupport.h"
#include <gtest/gtest.h>
#include "app/program/ProgramRun.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/WindowCapture.h"
#include "support/Waits.h"
#include <map>
#include <string>
#include <vector>

using namespace programrun;

namespace {

const int PACKAGE_VERSION = 7;   // the test server's _selfSetting.zip

std::string HexOf(const std::string& strBytes)
{
    static const char s_szDigits[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned char c : strBytes)
    {
        strHex += s_szDigits[c >> 4];
        strHex += s_szDigits[c & 15];
    }
    return strHex;
}

// The package requests of the log: name -> versions asked for, in order.
std::map<std::string, std::vector<long>> PackageRequests(linktest::QuoteServer& server)
{
    std::map<std::string, std::vector<long>> asked;
    for (const linktest::QuoteServer::LogLine& line : server.Log())
        if (line.strEvent == "package")
            asked[line.strNote.substr(0, line.strNote.find(' '))].push_back(line.lRequester);
    return asked;
}

bool StartServer(linktest::QuoteServer& server, const std::string& strFolder, std::string& strError)
{
    if (!server.Start(strError, "--site default=0 --user guest: --write-ini \"" + linktest::UnixPath(strFolder) +
                                    "\""))
        return false;
    // The login's rights list the file Foo.dll (with a comment after ":").
    server.Command("SETTINGS default [用户权限]\\n限制查看=express=Foo.dll:x\\n");
    return true;
}

} // namespace

TEST(PackagesAndNotice, PackagesAreAskedForWithTheirVersionsAndNoticeCfgOpensOneWindow)
{
    std::string strFolder = MakeClientFolder("road-packages");
    testsupport::PlaceFile(testsupport::ModuleFolder() + "ZipDll.dll", strFolder + "ZipDll.dll");
    const std::string strSetting = strFolder + "Setting\\";
    const char* const kPackages[] = {"selfBlock.zip", "_selfSetting.zip", "_selfSelfDir.zip", "_selfFace.zip",
                                     "_selfSplitDir.zip", "_selfSplitRestoreDir.zip", "_selfSplitSetting.zip",
                                     "_selfExternDll.zip"};
    std::string strNotice;
    for (int nRun = 0; nRun < 2; nRun++)
    {
        SCOPED_TRACE(nRun == 0 ? "first start" : "second start");
        linktest::QuoteServer server;
        std::string strError;
        ASSERT_TRUE(StartServer(server, strFolder, strError)) << strError;
        Program program(strFolder);
        ASSERT_TRUE(program.Start());
        ASSERT_GE(server.Wait("package", 8), 8);
        std::map<std::string, std::vector<long>> asked = PackageRequests(server);
        ASSERT_EQ(8u, asked.size());
        for (const char* pszName : kPackages)
        {
            const long lExpected = nRun == 1 && std::string(pszName) == "_selfSetting.zip" ? PACKAGE_VERSION : 0;
            EXPECT_EQ(std::vector<long>{lExpected}, asked[pszName]) << pszName;
        }
        // The login's file list: "Foo.dll:x" asks for Foo.dll.
        ASSERT_GE(server.Wait("listedfile", 1), 1);
        bool bFoo = false;
        for (const linktest::QuoteServer::LogLine& line : server.Log())
            if (line.strEvent == "listedfile")
                bFoo = bFoo || line.strNote == "Foo.dll 13";
        EXPECT_TRUE(bFoo);
        if (nRun == 0)
        {
            // The first start's package lands in Setting\ and is dated.
            EXPECT_TRUE(testsupport::WaitFor([&] {
                return GetPrivateProfileIntA("LastUpdated", "_selfSetting.zip", 0,
                                             (strSetting + "Torquelin.ini").c_str()) == PACKAGE_VERSION;
            }, "the package's version in the profile"));
            EXPECT_NE(std::string::npos,
                      testsupport::ReadWholeFile(strSetting + "package.ini").find("version=7"));
            EXPECT_TRUE(testsupport::PathExists(strSetting + "_selfSetting.zip"));

            // Notice.cfg pushed twice opens one window; a prompt after the
            // second shows that the second was taken without a window.
            EXPECT_EQ("OK 1", server.Command("PUSHFILE default Notice.cfg"));
            HWND hNotice = WaitForNotice(program.Id(), "模拟公告");
            ASSERT_NE(hNotice, (HWND)NULL);
            strNotice = NoticeText(hNotice);
            EXPECT_NE(std::string::npos, strNotice.find("测试服务器的模拟市场"));
            int cx = 0, cy = 0;
            std::vector<DWORD> pixels = testsupport::CaptureWindow(hNotice, false, cx, cy);
            if (!pixels.empty())
                testsupport::WritePng(testsupport::ModuleFolder() + "notice-cfg.png", pixels.data(), cx, cy, cx * 4);
            CloseNotice(program.Id(), hNotice);
            EXPECT_EQ("OK 1", server.Command("PUSHFILE default Notice.cfg"));
            EXPECT_EQ("OK 1", server.Command("PUSHPROMPT default " + HexOf("其后的公告")));
            std::vector<std::string> seen;
            hNotice = WaitForNotice(program.Id(), "其后的公告", &seen);
            ASSERT_NE(hNotice, (HWND)NULL);
            for (const std::string& strSeen : seen)
                EXPECT_EQ(std::string::npos, strSeen.find("模拟公告")) << "the second Notice.cfg opened a window";
            CloseNotice(program.Id(), hNotice);
        }
        HWND hMain = program.MainWindow();
        ASSERT_NE(hMain, (HWND)NULL);
        EXPECT_EQ(program.Close(hMain), 0u);
    }
}
