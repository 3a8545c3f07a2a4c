/*
 * Exercises CString with text held as GBK bytes, where one character takes one or two bytes and a
 * second byte may equal an ASCII letter or '|'. Many tests run a table of cases through one
 * operation and compare the outcome byte for byte through a shared helper. The double-byte tests
 * come first and check that searching, trimming, replacing and splitting step by whole characters
 * while offsets and lengths count bytes. The next group compares buffer addresses to tell whether
 * two strings share characters, and the last covers general behaviour: aliasing, clamped
 * arguments, formatting, resources and raw buffer access. The expected bytes hold only when the
 * process code page is 936.
 */
#include "fw/afx.h"
#include "StringTestIds.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Literals are GBK at run time. Byte layouts used below:
//   上 C9 CF   证 D6 A4   股 B9 C9   (trail bytes outside ASCII)
//   圓 88 41   (trail byte 'A')      恆 90 61   (trail byte 'a')
//   億 83 7C   (trail byte '|')      　 A1 A1   (full-width space)
namespace {

// Copies by stored length instead of stopping at a NUL, so embedded zeros and half characters take
// part in the comparison.
std::string Bytes(const CString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

TEST(StringGbk, LiteralsAreDoubleByteInCodePage936)
{
    // An ASSERT, because under another code page the byte checks below it would say nothing about
    // CString.
    ASSERT_EQ(GetACP(), 936u);
    // The literal is split around "A" because a hex escape takes in as many hex digits as follow:
    // "\xA4A" would be read as one escape.
    EXPECT_EQ(Bytes("上证A股"), std::string("\xC9\xCF\xD6\xA4" "A" "\xB9\xC9"));
    EXPECT_EQ(Bytes("圓恆億"), std::string("\x88\x41\x90\x61\x83\x7C"));
}

// Searches: matches start on character boundaries only, never on a trail byte.
TEST(StringGbk, FindNeverMatchesInsideACharacter)
{
    // start and expected are byte offsets. In "上证A股" the characters begin at 0, 2, 4 and 5, so
    // "A股" is found at 4.
    struct Case { const char* text; const char* sub; int start; int expected; };
    // A start of 1 lies inside the first 上, and the search goes on to the next whole match at 7.
    // An empty pattern matches at the start offset itself, while a start that is negative or past
    // the end gives -1.
    const Case cases[] = {
        { "上证A股", "A股", 0, 4 },
        { "上证A股", "证", 0, 2 },
        { "上证A股", "\xCF\xD6", 0, -1 },  // trail of 上 + lead of 证
        { "上证A股上证", "上证", 1, 7 },
        { "圓A", "A", 0, 2 },                // 圓's trail byte is 'A'
        { "圓圓A", "A", 0, 4 },
        { "上证", "", 2, 2 },
        { "上证", "证", 5, -1 },
        { "上证", "证", -1, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text).Find(c.sub, c.start), c.expected) << c.text << " / " << c.sub;

    // Byte offsets: 圓 0-1, A 2, 億 3-4, | 5, 恆 6-7, a 8. A plain byte search would report 'A' at 1,
    // '|' at 4 and 'a' at 7, each a trail byte.
    const CString s("圓A億|恆a");
    EXPECT_EQ(s.Find('A'), 2);
    EXPECT_EQ(s.Find('|'), 5);
    EXPECT_EQ(s.Find('a'), 8);
    EXPECT_EQ(s.Find('A', 3), -1);
    EXPECT_EQ(CString("圓圓").Find('A'), -1);
    // A lone lead byte is not a character of the text either, so looking for the first half of 圓
    // fails.
    EXPECT_EQ(CString("圓").Find('\x88'), -1);
    // A backward search has the same duty: the last byte of "A圓" is 0x41, yet the answer is the
    // real 'A' at 0.
    EXPECT_EQ(CString("A圓").ReverseFind('A'), 0);
    EXPECT_EQ(CString("圓A圓").ReverseFind('A'), 2);
    EXPECT_EQ(CString("圓").ReverseFind('A'), -1);
    EXPECT_EQ(s.FindOneOf("|a"), 5);
    // The set is read by characters too, so 恆 counts as one two-byte member and matches at 6.
    EXPECT_EQ(s.FindOneOf("恆"), 6);
    EXPECT_EQ(CString("圓圓").FindOneOf("A"), -1);
    EXPECT_EQ(CString("上证").FindOneOf("xyz"), -1);
}

TEST(StringGbk, ExtractionCountsBytesAndMaySplitACharacter)
{
    // The bytes are C9 CF D6 A4 41 B9 C9. Left, Mid and Right cut at byte positions, so Mid(1, 2)
    // yields CF D6, halves of two characters.
    const CString s("上证A股");
    struct Case { CString actual; const char* expected; };
    // Out-of-range arguments are clamped: a negative count gives an empty string, a negative start
    // counts as 0, and a count past the end stops at the end, as in Mid(6, 10), which returns the
    // one byte left.
    const Case cases[] = {
        { s.Left(1), "\xC9" },  // first half of 上
        { s.Left(2), "上" },
        { s.Left(5), "上证A" },
        { s.Left(-3), "" },
        { s.Left(99), "上证A股" },
        { s.Mid(1, 2), "\xCF\xD6" },  // trail of 上 + lead of 证
        { s.Mid(2, 2), "证" },
        { s.Mid(4), "A股" },
        { s.Mid(-5, 2), "上" },
        { s.Mid(6, 10), "\xC9" },
        { s.Mid(7), "" },
        { s.Mid(20, 3), "" },
        { s.Mid(2, -1), "" },
        { s.Right(1), "\xC9" },  // second half of 股
        { s.Right(2), "股" },
        { s.Right(3), "A股" },
        { s.Right(0), "" },
        { s.Right(100), "上证A股" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.actual), std::string(c.expected));
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_EQ(s.GetAt(4), 'A');
    EXPECT_EQ(s[0], '\xC9');
    // Index 7 is the terminator; 8 and -1 lie outside the string and also read as NUL.
    EXPECT_EQ(s.GetAt(7), '\0');
    EXPECT_EQ(s.GetAt(8), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
}

TEST(StringGbk, CaseChangesLeaveDoubleByteCharactersAlone)
{
    // 恆 is 90 61 and 圓 is 88 41. Changing case byte by byte would turn 恆 into 90 41, a different
    // character.
    CString s("恆a圓A上证xYz");
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), Bytes("恆A圓A上证XYZ"));
    s.MakeLower();
    EXPECT_EQ(Bytes(s), Bytes("恆a圓a上证xyz"));

    // Folding the trail byte would make 90 61 and 90 41 equal; left alone, 61 is greater than 41
    // and the result is positive.
    EXPECT_GT(CString("恆").CompareNoCase("\x90\x41"), 0);  // trail byte 'a' is not folded
    EXPECT_EQ(CString("恆ABC").CompareNoCase("恆abc"), 0);
}

TEST(StringGbk, ReverseKeepsDoubleBytePairs)
{
    struct Case { const char* text; const char* reversed; };
    // The units are reversed, not the bytes: 圓A恆a is 88 41 41 90 61 61 and becomes 61 90 61 41 88
    // 41, with each pair still lead byte first.
    const Case cases[] = {
        { "上证A股", "股A证上" },
        { "ab上", "上ba" },
        { "圓A恆a", "a恆A圓" },
        { "x", "x" },
        { "", "" },
        { "上\xC9", "\xC9上" },  // a lone lead byte at the end is one byte
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        EXPECT_EQ(Bytes(s.MakeReverse()), std::string(c.reversed)) << c.text;
    }
}

TEST(StringGbk, TrimStepsByCharacters)
{
    struct Case { const char* text; int mode; const char* set; const char* expected; };
    // mode 0: Trim(); 1: TrimRight(set[0]); 2: Trim(set); 3: TrimLeft(set); 4: TrimRight(set)
    const Case cases[] = {
        { " \t上证A股 \r\n", 0, "", "上证A股" },
        { "   ", 0, "", "" },
        { "圓", 1, "A", "圓" },       // the trail 'A' is not a trailing 'A'
        { "圓AA", 1, "A", "圓" },
        { "　上证　", 2, "　", "上证" },  // full-width spaces as a set
        { "股上证A股", 2, "股", "上证A" },
        { "AA圓", 3, "A", "圓" },
        { "圓|", 4, "|", "圓" },
        { "億", 4, "|", "億" },       // 億 ends in byte '|'
        { "xyz", 2, "", "xyz" },
        { " 上证", 0, "", "上证" },
        { "A\x81 ", 0, "", "A\x81 " },    // a lead byte takes the blank after it as its second byte
        { "A\x81  ", 0, "", "A\x81 " },
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        switch (c.mode)
        {
        case 0: s.Trim(); break;
        case 1: s.TrimRight(c.set[0]); break;
        case 2: s.Trim(c.set); break;
        case 3: s.TrimLeft(c.set); break;
        case 4: s.TrimRight(c.set); break;
        }
        EXPECT_EQ(Bytes(s), std::string(c.expected)) << c.text << " mode " << c.mode;
    }
    CString s("xxabcxx");
    EXPECT_EQ(Bytes(s.Trim('x')), "abc");
    s = "  ab  ";
    // TrimLeft changes s itself, so the TrimRight on the next line starts from "ab  ".
    EXPECT_EQ(Bytes(s.TrimLeft()), "ab  ");
    EXPECT_EQ(Bytes(s.TrimRight()), "ab");
}

TEST(StringGbk, ReplaceAndRemoveSkipTrailBytes)
{
    CString s("圓A圓");
    EXPECT_EQ(s.Replace('A', 'B'), 1);
    EXPECT_EQ(Bytes(s), Bytes("圓B圓"));
    // The bytes are 83 7C 7C 83 7C. Removing each 7C would count 3 and leave two lone lead bytes;
    // only the middle one is a character.
    s = "億|億";
    EXPECT_EQ(s.Remove('|'), 1);
    EXPECT_EQ(Bytes(s), Bytes("億億"));
    s = "圓圓";
    EXPECT_EQ(s.Remove('A'), 0);
    EXPECT_EQ(s.Replace('A', 'x'), 0);
    EXPECT_EQ(Bytes(s), Bytes("圓圓"));
    // Two 41 bytes stand side by side and the pattern must match the second, giving 88 41 2D 2D.
    s = "\x88\x41\x41";  // 圓 then 'A'
    EXPECT_EQ(s.Replace("A", "--"), 1);
    EXPECT_EQ(Bytes(s), Bytes("圓--"));
}

TEST(StringGbk, SpansAndTokensRespectCharacters)
{
    const CString s("上证上A股");
    // The argument is a set, so its order is irrelevant; the span runs over 上证上 and stops at A.
    EXPECT_EQ(Bytes(s.SpanIncluding("证上")), Bytes("上证上"));
    EXPECT_EQ(Bytes(s.SpanExcluding("A")), Bytes("上证上"));
    EXPECT_EQ(Bytes(CString("圓A").SpanExcluding("A")), Bytes("圓"));
    // The first character is 圓, which is not in the set, so the span is empty although the second
    // byte is 41.
    EXPECT_EQ(Bytes(CString("圓A").SpanIncluding("A")), "");

    // A double-byte delimiter, and a token ending in trail byte 'A'.
    const CString list("，上证，，圓，深证A股");
    std::vector<std::string> tokens;
    int nPos = 0;
    // nPos carries the position from call to call and turns -1 when no token is left, so it must
    // be tested before tok is used. The leading and the doubled ， give no empty tokens, and A
    // splits the last part into 深证 and 股.
    for (CString tok = list.Tokenize("，A", nPos); nPos != -1; tok = list.Tokenize("，A", nPos))
        tokens.push_back(Bytes(tok));
    EXPECT_EQ(tokens, (std::vector<std::string>{ Bytes("上证"), Bytes("圓"), Bytes("深证"), Bytes("股") }));
}

TEST(String, TokenizeLoop)
{
    struct Case { const char* text; const char* delims; std::vector<std::string> tokens; };
    // Runs of delimiters count as one, text made only of delimiters has no tokens, and an empty
    // delimiter set returns the whole text as one token.
    const Case cases[] = {
        { "a,b;;c", ",;", { "a", "b", "c" } },
        { ";;a;", ";", { "a" } },
        { ";;;", ";", {} },
        { "", ";", {} },
        { "one two", "", { "one two" } },
        { "600000 SH  000001 SZ", " ", { "600000", "SH", "000001", "SZ" } },
    };
    for (const Case& c : cases)
    {
        const CString s(c.text);
        std::vector<std::string> tokens;
        int nPos = 0;
        CString tok = s.Tokenize(c.delims, nPos);
        while (nPos != -1)
        {
            tokens.push_back(Bytes(tok));
            // Ends the test if Tokenize fails to reach -1, which would otherwise loop and grow the
            // vector without end.
            ASSERT_LE(tokens.size(), 10u);
            tok = s.Tokenize(c.delims, nPos);
        }
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_TRUE(tok.IsEmpty());
    }
    // A negative start counts as already finished: the result is empty and the position is set to
    // -1.
    int nBad = -3;
    EXPECT_TRUE(CString("abc").Tokenize(",", nBad).IsEmpty());
    EXPECT_EQ(nBad, -1);
}

// Copies share characters until one of them writes.
TEST(StringCopyOnWrite, CopiesShareUntilWritten)
{
    CString a("上证指数");
    CString b = a;
    CString c;
    c = b;
    // Equal addresses from GetString are the evidence of sharing throughout these tests; equal
    // contents would prove nothing.
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetString(), c.GetString());

