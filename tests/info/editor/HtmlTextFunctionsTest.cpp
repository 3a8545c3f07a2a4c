// The editor's text functions: entity form both ways, %XX unescaping,
// outer-tag stripping, trimming a piece, the delimited search and the
// "HTML Format" clipboard text with its offsets.
#include "info/editor/HtmlTextFunctions.h"
#include <gtest/gtest.h>
#include <string>

// The boundary lies between "~" (126), which stays, and 127, which is written as an entity. Markup
// characters such as "<" and "&" pass through unchanged, so HTML stays HTML. A character beyond
// the basic plane gives two entities, one for each UTF-16 half.
TEST(HtmlTextFunctions, EncodeEntitiesWritesEveryCharacterAbove126AsFourHexDigits)
{
    struct Case
    {
        std::wstring text;
        const char* pszEncoded;
    } cases[] = {
        {L"A\x4E2D~", "A&#x4E2D;~"},
        {std::wstring(1, (wchar_t)127), "&#x007F;"},
        {L"\xA0<&", "&#x00A0;<&"},
        {L"", ""},
        // Outside the basic plane: the two halves.
        {L"\xD83D\xDE00", "&#xD83D;&#xDE00;"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszEncoded, (LPCSTR)EncodeEntities(c.text));
    // Every encoded character takes eight places: 1 for "A", 8 for the entity and 1 for "~" make
    // 10.
    EXPECT_EQ(10, EncodeEntities(std::wstring(L"A\x4E2D~")).GetLength());
}

TEST(HtmlTextFunctions, DecodeEntitiesReadsDigitsOfEitherCaseAndNeverPastTheEnd)
{
    // Only the complete form of four digits and a semicolon is decoded, and named entities such as
    // "&amp;" stay. In "4G2D" the G counts 0 but keeps its place, which gives 0x402D.
    struct Case
    {
        const char* pszText;
        std::wstring decoded;
    } cases[] = {
        {"A&#x4E2D;~", L"A\x4E2D~"},
        {"&#x4e2d;", L"\x4E2D"},
        {"&#x007F;", std::wstring(1, (wchar_t)127)},
        // A character that is not a hexadecimal digit counts 0.
        {"&#x4G2D;", L"\x402D"},
        // Cut off by the end of the text: stays as it is.
        {"&#x4", L"&#x4"},
        {"ab&#x4E2D", L"ab&#x4E2D"},
        {"&amp;", L"&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decoded, DecodeEntities(c.pszText, strlen(c.pszText))) << c.pszText;
    // Whatever lies after the given length is never read.
    const char sz[] = "&#x4E2D;";
    // The entity is eight characters long, so a length of 7 leaves out just the semicolon. It
    // would decode if the function looked at the byte behind the length.
    EXPECT_EQ(L"&#x4E2D", DecodeEntities(sz, 7));
}

TEST(HtmlTextFunctions, EntityFormRoundTripsChineseToTheAnsiCodePage)
{
    // "中文" in GBK.
    CString strAnsi("\xD6\xD0\xCE\xC4 x");
    // The bytes are GBK, so the expected code points come out only where the ANSI code page is
    // 936.
    CString strEncoded = EncodeEntities(AnsiToWide(strAnsi));
    EXPECT_STREQ("&#x4E2D;&#x6587; x", (LPCSTR)strEncoded);
    EXPECT_STREQ((LPCSTR)strAnsi, (LPCSTR)EntityStringToAnsi(strEncoded));
    EXPECT_STREQ("", (LPCSTR)EntityStringToAnsi(CString()));
}

TEST(HtmlTextFunctions, UrlUnescapeTurnsOnlyCompleteEscapesIntoBytes)
{
    // An escape needs two hexadecimal digits of either case; otherwise its "%" stays and reading
    // goes on with the next character. In "%%41" the first "%" is kept and "%41" then becomes "A".
    struct Case
    {
        const char* pszIn;
        const char* pszOut;
    } cases[] = {
        {"a%20b%2", "a b%2"}, {"%G1", "%G1"}, {"%4a%4A", "JJ"}, {"%", "%"}, {"100%", "100%"}, {"%%41", "%A"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszOut, (LPCSTR)UrlUnescape(c.pszIn)) << c.pszIn;
}

TEST(HtmlTextFunctions, StripOuterTagTakesOnlyTheOutermostPair)
{
    // The first opening tag and the last closing tag are cut without checking that they belong
    // together, so "<P>a</P><P>b</P>" leaves "a</P><P>b". White space around the text goes even
    // when there is no tag to strip, and an opening tag without its ">" stays.
    struct Case
    {
        const char* pszHtml;
        const char* pszTag;
        const char* pszOut;
    } cases[] = {
        {" \r\n<P class=x>inner</P>\t", "P", "inner"},
        {"<P>a</P><P>b</P>", "p", "a</P><P>b"},
        {"<div>x</div>", "Div", "x"},
        {"<B>x</B>", "P", "<B>x</B>"},
        {"  text  ", "P", "text"},
        {"<P", "P", "<P"},
        {"<P></P>", "P", ""},
        {"", "P", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszOut, (LPCSTR)StripOuterTag(c.pszHtml, c.pszTag)) << c.pszHtml;
}

TEST(HtmlTextFunctions, TrimPieceCutsEitherEndWithoutRegardToCase)
{
    // Only the end named by bAtEnd is looked at. A text shorter than the piece and an empty piece
    // both leave the text as it is.
    struct Case
    {
        const char* pszText;
        const char* pszPiece;
        BOOL bAtEnd;
        const char* pszOut;
    } cases[] = {
        {"x&nbsp;", "&nbsp;", TRUE, "x"},
        {"&NBSP;x", "&nbsp;", FALSE, "x"},
        {"x&nbsp;", "&nbsp;", FALSE, "x&nbsp;"},
        {"&nb", "&nbsp;", TRUE, "&nb"},
        {"x", "", TRUE, "x"},
        {"", "x", TRUE, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszOut, (LPCSTR)TrimPiece(c.pszText, c.pszPiece, c.bAtEnd)) << c.pszText;
}

TEST(HtmlTextFunctions, DelimitedSearchFindsTheInnermostPair)
{
    // No mode is set here, so the first two searches run with the record's default, which finds
    // the innermost pair.
    DelimitedSearchRecord record;
    record.strOpen = "<a";
    record.strClose = ">";
    CString strOut;
    ASSERT_TRUE(DelimitedSearch("x<a<ab>c", record, strOut, TRUE));
    EXPECT_STREQ("b", (LPCSTR)strOut);
    // In "x<a<ab>c" the second "<a" starts at 3, so the content begins at 5 and the ">" stands at
    // 6. nBegin and nEnd enclose the content alone, with nEnd one past its last character, even
    // though the FALSE form returns the delimiters too.
    EXPECT_EQ(5, record.nBegin);
    EXPECT_EQ(6, record.nEnd);
    ASSERT_TRUE(DelimitedSearch("x<a<ab>c", record, strOut, FALSE));
    EXPECT_STREQ("<ab>", (LPCSTR)strOut);

    // Case-insensitive, and from the start position on.
    record.dwMode = DelimitedSearchRecord::INNERMOST | DelimitedSearchRecord::NO_CASE;
    // Position 3 is the ">" of the first tag. Its opening lies before the start, so that ">" pairs
    // with nothing and the search goes on to "<A2>".
    record.nStart = 3;
    ASSERT_TRUE(DelimitedSearch("<A1><A2>", record, strOut, TRUE));
    EXPECT_STREQ("2", (LPCSTR)strOut);

    // Balanced nesting pairs the outer delimiters.
    DelimitedSearchRecord balanced;
    balanced.strOpen = "(";
    balanced.strClose = ")";
    balanced.dwMode = DelimitedSearchRecord::BALANCED;
    ASSERT_TRUE(DelimitedSearch("f(a(b)c)d", balanced, strOut, TRUE));
    EXPECT_STREQ("a(b)c", (LPCSTR)strOut);
    // The positions are set to 0 first, so that the -1 checked below must come from the failed
    // search. In "f(a(b)c" the only ")" closes the inner pair and the outer one stays open.
    balanced.nBegin = balanced.nEnd = 0;
    EXPECT_FALSE(DelimitedSearch("f(a(b)c", balanced, strOut, TRUE));
    EXPECT_EQ(-1, balanced.nBegin);
    EXPECT_EQ(-1, balanced.nEnd);

    // Invalid records and an empty text find nothing and leave the positions.
    struct Invalid
    {
        const char* pszOpen;
        const char* pszClose;
        int nStart;
        DWORD dwMode;
    } invalid[] = {{"", ">", 0, 1}, {"<", "", 0, 1}, {"<", ">", -1, 1}, {"<", ">", 0, 3}, {"<", ">", 99, 1}};
    // Each row spoils one thing: an empty opening, an empty closing, a negative start, mode 3, or
    // a start beyond the three characters of the text. A new record for each row keeps positions
    // of an earlier search out of the check.
    for (const Invalid& c : invalid)
    {
        DelimitedSearchRecord r;
        r.strOpen = c.pszOpen;
        r.strClose = c.pszClose;
        r.nStart = c.nStart;
        r.dwMode = c.dwMode;
        EXPECT_FALSE(DelimitedSearch("<x>", r, strOut, TRUE));
        EXPECT_EQ(-1, r.nBegin);
    }
    DelimitedSearchRecord r;
    r.strOpen = "<";
    r.strClose = ">";
    EXPECT_FALSE(DelimitedSearch("", r, strOut, TRUE));
    EXPECT_FALSE(DelimitedSearch("<x", r, strOut, TRUE));
    EXPECT_EQ(-1, r.nBegin);
}

TEST(HtmlTextFunctions, ClipboardHtmlCarriesItsOffsets)
{
    // The offsets count bytes from the start of the whole text. The numbers are padded to eight
    // digits, so the header is 97 bytes long whatever they are. "<html><body>" and its line break
    // add 14, which gives 111, and EndHTML equals the total length. StartFragment and EndFragment
    // each point at the first character of their marker comment.
    CString strClip = BuildClipboardHtml("<B>x</B>");
    EXPECT_EQ(180, strClip.GetLength());
    EXPECT_EQ(0, strClip.Find("Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000180\r\n"
                              "StartFragment:00000111\r\nEndFragment:00000144\r\n<html><body>\r\n"));
    EXPECT_EQ(97, strClip.Find("<html>"));
    EXPECT_EQ(111, strClip.Find("<!--StartFragment -->"));
    EXPECT_EQ(144, strClip.Find("<!--EndFragment-->"));
}

TEST(HtmlTextFunctions, ClipboardGetsBothFormats)
{
    ASSERT_EQ(S_OK, SetClipboardHtml("<B>x</B>", "x"));
    ASSERT_TRUE(::OpenClipboard(NULL));
    // Registering a name that is already registered returns the same number, so this finds the
    // format the function under test has set.
    UINT nFormat = ::RegisterClipboardFormatA("HTML Format");
    HANDLE hHtml = ::GetClipboardData(nFormat);
    HANDLE hText = ::GetClipboardData(CF_TEXT);
    // The handles belong to the clipboard, so they are unlocked but not freed. The texts are
    // copied into strings before the clipboard closes, and each copy runs up to the terminating
    // null, which the stored data must therefore include.
    std::string html = hHtml ? (const char*)::GlobalLock(hHtml) : "";
    std::string text = hText ? (const char*)::GlobalLock(hText) : "";
    if (hHtml)
        ::GlobalUnlock(hHtml);
    if (hText)
        ::GlobalUnlock(hText);
    ::CloseClipboard();
    EXPECT_EQ((std::string)(LPCSTR)BuildClipboardHtml("<B>x</B>"), html);
    EXPECT_EQ("x", text);
}

TEST(HtmlTextFunctions, VariantsAndEngineStringsAsText)
{
    // The VARIANT is filled by hand, so vt has to be set together with the member it selects.
    // VARIANT_TRUE is -1, hence the text "-1".
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = -12;
    EXPECT_STREQ("-12", (LPCSTR)VariantToString(v));
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_STREQ("-1", (LPCSTR)VariantToString(v));
    v.boolVal = VARIANT_FALSE;
    EXPECT_STREQ("0", (LPCSTR)VariantToString(v));
    // A string with Chinese characters converts in full ("中文字" in GBK).
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(L"\x4E2D\x6587\x5B57 ok");
    EXPECT_STREQ("\xD6\xD0\xCE\xC4\xD7\xD6 ok", (LPCSTR)VariantToString(v));
    ::SysFreeString(v.bstrVal);
    // The string has been freed, so the pointer is cleared before the next call. A null BSTR
    // stands for an empty string.
    v.bstrVal = NULL;
    EXPECT_STREQ("", (LPCSTR)VariantToString(v));
    // A floating-point value is a type the function does not turn into text, and the result is
    // empty.
    v.vt = VT_R8;
    v.dblVal = 1.5;
    EXPECT_STREQ("", (LPCSTR)VariantToString(v));
    EXPECT_STREQ("A&#x4E2D;~", (LPCSTR)BstrToEntityString(::SysAllocString(L"A\x4E2D~")));
    EXPECT_STREQ("", (LPCSTR)BstrToEntityString(NULL));
}
