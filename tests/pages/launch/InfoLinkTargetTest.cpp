// Information link targets: the placeholders are filled as plain text (a
// target is never a format), the password is masked where it is shown, and
// "EXE"/"Extern" programs never leave the client folder.
#include <gtest/gtest.h>
#include "pages/InfoLinkTarget.h"

TEST(InfoLinkTarget, PlaceholdersAreFilledOnceAsPlainText)
{
    struct Case
    {
        const char* pszTarget;
        const char* pszCode;
        const char* pszFilled;
        const char* pszShown;
    };
    const Case aCases[] = {
        { "http://h/?u=%%user&p=%%Password", "", "http://h/?u=bob&p=pw1", "http://h/?u=bob&p=******" },
        { "%%USER%%USER/%%PASSWORD%%password", "", "bob%%USER/pw1%%password", "bob%%USER/******%%password" },
        { "http://h/%s", "600000", "http://h/600000", "http://h/600000" },
        // Format directives stay text: no crash, no read of missing arguments.
        { "%s%n", "600000", "600000%n", "600000%n" },
        { "a%s%s%d", "600000", "a600000%s%d", "a600000%s%d" },
        // No stock on the page: "%s" stays.
        { "http://h/%s", "", "http://h/%s", "http://h/%s" },
        // A double-byte character before the placeholder.
        { "资讯%%user", "", "资讯bob", "资讯bob" },
        { "no placeholders", "600000", "no placeholders", "no placeholders" },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszTarget);
        EXPECT_STREQ(c.pszFilled, SubstituteLinkTarget(c.pszTarget, "bob", "pw1", c.pszCode));
        EXPECT_STREQ(c.pszShown, LinkTargetForDisplay(c.pszTarget, "bob", c.pszCode));
    }
}

TEST(InfoLinkTarget, ProgramsOfLinksStayInsideTheClientFolder)
{
    struct Case
    {
        const char* pszTarget;
        BOOL bExtern;
        const char* pszProgram;   // "" when refused
    };
    const Case aCases[] = {
        { "trade\\client.exe", FALSE, "C:\\client\\trade\\client.exe" },
        { "trade/client.exe", FALSE, "C:\\client\\trade\\client.exe" },
        { "\\tools\\x.exe", FALSE, "C:\\client\\tools\\x.exe" },
        { "..\\..\\x.exe", FALSE, "" },
        { "trade\\..\\..\\x.exe", FALSE, "" },
        { "C:\\windows\\x.exe", FALSE, "" },
        { "\\\\server\\share\\x.exe", FALSE, "" },
        { "x.exe:stream", FALSE, "" },
        { "trade\\", FALSE, "" },
        { "trade\\*.exe", FALSE, "" },
        { "trade\\a|b.exe", FALSE, "" },
        { "trade\\\x01.exe", FALSE, "" },
        { "交易\\客户端.exe", FALSE, "C:\\client\\交易\\客户端.exe" },
        { "..xe\\a..b.exe", FALSE, "C:\\client\\..xe\\a..b.exe" },
        // Names of dots only, or ending in a dot, can step out later.
        { "a\\...\\...\\...\\x.exe", FALSE, "" },
        { "D:\\tools\\...\\x.exe", TRUE, "" },
        { "", FALSE, "" },
        { "D:\\tools\\x.exe", TRUE, "C:\\client\\tools\\x.exe" },
        { "D:\\tools\\..\\x.exe", TRUE, "C:\\client\\x.exe" },
        { "D:\\..\\..\\x.exe", TRUE, "" },
        { "D:..\\x.exe", TRUE, "" },
        { "\\\\server\\share\\x.exe", TRUE, "" },
        { "tools\\x.exe", TRUE, "C:\\client\\tools\\x.exe" },
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszTarget);
        EXPECT_STREQ(c.pszProgram, ResolveInfoLinkProgram("C:\\client\\", c.pszTarget, c.bExtern));
    }
}

TEST(InfoLinkTarget, InsideFolderComparesWholeFolderNames)
{
    EXPECT_TRUE(IsPathInsideFolder("C:\\client\\", "c:\\CLIENT\\a.exe"));
    EXPECT_TRUE(IsPathInsideFolder("C:\\client", "C:\\client\\sub\\a.exe"));
    EXPECT_FALSE(IsPathInsideFolder("C:\\client\\", "C:\\client2\\a.exe"));
    EXPECT_FALSE(IsPathInsideFolder("C:\\client\\", "C:\\client\\"));
    EXPECT_FALSE(IsPathInsideFolder("C:\\client\\", "C:\\client\\..\\a.exe"));
}