    // Only the writer moves to its own buffer; a and c go on sharing the old one.
    b.SetAt(0, 'X');
    EXPECT_EQ(Bytes(a), Bytes("上证指数"));
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(c.GetString(), a.GetString());

    c += "!";
    EXPECT_EQ(Bytes(a), Bytes("上证指数"));
    EXPECT_EQ(Bytes(c), Bytes("上证指数!"));

    // Every modifying operation detaches a shared copy first.
    using Op = void (*)(CString&);
    // Each operation must visibly alter "abcAB", or the second check in the loop fails. AnsiToOem
    // leaves ASCII letters as they are, so a SetAt follows it to make the difference.
    const Op ops[] = {
        [](CString& s) { s.MakeUpper(); }, [](CString& s) { s.MakeLower(); },
        [](CString& s) { s.MakeReverse(); }, [](CString& s) { s.Replace('a', 'b'); },
        [](CString& s) { s.Replace("ab", "x"); }, [](CString& s) { s.Remove('a'); },
        [](CString& s) { s.Insert(1, 'z'); }, [](CString& s) { s.Insert(1, "zz"); },
        [](CString& s) { s.Delete(0, 2); }, [](CString& s) { s.Trim("a"); },
        [](CString& s) { s.Truncate(1); }, [](CString& s) { s.AppendChar('q'); },
        [](CString& s) { s.Format("%d", 5); }, [](CString& s) { s.AnsiToOem(); s.SetAt(0, '#'); },
        [](CString& s) { s.GetBuffer()[0] = '#'; s.ReleaseBuffer(); },
        [](CString& s) { s.GetBuffer(100)[0] = '#'; s.ReleaseBuffer(); },
        [](CString& s) { s.GetBufferSetLength(1); },
    };
    for (Op op : ops)
    {
        CString original("abcAB");
        CString copy = original;
        op(copy);
        EXPECT_EQ(Bytes(original), "abcAB");
        EXPECT_NE(Bytes(copy), "abcAB");
    }
}

