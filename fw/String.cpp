// CString: storage with copy-on-write, and the operations that step over
// the double-byte characters of the ANSI code page.
#include "fw/String.h"
#include "fw/Exception.h"
#include "fw/LeadBytes.h"
#include "fw/ModuleState.h"

#include <algorithm>
#include <string>

// Implements a byte string whose objects share one counted block until one of them writes. Each
// object points at its characters, with the count, length and capacity in a header before them; an
// empty string may point at this static block, which is neither counted nor freed. Writers call
// PrepareWrite for a block of their own with enough room, change the bytes, then set length and
// terminator with SetLength if the length changed. A locked block is copied rather than shared.
// Searches and trims walk forward by CharSize, because a trail byte can look like a single-byte
// character.
CStringNil afxStringNil = { { 2, 0, 0 }, { 0, 0, 0, 0 } };

namespace {

// Raised for lengths out of range as well as for failed allocations. Callers use their pointer
// straight after the check, so this must not return.
[[noreturn]] void ThrowOutOfMemory()
{
    AfxThrowMemoryException();
}

using LeadBytes = CLeadBytes;

// Lead bytes of the ANSI code page's double-byte characters.
const LeadBytes& Leads()
{
    static const LeadBytes& s_leads = CLeadBytes::Of(CP_ACP);
    return s_leads;
}

// Bytes of the character at p: 2 for a lead byte with its trail byte
// before pEnd, else 1.
inline int CharSize(const LeadBytes& lead, const char* p, const char* pEnd)
{
    // A lead byte that is last before pEnd, or is followed by a zero byte, counts as 1, so a walk
    // cannot step over the end.
    return (lead(*p) && p + 1 < pEnd && p[1] != '\0') ? 2 : 1;
}

inline bool IsSpace(char ch)
{
    // The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
    // return, whatever the locale.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

inline char FoldLower(char ch)
{
    // Folds ASCII letters alone; accented letters of the code page stay as they are.
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + ('a' - 'A')) : ch;
}

// Whether the character [p, p + nSize) is one of the characters of the set.
bool InSet(const LeadBytes& lead, const char* p, int nSize, LPCSTR lpszSet)
{
    // A NULL set holds no characters, so trimming with it removes nothing and SpanExcluding
    // returns the whole string.
    if (lpszSet == NULL)
        return false;
    const char* pSetEnd = lpszSet + strlen(lpszSet);
    for (const char* q = lpszSet; q < pSetEnd;)
    {
        int nSetSize = CharSize(lead, q, pSetEnd);
        // Sizes must agree too, so a single byte does not match the first or second half of a
        // double-byte character in the set.
        if (nSetSize == nSize && memcmp(p, q, nSize) == 0)
            return true;
        q += nSetSize;
    }
    return false;
}

// Bytes of the leading run of characters that are (bInSet) or are not in
// the set.
int SpanLength(LPCSTR psz, int nLength, LPCSTR lpszSet, bool bInSet)
{
    const LeadBytes& lead = Leads();
    const char* pEnd = psz + nLength;
    const char* p = psz;
    while (p < pEnd)
    {
        int nSize = CharSize(lead, p, pEnd);
        // The run ends at the first character whose membership differs from bInSet: "12ab" with
        // the set "0123456789" gives 2 for true and 0 for false.
        if (InSet(lead, p, nSize, lpszSet) != bInSet)
            break;
        p += nSize;
    }
    return static_cast<int>(p - psz);
}

// Length left after dropping the trailing characters that match.
template <typename Match>
int TrimmedRightLength(LPCSTR psz, int nLength, Match match)
{
    const LeadBytes& lead = Leads();
    const char* pEnd = psz + nLength;
    // nKeep moves to the end of each character that does not match, so whatever follows the last
    // such character is the tail to drop. For "ab  " and blanks it goes 1, 2 and stays 2; if all
    // characters match it stays 0.
    int nKeep = 0;
    for (const char* p = psz; p < pEnd;)
    {
        int nSize = CharSize(lead, p, pEnd);
        if (!match(p, nSize))
            nKeep = static_cast<int>(p - psz) + nSize;
        p += nSize;
    }
    return nKeep;
}

// Bytes of the leading characters that match.
template <typename Match>
int TrimmedLeftCount(LPCSTR psz, int nLength, Match match)
{
    const LeadBytes& lead = Leads();
    const char* pEnd = psz + nLength;
    const char* p = psz;
    while (p < pEnd)
    {
        int nSize = CharSize(lead, p, pEnd);
        if (!match(p, nSize))
            break;
        p += nSize;
    }
    return static_cast<int>(p - psz);
}

// Allocation size for a string of nLength bytes: the bytes and terminator
// rounded up to 8.
inline int RoundedLength(int nLength)
{
    // The result leaves out the terminator, for which the allocation adds one byte: 5 gives (13 &
    // ~7) - 1 = 7, 7 gives 7 again, and 8 gives 15.
    return ((nLength + 1 + 7) & ~7) - 1;
}

// The margin of 64 keeps the additions in RoundedLength from overflowing an int.
const int kMaxLength = INT_MAX - 64;

// Finds string nID inside its block by stepping over the strings before it, since they have no
// index. On every failure str keeps its old value.
bool LoadStringFromResource(CString& str, HINSTANCE hInstance, HRSRC hRes, UINT nID)
{
    if (hRes == NULL)
        return false;
    HGLOBAL hGlobal = LoadResource(hInstance, hRes);
    const WORD* p = hGlobal != NULL ? static_cast<const WORD*>(LockResource(hGlobal)) : NULL;
    if (p == NULL)
        return false;
    // A block holds 16 strings, each a length and that many UTF-16 units.
    const WORD* pEnd = p + SizeofResource(hInstance, hRes) / sizeof(WORD);
    // The low four bits of the id are the slot within the block: id 1000 is slot 8, so eight
    // strings are skipped before the ninth is taken.
    for (UINT nSkip = nID & 15;; --nSkip)
    {
        if (p >= pEnd)
            return false;
        WORD nLength = *p++;
        // p is already past the length word here, so the units still left in the resource must
        // cover the whole string.
        if (nLength > pEnd - p)
            return false;
        if (nSkip == 0)
        {
            // Unused slots are stored with length 0, so an empty string resource counts as
            // missing.
            if (nLength == 0)
                return false;
            str = CString(reinterpret_cast<LPCWSTR>(p), nLength);
            return true;
        }
        p += nLength;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

CStringData* CString::Allocate(int nLength)
{
    // The new block is empty and carries one reference, which the caller must attach to a string
    // or release.
    if (nLength < 0 || nLength > kMaxLength)
        ThrowOutOfMemory();
    int nAlloc = RoundedLength(nLength);
    CStringData* pData = static_cast<CStringData*>(malloc(sizeof(CStringData) + nAlloc + 1));
    if (pData == NULL)
        ThrowOutOfMemory();
    pData->nRefs = 1;
    pData->nDataLength = 0;
    pData->nAllocLength = nAlloc;
    pData->data()[0] = '\0';
    return pData;
}

void CString::Release(CStringData* pData)
{
    // The empty block is static storage: it must not reach free, and its count is left alone.
    if (pData == &afxStringNil.data)
        return;
    // A locked buffer is never shared.
    if (pData->IsLocked() || InterlockedDecrement(&pData->nRefs) <= 0)
        free(pData);
}

void CString::Fork(int nLength)
{
    CStringData* pOld = GetData();
    int nOldLength = pOld->nDataLength;
    // The new block is filled before the old one is released, so a failed allocation leaves the
    // string unchanged. Taking the larger length means that forking does not cut the text.
    CStringData* pNew = Allocate(std::max(nLength, nOldLength));
    memcpy(pNew->data(), m_pszData, nOldLength + 1);
    pNew->nDataLength = nOldLength;
    Release(pOld);
    Attach(pNew);
}

void CString::Reallocate(int nLength)
{
    // Needs a block that belongs to this string alone, as realloc may move or free it; the empty
    // block must not come here either. If realloc fails, the old block is still attached and
    // valid.
    if (nLength < 0 || nLength > kMaxLength)
        ThrowOutOfMemory();
    int nAlloc = RoundedLength(nLength);
    CStringData* pNew = static_cast<CStringData*>(realloc(GetData(), sizeof(CStringData) + nAlloc + 1));
    if (pNew == NULL)
        ThrowOutOfMemory();
    pNew->nAllocLength = nAlloc;
    Attach(pNew);
}

// Makes the buffer writable: it forks an empty or shared block, enlarges one that is too small and
// otherwise returns the present one. The text and its length stay the same, but pointers taken
// into the buffer earlier may be stale afterwards.
LPSTR CString::PrepareWrite(int nLength)
{
    if (nLength < 0)
        nLength = 0;
    CStringData* pData = GetData();
    if (IsNil() || pData->IsShared())
    {
        Fork(nLength);
    }
    else if (pData->nAllocLength < nLength)
    {
        // Grow by half again, so repeated appends cost amortised O(1).
        long long nGrown = pData->nAllocLength + pData->nAllocLength / 2LL;
        // With a capacity of 15 and 16 bytes needed, half again gives 22, which Reallocate rounds
        // up to 23. The long long arithmetic keeps the growth from overflowing.
        Reallocate(static_cast<int>(std::min<long long>(std::max<long long>(nLength, nGrown), kMaxLength)));
    }
    return m_pszData;
}

void CString::SetLength(int nLength)
{
    // Writes straight into the header and the characters, so the block must be this string's own
    // and have room for nLength; PrepareWrite has to come first.
    GetData()->nDataLength = nLength;
    m_pszData[nLength] = '\0';
}

// ---------------------------------------------------------------------------
// Construction and assignment

CString::CString(const CString& stringSrc) : m_pszData(afxStringNil.sz)
{
    CStringData* pSrc = stringSrc.GetData();
    if (stringSrc.IsNil())
        return;
    // The holder of a locked buffer may change it at any moment, so its characters are copied
    // instead of counting another user.
    if (pSrc->IsLocked())
    {
        SetString(stringSrc.m_pszData, pSrc->nDataLength);
        return;
    }
    InterlockedIncrement(&pSrc->nRefs);
    m_pszData = stringSrc.m_pszData;
}

CString::CString(LPCSTR lpsz) : m_pszData(afxStringNil.sz)
{
    // A pointer value below 65536 is a string resource id made by MAKEINTRESOURCE, not an address.
    // If the resource cannot be loaded, the string stays empty.
    if (lpsz != NULL && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD(reinterpret_cast<DWORD_PTR>(lpsz)));
    else
        SetString(lpsz);
}

CString::CString(LPCSTR lpch, int nLength) : m_pszData(afxStringNil.sz)
{
    SetString(lpch, nLength);
}

CString::CString(LPCWSTR lpsz) : m_pszData(afxStringNil.sz)
{
    if (lpsz != NULL && IS_INTRESOURCE(lpsz))
        LoadString(LOWORD(reinterpret_cast<DWORD_PTR>(lpsz)));
    else
        FromWide(lpsz, -1);
}

CString::CString(LPCWSTR lpch, int nLength) : m_pszData(afxStringNil.sz)
{
    FromWide(lpch, nLength);
}

CString::CString(const unsigned char* lpsz) : m_pszData(afxStringNil.sz)
{
    SetString(reinterpret_cast<LPCSTR>(lpsz));
}

CString::CString(char ch, int nRepeat) : m_pszData(afxStringNil.sz)
{
    if (nRepeat > 0)
    {
        memset(PrepareWrite(nRepeat), ch, nRepeat);
        SetLength(nRepeat);
    }
}

CString::~CString()
{
    Release(GetData());
}

CString& CString::operator=(const CString& stringSrc)
{
    // Equal pointers mean the same object or two strings that already share a block; either way
    // there is nothing to do.
    if (stringSrc.m_pszData == m_pszData)
        return *this;
    CStringData* pSrc = stringSrc.GetData();
    CStringData* pOld = GetData();
    // A locked destination keeps its own block and a locked source cannot be shared, so in both
    // cases the characters are copied.
    if (pOld->IsLocked() || pSrc->IsLocked())
    {
        SetString(stringSrc.m_pszData, pSrc->nDataLength);
    }
    else
    {
        if (!stringSrc.IsNil())
            InterlockedIncrement(&pSrc->nRefs);
        Release(pOld);
        m_pszData = stringSrc.m_pszData;
    }
    return *this;
}

CString& CString::operator=(CString&& stringSrc)
{
    if (this == &stringSrc)
        return *this;
    // The cast to a const reference picks the copying operator; without it this line would call
    // itself.
    if (GetData()->IsLocked() || stringSrc.GetData()->IsLocked())
        return *this = static_cast<const CString&>(stringSrc);
    Release(GetData());
    // The source's reference moves here as it is, so the count needs no change and the source is
    // left empty.
    m_pszData = stringSrc.m_pszData;
    stringSrc.m_pszData = afxStringNil.sz;
    return *this;
}

CString& CString::operator=(LPCSTR lpsz)
{
    SetString(lpsz);
    return *this;
}

CString& CString::operator=(LPCWSTR lpsz)
{
    FromWide(lpsz, -1);
    return *this;
}

CString& CString::operator=(const unsigned char* lpsz)
{
    SetString(reinterpret_cast<LPCSTR>(lpsz));
    return *this;
}

CString& CString::operator=(char ch)
{
    SetString(&ch, 1);
    return *this;
}

void CString::SetString(LPCSTR lpsz)
{
    SetString(lpsz, StringLength(lpsz));
}

void CString::SetString(LPCSTR lpch, int nLength)
{
    if (lpch == NULL || nLength <= 0)
    {
        Empty();
        return;
    }
    CStringData* pOld = GetData();
    // A block of our own is written in place, which keeps its capacity for later use.
    if (!IsNil() && !pOld->IsShared())
    {
        // Our own buffer: the source may lie inside it and move on growth.
        bool bInside = lpch >= m_pszData && lpch <= m_pszData + pOld->nAllocLength;
        // PrepareWrite may move the buffer and leave lpch dangling, so the source's place is kept
        // as an offset. memmove is needed because source and target can overlap, as when a string
        // is set to its own tail.
        size_t nOffset = lpch - m_pszData;
        LPSTR psz = PrepareWrite(nLength);
        memmove(psz, bInside ? psz + nOffset : lpch, nLength);
        SetLength(nLength);
    }
    else
    {
        // The copy is made before pOld is released, because lpch may point into that block.
        CStringData* pNew = Allocate(nLength);
        memcpy(pNew->data(), lpch, nLength);
        pNew->nDataLength = nLength;
        pNew->data()[nLength] = '\0';
        Release(pOld);
        Attach(pNew);
    }
}

void CString::FromWide(LPCWSTR lpsz, int nLength)
{
    // A negative length means that lpsz ends with a zero and has to be measured.
    if (lpsz != NULL && nLength < 0)
        nLength = static_cast<int>(wcslen(lpsz));
    if (lpsz == NULL || nLength <= 0)
    {
        Empty();
        return;
    }
    // The first call counts the bytes, which can exceed the number of UTF-16 units, and the second
    // converts. With an explicit length no terminator is written, so SetLength adds it.
    int nBytes = WideCharToMultiByte(CP_ACP, 0, lpsz, nLength, NULL, 0, NULL, NULL);
    if (nBytes <= 0)
    {
        Empty();
        return;
    }
    CString strResult;
    WideCharToMultiByte(CP_ACP, 0, lpsz, nLength, strResult.PrepareWrite(nBytes), nBytes, NULL, NULL);
    strResult.SetLength(nBytes);
    *this = std::move(strResult);
}

// ---------------------------------------------------------------------------
// Attributes and element access

void CString::Empty()
{
    CStringData* pData = GetData();
    // An empty string that owns a block keeps it, so capacity set aside with Preallocate survives.
    // Emptying a string with text gives its block up, unless it is locked.
    if (pData->nDataLength == 0)
        return;
    if (pData->IsLocked())
    {
        SetLength(0);
        return;
    }
    Release(pData);
    m_pszData = afxStringNil.sz;
}

void CString::SetAt(int nIndex, char ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    // PrepareWrite unshares the block first, so other strings with the same text do not change.
    PrepareWrite(GetLength())[nIndex] = ch;
}

// ---------------------------------------------------------------------------
// Concatenation

CString& CString::operator+=(const CString& string)
{
    Append(string.m_pszData, string.GetLength());
    return *this;
}

CString& CString::operator+=(LPCSTR lpsz)
{
    Append(lpsz, StringLength(lpsz));
    return *this;
}

CString& CString::operator+=(LPCWSTR lpsz)
{
    CString string;
    string = lpsz;
    Append(string);
    return *this;
}

CString& CString::operator+=(char ch)
{
    AppendChar(ch);
    return *this;
}

void CString::Append(const CString& string)
{
    Append(string.m_pszData, string.GetLength());
}

void CString::Append(LPCSTR lpsz)
{
    Append(lpsz, StringLength(lpsz));
}

void CString::Append(LPCSTR lpch, int nLength)
{
    if (lpch == NULL || nLength <= 0)
        return;
    int nOldLength = GetLength();
    // Written as a subtraction because the sum of both lengths could overflow an int.
    if (nLength > kMaxLength - nOldLength)
        ThrowOutOfMemory();
    // The source may lie in our own buffer, which moves when it grows.
    CStringData* pOld = GetData();
    bool bInside = !IsNil() && !pOld->IsShared() && lpch >= m_pszData &&
                   lpch <= m_pszData + pOld->nAllocLength;
    // For s += s with "abc" the offset is 0: after any move the source is read at psz and written
    // at psz + 3, giving "abcabc". If the block is shared, the fork leaves the source in the old
    // block, which its other users keep alive.
    size_t nOffset = lpch - m_pszData;
    LPSTR psz = PrepareWrite(nOldLength + nLength);
    memmove(psz + nOldLength, bInside ? psz + nOffset : lpch, nLength);
    SetLength(nOldLength + nLength);
}

void CString::AppendChar(char ch)
{
    int nLength = GetLength();
    // The character overwrites the old terminator, so SetLength must follow to write a new one.
    PrepareWrite(nLength + 1)[nLength] = ch;
    SetLength(nLength + 1);
}

CString AFXAPI operator+(const CString& string1, const CString& string2)
{
    CString s;
    // Room for the whole result is made once, so that the appends need not grow the block.
    s.Preallocate(string1.GetLength() + string2.GetLength());
    s.Append(string1);
    s.Append(string2);
    return s;
}

CString AFXAPI operator+(const CString& string, LPCSTR lpsz)
{
    int nLength = CString::StringLength(lpsz);
    CString s;
    s.Preallocate(string.GetLength() + nLength);
    s.Append(string);
    s.Append(lpsz, nLength);
    return s;
}

CString AFXAPI operator+(LPCSTR lpsz, const CString& string)
{
    int nLength = CString::StringLength(lpsz);
    CString s;
    s.Preallocate(string.GetLength() + nLength);
    s.Append(lpsz, nLength);
    s.Append(string);
    return s;
}

CString AFXAPI operator+(const CString& string, char ch)
{
    CString s;
    s.Preallocate(string.GetLength() + 1);
    s.Append(string);
    s.AppendChar(ch);
    return s;
}

CString AFXAPI operator+(char ch, const CString& string)
{
    CString s;
    s.Preallocate(string.GetLength() + 1);
    s.AppendChar(ch);
    s.Append(string);
    return s;
}

// ---------------------------------------------------------------------------
// Comparison

int CString::Compare(LPCSTR lpsz) const
{
    // strcmp stops at the first zero byte, so text after an embedded zero does not count. NULL
    // compares as an empty string.
    return strcmp(m_pszData, lpsz != NULL ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    const LeadBytes& lead = Leads();
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pszData);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(lpsz != NULL ? lpsz : "");
    for (;;)
    {
        if (lead(static_cast<char>(*a)) && a[1] != 0)
        {
            // A double-byte character compares as it is: its trail byte
            // may look like an ASCII letter.
            if (a[0] != b[0])
                return a[0] - b[0];
            // a[1] is not zero here, so a string b that ends after its first byte differs and
            // returns; the step of 2 thus stays within both strings.
            if (a[1] != b[1])
                return a[1] - b[1];
            a += 2;
            b += 2;
            continue;
        }
        // Compared as unsigned bytes, so codes from 0x80 up sort after ASCII.
        unsigned char ca = static_cast<unsigned char>(FoldLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(FoldLower(static_cast<char>(*b)));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
        ++a;
        ++b;
    }
}

int CString::Collate(LPCSTR lpsz) const
{
    // CompareStringA returns 1, 2 or 3, and taking off CSTR_EQUAL (2) gives -1, 0 or 1. A result
    // of 0 is a failure, and then the plain byte comparison decides.
    int nResult = CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT, m_pszData, -1,
                                 lpsz != NULL ? lpsz : "", -1);
    return nResult != 0 ? nResult - CSTR_EQUAL : Compare(lpsz);
}

int CString::CollateNoCase(LPCSTR lpsz) const
{
    int nResult = CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE,
                                 m_pszData, -1, lpsz != NULL ? lpsz : "", -1);
    return nResult != 0 ? nResult - CSTR_EQUAL : CompareNoCase(lpsz);
}

bool AFXAPI operator==(const CString& s1, const CString& s2)
{
    // Strings that share a block have the same pointer and are equal without looking at the
    // characters.
    return s1.GetString() == s2.GetString() || s1.Compare(s2) == 0;
}

bool AFXAPI operator==(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) == 0;
}

bool AFXAPI operator==(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) == 0;
}

// ---------------------------------------------------------------------------
// Extraction

CString CString::Mid(int nFirst, int nCount) const
{
    int nLength = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLength)
        nFirst = nLength;
    // Added as long long, since callers may pass a huge count to mean the rest. With 10 bytes,
    // Mid(7, 9) has its count cut to 3.
    if (static_cast<long long>(nFirst) + nCount > nLength)
        nCount = nLength - nFirst;
    // Returning the string itself shares the block instead of copying it.
    if (nFirst == 0 && nCount == nLength)
        return *this;
    return CString(m_pszData + nFirst, nCount);
}

CString CString::Mid(int nFirst) const
{
    // A start past the end makes the count negative, which the other Mid turns into 0, giving an
    // empty string.
    return Mid(nFirst, GetLength() - std::max(nFirst, 0));
}

CString CString::Left(int nCount) const
{
    // Counts are bytes, not characters. Asking for the full length or more shares the block.
    if (nCount >= GetLength())
        return *this;
    return CString(m_pszData, std::max(nCount, 0));
}

CString CString::Right(int nCount) const
{
    int nLength = GetLength();
    if (nCount >= nLength)
        return *this;
    // Raised to 0 before the pointer is computed, as a negative count would place it past the end.
    nCount = std::max(nCount, 0);
    return CString(m_pszData + nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const
{
    return Left(SpanLength(m_pszData, GetLength(), lpszCharSet, true));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const
{
    return Left(SpanLength(m_pszData, GetLength(), lpszCharSet, false));
}

// ---------------------------------------------------------------------------
// Conversions in place

namespace {
// Applies fn to every single-byte character from the first one it changes;
// double-byte characters are left alone.
template <typename Map>
void MapSingleBytes(CString& str, Map map)
{
    // The first loop only reads, so a string that needs no change keeps sharing its block. The
    // second resumes at the same character in the writable buffer; psz may be stale by then and is
    // not used again.
    const LeadBytes& lead = Leads();
    int nLength = str.GetLength();
    LPCSTR psz = str.GetString();
    int i = 0;
    while (i < nLength)
    {
        int nSize = CharSize(lead, psz + i, psz + nLength);
        if (nSize == 1 && map(psz[i]) != psz[i])
            break;
        i += nSize;
    }
    if (i == nLength)
        return;
    LPSTR buf = str.GetBuffer();
    while (i < nLength)
    {
        int nSize = CharSize(lead, buf + i, buf + nLength);
        if (nSize == 1)
            buf[i] = map(buf[i]);
        i += nSize;
    }
    str.ReleaseBufferSetLength(nLength);
}
}

CString& CString::MakeUpper()
{
    MapSingleBytes(*this, [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - ('a' - 'A')) : ch; });
    return *this;
}

CString& CString::MakeLower()
{
    MapSingleBytes(*this, FoldLower);
    return *this;
}

CString& CString::MakeReverse()
{
    int nLength = GetLength();
    if (nLength < 2)
        return *this;
    const LeadBytes& lead = Leads();
    LPSTR buf = PrepareWrite(nLength);
    // Swap the bytes of each double-byte character, then reverse all bytes:
    // the characters change order and each pair comes out as it was.
    for (int i = 0; i < nLength;)
    {
        int nSize = CharSize(lead, buf + i, buf + nLength);
        if (nSize == 2)
            std::swap(buf[i], buf[i + 1]);
        i += nSize;
    }
    // With L and T a lead and its trail byte, A L T became A T L in the loop and becomes L T A
    // here.
    std::reverse(buf, buf + nLength);
    return *this;
}

// ---------------------------------------------------------------------------
// Editing

int CString::Replace(char chOld, char chNew)
{
    if (chOld == chNew)
        return 0;
    // Searching before PrepareWrite avoids copying a shared block when there is nothing to
    // replace.
    int nFirst = Find(chOld);
    if (nFirst < 0)
        return 0;
    const LeadBytes& lead = Leads();
    int nLength = GetLength();
    LPSTR buf = PrepareWrite(nLength);
    int nCount = 0;
    for (int i = nFirst; i < nLength;)
    {
        int nSize = CharSize(lead, buf + i, buf + nLength);
        if (nSize == 1 && buf[i] == chOld)
        {
            buf[i] = chNew;
            ++nCount;
        }
        i += nSize;
    }
    return nCount;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    int nOldLength = StringLength(lpszOld);
    if (nOldLength == 0)
        return 0;
    int nNewLength = StringLength(lpszNew);
    int nLength = GetLength();

    int nCount = 0;
    // The search resumes behind each match, so matches do not overlap: "aaaa" holds "aa" twice, at
    // 0 and 2.
    for (int i = Find(lpszOld); i >= 0; i = Find(lpszOld, i + nOldLength))
        ++nCount;
    if (nCount == 0)
        return 0;

    // Each match changes the length by the difference: 10 bytes with two matches of 1 byte
    // replaced by 3 give 10 + 2 * 2 = 14.
    long long nResultLength = nLength + static_cast<long long>(nNewLength - nOldLength) * nCount;
    if (nResultLength > kMaxLength)
        ThrowOutOfMemory();
    // The result is built apart, so this string stays readable throughout and both arguments may
    // point into it.
    CString strResult;
    LPSTR out = strResult.PrepareWrite(static_cast<int>(nResultLength));
    int nCopied = 0;
    // Must find the same matches as the counting loop, because the result has room for exactly
    // that many.
    for (int i = Find(lpszOld); i >= 0; i = Find(lpszOld, i + nOldLength))
    {
        memcpy(out, m_pszData + nCopied, i - nCopied);
        out += i - nCopied;
        memcpy(out, lpszNew, nNewLength);
        out += nNewLength;
        nCopied = i + nOldLength;
    }
    memcpy(out, m_pszData + nCopied, nLength - nCopied);
    strResult.SetLength(static_cast<int>(nResultLength));
    *this = std::move(strResult);
    return nCount;
}

int CString::Remove(char chRemove)
{
    int nFirst = Find(chRemove);
    if (nFirst < 0)
        return 0;
    const LeadBytes& lead = Leads();
    int nLength = GetLength();
    LPSTR buf = PrepareWrite(nLength);
    // Kept characters move down over the removed ones, with nDest at or behind i throughout:
    // "a-b-c" without '-' becomes "abc", and 5 - 3 = 2 is returned.
    int nDest = nFirst;
    for (int i = nFirst; i < nLength;)
    {
        int nSize = CharSize(lead, buf + i, buf + nLength);
        if (nSize != 1 || buf[i] != chRemove)
        {
            memmove(buf + nDest, buf + i, nSize);
            nDest += nSize;
        }
        i += nSize;
    }
    SetLength(nDest);
    return nLength - nDest;
}

int CString::Insert(int nIndex, char ch)
{
    int nLength = GetLength();
    // An index outside the text is moved to its nearer end, so a negative one inserts in front and
    // a large one appends.
    nIndex = std::min(std::max(nIndex, 0), nLength);
    LPSTR buf = PrepareWrite(nLength + 1);
    memmove(buf + nIndex + 1, buf + nIndex, nLength - nIndex);
    buf[nIndex] = ch;
    SetLength(nLength + 1);
    return nLength + 1;
}

int CString::Insert(int nIndex, LPCSTR pstr)
{
    int nLength = GetLength();
    int nInsert = StringLength(pstr);
    if (nInsert == 0)
        return nLength;
    if (pstr >= m_pszData && pstr <= m_pszData + GetData()->nAllocLength)
    {
        // Inserting part of ourselves: take a copy first.
        CString strCopy(pstr, nInsert);
        // strCopy has its own characters, so the second call gets a pointer outside this buffer
        // and goes straight on.
        return Insert(nIndex, strCopy.GetString());
    }
    if (nInsert > kMaxLength - nLength)
        ThrowOutOfMemory();
    nIndex = std::min(std::max(nIndex, 0), nLength);
    LPSTR buf = PrepareWrite(nLength + nInsert);
    // The tail has to move up before the new text is written, or it would be overwritten.
    memmove(buf + nIndex + nInsert, buf + nIndex, nLength - nIndex);
    memcpy(buf + nIndex, pstr, nInsert);
    SetLength(nLength + nInsert);
    return nLength + nInsert;
}

int CString::Delete(int nIndex, int nCount)
{
    int nLength = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    // Returns before PrepareWrite, so a call that removes nothing leaves a shared block shared.
    // TrimLeft relies on this when it finds nothing to trim.
    if (nCount <= 0 || nIndex >= nLength)
        return nLength;
    if (static_cast<long long>(nIndex) + nCount > nLength)
        nCount = nLength - nIndex;
    LPSTR buf = PrepareWrite(nLength);
    // With 10 bytes, Delete(2, 3) moves the 5 bytes from index 5 down to 2 and the length becomes
    // 7.
    memmove(buf + nIndex, buf + nIndex + nCount, nLength - nIndex - nCount);
    SetLength(nLength - nCount);
    return nLength - nCount;
}

void CString::Truncate(int nNewLength)
{
    ASSERT(nNewLength >= 0 && nNewLength <= GetLength());
    // ASSERT checks debug builds alone; elsewhere a bad length is brought into range.
    nNewLength = std::min(std::max(nNewLength, 0), GetLength());
    if (nNewLength == GetLength())
        return;
    PrepareWrite(nNewLength);
    SetLength(nNewLength);
}

// ---------------------------------------------------------------------------
// Formatting

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    if (lpszFormat == NULL)
    {
        Empty();
        return;
    }
    va_list argCount;
    // Measuring uses up an argument list, so it works on a copy and leaves argList for the real
    // formatting.
    va_copy(argCount, argList);
    int nLength = _vscprintf(lpszFormat, argCount);
    va_end(argCount);
    // A negative count reports a format error, and it empties the string just as an empty result
    // does.
    if (nLength <= 0)
    {
        Empty();
        return;
    }
    // Formatted apart: the arguments may be this string's own characters.
    CString strResult;
    // _vscprintf does not count the terminator, so the size passed is one more than nLength;
    // PrepareWrite has allocated that byte.
    _vsnprintf(strResult.PrepareWrite(nLength), nLength + 1, lpszFormat, argList);
    strResult.SetLength(nLength);
    *this = std::move(strResult);
}

void CString::AppendFormatV(LPCSTR lpszFormat, va_list argList)
{
    CString strFormatted;
    // Formatted into a string of its own, so the arguments may point into this one while Append
    // enlarges it.
    strFormatted.FormatV(lpszFormat, argList);
    Append(strFormatted);
}

void CString::FormatMessageV(LPCSTR lpszFormat, va_list* pArgList)
{
    LPSTR pszMessage = NULL;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the cast pointer; it has to be freed with LocalFree once copied.
    DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                     lpszFormat, 0, 0, reinterpret_cast<LPSTR>(&pszMessage), 0,
                                     pArgList);
    if (nLength == 0 || pszMessage == NULL)
        Empty();
    else
        SetString(pszMessage, static_cast<int>(nLength));
    if (pszMessage != NULL)
        LocalFree(pszMessage);
}

void AFX_CDECL CString::FormatArgs(LPCSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
}

void AFX_CDECL CString::AppendFormatArgs(LPCSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    AppendFormatV(lpszFormat, argList);
    va_end(argList);
}

void AFX_CDECL CString::FormatMessageArgs(LPCSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatMessageV(lpszFormat, &argList);
    va_end(argList);
}

// ---------------------------------------------------------------------------
// Trimming

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer bytes for TrimLeft to move down.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCSTR lpszTargets)
{
    return TrimRight(lpszTargets).TrimLeft(lpszTargets);
}

CString& CString::TrimLeft()
{
    Delete(0, TrimmedLeftCount(m_pszData, GetLength(),
                               [](const char* p, int nSize) { return nSize == 1 && IsSpace(*p); }));
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    Delete(0, TrimmedLeftCount(m_pszData, GetLength(),
                               [chTarget](const char* p, int nSize) { return nSize == 1 && *p == chTarget; }));
    return *this;
}

CString& CString::TrimLeft(LPCSTR lpszTargets)
{
    const LeadBytes& lead = Leads();
    Delete(0, TrimmedLeftCount(m_pszData, GetLength(), [&](const char* p, int nSize) {
        return InSet(lead, p, nSize, lpszTargets);
    }));
    return *this;
}

