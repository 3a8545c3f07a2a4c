// The editor's text functions: the entity form in which every text reaches
// the document (each character above 126 written "&#x%04X;"), its decoding
// back to the ANSI code page, %XX unescaping, stripping of an outer tag,
// trimming of a piece, a delimited search, and the "HTML Format" clipboard
// text. Every reader stays within the text it is given.
#pragma once
#include <string>

// Every character above 126 as "&#x%04X;", every other as its byte.
CString EncodeEntities(const wchar_t* pText, size_t nLength);
CString EncodeEntities(const std::wstring& strText);
// "&#x" + four characters + ";" becomes the character of that code (a
// character that is not a hexadecimal digit counts 0; digits of either
// case); every other byte the character of the same code. A reference cut
// off by the end of the text stays as it is.
std::wstring DecodeEntities(const char* pText, size_t nLength);
// DecodeEntities, then the ANSI code page (GBK).
CString EntityStringToAnsi(const CString& strText);
// The ANSI text as UTF-16 (GBK).
std::wstring AnsiToWide(const CString& strText);
CString WideToAnsi(const std::wstring& strText);
// An engine string in entity form ("" for an empty one); the string is
// freed afterwards.
CString BstrToEntityString(BSTR bstr);
// A VARIANT as text: 32-bit integers and booleans "%d" (-1 or 0), strings
// converted in full to the ANSI code page, anything else "".
CString VariantToString(const VARIANT& value);
// Every "%" with two hexadecimal digits becomes that byte; any other "%" stays.
CString UrlUnescape(const CString& strText);
// The text trimmed; when it begins with "<TAG" and ends with "</TAG>" (any
// case), what lies after the first ">" and before that end tag.
CString StripOuterTag(const CString& strHtml, const CString& strTag);
// The piece cut off the end (bAtEnd) or the start, compared without regard
// to case; the text unchanged when it does not end or begin with it.
CString TrimPiece(const CString& strText, const CString& strPiece, BOOL bAtEnd);

// A search between two delimiters (DelimitedSearch).
struct DelimitedSearchRecord
{
    enum { INNERMOST = 1, BALANCED = 2, NO_CASE = 0x20000 };
    CString strOpen;
    CString strClose;
    int nBegin = -1;
    int nEnd = -1;
    int nStart = 0;
    DWORD dwMode = INNERMOST;

    bool IsValid() const;
};
// Finds the piece between the delimiters from the record's start; the out
// text is that piece (without the delimiters when bExclude). FALSE when the
// record is not valid, the text is empty or no pair is found.
BOOL DelimitedSearch(const CString& strText, DelimitedSearchRecord& record, CString& strOut, BOOL bExclude);

// A CSS length in pixels: the leading integer, converted from pt, mm, cm,
// pc or in (integer arithmetic); 0 without a leading number.
int ParseCssLengthToPx(const std::wstring& strText);
// The pixels of a FONT element's size attribute ("1" to "7", "+1", "-2"
// from 3); 0 when it names no size.
int FontSizeAttrToPx(const std::wstring& strSize);

// The "HTML Format" clipboard text of an HTML fragment, its offsets filled.
CString BuildClipboardHtml(const CString& strHtml);
// Puts the fragment under "HTML Format" and the plain text under CF_TEXT.
HRESULT SetClipboardHtml(const CString& strHtml, const CString& strText);
// The fragment of an "HTML Format" clipboard text: what lies between its
// StartFragment and EndFragment offsets when both are numbers within the
// text and in order, else between the two fragment comments, else the
// whole text; its fragment comment dropped. Wide text from UTF-8 (the
// ANSI code page when the bytes are not UTF-8).
std::wstring ClipboardHtmlFragment(const char* pText, size_t nLength);