TEST(StringCopyOnWrite, EmptyStringsAllocateNothing)
{
    // Default, empty-literal, NULL and emptied strings end up at one common address with no
    // allocated length.
    CString a, b("");
    CString c((LPCSTR)NULL);
    CString d("abc");
    d.Empty();
    CString e = a;
    EXPECT_STREQ((LPCSTR)a, "");
    for (const CString* s : { &a, &b, &c, &d, &e })
    {
        EXPECT_EQ(s->GetString(), a.GetString());
        EXPECT_EQ(s->GetAllocLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
    }
    EXPECT_EQ(CString("abc").Left(0).GetAllocLength(), 0);
    CString f("x");
    // Deleting the last character and then calling FreeExtra brings f back to the common empty
    // address.
    f.Delete(0);
    f.FreeExtra();
    EXPECT_EQ(f.GetString(), a.GetString());
}

TEST(StringCopyOnWrite, LockedBufferIsNeverShared)
{
    CString a("abc");
    // p lets the caller write at will without a further call on the string, so a copy made while
    // the lock is held needs its own characters. If b shared them, the write through p below would
    // change b as well.
    LPSTR p = a.LockBuffer();
    CString b = a;
    EXPECT_NE(b.GetString(), a.GetString());
    CString c;
    c = a;
    EXPECT_NE(c.GetString(), a.GetString());
    p[0] = 'X';
    EXPECT_EQ(Bytes(a), "Xbc");
    EXPECT_EQ(Bytes(b), "abc");

    // Assigning to a locked string copies into its own buffer.
    a = CString("def");
    // The address must not change under the lock, since the caller still holds p.
    EXPECT_EQ(a.GetString(), p);
    // Unlocking makes the buffer shareable again, as the copy d shows.
    a.UnlockBuffer();
    CString d = a;
    EXPECT_EQ(d.GetString(), a.GetString());
}

TEST(StringCopyOnWrite, SeparateInstancesOnSeparateThreads)
{
    const CString shared(CString('s', 64));
    std::vector<std::thread> threads;
    // One slot per thread, so the threads write to different ints and need no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it; the other two are captured
        // by reference and outlive the threads, which are joined below.
        threads.emplace_back([&shared, &failures, t] {
            CString mine = shared;
            // Each pass adds and drops references to the same 64 characters, and on every seventh
            // pass the write detaches one copy. A lost count update could free characters still in
            // use.
            for (int i = 0; i < 20000; ++i)
            {
                CString copy = mine;
                CString other;
                other = copy;
                if (i % 7 == 0)
                    other.SetAt(0, 'x');
                if (copy.GetLength() != 64 || copy[0] != 's')
                    ++failures[t];
            }
        });
    }
    // The joins must come before failures is read.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(Bytes(shared), std::string(64, 's'));
    CString copy = shared;
    EXPECT_EQ(copy.GetString(), shared.GetString());  // counts balanced: still shareable
}