CString& CString::TrimRight()
{
    // A last byte that is no blank ends a character that is none (the
    // blanks are single bytes): nothing goes, and the text need not be
    // walked from its start to find its last character.
    const int nLength = GetLength();
    if (nLength == 0 || !IsSpace(m_pszData[nLength - 1]))
        return *this;
    Truncate(TrimmedRightLength(m_pszData, GetLength(),
                                [](const char* p, int nSize) { return nSize == 1 && IsSpace(*p); }));
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    // Looking at the last byte alone would not do: in code page 932 a trail byte can be 0x5C,
    // which is also a backslash. The walk sees it as part of a 2-byte character and keeps it.
    Truncate(TrimmedRightLength(m_pszData, GetLength(),
                                [chTarget](const char* p, int nSize) { return nSize == 1 && *p == chTarget; }));
    return *this;
}

CString& CString::TrimRight(LPCSTR lpszTargets)
{
    const LeadBytes& lead = Leads();
    Truncate(TrimmedRightLength(m_pszData, GetLength(), [&](const char* p, int nSize) {
        return InSet(lead, p, nSize, lpszTargets);
    }));
    return *this;
}

// ---------------------------------------------------------------------------
// Searching

int CString::Find(char ch, int nStart) const
{
    int nLength = GetLength();
    if (nStart < 0 || nStart >= nLength)
        return -1;
    const LeadBytes& lead = Leads();
    const char* pEnd = m_pszData + nLength;
    // nStart must be the first byte of a character; from a trail byte the walk would take the
    // wrong boundaries.
    for (const char* p = m_pszData + nStart; p < pEnd;)
    {
        int nSize = CharSize(lead, p, pEnd);
        if (nSize == 1 && *p == ch)
            return static_cast<int>(p - m_pszData);
        p += nSize;
    }
    return -1;
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    int nLength = GetLength();
    // Unlike the search for one character, nStart may equal the length, where an empty lpszSub is
    // still found.
    if (lpszSub == NULL || nStart < 0 || nStart > nLength)
        return -1;
    int nSub = StringLength(lpszSub);
    const LeadBytes& lead = Leads();
    const char* pEnd = m_pszData + nLength;
    // The last position where lpszSub fits; stopping there keeps memcmp inside the text. Stepping
    // by characters means that a match cannot begin at a trail byte.
    const char* pLast = pEnd - nSub;
    for (const char* p = m_pszData + nStart; p <= pLast;)
    {
        if (memcmp(p, lpszSub, nSub) == 0)
            return static_cast<int>(p - m_pszData);
        if (p == pEnd)
            break;
        p += CharSize(lead, p, pEnd);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    const LeadBytes& lead = Leads();
    const char* pEnd = m_pszData + GetLength();
    int nFound = -1;
    // Goes through the whole text and remembers the last hit, as character boundaries cannot be
    // found reliably from the end.
    for (const char* p = m_pszData; p < pEnd;)
    {
        int nSize = CharSize(lead, p, pEnd);
        if (nSize == 1 && *p == ch)
            nFound = static_cast<int>(p - m_pszData);
        p += nSize;
    }
    return nFound;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    int nLength = GetLength();
    // The run free of set characters ends at the first hit, so its length is the index: "key=1"
    // with "=:" gives 3.
    int nSpan = SpanLength(m_pszData, nLength, lpszCharSet, false);
    return nSpan < nLength ? nSpan : -1;
}

CString CString::Tokenize(LPCSTR lpszTokens, int& nStart) const
{
    int nLength = GetLength();
    if (nStart >= 0 && nStart < nLength)
    {
        // Without delimiters the rest of the text is one token; nStart then stands at the end, so
        // the next call reports that there are no more.
        if (lpszTokens == NULL || *lpszTokens == '\0')
        {
            CString strRest(m_pszData + nStart, nLength - nStart);
            nStart = nLength;
            return strRest;
        }
        // Delimiters in front of a token are skipped, so neighbouring ones give no empty tokens.
        // "a,,b" with "," returns "a" and sets nStart to 2, then returns "b" and sets it to 5; the
        // third call sets it to -1.
        int nFrom = nStart + SpanLength(m_pszData + nStart, nLength - nStart, lpszTokens, true);
        if (nFrom < nLength)
        {
            int nUntil = nFrom + SpanLength(m_pszData + nFrom, nLength - nFrom, lpszTokens, false);
            // Past the delimiter that ends the token, a whole character.
            nStart = nUntil < nLength ? nUntil + CharSize(Leads(), m_pszData + nUntil, m_pszData + nLength)
                                      : nUntil + 1;
            return Mid(nFrom, nUntil - nFrom);
        }
    }
    nStart = -1;
    return CString();
}

// ---------------------------------------------------------------------------
// Direct buffer access

LPSTR CString::GetBuffer()
{
    // Even an empty string gets a block of its own here, so the caller does not write into the
    // static one.
    return PrepareWrite(GetLength());
}

LPSTR CString::GetBuffer(int nMinBufferLength)
{
    return PrepareWrite(std::max(nMinBufferLength, GetLength()));
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    nNewLength = std::max(nNewLength, 0);
    PrepareWrite(nNewLength);
    // When the length grows, the added bytes hold no defined text until the caller fills them.
    SetLength(nNewLength);
    return m_pszData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CStringData* pData = GetData();
    if (IsNil() || pData->IsShared())
    {
        // No buffer was handed out: the characters are as they were.
        if (nNewLength < 0)
            nNewLength = static_cast<int>(strnlen(m_pszData, pData->nDataLength));
        Truncate(std::min(nNewLength, pData->nDataLength));
        return;
    }
    // The search for the terminator ends at the capacity, so a buffer filled to the brim is not
    // read past its end.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pszData, pData->nAllocLength));
    SetLength(std::min(nNewLength, pData->nAllocLength));
}

void CString::ReleaseBufferSetLength(int nNewLength)
{
    // A negative length becomes 0 here and is not taken as a request to measure the text.
    ReleaseBuffer(std::max(nNewLength, 0));
}

void CString::Preallocate(int nLength)
{
    // Affects the capacity alone, not the length; a shared block that is large enough stays
    // shared.
    if (nLength > GetData()->nAllocLength)
        PrepareWrite(nLength);
}

void CString::FreeExtra()
{
    CStringData* pData = GetData();
    if (IsNil() || pData->IsLocked() || pData->IsShared())
        return;
    if (pData->nDataLength == 0)
    {
        Release(pData);
        m_pszData = afxStringNil.sz;
    }
    else if (RoundedLength(pData->nDataLength) < pData->nAllocLength)
    {
        // Reached when the rounded size would shrink: 5 bytes in a capacity of 23 go down to 7,
        // while a capacity of 7 is left as it is.
        Reallocate(pData->nDataLength);
    }
}

LPSTR CString::LockBuffer()
{
    // A lock needs a block that no other string uses, so an empty or shared one is forked first.
    if (IsNil() || GetData()->IsShared())
        Fork(GetLength());
    CStringData* pData = GetData();
    // Locks nest as negative counts: the first turns 1 into -1, the next gives -2. UnlockBuffer
    // steps back the same way, from -2 to -1 and then to 1.
    pData->nRefs = pData->nRefs == 1 ? -1 : pData->nRefs - 1;
    return m_pszData;
}

void CString::UnlockBuffer()
{
    CStringData* pData = GetData();
    if (pData->IsLocked())
        pData->nRefs = pData->nRefs == -1 ? 1 : pData->nRefs + 1;
}

// ---------------------------------------------------------------------------
// Resources, code pages and system strings

BOOL CString::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    if (nID > 0xFFFF)
        return FALSE;
    // String resources come in blocks of 16, numbered from 1: id 1000 lies in block 62 + 1 = 63.
    HRSRC hRes = FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), RT_STRING);
    return LoadStringFromResource(*this, hInstance, hRes, nID);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID)
{
    if (nID > 0xFFFF)
        return FALSE;
    HRSRC hRes = FindResourceExA(hInstance, RT_STRING, MAKEINTRESOURCEA((nID >> 4) + 1), wLanguageID);
    return LoadStringFromResource(*this, hInstance, hRes, nID);
}

