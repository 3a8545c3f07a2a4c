// Information requests answered by the local request service from the
// information folders: index files, items whole or by their range, and
// request fields from outside that never lead out of those folders.
#include "datastore/LocalServiceFixture.h"
#include "base/InfoIndexAnswer.h"
#include "base/common/InfoSettingFiles.h"
#include "market/InfoRequests.h"

namespace {

class InfoRequestService : public LocalServiceFixture
{
protected:
    void SetUp() override
    {
        LocalServiceFixture::SetUp();
        m_files.SetSite("站点A");
        m_files.Write("infopath.ini", "[P1]\r\n"
                                      "股票F10资讯路径=http://h/$code/index.dat;http://h/item/%s;html\r\n"
                                      "股票分时资讯路径=http://h/%s%n%x.txt;%s\r\n"
                                      "股票报表资讯路径=http://h/report.txt;%s\r\n");
        m_strP1 = m_files.InfoDir("P1");
        m_strFolder = m_strP1 + "股票F10资讯路径\\";
        MakeDir(m_strFolder, TRUE);
        SetCurrentInfoProvider("P1", FALSE);
    }

    Bytes Request(WORD wType, const char* pszKeyFormat, const InfoIndexRecord* pRecord = NULL)
    {
        int nLength = 0;
        BYTE* p = BuildInfoRequest(&m_keys[0], 7, nLength, wType, pszKeyFormat, 0x12345678, pRecord, "", "",
                                   INFO_PATH_FILE);
        Bytes request;
        if (p != NULL)
            request.assign(p, p + nLength);
        delete[] p;
        return request;
    }
    void WriteInfoFile(const CString& strPath, const std::string& strBytes)
    {
        testsupport::WriteWholeFile((LPCSTR)strPath, strBytes);
    }
    // The one answer received, its text checked against the request's
    // fields; the text.
    std::string OnlyText(const Bytes& request)
    {
        std::vector<Bytes> answers = Answers();
        g_events.clear();
        if (answers.size() != 1)
            return "<" + std::to_string(answers.size()) + " answers>";
        const Bytes& a = answers[0];
        long lCount = Get<long>(a, 416);
        EXPECT_EQ(a.size(), 422u + lCount);
        EXPECT_TRUE(std::equal(request.begin(), request.begin() + 16, a.begin()));
        EXPECT_TRUE(std::all_of(a.begin() + 16, a.begin() + 32, [](BYTE b) { return b == 0; }));
        EXPECT_TRUE(std::equal(request.begin() + 36, request.begin() + 164, a.begin() + 32));
        EXPECT_TRUE(std::equal(request.begin() + 164, request.begin() + 228, a.begin() + 160));
        EXPECT_EQ(0, a[a.size() - 1] | a[a.size() - 2]);
        return std::string(a.begin() + 420, a.begin() + 420 + lCount);
    }