TEST(String, AppendGrowsGeometrically)
{
    CString s;
    int nMoves = 0;
    LPCSTR pLast = s.GetString();
    // Each append adds one byte, and a changed address counts as a move. Growing by a fixed 1000
    // bytes would take about 200 moves, while growing by a factor stays below the limit of 40.
    for (int i = 0; i < 200000; ++i)
    {
        s += static_cast<char>('a' + i % 26);
        if (s.GetString() != pLast)
        {
            ++nMoves;
            pLast = s.GetString();
        }
    }
    EXPECT_EQ(s.GetLength(), 200000);
    // 199999 % 26 is 7, so the last character is 'h'.
    EXPECT_EQ(s[199999], 'a' + 199999 % 26);
    EXPECT_LT(nMoves, 40);
}

TEST(String, ConstructionAndAssignment)
{
    // An explicit length keeps the zero byte and what follows it; a negative length gives an empty
    // string.
    EXPECT_EQ(Bytes(CString("abc\0def", 7)), std::string("abc\0def", 7));
    EXPECT_EQ(Bytes(CString("abcdef", 3)), "abc");
    EXPECT_EQ(Bytes(CString("abc", -1)), "");
    EXPECT_EQ(Bytes(CString('=', 3)), "===");
    EXPECT_EQ(Bytes(CString('=', 0)), "");
    EXPECT_EQ(Bytes(CString(L"上证A股")), Bytes("上证A股"));
    // The length counts wide characters here, so 2 of them become 4 bytes.
    EXPECT_EQ(Bytes(CString(L"上证A股", 2)), Bytes("上证"));
    const unsigned char uc[] = { 'h', 'i', 0 };
    EXPECT_EQ(Bytes(CString(uc)), "hi");

    CString s;
    s = "abc";
    EXPECT_EQ(Bytes(s), "abc");
    s = 'z';
    EXPECT_EQ(Bytes(s), "z");
    s = L"深证";
    EXPECT_EQ(Bytes(s), Bytes("深证"));
    s = (LPCSTR)NULL;
    EXPECT_TRUE(s.IsEmpty());
    s = "0123456789";
    // The source points into s's own buffer, so its characters must be taken before that buffer is
    // released or overwritten.
    s = s.GetString() + 4;  // assigning a part of itself
    EXPECT_EQ(Bytes(s), "456789");
    s.SetString("abcdef", 2);
    EXPECT_EQ(Bytes(s), "ab");
    s = s;
    EXPECT_EQ(Bytes(s), "ab");
    // Only the target is checked; the test makes no claim about what s holds after the move.
    CString moved(std::move(s));
    EXPECT_EQ(Bytes(moved), "ab");
}

