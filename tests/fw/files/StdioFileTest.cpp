/*
 * Runs CStdioFile against real files in a folder of its own for each test. Writing tests let the
 * object go out of scope, or flush it, and then compare the raw bytes that TempFolder::ReadFile
 * finds on disk. Reading tests put raw bytes there with TempFolder::WriteFile and collect what
 * ReadString gives, mostly through ReadLines. In this way line-end translation is checked from
 * both sides, and not by a write and a read that could share the same mistake.
 */
#include "fw/afx.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class StdioFileTest : public testing::Test
{
protected:
    TempFolder m_folder;
    // Uses m_folder, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::string m_strPath = m_folder / "text.txt";

    // Every line ReadString(CString&) gives until it returns FALSE.
    std::vector<std::string> ReadLines(UINT nFlags = CFile::typeText)
    {
        CStdioFile file(m_strPath.c_str(), CFile::modeRead | nFlags);
        std::vector<std::string> lines;
        // The junk shows that the failing call itself empties the string, even for an empty file,
        // where the loop body never runs.
        CString strLine = "junk";
        while (file.ReadString(strLine))
            lines.push_back((LPCSTR)strLine);
        EXPECT_TRUE(strLine.IsEmpty());
        return lines;
    }
};

typedef std::vector<std::string> Lines;

} // namespace

TEST_F(StdioFileTest, TextModeTranslatesLineEnds)
{
    {
        // The inner block closes the file, so that buffered text is on disk before ReadFile looks.
        // Each of the three newlines gains a carriage return there.
        CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("第一行\nsecond\n\nlast");
    }
    EXPECT_EQ(TempFolder::ReadFile(m_strPath), "第一行\r\nsecond\r\n\r\nlast");
    // The empty line is a line; the last one needs no newline.
    EXPECT_EQ(ReadLines(), (Lines{ "第一行", "second", "", "last" }));
}

TEST_F(StdioFileTest, ReadStringEdgeCases)
{
    // A final newline ends its line and starts no new one: "a\r\n\r\n" gives "a" and "", not a
    // third entry. Text mode joins just the pair \r\n, so a carriage return on its own stays
    // inside the line.
    const struct { std::string strBytes; Lines lines; } cases[] = {
        { "", {} },
        { "\r\n", { "" } },
        { "only", { "only" } },
        { "a\r\n\r\n", { "a", "" } },
        { "lone\rcr\r\n", { "lone\rcr" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strBytes);
        TempFolder::WriteFile(m_strPath, c.strBytes);
        EXPECT_EQ(ReadLines(), c.lines);
    }
}

TEST_F(StdioFileTest, LinesLongerThanTheBuffer)
{
    // The running alphabet makes a piece that is lost, doubled or out of place at a joint show up
    // in the comparison.
    std::string strLong;
    for (int i = 0; i < 700; ++i)
        strLong += (char)('a' + i % 26);
    TempFolder::WriteFile(m_strPath, strLong + "\r\nshort\r\n" + std::string(128, 'x') + "\r\n");
    EXPECT_EQ(ReadLines(), (Lines{ strLong, "short", std::string(128, 'x') }));

    // The buffer form keeps the newline and cuts at nMax - 1 bytes.
    TempFolder::WriteFile(m_strPath, "ab\r\ncdefghi");
    CStdioFile file(m_strPath.c_str(), CFile::modeRead);
    char buf[8];
    // The pair \r\n arrives as one \n, which the buffer form keeps.
    EXPECT_STREQ(file.ReadString(buf, sizeof(buf)), "ab\n");
    // With nMax 5 there is room for four characters and the terminator, so "cdefghi" is cut after
    // "cdef" and the next call goes on with "ghi". After that nothing is left and the result is
    // null.
    EXPECT_STREQ(file.ReadString(buf, 5), "cdef");
    EXPECT_STREQ(file.ReadString(buf, sizeof(buf)), "ghi");
    EXPECT_EQ(file.ReadString(buf, sizeof(buf)), nullptr);
}

TEST_F(StdioFileTest, BinaryModeKeepsBytes)
{
    {
        // Binary mode translates nothing: the bare \n stays bare, and on reading just the \n is
        // dropped, so "b\r\n" comes back as "b\r". The byte 0x1A would end the input in the C
        // runtime's text mode; here it is data.
        CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString("a\nb\r\n");
        file.Write("\x1a" "z", 2);
    }
    EXPECT_EQ(TempFolder::ReadFile(m_strPath), "a\nb\r\n\x1az");
    EXPECT_EQ(ReadLines(CFile::typeBinary), (Lines{ "a", "b\r", "\x1az" }));
}

TEST_F(StdioFileTest, PositionLengthAndSeekSeeTheBufferedStream)
{
    // Sharing is open because ReadFile below opens the same file while this object still holds it.
    CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary |
                                     CFile::shareDenyNone);
    file.WriteString("0123456789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 10u);
    // Asked a second time because finding the length must not move the position.
    EXPECT_EQ(file.GetPosition(), 10u);
    // Four back from the end at 10 is 6, so the three bytes read next are "678".
    EXPECT_EQ(file.Seek(-4, CFile::end), 6u);
    char buf[4] = {};
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "678");
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    file.Write("ab", 2);
    // The bytes are now "01ab456789" and the position is 4. Cutting to 6 leaves "01ab45" and puts
    // the position at the new end, which is where the "!" goes.
    file.SetLength(6);
    EXPECT_EQ(file.GetPosition(), 6u);
    file.WriteString("!");
    // Without the flush the last bytes could still be in the stream's buffer when ReadFile looks
    // at the disk.
    file.Flush();
    EXPECT_EQ(TempFolder::ReadFile(m_strPath), "01ab45!");
    EXPECT_EQ(file.Read(buf, 3), 0u);
    char c;
    try
    {
        file.Seek(-1, CFile::begin);
        ADD_FAILURE() << "seek before the start";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
    }
    file.Close();
    EXPECT_EQ(file.m_pStream, nullptr);
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    try
    {
        file.Read(&c, 1);
        ADD_FAILURE() << "read after close";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::invalidFile);
        e->Delete();
    }
}

