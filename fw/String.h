// CString: the framework's reference-counted, copy-on-write string of ANSI
// (multi-byte) characters. Lengths and indexes count bytes; the searching,
// trimming and case operations step over double-byte characters of the
// ANSI code page as whole characters.
//
// A CString is one pointer to its characters, which are preceded by a
// CStringData header. Copies share the characters until one of them writes.
// Every empty string points to one shared empty buffer.
//
// Format, AppendFormat and FormatMessage accept CString arguments directly
// (they are passed on as LPCTSTR). Other C variable-argument functions
// (sprintf, TRACE, ...) need an explicit (LPCTSTR) cast: this compiler passes
// class objects through "..." by address.
#pragma once
#include "fw/FwDefs.h"

#include <utility>

// Header in front of the characters of a non-empty string.
struct CStringData
{
    long nRefs;          // >1 shared, 1 sole owner, <0 locked (LockBuffer depth)
    int nDataLength;     // bytes in use, without the terminator
    int nAllocLength;    // bytes the buffer holds, without the terminator

    char* data() { return reinterpret_cast<char*>(this + 1); }
    bool IsShared() const { return nRefs > 1; }
    bool IsLocked() const { return nRefs < 0; }
};

// The one empty string every empty CString points to; never written.
struct CStringNil
{
    CStringData data;
    char sz[4];
};
extern CStringNil afxStringNil;

// Argument mapping of CString's formatting templates: CString objects go on
// as their characters, everything else unchanged.
template <typename T>
inline const T& AfxStringFormatArg(const T& arg) { return arg; }
inline LPCSTR AfxStringFormatArg(const CString& arg);

class CString
{
public:
    // Construction. An empty string is constant-initialised: a CString at
    // namespace scope exists before any initialiser runs, whatever the order
    // in which the linker placed them.
    constexpr CString() noexcept : m_pszData(afxStringNil.sz) {}
    CString(const CString& stringSrc);
    CString(CString&& stringSrc) noexcept : m_pszData(stringSrc.m_pszData)
    {
        stringSrc.m_pszData = afxStringNil.sz;
    }
    // A MAKEINTRESOURCE id loads that string resource.
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(LPCWSTR lpsz);
    CString(LPCWSTR lpch, int nLength);
    CString(const unsigned char* lpsz);
    CString(char ch, int nRepeat = 1);
    ~CString();

    // Assignment
    CString& operator=(const CString& stringSrc);
    CString& operator=(CString&& stringSrc);
    CString& operator=(LPCSTR lpsz);
    CString& operator=(LPCWSTR lpsz);
    CString& operator=(const unsigned char* lpsz);
    CString& operator=(char ch);
    void SetString(LPCSTR lpsz);
    void SetString(LPCSTR lpch, int nLength);

    // Attributes and element access
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();
    // Index 0..GetLength() (the terminator); 0 outside.
    char GetAt(int nIndex) const
    {
        return (nIndex >= 0 && nIndex <= GetLength()) ? m_pszData[nIndex] : '\0';
    }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    // Index 0..GetLength()-1; outside is ignored.
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pszData; }
    LPCSTR GetString() const { return m_pszData; }

    // Concatenation
    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR lpsz);
    CString& operator+=(LPCWSTR lpsz);
    CString& operator+=(char ch);
    void Append(const CString& string);
    void Append(LPCSTR lpsz);
    void Append(LPCSTR lpch, int nLength);
    void AppendChar(char ch);

    // Comparison: <0, 0 or >0. Compare is by bytes; the NoCase forms fold
    // ASCII letters only; Collate uses the user's locale.
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;
    int Collate(LPCSTR lpsz) const;
    int CollateNoCase(LPCSTR lpsz) const;

    // Extraction: counts and positions are bytes, clamped to the string.
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    // The leading run of characters that are (are not) in the set.
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;

    // Conversions in place: ASCII letters only, double-byte characters kept.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Editing; each returns the number replaced/removed or the new length.
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR pstr);
    int Delete(int nIndex, int nCount = 1);
    void Truncate(int nNewLength);

    // Formatting with the C runtime's printf rules; any output length.
    template <typename... Args>
    void Format(LPCSTR lpszFormat, Args... args)
    {
        FormatArgs(lpszFormat, AfxStringFormatArg(args)...);
    }
    template <typename... Args>
    void Format(UINT nFormatID, Args... args)
    {
        CString strFormat;
        strFormat.LoadString(nFormatID);
        FormatArgs(strFormat.m_pszData, AfxStringFormatArg(args)...);
    }
    void FormatV(LPCSTR lpszFormat, va_list argList);
    template <typename... Args>
    void AppendFormat(LPCSTR lpszFormat, Args... args)
    {
        AppendFormatArgs(lpszFormat, AfxStringFormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(UINT nFormatID, Args... args)
    {
        CString strFormat;
        strFormat.LoadString(nFormatID);
        AppendFormatArgs(strFormat.m_pszData, AfxStringFormatArg(args)...);
    }
    void AppendFormatV(LPCSTR lpszFormat, va_list argList);
    // Windows message-format inserts (%1, %2!d!, ...).
    template <typename... Args>
    void FormatMessage(LPCSTR lpszFormat, Args... args)
    {
        FormatMessageArgs(lpszFormat, AfxStringFormatArg(args)...);
    }
    template <typename... Args>
    void FormatMessage(UINT nFormatID, Args... args)
    {
        CString strFormat;
        strFormat.LoadString(nFormatID);
        FormatMessageArgs(strFormat.m_pszData, AfxStringFormatArg(args)...);
    }
    void FormatMessageV(LPCSTR lpszFormat, va_list* pArgList);

    // Trimming: no argument = white space; a character; a set of characters.
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR lpszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR lpszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR lpszTargets);

    // Searching: byte index of the match, -1 when none. Matches start on
    // character boundaries only.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR lpszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;
    // Next token after nStart, skipping leading delimiters; nStart moves
    // past it, or becomes -1 (with an empty result) when none is left.
    CString Tokenize(LPCSTR lpszTokens, int& nStart) const;

    // Direct buffer access
    LPSTR GetBuffer();
    LPSTR GetBuffer(int nMinBufferLength);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    void Preallocate(int nLength);
    void FreeExtra();
    LPSTR LockBuffer();
    void UnlockBuffer();

    // Resources, code pages and system strings
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID);
    void AnsiToOem();
    void OemToAnsi();
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* pbstr) const;
    BOOL GetEnvironmentVariable(LPCSTR lpszVar);

    // Character-copy helpers
    static int PASCAL StringLength(LPCSTR lpsz) { return lpsz != NULL ? (int)strlen(lpsz) : 0; }
    static void PASCAL CopyChars(char* pchDest, const char* pchSrc, int nChars)
    {
        if (nChars > 0)
            memcpy(pchDest, pchSrc, nChars);
    }
    static void PASCAL CopyCharsOverlapped(char* pchDest, const char* pchSrc, int nChars)
    {
        if (nChars > 0)
            memmove(pchDest, pchSrc, nChars);
    }