TEST(String, Concatenation)
{
    const CString a("上证"), b("A股");
    EXPECT_EQ(Bytes(a + b), Bytes("上证A股"));
    EXPECT_EQ(Bytes(a + "!"), Bytes("上证!"));
    EXPECT_EQ(Bytes("<" + a), Bytes("<上证"));
    EXPECT_EQ(Bytes(a + '#'), Bytes("上证#"));
    EXPECT_EQ(Bytes('#' + a), Bytes("#上证"));
    EXPECT_EQ(Bytes(CString("x") + a + "-" + b + '.'), Bytes("x上证-A股."));
    EXPECT_EQ(Bytes(a + (LPCSTR)NULL), Bytes("上证"));

    CString s("ab");
    // Source and target are the same string, so growing must not lose the characters still to be
    // copied.
    s += s;
    EXPECT_EQ(Bytes(s), "abab");
    s += "cd";
    s += 'e';
    s += CString("f");
    s += L"上";
    EXPECT_EQ(Bytes(s), Bytes("ababcdef上"));
    // Bytes 2 to 4 of s are "abc"; they must still be readable if the append moves the buffer.
    s.Append(s.GetString() + 2, 3);  // a part of itself, while growing
    EXPECT_EQ(Bytes(s), Bytes("ababcdef上abc"));
    s.Append("xyz", 0);
    s.Append((LPCSTR)NULL);
    EXPECT_EQ(Bytes(s), Bytes("ababcdef上abc"));
}