void CString::AnsiToOem()
{
    int nLength = GetLength();
    if (nLength > 0)
    {
        // The conversion overwrites the buffer in place, so it must not be shared; each byte maps
        // to one byte and the length holds.
        LPSTR buf = PrepareWrite(nLength);
        CharToOemBuffA(buf, buf, nLength);
    }
}

void CString::OemToAnsi()
{
    int nLength = GetLength();
    if (nLength > 0)
    {
        LPSTR buf = PrepareWrite(nLength);
        OemToCharBuffA(buf, buf, nLength);
    }
}

BSTR CString::AllocSysString() const
{
    int nLength = GetLength();
    // MultiByteToWideChar treats a length of 0 as an error, hence the test. An empty string yields
    // a BSTR of length 0, not NULL; the caller frees the result with SysFreeString.
    int nWide = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pszData, nLength, NULL, 0) : 0;
    BSTR bstr = SysAllocStringLen(NULL, nWide);
    if (bstr == NULL)
        ThrowOutOfMemory();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pszData, nLength, bstr, nWide);
    return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const
{
    int nLength = GetLength();
    int nWide = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pszData, nLength, NULL, 0) : 0;
    // Replaces the BSTR in *pbstr, which must hold NULL or a valid one. With a NULL source the new
    // characters are undefined until the conversion below fills them.
    if (!SysReAllocStringLen(pbstr, NULL, nWide))
        ThrowOutOfMemory();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pszData, nLength, *pbstr, nWide);
    return *pbstr;
}