private:
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
    bool IsNil() const { return m_pszData == afxStringNil.sz; }
    static CStringData* Allocate(int nAllocLength);
    static void Release(CStringData* pData);
    void Attach(CStringData* pData) { m_pszData = pData->data(); }
    void Fork(int nLength);
    void Reallocate(int nLength);
    // A buffer of this string alone holding at least nLength bytes; the
    // current characters are kept.
    LPSTR PrepareWrite(int nLength);
    void SetLength(int nLength);
    void FromWide(LPCWSTR lpsz, int nLength);

    void AFX_CDECL FormatArgs(LPCSTR lpszFormat, ...);
    void AFX_CDECL AppendFormatArgs(LPCSTR lpszFormat, ...);
    void AFX_CDECL FormatMessageArgs(LPCSTR lpszFormat, ...);

    LPSTR m_pszData;
};

typedef CString CStringA;

inline LPCSTR AfxStringFormatArg(const CString& arg) { return arg.GetString(); }

// Concatenation
CString AFXAPI operator+(const CString& string1, const CString& string2);
CString AFXAPI operator+(const CString& string, LPCSTR lpsz);
CString AFXAPI operator+(LPCSTR lpsz, const CString& string);
CString AFXAPI operator+(const CString& string, char ch);
CString AFXAPI operator+(char ch, const CString& string);
// A temporary on the left grows in place: a + b + c + d appends.
inline CString AFXAPI operator+(CString&& string1, const CString& string2)
{
    string1.Append(string2);
    return std::move(string1);
}
inline CString AFXAPI operator+(CString&& string, LPCSTR lpsz)
{
    string.Append(lpsz);
    return std::move(string);
}
inline CString AFXAPI operator+(CString&& string, char ch)
{
    string.AppendChar(ch);
    return std::move(string);
}

// Comparison (by bytes, as Compare)
bool AFXAPI operator==(const CString& s1, const CString& s2);
bool AFXAPI operator==(const CString& s1, LPCSTR s2);
bool AFXAPI operator==(LPCSTR s1, const CString& s2);
inline bool AFXAPI operator!=(const CString& s1, const CString& s2) { return !(s1 == s2); }
inline bool AFXAPI operator!=(const CString& s1, LPCSTR s2) { return !(s1 == s2); }
inline bool AFXAPI operator!=(LPCSTR s1, const CString& s2) { return !(s1 == s2); }
inline bool AFXAPI operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(const CString& s1, LPCSTR s2) { return s1.Compare(s2) < 0; }
inline bool AFXAPI operator<(LPCSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool AFXAPI operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(const CString& s1, LPCSTR s2) { return s1.Compare(s2) > 0; }
inline bool AFXAPI operator>(LPCSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool AFXAPI operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) <= 0; }
inline bool AFXAPI operator<=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) >= 0; }
inline bool AFXAPI operator>=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }
