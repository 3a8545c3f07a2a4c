// Entity form, unescaping, outer tags and the clipboard's HTML text.
#include "info/editor/HtmlTextFunctions.h"
#include "html/HtmlDocument.h"

#include <string.h>

namespace {

// Gives -1 for anything that is not a hexadecimal digit, and the callers treat that differently:
// DecodeEntities counts it as 0, while UrlUnescape leaves the whole "%" sequence alone.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Changes ASCII letters one byte for one byte, so the length stays the same and an offset found in
// the upper-case copy also holds in the original. StripOuterTag, TrimPiece and DelimitedSearch
// rely on this.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
    return text;
}

// The explicit length carries zero bytes inside the text across, where a conversion from the bare
// pointer would stop at the first one.
std::string Std(const CString& str)
{
    return std::string((LPCSTR)str, (size_t)str.GetLength());
}

CString FromStd(const std::string& str)
{
    return str.empty() ? CString() : CString(str.data(), (int)str.size());
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Works on UTF-16 units, so a character stored as a surrogate pair comes out as two references.
// U+4E2D becomes "&#x4E2D;", while "&", "<" and ">" pass through unchanged, which lets the
// function run over text that already holds markup.
CString EncodeEntities(const wchar_t* pText, size_t nLength)
{
    // Counted first, then written straight into the text: a 1 MB item is
    // mostly Chinese, and formatting each reference on its own took most of
    // the time of loading it.
    size_t nOut = 0;
    // The count has to use the same test as the writing loop below, as the buffer is exactly this
    // long: eight bytes for a unit above 126, one for any other.
    for (size_t i = 0; i < nLength; ++i)
        nOut += (unsigned short)pText[i] > 126 ? 8 : 1;
    // GetBuffer takes an int, so a result too long for one is refused and comes back as an empty
    // string.
    if (nOut == 0 || nOut > 0x7FFFFFF0)
        return CString();
    static const char HEX[] = "0123456789ABCDEF";
    CString strOut;
    char* p = strOut.GetBuffer((int)nOut);
    for (size_t i = 0; i < nLength; ++i)
    {
        const unsigned c = (unsigned short)pText[i];
        if (c > 126)
        {
            p[0] = '&';
            p[1] = '#';
            p[2] = 'x';
            p[3] = HEX[(c >> 12) & 0xF];
            p[4] = HEX[(c >> 8) & 0xF];
            p[5] = HEX[(c >> 4) & 0xF];
            p[6] = HEX[c & 0xF];
            p[7] = ';';
            p += 8;
        }
        else
            *p++ = (char)c;
    }
    strOut.ReleaseBuffer((int)nOut);
    return strOut;
}

CString EncodeEntities(const std::wstring& strText)
{
    return EncodeEntities(strText.data(), strText.size());
}

std::wstring DecodeEntities(const char* pText, size_t nLength)
{
    // Never longer than the text: each byte or reference is one character.
    std::wstring out(nLength, L'\0');
    size_t nOut = 0;
    // Subtracting from nLength can't wrap here, since i is below it, and the test for eight
    // remaining bytes comes before any look ahead. "A&#x4E2D;" is nine bytes and gives two
    // characters.
    for (size_t i = 0; i < nLength;)
    {
        // "&#x" + four characters + ";": eight bytes, all within the text.
        if (pText[i] == '&' && nLength - i >= 8 && pText[i + 1] == '#' && pText[i + 2] == 'x' && pText[i + 7] == ';')
        {
            unsigned value = 0;
            for (int k = 3; k < 7; ++k)
            {
                int d = HexDigit(pText[i + k]);
                value = value * 16 + (unsigned)(d < 0 ? 0 : d);
            }
            out[nOut++] = (wchar_t)value;
            i += 8;
            continue;
        }
        // The cast through unsigned char keeps a byte above 127 from being sign-extended into a
        // code such as 0xFFD6. Such a byte becomes the character of its own number and is not read
        // as GBK, which is the work of AnsiToWide.
        out[nOut++] = (wchar_t)(unsigned char)pText[i++];
    }
    out.resize(nOut);
    return out;
}

std::wstring AnsiToWide(const CString& strText)
{
    return CHtmlDocument::Widen(Std(strText));
}

CString WideToAnsi(const std::wstring& strText)
{
    return FromStd(CHtmlDocument::Narrow(strText));
}

CString EntityStringToAnsi(const CString& strText)
{
    if (strText.IsEmpty())
        return CString();
    return WideToAnsi(DecodeEntities(strText, (size_t)strText.GetLength()));
}

// One pass, and a decoded byte is not looked at again: "%2541" gives "%41", not "A". The result is
// bytes, with no code page conversion.
CString UrlUnescape(const CString& strText)
{
    std::string in = Std(strText), out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Both digits must lie inside the text before they are read, so a "%" among the last two
        // characters is copied as it stands.
        if (in[i] == '%' && i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0)
        {
            out += (char)(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
            i += 2;
            continue;
        }
        out += in[i];
    }
    return FromStd(out);
}

// Matching is done on an upper-case copy, but the cuts are made in the trimmed original, so the
// content keeps its case. With the tag "p", " <P align=left>Hi</p> " gives "Hi". When the tags
// don't match, the trimmed text is returned, not the one passed in.
CString StripOuterTag(const CString& strHtml, const CString& strTag)
{
    std::string text = Std(strHtml);
    size_t nFirst = 0, nLast = text.size();
    while (nFirst < nLast && IsBlank(text[nFirst]))
        ++nFirst;
    while (nLast > nFirst && IsBlank(text[nLast - 1]))
        --nLast;
    text = text.substr(nFirst, nLast - nFirst);
    std::string tag = Upper(Std(strTag));
    std::string upper = Upper(text);
    std::string open = "<" + tag, close = "</" + tag + ">";
    // The length test comes first because the last comparison subtracts the end tag's size from
    // the text's, which would wrap for a shorter text.
    if (tag.empty() || upper.size() < open.size() + close.size() || upper.compare(0, open.size(), open) != 0 ||
        upper.compare(upper.size() - close.size(), close.size(), close) != 0)
        return FromStd(text);
    size_t nGt = text.find('>', open.size());
    size_t nEnd = text.size() - close.size();
    // Refuses a ">" that belongs to the end tag itself. In "<p</p>" the first ">" is at 5 and the
    // end tag starts at 2, so there is no content to cut out and the text is returned whole.
    if (nGt == std::string::npos || nGt + 1 > nEnd)
        return FromStd(text);
    return FromStd(text.substr(nGt + 1, nEnd - (nGt + 1)));
}

// Cuts one occurrence at most, from the original and not from the upper-case copy: "Hello<BR>"
// with the piece "<br>" at the end gives "Hello". The length test keeps nText - nPiece from going
// negative.
CString TrimPiece(const CString& strText, const CString& strPiece, BOOL bAtEnd)
{
    int nText = strText.GetLength(), nPiece = strPiece.GetLength();
    if (nText == 0 || nPiece == 0 || nText < nPiece)
        return strText;
    std::string text = Upper(Std(strText)), piece = Upper(Std(strPiece));
    if (bAtEnd)
        return text.compare(nText - nPiece, nPiece, piece) == 0 ? strText.Left(nText - nPiece) : strText;
    return text.compare(0, nPiece, piece) == 0 ? strText.Mid(nPiece) : strText;
}

// The low word of dwMode names the kind of search and must be exactly one of the two. NO_CASE lies
// above that word, so it can be combined with either and is masked out here.
bool DelimitedSearchRecord::IsValid() const
{
    DWORD dwKind = dwMode & 0xFFFF;
    return !strOpen.IsEmpty() && !strClose.IsEmpty() && nStart != -1 && (dwKind == INNERMOST || dwKind == BALANCED);
}

// On success nBegin and nEnd are offsets in strText, with nEnd just past the piece, and follow
// bExclude in the same way as strOut. Searching "((a))" for "(" and ")" without the delimiters
// gives "a" when INNERMOST and "(a)" when BALANCED.
BOOL DelimitedSearch(const CString& strText, DelimitedSearchRecord& record, CString& strOut, BOOL bExclude)
{
    if (!record.IsValid() || strText.IsEmpty() || record.nStart < 0 || record.nStart > strText.GetLength())
        return FALSE;
    // Searching runs on these copies, which may be in upper case, while the result is cut from
    // strText and so keeps its case.
    std::string text = Std(strText), open = Std(record.strOpen), close = Std(record.strClose);
    if (record.dwMode & DelimitedSearchRecord::NO_CASE)
    {
        text = Upper(text);
        open = Upper(open);
        close = Upper(close);
    }
    size_t nOpen = text.find(open, (size_t)record.nStart);
    if (nOpen == std::string::npos)
        return FALSE;
    size_t nClose = text.find(close, nOpen + open.size());
    if (nClose == std::string::npos)
        return FALSE;
    if ((record.dwMode & 0xFFFF) == DelimitedSearchRecord::INNERMOST)
    {
        // The closing delimiter stays the first one after the first opening, and the opening moves
        // forward to the last one that ends at or before it. In "((a))" the closing is at 3, so
        // the opening moves from 0 to 1.
        for (size_t n = text.find(open, nOpen + 1); n != std::string::npos && n + open.size() <= nClose;
             n = text.find(open, n + 1))
            nOpen = n;
    }
    else
    {
        // Balanced: every opening delimiter met before a closing one needs
        // a closing one of its own.
        int nDepth = 0;
        // In "((a))" the scan starts at 1 and finds an opening there, so the depth becomes 1. The
        // closing at 3 takes it back to 0, and the one at 4, met at depth 0, is the partner of the
        // first opening.
        size_t nAt = nOpen + open.size();
        for (;;)
        {
            size_t nNextOpen = text.find(open, nAt);
            size_t nNextClose = text.find(close, nAt);
            if (nNextClose == std::string::npos)
            {
                record.nBegin = record.nEnd = -1;
                return FALSE;
            }
            // An opening counts when it comes before the next closing. Both searches restart just
            // after the delimiter used last, so each one is counted once.
            if (nNextOpen != std::string::npos && nNextOpen < nNextClose)
            {
                ++nDepth;
                nAt = nNextOpen + open.size();
                continue;
            }
            if (nDepth == 0)
            {
                nClose = nNextClose;
                break;
            }
            --nDepth;
            nAt = nNextClose + close.size();
        }
    }
    size_t nBegin = bExclude ? nOpen + open.size() : nOpen;
    size_t nEnd = bExclude ? nClose : nClose + close.size();
    strOut = strText.Mid((int)nBegin, (int)(nEnd - nBegin));
    record.nBegin = (int)nBegin;
    record.nEnd = (int)nEnd;
    return TRUE;
}

// The offsets are byte positions from the start of the whole text, header included. The header is
// 97 bytes long, so StartHTML is 97 and StartFragment 111, where the start comment itself begins.
// ClipboardHtmlFragment drops that comment again when it reads the text back.
CString BuildClipboardHtml(const CString& strHtml)
{
    std::string text =
        "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\n"
        "EndFragment:00000000\r\n<html><body>\r\n<!--StartFragment -->\r\n";
    text += Std(strHtml);
    text += "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
    // Writes eight digits over the eight zeros, so the text keeps its length and the positions
    // already measured stay right. The first match of a name is the one in the header, as the
    // header comes before the HTML that was passed in.
    auto Fill = [&](const char* pszName, size_t nValue) {
        size_t nAt = text.find(pszName) + strlen(pszName);
        char sz[16];
        snprintf(sz, sizeof(sz), "%08u", (unsigned)nValue);
        text.replace(nAt, 8, sz, 8);
    };
    size_t nHtml = text.find("<html>");
    size_t nFragment = text.find("<!--StartFragment -->");
    // Searched from the end, because the HTML passed in may hold the same comment and the
    // wrapper's own one is the last.
    size_t nFragmentEnd = text.rfind("<!--EndFragment-->");
    Fill("StartHTML:", nHtml);
    Fill("EndHTML:", text.size());
    Fill("StartFragment:", nFragment);
    Fill("EndFragment:", nFragmentEnd);
    return FromStd(text);
}

HRESULT SetClipboardHtml(const CString& strHtml, const CString& strText)
{
    static UINT s_nHtmlFormat = ::RegisterClipboardFormatA("HTML Format");
    // Built before the clipboard is opened, so that other programs are shut out of it for a
    // shorter time.
    CString strClip = BuildClipboardHtml(strHtml);
    if (!::OpenClipboard(NULL))
        return E_FAIL;
    ::EmptyClipboard();
    // nExtra zero bytes follow the text, so a reader finds its end without knowing the length. The
    // block must be movable memory for SetClipboardData.
    auto Put = [](UINT nFormat, const CString& str, size_t nExtra, UINT nFlags) {
        size_t nLength = (size_t)str.GetLength();
        HGLOBAL hMem = ::GlobalAlloc(nFlags, nLength + nExtra);
        if (hMem == NULL)
            return;
        char* p = (char*)::GlobalLock(hMem);
        memset(p, 0, nLength + nExtra);
        memcpy(p, (LPCSTR)str, nLength);
        ::GlobalUnlock(hMem);
        // After a successful call the system owns the block and it must not be freed here; after a
        // failed one it is still ours.
        if (::SetClipboardData(nFormat, hMem) == NULL)
            ::GlobalFree(hMem);
    };
    Put(s_nHtmlFormat, strClip, 4, GMEM_MOVEABLE | GMEM_DDESHARE);
    Put(CF_TEXT, strText, 1, GMEM_MOVEABLE);
    ::CloseClipboard();
    return S_OK;
}

// Reading stops at the first character that is not a digit, so "1.5in" counts as 1 inch and gives
// 96, and "-5px" gives 0.
int ParseCssLengthToPx(const std::wstring& strText)
{
    long long n = 0;
    size_t i = 0;
    while (i < strText.size() && strText[i] == L' ')
        ++i;
    bool bDigits = false;
    for (; i < strText.size() && strText[i] >= L'0' && strText[i] <= L'9'; ++i)
    {
        bDigits = true;
        // Digits beyond the eighth significant one are passed over, so a long run of them can't
        // overflow n.
        if (n < 10000000)
            n = n * 10 + (strText[i] - L'0');
    }
    if (!bDigits || n == 0)
        return 0;
    auto Has = [&](const wchar_t* pszUnit) { return strText.size() > 1 && strText.find(pszUnit, 1) != std::wstring::npos; };
    // Multiplying before dividing limits the rounding loss to the final result: "10pt" is 40 / 3 =
    // 13, and "10mm" is 380 / 10 = 38. A number with none of these units is taken as pixels.
    if (Has(L"pt"))
        return (int)(n * 4 / 3);
    if (Has(L"mm"))
        return (int)(n * 38 / 10);
    if (Has(L"cm"))
        return (int)(n * 38);
    if (Has(L"pc"))
        return (int)(n * 16);
    if (Has(L"in"))
        return (int)(n * 96);
    return (int)n;
}

int FontSizeAttrToPx(const std::wstring& strSize)
{
    // Indexed by the size from 1 to 7. Entry 0 just fills the place, as the index is clamped to at
    // least 1.
    static const int PIXELS[8] = {0, 10, 14, 16, 18, 24, 32, 48};
    size_t i = 0;
    while (i < strSize.size() && strSize[i] == L' ')
        ++i;
    int nSign = 0;
    if (i < strSize.size() && (strSize[i] == L'+' || strSize[i] == L'-'))
        nSign = strSize[i++] == L'+' ? 1 : -1;
    if (i >= strSize.size() || strSize[i] < L'0' || strSize[i] > L'9')
        return 0;
    int n = 0;
    // Stops once n reaches 100, which is far past the clamp, so a long number can't overflow.
    for (; i < strSize.size() && strSize[i] >= L'0' && strSize[i] <= L'9' && n < 100; ++i)
        n = n * 10 + (strSize[i] - L'0');
    // A signed size counts from 3: "+1" is 4 and gives 18 pixels, "-2" is 1 and gives 10. "-9"
    // comes to -6 and is clamped to 1, and an unsigned "12" is clamped to 7, which gives 48.
    if (nSign != 0)
        n = 3 + nSign * n;
    return PIXELS[n < 1 ? 1 : n > 7 ? 7 : n];
}

// Takes ownership of the string, so the caller must neither use nor free it afterwards.
CString BstrToEntityString(BSTR bstr)
{
    if (bstr == NULL)
        return CString();
    CString str = EncodeEntities(bstr, (size_t)::SysStringLen(bstr));
    ::SysFreeString(bstr);
    return str;
}

// Reads the value without clearing it, so a string inside still belongs to the caller. The type
// must match exactly: a by-reference variant has another vt and gives "".
CString VariantToString(const VARIANT& value)
{
    CString str;
    switch (value.vt)
    {
    case VT_I4:
        str.Format("%d", (int)value.lVal);
        break;
    case VT_BOOL:
        str.Format("%d", (int)(short)value.boolVal);
        break;
    case VT_BSTR:
        if (value.bstrVal != NULL)
            str = WideToAnsi(std::wstring(value.bstrVal, ::SysStringLen(value.bstrVal)));
        break;
    default:
        break;
    }
    return str;
}

namespace {

// The number after "Name:" in the clipboard text's header; -1 when none.
long long HeaderOffset(const std::string& text, const char* pszName)
{
    const size_t nAt = text.find(pszName);
    if (nAt == std::string::npos)
        return -1;
    size_t i = nAt + strlen(pszName);
    // Stays -1 until a digit is read, which tells a missing number, or one such as "-1", from a
    // real 0.
    long long n = -1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        n = (n < 0 ? 0 : n) * 10 + (text[i] - '0');
        // An offset past the end is of no use, and stopping here also keeps n from overflowing on
        // a long run of digits.
        if (n > (long long)text.size())
            return -1;
    }
    return n;
}

} // namespace