TEST(String, Comparisons)
{
    struct Case { const char* a; const char* b; int cmp; int cmpNoCase; };
    // "z" against 上 compares 7A with C9. As signed chars C9 would be negative and the order would
    // flip.
    const Case cases[] = {
        { "abc", "abc", 0, 0 },
        { "abc", "abd", -1, -1 },
        { "abc", "ab", 1, 1 },
        { "", "a", -1, -1 },
        { "ABC", "abc", -1, 0 },
        { "a[", "A{", 1, -1 },   // folding to lower: '[' < '{'
        { "上证", "上证", 0, 0 },
        { "上证", "深证", -1, -1 },  // same lead byte C9, trail CF < EE
        { "z", "上", -1, -1 },       // bytes compare unsigned
        { "\x81\x41", "\x81\x61", -1, -1 },  // trail bytes are not letters
    };
    for (const Case& c : cases)
    {
        const CString a(c.a), b(c.b);
        // The comparisons promise only a sign, so results are reduced to -1, 0 or 1 before
        // checking.
        auto sign = [](int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; };
        EXPECT_EQ(sign(a.Compare(c.b)), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.cmpNoCase) << c.a << " " << c.b;
        // Each operator must agree with Compare, whichever side holds the plain C string.
        EXPECT_EQ(a == b, c.cmp == 0);
        EXPECT_EQ(a == c.b, c.cmp == 0);
        EXPECT_EQ(c.a == b, c.cmp == 0);
        EXPECT_EQ(a != b, c.cmp != 0);
        EXPECT_EQ(c.a != b, c.cmp != 0);
        EXPECT_EQ(a < b, c.cmp < 0);
        EXPECT_EQ(a < c.b, c.cmp < 0);
        EXPECT_EQ(c.a < b, c.cmp < 0);
        EXPECT_EQ(a > c.b, c.cmp > 0);
        EXPECT_EQ(c.a > b, c.cmp > 0);
        EXPECT_EQ(a <= b, c.cmp <= 0);
        EXPECT_EQ(c.a <= b, c.cmp <= 0);
        EXPECT_EQ(a >= c.b, c.cmp >= 0);
        EXPECT_EQ(c.a >= b, c.cmp >= 0);
    }
    // A NULL pointer compares as an empty string.
    EXPECT_TRUE(CString() == (LPCSTR)NULL);
    EXPECT_LT(CString("abc").Collate("abd"), 0);
    EXPECT_GT(CString("b").Collate("a"), 0);
    EXPECT_EQ(CString("ABC").CollateNoCase("abc"), 0);
    EXPECT_NE(CString("ABC").Collate("abc"), 0);
}

TEST(String, ReplaceEdgeCases)
{
    struct Case { const char* text; const char* from; const char* to; int count; const char* result; };
    // Matches are taken from left to right without overlap, and replaced text is not searched
    // again: "aaaa" with "aa" to "a" makes 2 replacements and stops at "aa". An empty pattern
    // matches nothing, and a NULL replacement deletes.
    const Case cases[] = {
        { "aaa", "a", "bb", 3, "bbbbbb" },
        { "aaaa", "aa", "a", 2, "aa" },
        { "aaa", "aa", "x", 1, "xa" },
        { "abcabc", "abc", "", 2, "" },
        { "abc", "", "x", 0, "abc" },
        { "abc", "abcd", "x", 0, "abc" },
        { "abc", "c", NULL, 1, "ab" },
        { "上证A股", "证A", "深证", 1, "上深证股" },
        { "", "a", "b", 0, "" },
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(Bytes(s), std::string(c.result)) << c.text;
    }
    CString s("a.b.c");
    EXPECT_EQ(s.Replace('.', '/'), 2);
    EXPECT_EQ(s.Replace('x', 'x'), 0);
    EXPECT_EQ(Bytes(s), "a/b/c");
    s = "abab";
    // The pattern is s's own buffer, so it has to stay intact until the matching is done.
    EXPECT_EQ(s.Replace(s.GetString(), "x"), 1);  // the pattern is the string itself
    EXPECT_EQ(Bytes(s), "x");
    s = "a-b-";
    EXPECT_EQ(s.Remove('-'), 2);
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(s.Remove('z'), 0);
}

TEST(String, InsertAndDeleteClampTheirArguments)
{
    struct Case { const char* text; int index; const char* insert; char ch; int result; const char* expected; };
    // An index past the end appends and a negative one inserts at the front. The result is the new
    // length, also when there is nothing to insert.
    const Case cases[] = {
        { "abc", 1, "XY", 0, 5, "aXYbc" },
        { "abc", 0, "XY", 0, 5, "XYabc" },
        { "abc", 3, "XY", 0, 5, "abcXY" },
        { "abc", 99, "XY", 0, 5, "abcXY" },
        { "abc", -4, "XY", 0, 5, "XYabc" },
        { "abc", 1, "", 0, 3, "abc" },
        { "abc", 1, NULL, 0, 3, "abc" },
        { "", 0, "XY", 0, 2, "XY" },
        { "abc", 2, nullptr, '#', 4, "ab#c" },
        { "abc", 10, nullptr, '#', 4, "abc#" },
        { "", -1, nullptr, '#', 1, "#" },
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        // A nonzero ch selects the single-character overload; the other rows go to the string
        // overload, including the one that passes NULL.
        int n = c.ch != 0 ? s.Insert(c.index, c.ch) : s.Insert(c.index, c.insert);
        EXPECT_EQ(n, c.result) << c.text << " @" << c.index;
        EXPECT_EQ(Bytes(s), std::string(c.expected)) << c.text << " @" << c.index;
    }
    CString self("abc");
    // Inserts "bc" out of the very buffer being shifted: "a" + "bc" + "bc".
    self.Insert(1, self.GetString() + 1);
    EXPECT_EQ(Bytes(self), "abcbc");

    struct DelCase { int index; int count; int result; const char* expected; };
    // A negative index becomes 0 without shortening the count, so (-2, 2) removes "ab". With (1,
    // INT_MAX) index plus count would overflow an int, so the count has to be limited to the 4
    // bytes that remain.
    const DelCase dels[] = {
        { 0, 1, 4, "bcde" },  { 1, 2, 3, "ade" },   { 3, 99, 3, "abc" },
        { -2, 2, 3, "cde" },  { 5, 1, 5, "abcde" }, { 9, 1, 5, "abcde" },
        { 2, 0, 5, "abcde" }, { 2, -3, 5, "abcde" }, { 0, 5, 0, "" },
        { 1, INT_MAX, 1, "a" },
    };
    for (const DelCase& d : dels)
    {
        CString s("abcde");
        EXPECT_EQ(s.Delete(d.index, d.count), d.result) << d.index << "," << d.count;
        EXPECT_EQ(Bytes(s), std::string(d.expected)) << d.index << "," << d.count;
    }
    CString t("abcde");
    t.Truncate(2);
    EXPECT_EQ(Bytes(t), "ab");
    // Truncate only shortens; 5 is beyond the present length of 2 and changes nothing.
    t.Truncate(5);
    EXPECT_EQ(Bytes(t), "ab");
}

TEST(String, Format)
{
    CString s;
    s.Format("%d|%5.2f|%-4s|%c|%x", 42, 3.14159, "ab", 'Z', 255);
    EXPECT_EQ(Bytes(s), "42| 3.14|ab  |Z|ff");
    s.Format("%I64d %I64u", -1234567890123456789LL, 18446744073709551615ULL);
    EXPECT_EQ(Bytes(s), "-1234567890123456789 18446744073709551615");
    s.Format("[%s]", (LPCSTR)NULL);
    EXPECT_EQ(Bytes(s), "[(null)]");
    s.Format("");
    EXPECT_TRUE(s.IsEmpty());
    s.Format("100%%");
    EXPECT_EQ(Bytes(s), "100%");

    // Long output, a CString argument passed directly, the result as argument.
    const CString big('x', 3000);
    // big goes through the variable argument list without a cast. The length is 3000 for big, 3
    // for "|7|" and 4 for 上证, 3007 in all.
    s.Format("%s|%d|%s", big, 7, "上证");
    EXPECT_EQ(s.GetLength(), 3000 + 3 + 4);
    EXPECT_EQ(Bytes(s.Right(7)), Bytes("|7|上证"));
    // s is both target and argument, so the output must be complete before the old characters are
    // dropped.
    s.Format("%s%s", s, s);
    EXPECT_EQ(s.GetLength(), 2 * 3007);
    s.Format("%2000d", 1);
    EXPECT_EQ(s.GetLength(), 2000);
    EXPECT_EQ(s[1999], '1');

    s = "a";
    s.AppendFormat("%s-%03d", CString("b"), 5);
    EXPECT_EQ(Bytes(s), "ab-005");
    // The appended text is read from s while s grows, which doubles "ab-005".
    s.AppendFormat("%s", s);
    EXPECT_EQ(Bytes(s), "ab-005ab-005");

    // The format text comes from a string resource, given by its id.
    s.Format(IDS_PRICE_FORMAT, CString("上证"), 3012.346);
    EXPECT_EQ(Bytes(s), Bytes("上证 3012.35"));

    s.FormatMessage("%1 and %2!d! and %3", "one", 2, CString("三"));
    EXPECT_EQ(Bytes(s), Bytes("one and 2 and 三"));
    s.FormatMessage(IDS_MESSAGE_FORMAT, "上证", 3);
    EXPECT_EQ(Bytes(s), Bytes("上证 跌 3%"));
}