BOOL CString::GetEnvironmentVariable(LPCSTR lpszVar)
{
    // Read as UTF-16 and converted: the ANSI call is unreliable for
    // double-byte values on some systems.
    int nName = lpszVar != NULL ? MultiByteToWideChar(CP_ACP, 0, lpszVar, -1, NULL, 0) : 0;
    if (nName > 0)
    {
        std::wstring strName(nName, L'\0');
        MultiByteToWideChar(CP_ACP, 0, lpszVar, -1, &strName[0], nName);
        // With no buffer the call returns the size including the terminator, or 0 when the
        // variable does not exist.
        DWORD nSize = ::GetEnvironmentVariableW(strName.c_str(), NULL, 0);
        // The variable may grow between the two calls, so a read that does not fit is tried again
        // with the new size, at most four times in all.
        for (int nTries = 0; nSize != 0 && nTries < 4; ++nTries)
        {
            std::wstring strValue(nSize, L'\0');
            DWORD nLength = ::GetEnvironmentVariableW(strName.c_str(), &strValue[0], nSize);
            // A read that fits returns the length without the terminator: "abc" gives 4 from the
            // query and 3 here. An existing but empty variable gives 1 and then 0, so it returns
            // TRUE with an empty string.
            if (nLength < nSize)
            {
                FromWide(strValue.c_str(), static_cast<int>(nLength));
                return TRUE;
            }
            nSize = nLength;
        }
    }
    Empty();
    return FALSE;
}