std::wstring ClipboardHtmlFragment(const char* pText, size_t nLength)
{
    std::string text(pText != nullptr ? pText : "", pText != nullptr ? nLength : 0);
    // A clipboard block can be larger than its text, so everything from the first zero byte on is
    // dropped before any offset is checked against the size.
    const size_t nZero = text.find('\0');
    if (nZero != std::string::npos)
        text.resize(nZero);
    std::string fragment = text;
    const long long nStart = HeaderOffset(text, "StartFragment:");
    const long long nEnd = HeaderOffset(text, "EndFragment:");
    const size_t nOpen = text.find("<!--StartFragment");
    const size_t nClose = text.find("<!--EndFragment-->");
    // The offsets count bytes, so the cut is made before the conversion to wide text. For the text
    // BuildClipboardHtml makes from "hi" they are 111 and 138: the start comment, a line break,
    // "hi" and a line break, of which "hi" is left in the end.
    if (nStart >= 0 && nEnd >= nStart && (size_t)nEnd <= text.size())
        fragment = text.substr((size_t)nStart, (size_t)(nEnd - nStart));
    else if (nOpen != std::string::npos && nClose != std::string::npos && nClose > nOpen)
        fragment = text.substr(nOpen, nClose - nOpen);
    if (fragment.compare(0, 17, "<!--StartFragment") == 0)
    {
        const size_t nCommentEnd = fragment.find("-->");
        // An opening comment that is not closed takes the rest of the fragment with it, and the
        // result is then empty.
        fragment.erase(0, nCommentEnd == std::string::npos ? fragment.size() : nCommentEnd + 3);
    }
    // The line breaks around the fragment belong to the clipboard text.
    const size_t nFirst = fragment.find_first_not_of("\r\n");
    const size_t nLast = fragment.find_last_not_of("\r\n");
    fragment = nFirst == std::string::npos ? std::string() : fragment.substr(nFirst, nLast + 1 - nFirst);
    if (fragment.empty())
        return std::wstring();
    // With this flag the call returns 0 on bytes that are not valid UTF-8, and that selects the
    // fallback. The fallback passes no flag, so a bad byte there doesn't make the conversion fail.
    int nWide = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fragment.data(), (int)fragment.size(), NULL, 0);
    UINT nCodePage = CP_UTF8;
    DWORD dwFlags = MB_ERR_INVALID_CHARS;
    if (nWide <= 0)
    {
        nCodePage = 936;
        dwFlags = 0;
        nWide = ::MultiByteToWideChar(nCodePage, 0, fragment.data(), (int)fragment.size(), NULL, 0);
    }
    if (nWide <= 0)
        return std::wstring();
    // Sized by the measuring call, so the converting call must use the same code page and flags.
    // The length passed in counts no terminator, and none is written.
    std::wstring wide((size_t)nWide, L'\0');
    ::MultiByteToWideChar(nCodePage, dwFlags, fragment.data(), (int)fragment.size(), &wide[0], nWide);
    return wide;
}