TEST(String, LoadsStringResources)
{
    CString s("unchanged");
    EXPECT_FALSE(s.LoadString(IDS_MISSING));
    EXPECT_FALSE(s.LoadString(4000));
    // String resource ids have 16 bits. Cut to its low word this would look up 0x2345, so the
    // larger value has to fail.
    EXPECT_FALSE(s.LoadString(0x12345));
    // A failed load keeps the former text.
    EXPECT_EQ(Bytes(s), "unchanged");
    EXPECT_TRUE(s.LoadString(IDS_GREETING));
    EXPECT_EQ(Bytes(s), "Hello");
    EXPECT_TRUE(s.LoadString(AfxGetResourceHandle(), IDS_MARKET));
    EXPECT_EQ(Bytes(s), Bytes("上证A股"));
    // A pointer made by MAKEINTRESOURCEA carries a resource id, not an address, so the constructor
    // must load the string instead of reading through it.
    EXPECT_EQ(Bytes(CString(MAKEINTRESOURCEA(IDS_MARKET))), Bytes("上证A股"));
    EXPECT_TRUE(CString(MAKEINTRESOURCEA(IDS_MISSING)).IsEmpty());
}

TEST(String, BufferAccess)
{
    CString s;
    LPSTR p = s.GetBuffer(50);
    EXPECT_GE(s.GetAllocLength(), 50);
    strcpy(p, "上证A股");
    // Without an argument the new length is found from the terminator that strcpy wrote.
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), Bytes("上证A股"));

    p = s.GetBuffer(10);
    // GetBuffer kept the 7 bytes already there; a NUL at offset 2 leaves just 上 after the release.
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), Bytes("上"));

    p = s.GetBufferSetLength(4);
    EXPECT_EQ(s.GetLength(), 4);
    memcpy(p, "wxyz", 4);
    // An explicit length overrides the 4 set before, so the 'z' is dropped.
    s.ReleaseBuffer(3);
    EXPECT_EQ(Bytes(s), "wxy");
    s.GetBuffer();
    s.ReleaseBufferSetLength(1);
    EXPECT_EQ(Bytes(s), "w");

    // Without GetBuffer a release keeps the characters (and shared copies).
    CString a("abc"), b = a;
    b.ReleaseBuffer();
    EXPECT_EQ(a.GetString(), b.GetString());
    // Shortening has to write, so b detaches first and a keeps "abc".
    b.ReleaseBuffer(1);
    EXPECT_EQ(Bytes(a), "abc");
    EXPECT_EQ(Bytes(b), "a");
    CString empty;
    empty.ReleaseBuffer();
    // The common empty string must not take on a length of 5.
    empty.ReleaseBuffer(5);
    EXPECT_TRUE(empty.IsEmpty());

    CString big("0123456789");
    big.Preallocate(1000);
    EXPECT_GE(big.GetAllocLength(), 1000);
    LPCSTR before = big.GetString();
    // 10 + 900 bytes fit in the 1000 reserved, so the append must not move the buffer.
    big += CString('z', 900);
    EXPECT_EQ(big.GetString(), before);
    big.Truncate(10);
    // Truncate shortened the text; FreeExtra is what gives back the spare room.
    big.FreeExtra();
    EXPECT_LT(big.GetAllocLength(), 16);
    EXPECT_EQ(Bytes(big), "0123456789");
}

TEST(String, SetAtIgnoresOutOfRange)
{
    CString s("abc");
    s.SetAt(1, 'X');
    // Index 3 is the terminator and may not be overwritten, or the string would lose its end.
    s.SetAt(3, 'Y');
    s.SetAt(-1, 'Y');
    EXPECT_EQ(Bytes(s), "aXc");
}

TEST(String, SystemStringsAndCodePages)
{
    const CString s("上证A股");
    // The caller owns the BSTR and frees it with SysFreeString.
    BSTR bstr = s.AllocSysString();
    ASSERT_NE(bstr, nullptr);
    EXPECT_EQ(std::wstring(bstr, SysStringLen(bstr)), std::wstring(L"上证A股"));
    // SetSysString replaces the string behind the pointer, so bstr is freed once, afterwards.
    CString("x").SetSysString(&bstr);
    EXPECT_EQ(std::wstring(bstr, SysStringLen(bstr)), std::wstring(L"x"));
    SysFreeString(bstr);
    BSTR empty = CString().AllocSysString();
    // An empty CString still gives a real BSTR of length 0, not NULL.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    CString oem(s);
    oem.AnsiToOem();
    oem.OemToAnsi();
    EXPECT_EQ(Bytes(oem), Bytes(s));

    SetEnvironmentVariableA("TORQU_STRING_TEST", "上证");
    CString env;
    EXPECT_TRUE(env.GetEnvironmentVariable("TORQU_STRING_TEST"));
    EXPECT_EQ(Bytes(env), Bytes("上证"));
    // A missing variable returns FALSE and also clears the value read before, unlike a failed
    // LoadString.
    EXPECT_FALSE(env.GetEnvironmentVariable("TORQU_STRING_TEST_MISSING"));
    EXPECT_TRUE(env.IsEmpty());
}

} // namespace
