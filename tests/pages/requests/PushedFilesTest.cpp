// Pushed files in the page frame: Notice.cfg opens the notice window once
// a run, the prompt file (named by [InfoPrompt] InfoPromptFileName, a plain
// name under Setting\) shows a new key once, and records that do not hold
// together are refused.
#include <gtest/gtest.h>
#include "datastore/LocalServiceFixture.h"
#include "datastore/DataPaths.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PushedFiles.h"
#include "base/IniFile.h"
#include "base/SysPath.h"
#include "support/TestFiles.h"
#include <string>
#include <vector>

using namespace localtest;
using namespace testsupport;

namespace {

// Pushes hand-built file records through the page frame and observes the result through two
// replaceable display functions and the prompt file on disk. The fixture connects the local link,
// names the prompt file in the profile, deletes any old copy and installs recorders that write to
// the globals below. What was already shown is remembered between pushes, so their order matters.
// ResetPushedFileState stands for a new run, while the prompt file outlives it. The record reader
// is also tested alone, on bytes in memory.
int g_nNotices = 0;
std::string g_strNotice;
std::vector<std::pair<std::string, std::string>> g_prompts;

void RecordNotice(LPCSTR lpszText)
{
    ++g_nNotices;
    g_strNotice = lpszText;
}

void RecordPrompt(LPCSTR lpszKey, LPCSTR lpszText)
{
    g_prompts.push_back({ lpszKey, lpszText });
}

// Lays out the type at 0, the name at 224, the content length at 416 and the content from 420.
// Padding up to nMinSize does not change the length field: "x" with 440 gives a 421-byte record
// grown to 440 that still declares 1 byte.
Bytes PushedFile(const char* pszName, const std::string& strContent, size_t nMinSize = 0)
{
    Bytes record(420 + strContent.size(), 0);
    Put(record, 0, (WORD)0x0505);
    memcpy(&record[224], pszName, strlen(pszName));
    Put(record, 416, (long)strContent.size());
    memcpy(record.data() + 420, strContent.data(), strContent.size());
    if (record.size() < nMinSize)
        record.resize(nMinSize, 0);
    return record;
}

class PushedFiles : public LocalServiceFixture
{
protected:
    void SetUp() override
    {
        LocalServiceFixture::SetUp();
        ServerConfigBlock block = {};
        SetBlockNotifyWindow(block, m_hWnd);
        SetBlockHandleAddress(block, &g_lLocalLinkHandle);
        // Connecting fills g_lLocalLinkHandle through the address set in the block, which is why
        // the handle is checked only afterwards.
        ASSERT_EQ(1, GetLocalLink()->Connect(&block));
        ASSERT_NE(0, g_lLocalLinkHandle);
        ResetPushedFileState();
        g_pfnShowPushedNotice = RecordNotice;
        g_pfnShowPushedPrompt = RecordPrompt;
        g_nNotices = 0;
        g_prompts.clear();
        WriteIniString("InfoPrompt", "InfoPromptFileName", "prompt.txt", GetAppProfilePath());
        // The stored file is a memory of its own for the last key, so a copy left by an earlier
        // test would keep the same key from being shown.
        m_strPrompt = std::string(GetSysPath(4)) + "prompt.txt";
        ::DeleteFileA(m_strPrompt.c_str());
    }
    void TearDown() override
    {
        WriteIniString("InfoPrompt", NULL, NULL, GetAppProfilePath());
        ::DeleteFileA(m_strPrompt.c_str());
        g_pfnShowPushedNotice = NULL;
        g_pfnShowPushedPrompt = NULL;
        ResetPushedFileState();
        // The link is closed while its handle is still known, and before the base fixture is taken
        // down.
        GetLocalLink()->Disconnect(g_lLocalLinkHandle);
        g_lLocalLinkHandle = 0;
        LocalServiceFixture::TearDown();
    }
    int Push(const Bytes& record)
    {
        // The record goes straight to the frame's handler, without passing through the link.
        return m_frame.OnPushedFile(record.data(), (int)record.size(), 0);
    }
    CKqChildFrame m_frame;
    std::string m_strPrompt;
};

} // namespace

TEST_F(PushedFiles, NoticeFileTwiceOpensTheNoticeWindowOnce)
{
    // The text alone would leave the record short of 460 bytes, so zeros fill it up to a size that
    // opens the window.
    const Bytes notice = PushedFile("Notice.cfg", "<html>通知</html>", 460);
    Push(notice);
    EXPECT_EQ(1, g_nNotices);
    EXPECT_EQ("<html>通知</html>", g_strNotice);
    Push(notice);
    EXPECT_EQ(1, g_nNotices);
    // A smaller record never opens it, also the first time in a run.
    ResetPushedFileState();
    // The count is still 1 from the pushes above and has to start again for the check below.
    g_nNotices = 0;
    Push(PushedFile("notice.CFG", "x", 440));
    EXPECT_EQ(0, g_nNotices);
}

TEST_F(PushedFiles, PromptFileShowsANewKeyOnceAndOnlyWithAnAddress)
{
    // The cases form one sequence: each starts from the key and the file that the one before it
    // left.
    struct Case
    {
        std::string strContent;
        size_t nShown;          // prompts shown so far
        const char* pszStored;  // the file afterwards
    };
    // Ten characters plus 1100 make 1110 bytes. The key is new and an address is present, so the
    // length alone keeps it from being shown.
    const std::string strLong = "k9;http://" + std::string(1100, 'a');
    const std::vector<Case> cases = {
        { "k1;新资讯 http://127.0.0.1/a", 1, "k1;新资讯 http://127.0.0.1/a" },
        // The same key again: nothing.
        { "k1;新资讯 http://127.0.0.1/a", 1, "k1;新资讯 http://127.0.0.1/a" },
        // A new key without an address is kept but not shown.
        { "k2;没有地址", 1, "k2;没有地址" },
        { "k3;见 www.example.cn", 2, "k3;见 www.example.cn" },
        // Longer than 1023 bytes: the file is emptied, nothing shown.
        { strLong, 2, "" },
        // Nothing to keep.
        { "", 2, "" },
        { "k4;http://127.0.0.1/b", 3, "k4;http://127.0.0.1/b" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strContent.substr(0, 40));
        // The handler returns 0 for every case, shown or not, so the outcome is read from the
        // recorder and the file.
        EXPECT_EQ(0, Push(PushedFile("prompt.txt", c.strContent)));
        EXPECT_EQ(c.nShown, g_prompts.size());
        EXPECT_EQ(c.pszStored, ReadWholeFile(m_strPrompt));
    }
    ASSERT_EQ(3u, g_prompts.size());
    // The first semicolon divides key from text and belongs to neither.
    EXPECT_EQ("k1", g_prompts[0].first);
    EXPECT_EQ("新资讯 http://127.0.0.1/a", g_prompts[0].second);
    EXPECT_STREQ("k4", GetLastPromptKey());
    // The next run: the key the file holds is not shown again.
    ResetPushedFileState();
    // The reset leaves the file from the last case in place, and it holds k4. The pushed key
    // matches it, so the count stays at 3 and k4 is the last key again.
    EXPECT_EQ(0, Push(PushedFile("prompt.txt", "k4;http://127.0.0.1/b")));
    EXPECT_EQ(3u, g_prompts.size());
    EXPECT_STREQ("k4", GetLastPromptKey());
}

TEST_F(PushedFiles, PromptFileNamesArePlainNamesUnderSetting)
{
    // A parent step, a subdirectory, a drive prefix and a leading backslash. The drive form
    // contains no backslash, so looking for separators alone would let it through.
    const char* apszNames[] = { "..\\prompt.txt", "sub\\prompt.txt", "C:prompt.txt", "\\prompt.txt" };
    for (const char* pszName : apszNames)
    {
        SCOPED_TRACE(pszName);
        // The text has a new key and an address and would be shown under an accepted name, so the
        // refusal can only come from the name.
        EXPECT_EQ(-1, KeepPushedPrompt(pszName, (const BYTE*)"k;http://x", 10));
    }
    EXPECT_TRUE(g_prompts.empty());
    EXPECT_FALSE(PathExists(std::string(GetSysPath(4)) + "..\\prompt.txt"));
}

TEST(PushedFileRecord, RecordsThatDoNotHoldTogetherAreRefused)
{
    Bytes good = PushedFile("a.txt", "abc");
    struct Case
    {
        const char* pszWhat;
        Bytes record;
        BOOL bRead;
    };
    Bytes unterminated = good;
    // 192 bytes fill the name field from 224 right up to the length at 416, leaving no zero inside
    // it.
    memset(&unterminated[224], 'n', 192);
    Bytes longer = good;
    // The record is 423 bytes long, and a length of 4 would end at 424, one byte past it.
    Put(longer, 416, (long)4);
    Bytes negative = good;
    // With -1 the computed end is 419, which lies inside the record, so the sign needs a check of
    // its own.
    Put(negative, 416, (long)-1);
    const std::vector<Case> cases = {
        { "good", good, TRUE },
        { "420 bytes", Bytes(good.begin(), good.begin() + 420), FALSE },
        { "name without end", unterminated, FALSE },
        { "length past the end", longer, FALSE },
        { "negative length", negative, FALSE },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        PushedFileRecord record = {};
        EXPECT_EQ(c.bRead, ReadPushedFileRecord(c.record.data(), (int)c.record.size(), record));
        if (c.bRead)
        {
            EXPECT_STREQ("a.txt", record.strName);
            EXPECT_EQ(3, record.nContent);
            // The content ends with the record and has no terminator, so it is compared by length.
            EXPECT_EQ(0, memcmp(record.pContent, "abc", 3));
        }
    }
    PushedFileRecord record = {};
    // The size of 500 would be large enough for a record, so the null pointer itself is what gets
    // refused.
    EXPECT_FALSE(ReadPushedFileRecord(NULL, 500, record));
}
