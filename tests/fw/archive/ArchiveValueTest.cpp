// CArchive with plain values: the exact bytes of every kind, round trips
// across buffer boundaries, strings, counts, text lines and raw blocks.
#include "tests/fw/archive/ArchiveTestHelpers.h"
#include <gtest/gtest.h>

namespace {

// One row of the byte table: store writes a value into a fresh archive, and expected must match
// the whole output, not just its start.
struct ByteCase
{
    const char* name;
    std::function<void(CArchive&)> store;
    Bytes expected;
};

// Builds the expected form of a long string: Prefixed({0xFE}, 254, 'a') is one length byte and 254
// letters, 255 bytes in all.
Bytes Prefixed(std::initializer_list<int> prefix, size_t n, BYTE fill)
{
    return ByteList()(prefix).Repeat(fill, n).bytes;
}

// The CString constructor takes the character first and the count second, the reverse of this
// function.
CString Filled(int n, char ch = 'a')
{
    return CString(ch, n);
}

} // namespace

TEST(ArchiveBytes, EveryKindIsWrittenLittleEndianAsMfcDoes)
{
    // The casts choose the overload under test. Multi-byte values go low byte first, so (short)-2
    // is FE FF. COleDateTime takes twelve bytes, a four-byte status of 0 before the double. The
    // CTime value needs more than 32 bits, which shows that the upper half is stored too. The
    // length 65534 already needs the DWORD form, because the word 0xFFFE after 0xFF marks a wide
    // string. In the same way count 0xFFFF must be escaped, as that word announces the DWORD.
    const ByteCase cases[] = {
        {"BYTE", [](CArchive& ar) { ar << (BYTE)0xAB; }, {0xAB}},
        {"WORD", [](CArchive& ar) { ar << (WORD)0x1234; }, {0x34, 0x12}},
        {"LONG", [](CArchive& ar) { ar << (LONG)-2; }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"DWORD", [](CArchive& ar) { ar << (DWORD)0x01020304; }, {4, 3, 2, 1}},
        {"int", [](CArchive& ar) { ar << (int)0x01020304; }, {4, 3, 2, 1}},
        {"short", [](CArchive& ar) { ar << (short)-2; }, {0xFE, 0xFF}},
        {"char", [](CArchive& ar) { ar << 'A'; }, {0x41}},
        {"unsigned", [](CArchive& ar) { ar << 0x80000001u; }, {1, 0, 0, 0x80}},
        {"LONGLONG", [](CArchive& ar) { ar << (LONGLONG)0x0102030405060708LL; },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"ULONGLONG", [](CArchive& ar) { ar << (ULONGLONG)~0ULL; },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"float", [](CArchive& ar) { ar << 1.0f; }, {0, 0, 0x80, 0x3F}},
        {"double", [](CArchive& ar) { ar << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"CTime", [](CArchive& ar) { ar << CTime((__time64_t)0x100000002LL); },
         {2, 0, 0, 0, 1, 0, 0, 0}},
        {"CTimeSpan", [](CArchive& ar) { ar << CTimeSpan((__time64_t)-1); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"COleDateTime", [](CArchive& ar) { ar << COleDateTime((DATE)1.0); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"CPoint", [](CArchive& ar) { ar << CPoint(1, -1); },
         {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"CSize", [](CArchive& ar) { ar << CSize(2, 3); }, {2, 0, 0, 0, 3, 0, 0, 0}},
        {"CRect", [](CArchive& ar) { ar << CRect(1, 2, 3, 4); },
         {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        // Strings: BYTE length below 255; 0xFF + WORD below 0xFFFE;
        // 0xFF + 0xFFFF + DWORD beyond.
        {"empty string", [](CArchive& ar) { ar << CString(); }, {0}},
        {"GBK string", [](CArchive& ar) { ar << CString("中"); }, {2, 0xD6, 0xD0}},
        {"254-byte string", [](CArchive& ar) { ar << Filled(254); },
         Prefixed({0xFE}, 254, 'a')},
        {"255-byte string", [](CArchive& ar) { ar << Filled(255); },
         Prefixed({0xFF, 0xFF, 0x00}, 255, 'a')},
        {"65533-byte string", [](CArchive& ar) { ar << Filled(65533); },
         Prefixed({0xFF, 0xFD, 0xFF}, 65533, 'a')},
        {"65534-byte string", [](CArchive& ar) { ar << Filled(65534); },
         Prefixed({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, 65534, 'a')},
        {"65535-byte string", [](CArchive& ar) { ar << Filled(65535); },
         Prefixed({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, 65535, 'a')},
        // Counts: WORD below 0xFFFF, else 0xFFFF + DWORD.
        {"count 0", [](CArchive& ar) { ar.WriteCount(0); }, {0, 0}},
        {"count 0xFFFE", [](CArchive& ar) { ar.WriteCount(0xFFFE); }, {0xFE, 0xFF}},
        {"count 0xFFFF", [](CArchive& ar) { ar.WriteCount(0xFFFF); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"count 0x10000", [](CArchive& ar) { ar.WriteCount(0x10000); },
         {0xFF, 0xFF, 0, 0, 1, 0}},
    };
    for (const ByteCase& c : cases)
    {
        // Names the row in a failure message, since the comparison prints only bytes.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoreBytes(c.store), c.expected);
    }
}

TEST(ArchiveBytes, StringsAndCountsReadBackAtEveryPrefixSize)
{
    // The sizes sit on both sides of each change of prefix: 254 and 255 for strings, 65533 and
    // 65534 for strings, 65534 and 65535 for counts. The last one is far larger than the buffer.
    for (int n : {0, 1, 254, 255, 256, 65533, 65534, 65535, 70000, 3000000})
    {
        SCOPED_TRACE(n);
        CString strIn = Filled(n, 'x');
        Bytes bytes = StoreBytes([&](CArchive& ar) {
            ar << strIn;
            ar.WriteCount((DWORD_PTR)n);
            // An end marker. If the string or the count took one byte too many or too few, this
            // value would not come back.
            ar << (BYTE)0x5A;
        });
        LoadBytes(bytes, [&](CArchive& ar) {
            // Starts with text so that reading an empty string has to clear it.
            CString strOut("old text");
            BYTE end = 0;
            ar >> strOut;
            EXPECT_EQ(ar.ReadCount(), (DWORD_PTR)n);
            ar >> end;
            EXPECT_EQ(strOut.GetLength(), n);
            EXPECT_TRUE(strOut == strIn);
            EXPECT_EQ(end, 0x5A);
            // Nothing may be left in the buffer after the marker.
            EXPECT_TRUE(ar.IsBufferEmpty());
        });
    }
}

TEST(ArchiveRoundTrip, EveryKindAcrossBufferBoundaries)
{
    // A small buffer and odd sizes make every kind of value straddle the
    // buffer's end somewhere along the run.
    const int nRecords = 300;
    // The number grows from one digit to four (299 * 7 is 2093), so the length of a record changes
    // along the run and the values move against the buffer's end.
    auto text = [](int i) {
        CString s;
        s.Format("记录 %d", i * 7);
        return s;
    };
    for (int nBufSize : {1, 128, 4096})
    {
        SCOPED_TRACE(nBufSize);
        Bytes bytes = StoreBytes(
            [&](CArchive& ar) {
                for (int i = 0; i < nRecords; i++)
                {
                    // The casts wrap on purpose: record 256 stores BYTE 0 again, and the check
                    // applies the same cast.
                    ar << (BYTE)i << (WORD)(i * 3) << (LONG)-i << (DWORD)(i * 100000u);
                    ar << (float)(i / 4.0f) << (double)(i / 3.0) << (int)(i - 150);
                    ar << (short)(-i) << (char)('a' + i % 26) << (unsigned)(i * 9u);
                    // The shifts put the counter into the upper bytes, so a lost upper half would
                    // show. The minus binds before the shift.
                    ar << (LONGLONG)(-(LONGLONG)i << 40) << (ULONGLONG)((ULONGLONG)i << 50);
                    ar << text(i);
                    ar << CTime((__time64_t)(1700000000LL + i)) << CTimeSpan((__time64_t)i * 60);
                    ar << COleDateTime((DATE)(40000.5 + i));
                    ar << CPoint(i, -i) << CSize(i * 2, i * 3) << CRect(i, i + 1, i + 2, i + 3);
                    // Switches form inside the run: record 65 gives 65000, which fits a WORD, and
                    // record 66 gives 66000, which needs the DWORD.
                    ar.WriteCount((DWORD_PTR)i * 1000);
                }
            },
            nBufSize);
        LoadBytes(
            bytes,
            [&](CArchive& ar) {
                for (int i = 0; i < nRecords; i++)
                {
                    BYTE by; WORD w; LONG l; DWORD dw; float f; double d; int n;
                    short sh; char ch; unsigned u; LONGLONG ll; ULONGLONG ull;
                    CString s; CTime t; CTimeSpan ts; COleDateTime odt;
                    CPoint pt; CSize sz; CRect rc;
                    // The order of reading must follow the order of writing exactly, as plain
                    // values carry no type tag.
                    ar >> by >> w >> l >> dw >> f >> d >> n >> sh >> ch >> u >> ll >> ull;
                    ar >> s >> t >> ts >> odt >> pt >> sz >> rc;
                    // ASSERT leaves the lambda at the first mismatch, since every later value
                    // could be off by the same error.
                    ASSERT_EQ(by, (BYTE)i);
                    ASSERT_EQ(w, (WORD)(i * 3));
                    ASSERT_EQ(l, -i);
                    ASSERT_EQ(dw, (DWORD)(i * 100000u));
                    ASSERT_EQ(f, i / 4.0f);
                    // Exact comparison is right here: both sides compute the same expression, and
                    // the archive keeps all bits of the double.
                    ASSERT_EQ(d, i / 3.0);
                    ASSERT_EQ(n, i - 150);
                    ASSERT_EQ(sh, (short)-i);
                    ASSERT_EQ(ch, (char)('a' + i % 26));
                    ASSERT_EQ(u, i * 9u);
                    ASSERT_EQ(ll, -(LONGLONG)i << 40);
                    ASSERT_EQ(ull, (ULONGLONG)i << 50);
                    ASSERT_TRUE(s == text(i));
                    ASSERT_EQ(t.GetTime(), 1700000000LL + i);
                    ASSERT_EQ(ts.GetTimeSpan(), (__time64_t)i * 60);
                    ASSERT_EQ(odt.m_dt, 40000.5 + i);
                    ASSERT_EQ(odt.GetStatus(), COleDateTime::valid);
                    ASSERT_TRUE(pt == CPoint(i, -i));
                    ASSERT_TRUE(sz == CSize(i * 2, i * 3));
                    ASSERT_TRUE(rc == CRect(i, i + 1, i + 2, i + 3));
                    ASSERT_EQ(ar.ReadCount(), (DWORD_PTR)i * 1000);
                }
                BYTE extra;
                // Raw Read reports the end with 0 and does not throw, which proves that the
                // records used up all bytes.
                EXPECT_EQ(ar.Read(&extra, 1), 0u);
            },
            nBufSize);
    }
}

TEST(ArchiveStrings, WideStringIsConvertedToTheAnsiCodePage)
{
    // 0xFF 0xFFFE marks a wide string; its length counts WCHARs.
    ByteList wide;
    // The length 3 counts WCHARs, so six bytes follow: 4E2D, 6587 and 0041, low byte first.
    wide({0xFF, 0xFE, 0xFF, 3})({0x2D, 0x4E, 0x87, 0x65, 0x41, 0x00}); // 中文A
    wide({0xFF, 0xFE, 0xFF, 0x00});                                      // empty
    LoadBytes(wide.bytes, [](CArchive& ar) {
        CString s1, s2("x");
        ar >> s1 >> s2;
        // Holds only where the ANSI code page is the one the literal is encoded in.
        EXPECT_STREQ((LPCTSTR)s1, "中文A");
        EXPECT_TRUE(s2.IsEmpty());
    });
}

TEST(ArchiveStrings, TruncatedOrHostileLengthsEndOfFile)
{
    auto readString = [](CArchive& ar) {
        CString s;
        ar >> s;
    };
    // Each length promises more than follows. The fourth claims 0xFFFFFFFE bytes and the fifth
    // 0x7FFFFFFF. The sixth claims 0xFFFFFFFE WCHARs, whose size in bytes no longer fits 32 bits.
    // The last promises three WCHARs and has one. All must end as endOfFile, not as a failed
    // allocation.
    const Bytes cases[] = {
        ByteList()({5})("abc").bytes,                                        // short body
        ByteList()({0xFF, 0x00}).bytes,                                      // cut WORD
        ByteList()({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF}).bytes,              // cut DWORD
        ByteList()({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF})("abcd").bytes, // 4 GB claimed
        ByteList()({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})("ab").bytes,
        ByteList()({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF})("ab").bytes, // wide
        ByteList()({0xFF, 0xFE, 0xFF, 3, 0x41, 0}).bytes,
    };
    for (const Bytes& bytes : cases)
    {
        // The cases have no names, so the bytes themselves identify a failure.
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(LoadCause(bytes, readString), CArchiveException::endOfFile);
    }
}

TEST(ArchiveValues, ReadingPastTheEndThrowsEndOfFile)
{
    Bytes three = {1, 2, 3};
    EXPECT_EQ(LoadCause(three, [](CArchive& ar) { DWORD dw; ar >> dw; }),
              CArchiveException::endOfFile);
    // The WORD and the first BYTE use up all three bytes; the second BYTE is the read that throws.
    EXPECT_EQ(LoadCause(three, [](CArchive& ar) { WORD w; BYTE b; ar >> w >> b >> b; }),
              CArchiveException::endOfFile);
    EXPECT_EQ(LoadCause({}, [](CArchive& ar) { ar.ReadCount(); }),
              CArchiveException::endOfFile);
    // The escape word is complete, but only two of the four bytes of the DWORD follow.
    EXPECT_EQ(LoadCause({0xFF, 0xFF, 1, 0}, [](CArchive& ar) { ar.ReadCount(); }),
              CArchiveException::endOfFile);
    // A CRect needs sixteen bytes and a COleDateTime below needs twelve; each gets one less.
    EXPECT_EQ(LoadCause(Bytes(15), [](CArchive& ar) { CRect rc; ar >> rc; }),
              CArchiveException::endOfFile);
    EXPECT_EQ(LoadCause(Bytes(11), [](CArchive& ar) { COleDateTime t; ar >> t; }),
              CArchiveException::endOfFile);
}

TEST(ArchiveValues, WrongDirectionIsRefused)
{
    // Storing into a loading archive gives readOnly. The opposite case needs its own try block,
    // because LoadCause only opens archives for loading.
    EXPECT_EQ(LoadCause({1, 2}, [](CArchive& ar) { ar << (WORD)1; }),
              CArchiveException::readOnly);
    // Declared before the archive and so destroyed after it, as the archive may still use the file
    // while it closes.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try
    {
        WORD w;
        ar >> w;
        ADD_FAILURE() << "no exception";
    }
    catch (CArchiveException* e)
    {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
}

TEST(ArchiveRaw, BlocksLargerThanTheBufferPassThrough)
{
    std::vector<BYTE> block(10000);
    // The factor 31 is odd, so 256 neighbouring bytes all differ (7, 38, 69 and so on) and a block
    // shifted by one byte would not match.
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (BYTE)(i * 31 + 7);
    Bytes bytes = StoreBytes(
        [&](CArchive& ar) {
            // Leaves the buffer partly filled when the large block arrives, so the block must be
            // written after this byte and not ahead of it.
            ar << (BYTE)1;
            ar.Write(block.data(), (UINT)block.size());
            ar << (WORD)2;
            ar.Write(block.data(), 300);
        },
        256);
    ASSERT_EQ(bytes.size(), 1 + block.size() + 2 + 300);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 1));

    LoadBytes(
        bytes,
        [&](CArchive& ar) {
            BYTE b;
            WORD w;
            // Has 50 bytes more than the block. The last large read asks for 10050 bytes while 300
            // remain.
            std::vector<BYTE> in(block.size() + 50);
            ar >> b;
            EXPECT_EQ(ar.Read(in.data(), (UINT)block.size()), (UINT)block.size());
            EXPECT_TRUE(std::equal(block.begin(), block.end(), in.begin()));
            ar >> w;
            EXPECT_EQ(w, 2);
            // Short read at the end returns what there was.
            EXPECT_EQ(ar.Read(in.data(), (UINT)in.size()), 300u);
            EXPECT_TRUE(std::equal(block.begin(), block.begin() + 300, in.begin()));
            // Another read at the end gives 0, again without an exception.
            EXPECT_EQ(ar.Read(in.data(), 1), 0u);
        },
        256);
}

TEST(ArchiveRaw, LoadingFlushGivesBackTheBytesReadAhead)
{
    Bytes bytes = {1, 0, 2, 0, 3, 0};
    CMemFile file(bytes.data(), (UINT)bytes.size());
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        EXPECT_EQ(w, 1);
        // Shows that the archive read past the first WORD, without which the check of the position
        // would prove nothing.
        EXPECT_FALSE(ar.IsBufferEmpty());
        // Closing moves the file back over the unread bytes: six were read and two used, so the
        // position becomes 6 - 4 = 2. Whoever reads the file next goes on with the second WORD.
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(ArchiveText, LinesEndAtLfOrCrLf)
{
    // Both lines are long and have no break inside, so the reader has to collect them whole; the
    // second ends in a bare LF.
    CString strLong(Filled(300, 'L'));
    CString strExact(Filled(128, 'E'));
    Bytes bytes = StoreBytes([&](CArchive& ar) {
        ar.WriteString("one\r\ntwo\n\r\n");
        ar.WriteString(strLong + "\r\n" + strExact + "\n");
        ar.WriteString("中文行\r\nlast");
    });
    // WriteString adds neither a length nor a terminator: 5 + 4 + 2 bytes, then 300 + 2, 128 + 1,
    // and 6 + 2 + 4 with two bytes for each Chinese character. The CR checked below is stored as
    // given.
    ASSERT_EQ(bytes.size(), 11u + 302 + 129 + 12);
    EXPECT_EQ(bytes[3], '\r');

    LoadBytes(bytes, [&](CArchive& ar) {
        // The null entries are the two long lines, compared with their CString instead. The last
        // line has no line end and must still be returned with success.
        const char* expected[] = {"one", "two", "", nullptr, nullptr, "中文行", "last"};
        for (int i = 0; i < 7; i++)
        {
            SCOPED_TRACE(i);
            CString line("stale");
            ASSERT_TRUE(ar.ReadString(line));
            if (i == 3)
                EXPECT_TRUE(line == strLong);
            else if (i == 4)
                EXPECT_TRUE(line == strExact);
            else
                EXPECT_STREQ((LPCTSTR)line, expected[i]);
        }
        // At the end the call fails and must also empty the line, so no old text is taken for a
        // new line.
        CString line("stale");
        EXPECT_FALSE(ar.ReadString(line));
        EXPECT_TRUE(line.IsEmpty());
    });
}

TEST(ArchiveText, BufferFormStopsAtItsRoom)
{
    Bytes bytes = ByteList()("abcdef\nxy").bytes;
    LoadBytes(bytes, [](CArchive& ar) {
        // One byte more than the limit passed below, for the terminator.
        char sz[5];
        EXPECT_STREQ(ar.ReadString(sz, 4), "abcd");
        // The LF ends this read; it is consumed but not stored, so the next read starts at "xy".
        // That one ends with the data, and only a read that finds nothing returns null.
        EXPECT_STREQ(ar.ReadString(sz, 4), "ef");
        EXPECT_STREQ(ar.ReadString(sz, 4), "xy");
        EXPECT_EQ(ar.ReadString(sz, 4), nullptr);
    });
}