TEST_F(StdioFileTest, OpenModes)
{
    TempFolder::WriteFile(m_strPath, "old\r\n");
    {
        // Create without truncation keeps the content; writing starts at the
        // current position until the caller seeks to the end.
        CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        CString strLine;
        EXPECT_TRUE(file.ReadString(strLine));
        EXPECT_STREQ(strLine, "old");
        // Besides choosing the place, the seek is what a C stream needs between reading and
        // writing.
        file.SeekToEnd();
        file.WriteString("new\n");
    }
    EXPECT_EQ(ReadLines(), (Lines{ "old", "new" }));
    {
        // Without modeNoTruncate the old lines go.
        CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.WriteString("fresh\n");
    }
    EXPECT_EQ(ReadLines(), (Lines{ "fresh" }));

    CStdioFile file;
    // With an exception object passed in, Open reports failure by FALSE and fills the object in.
    // It lives on the stack, so no Delete here.
    CFileException e;
    EXPECT_FALSE(file.Open((m_folder / "missing.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, (LONG)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(file.m_pStream, nullptr);
}

TEST_F(StdioFileTest, WrappedStreamStaysOpen)
{
    FILE* pStream = fopen(m_strPath.c_str(), "w");
    ASSERT_NE(pStream, nullptr);
    {
        CStdioFile file(pStream);
        EXPECT_NE(file.m_hFile, CFile::hFileNull);
        file.WriteString("from file\n");
    }
    // This works because the destructor of the wrapping object left the stream open; closing it
    // remains the test's job.
    fputs("from stream\n", pStream);
    fclose(pStream);
    EXPECT_EQ(ReadLines(), (Lines{ "from file", "from stream" }));
}

TEST_F(StdioFileTest, UnsupportedOperations)
{
    CStdioFile file(m_strPath.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
    EXPECT_THROW(file.LockRange(0, 1), CNotSupportedException*);
}