    InfoSettingFiles m_files;
    CString m_strP1, m_strFolder;
};

TEST_F(InfoRequestService, IndexFilesOfTheResolvedFolder)
{
    WriteInfoFile(m_strFolder + "index.dat", "kqinfo-index");
    Bytes request = Request(0x0501, "%sF10资讯路径");
    ASSERT_EQ(420u, request.size());
    Serve(request);
    EXPECT_EQ("kqinfo-index", OnlyText(request));
    Put<WORD>(request, 0, 0x0502);
    Serve(request, 0);                             // information passes without the forced flag
    EXPECT_EQ("kqinfo-index", OnlyText(request));

    // A template with printf directives named the file literally.
    MakeDir(m_strP1 + "股票分时资讯路径", TRUE);
    WriteInfoFile(m_strP1 + "股票分时资讯路径\\600000%n%x.txt", "literal");
    request = Request(0x0501, "%s分时资讯路径");
    ASSERT_FALSE(request.empty());
    EXPECT_EQ("http://h/600000%n%x.txt", std::string((const char*)&request[228]));
    Serve(request);
    EXPECT_EQ("literal", OnlyText(request));

    // Reports are not kept locally.
    MakeDir(m_strP1 + "股票报表资讯路径", TRUE);
    WriteInfoFile(m_strP1 + "股票报表资讯路径\\report.txt", "r");
    request = Request(0x0501, "%s报表资讯路径");
    Serve(request);
    EXPECT_EQ("<0 answers>", OnlyText(request));
}

TEST_F(InfoRequestService, ItemsWholeOrByTheirRange)
{
    InfoIndexRecord record = {};
    strcpy(record.szTitle, "年报");
    strcpy(record.szFile, "2024\\a1.htm");
    // The item's own file first, whole.
    WriteInfoFile(m_strFolder + "年报_a1.htm", "own file");
    WriteInfoFile(m_strFolder + "a1.htm", "0123456789");
    record.lContentOffset = 2;
    record.lContentLength = 3;
    Bytes request = Request(0x0503, "%sF10资讯路径", &record);
    ASSERT_EQ(420u, request.size());
    Serve(request);
    EXPECT_EQ("own file", OnlyText(request));

    // Else the file of the path over the range.
    DeleteFileA(m_strFolder + "年报_a1.htm");
    struct { long lStart, lEnd; const char* pszText; } cases[] = {
        {2, 5, "234"},
        {-4, 3, "012"},              // a negative start counts as 0
        {100, 150, "0123456789"},    // beyond the end: the whole file
        {10, 12, "0123456789"},      // at the end: the whole file
        {4, 4, "456789"},            // an empty range: the rest
        {6, 2, "6789"},
        {7, 200, "789"},             // past the end: the rest
    };
    for (const auto& c : cases)
    {
        Put<long>(request, 24, c.lStart);
        Put<long>(request, 28, c.lEnd);
        Serve(request);
        EXPECT_EQ(c.pszText, OnlyText(request)) << c.lStart << ".." << c.lEnd;
    }
}

TEST_F(InfoRequestService, FieldsFromOutsideStayInTheirFolders)
{
    WriteInfoFile(m_strP1 + "secret.txt", "outside the folder");
    WriteInfoFile(m_strFolder + "index.dat", "index");
    const Bytes good = Request(0x0501, "%sF10资讯路径");
    ASSERT_FALSE(good.empty());
    auto withText = [&good](int nOffset, int nSize, const std::string& strText) {
        Bytes request = good;
        memset(&request[nOffset], 0, nSize);
        memcpy(&request[nOffset], strText.data(), std::min((size_t)nSize, strText.size()));
        return request;
    };
    struct { const char* pszName; Bytes request; } cases[] = {
        {"parent path", withText(228, 192, "..\\secret.txt")},
        {"slash path", withText(228, 192, "../secret.txt")},
        {"path is ..", withText(228, 192, "..")},
        {"no file name", withText(228, 192, "http://h/dir/")},
        {"provider ..", withText(36, 128, "%sF10资讯路径;..;股票F10资讯路径;infopath.ini")},
        {"path key up", withText(36, 128, "%sF10资讯路径;P1;..\\..;infopath.ini")},
        {"path key drive", withText(36, 128, "%sF10资讯路径;P1;C:;infopath.ini")},
        {"short", Bytes(good.begin(), good.begin() + 419)},
    };
    for (const auto& c : cases)
    {
        Serve(c.request);
        EXPECT_EQ("<0 answers>", OnlyText(c.request)) << c.pszName;
    }
    // A count that a reader does not take gets no answer.
    Bytes request = good;
    Put<short>(request, 16, 10);
    Serve(request);
    EXPECT_EQ("<0 answers>", OnlyText(request));
    // A full path field without a terminator is read within its bounds.
    request = withText(228, 192, std::string(182, 'd') + "\\index.dat");
    Serve(request);
    EXPECT_EQ("index", OnlyText(request));
}

} // namespace
