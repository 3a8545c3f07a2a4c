#include "ProfileModel.h"
#include <cwchar>

namespace fuzz {

namespace {

// The blanks the system trims from lines, names and values.
bool IsBlank(wchar_t c)
{
    return c == '\t' || c == '\v' || c == '\f' || c == 0x1A || c == ' ';
}

// Names are compared with their ASCII letters case-blind, as the system does.
wchar_t Fold(wchar_t c)
{
    return c >= 'A' && c <= 'Z' ? (wchar_t)(c + ('a' - 'A')) : c;
}

bool SameName(const std::wstring& stored, const wchar_t* pBegin, const wchar_t* pEnd)
{
    if (stored.size() != (size_t)(pEnd - pBegin))
        return false;
    for (size_t i = 0; i < stored.size(); i++)
        if (Fold(stored[i]) != Fold(pBegin[i]))
            return false;
    return true;
}

// Text up to its first NUL: the system keeps names and values as strings.
std::wstring UpToNul(const wchar_t* pBegin, const wchar_t* pEnd)
{
    const wchar_t* p = pBegin;
    while (p < pEnd && *p != 0)
        p++;
    return std::wstring(pBegin, p);
}

// As lstrcpynW: at most nCount - 1 characters and a NUL (nothing for 0).
void CopyN(wchar_t* pTo, const wchar_t* pFrom, size_t nCount)
{
    if (nCount == 0)
        return;
    while (nCount > 1 && *pFrom)
    {
        *pTo++ = *pFrom++;
        nCount--;
    }
    *pTo = 0;
}

std::wstring ToWide(LPCSTR psz)
{
    if (psz == NULL)
        return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    std::wstring s(n > 0 ? (size_t)n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, psz, -1, &s[0], n);
    s.resize(wcslen(s.c_str()));
    return s;
}

// A value or default copied as the system copies it: one pair of matching
// quotes around it dropped when the whole value fits.
void CopyEntry(wchar_t* pBuffer, const wchar_t* pValue, DWORD nSize)
{
    wchar_t cQuote = 0;
    if ((*pValue == '\'' || *pValue == '"') && pValue[1] != 0 && pValue[wcslen(pValue) - 1] == *pValue)
        cQuote = *pValue++;
    CopyN(pBuffer, pValue, nSize);
    const size_t nCopied = nSize > 0 ? wcslen(pBuffer) : 0;
    if (cQuote != 0 && nSize >= wcslen(pValue) && nCopied > 0)
        pBuffer[nCopied - 1] = 0;
}

} // namespace

void ProfileModel::Load(const BYTE* pData, size_t nSize, bool bExists)
{
    m_sections.clear();
    m_sections.push_back(Section());
    m_bModeled = true;
    if (!bExists || nSize == 0)
        return;
    if (nSize > 0x7FFFFFF0)
    {
        m_bModeled = false;
        return;
    }
    std::wstring text;
    if (nSize >= 3 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF)
    {
        const int n = MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)pData + 3, (int)nSize - 3, NULL, 0);
        text.resize(n > 0 ? (size_t)n : 0);
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)pData + 3, (int)nSize - 3, &text[0], n);
    }
    else
    {
        INT tests = IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE | IS_TEXT_UNICODE_ODD_LENGTH;
        IsTextUnicode(pData, (int)nSize, &tests);
        if (tests & (IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE))
        {
            // UTF-16 text: left to the system when it ends in half a character.
            if (nSize % 2 != 0)
            {
                m_bModeled = false;
                return;
            }
            const bool bSwap = (tests & IS_TEXT_UNICODE_SIGNATURE) == 0;
            for (size_t i = 2; i + 1 < nSize; i += 2)
                text += bSwap ? (wchar_t)((pData[i] << 8) | pData[i + 1]) : (wchar_t)(pData[i] | (pData[i + 1] << 8));
        }
        else
        {
            const int n = MultiByteToWideChar(CP_ACP, 0, (LPCSTR)pData, (int)nSize, NULL, 0);
            text.resize(n > 0 ? (size_t)n : 0);
            if (n > 0)
                MultiByteToWideChar(CP_ACP, 0, (LPCSTR)pData, (int)nSize, &text[0], n);
        }
    }

    size_t nCurrent = 0;
    const wchar_t* p = text.data();
    const wchar_t* const pEnd = p + text.size();
    while (p < pEnd)
    {
        const wchar_t* s = p;
        while (p < pEnd && *p != '\n' && *p != '\r')
            p++;
        const wchar_t* e = p;
        while (p < pEnd && (*p == '\n' || *p == '\r'))
            p++;
        while (s < e && IsBlank(*s))
            s++;
        while (e > s && IsBlank(e[-1]))
            e--;
        if (s >= e)
            continue;
        if (*s == '[')
        {
            const wchar_t* pClose = e - 1;
            while (pClose > s && *pClose != ']')
                pClose--;
            if (pClose > s)
            {
                const wchar_t* ns = s + 1;
                const wchar_t* ne = pClose;
                while (ns < ne && IsBlank(*ns))
                    ns++;
                while (ne > ns && IsBlank(ne[-1]))
                    ne--;
                Section section;
                section.name = UpToNul(ns, ne);
                m_sections.push_back(section);
                nCurrent = m_sections.size() - 1;
                continue;
            }
        }
        // A line of a value without a name after a key whose name reads
        // empty adds nothing: the system keeps the first of them only.
        std::vector<Key>& keys = m_sections[nCurrent].keys;
        if (*s == '=' && !keys.empty() && keys.back().name.empty())
            continue;
        Key key;
        const wchar_t* pEqual = s;
        while (pEqual < e && *pEqual != '=')
            pEqual++;
        if (pEqual < e)
        {
            const wchar_t* ne = pEqual;
            while (ne > s && IsBlank(ne[-1]))
                ne--;
            const wchar_t* vs = pEqual + 1;
            while (vs < e && IsBlank(*vs))
                vs++;
            key.name = UpToNul(s, ne);
            key.bHasValue = true;
            key.value = UpToNul(vs, e);
        }
        else
            key.name = UpToNul(s, e);
        keys.push_back(key);
    }
}

const ProfileModel::Section* ProfileModel::FindSection(const wchar_t* pszName) const
{
    const wchar_t* s = pszName;
    while (IsBlank(*s))
        s++;
    const wchar_t* e = s + wcslen(s);
    while (e > s && IsBlank(e[-1]))
        e--;
    for (const Section& section : m_sections)
        if (SameName(section.name, s, e))
            return &section;
    return NULL;
}

DWORD ProfileModel::SectionNamesW(wchar_t* pBuffer, DWORD nSize) const
{
    if (nSize == 0)
        return 0;
    if (nSize == 1)
    {
        *pBuffer = 0;
        return 0;
    }
    DWORD nRoom = nSize - 1;
    wchar_t* p = pBuffer;
    for (const Section& section : m_sections)
    {
        if (section.name.empty())
            continue;
        const DWORD nLength = (DWORD)section.name.size() + 1;
        if (nLength >= nRoom)
        {
            if (nRoom > 0)
            {
                memcpy(p, section.name.data(), (nRoom - 1) * sizeof(wchar_t));
                p += nRoom - 1;
                *p++ = 0;
            }
            *p = 0;
            return nSize - 2;
        }
        memcpy(p, section.name.c_str(), nLength * sizeof(wchar_t));
        p += nLength;
        nRoom -= nLength;
    }
    *p = 0;
    return (DWORD)(p - pBuffer);
}

DWORD ProfileModel::KeyNamesW(const Section* pSection, wchar_t* pBuffer, DWORD nSize) const
{
    DWORD nRoom = nSize;
    wchar_t* p = pBuffer;
    for (const Key& key : pSection->keys)
    {
        if (nRoom <= 2)
            break;
        if (!key.bHasValue || (!key.name.empty() && key.name[0] == ';'))
            continue;   // lines without '=' and comments are no keys of the list
        CopyN(p, key.name.c_str(), nRoom - 1);
        const DWORD n = (DWORD)wcslen(p) + 1;
        nRoom -= n;
        p += n;
        if (nRoom < 2)
            break;
    }
    *p = 0;
    if (nRoom <= 1)
    {
        p[-1] = 0;
        return nSize - 2;
    }
    return nSize - nRoom;
}

DWORD ProfileModel::SectionW(const wchar_t* pszSection, wchar_t* pBuffer, DWORD nSize) const
{
    const Section* pSection = NULL;
    for (const Section& section : m_sections)
        if (SameName(section.name, pszSection, pszSection + wcslen(pszSection)))
        {
            pSection = &section;
            break;
        }
    if (pSection == NULL)
    {
        pBuffer[0] = pBuffer[1] = 0;
        return 0;
    }
    DWORD nRoom = nSize;
    wchar_t* p = pBuffer;
    for (const Key& key : pSection->keys)
    {
        if (nRoom <= 2)
            break;
        if (!key.name.empty() && key.name[0] == ';')
            continue;   // comments are no lines of the section
        if (key.name.empty() && !key.bHasValue)
            continue;   // nor is a line that reads empty (one of a NUL)
        CopyN(p, key.name.c_str(), nRoom - 1);
        DWORD n = (DWORD)wcslen(p) + 1;
        nRoom -= n;
        p += n;
        if (nRoom < 2)
            break;
        if (key.bHasValue)
        {
            p[-1] = '=';
            CopyN(p, key.value.c_str(), nRoom - 1);
            n = (DWORD)wcslen(p) + 1;
            nRoom -= n;
            p += n;
        }
    }
    *p = 0;
    if (nRoom <= 1)
    {
        p[-1] = 0;
        return nSize - 2;
    }
    return nSize - nRoom;
}

DWORD ProfileModel::GetStringW(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault,
                               wchar_t* pBuffer, DWORD nSize) const
{
    if (pszSection == NULL)
        return SectionNamesW(pBuffer, nSize);
    if (pszDefault == NULL)
        pszDefault = L"";
    const Section* pSection = FindSection(pszSection);
    if (pszKey == NULL)
    {
        // A list that starts with an empty name reads as no list: the default.
        const DWORD n = pSection != NULL ? KeyNamesW(pSection, pBuffer, nSize) : 0;
        if (n != 0 && pBuffer[0] != 0)
            return n;
        CopyN(pBuffer, pszDefault, nSize);
        return nSize > 0 ? (DWORD)wcslen(pBuffer) : 0;
    }
    // The default without its trailing spaces (a default of spaces keeps one).
    std::wstring strDefault = pszDefault;
    size_t nKeep = strDefault.size();
    while (nKeep > 1 && strDefault[nKeep - 1] == ' ')
        nKeep--;
    strDefault.resize(nKeep);
    const wchar_t* pValue = strDefault.c_str();
    if (pSection != NULL)
    {
        const wchar_t* s = pszKey;
        while (IsBlank(*s))
            s++;
        const wchar_t* e = s + wcslen(s);
        while (e > s && IsBlank(e[-1]))
            e--;
        for (const Key& key : pSection->keys)
            if (SameName(key.name, s, e))
            {
                if (key.bHasValue)
                    pValue = key.value.c_str();
                break;
            }
    }
    CopyEntry(pBuffer, pValue, nSize);
    return nSize > 0 ? (DWORD)wcslen(pBuffer) : 0;
}

DWORD ProfileModel::GetString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer,
                              DWORD nSize) const
{
    if (nSize == 0 || lpszBuffer == NULL)
        return 0;
    const std::wstring strSection = ToWide(lpszSection), strKey = ToWide(lpszKey), strDefault = ToWide(lpszDefault);
    std::vector<wchar_t> wide(nSize + 1, 0);
    const DWORD nWide = GetStringW(lpszSection != NULL ? strSection.c_str() : NULL,
                                   lpszKey != NULL ? strKey.c_str() : NULL,
                                   lpszDefault != NULL ? strDefault.c_str() : NULL, wide.data(), nSize);
    DWORD n = 0;
    if (nWide != 0)
    {
        n = (DWORD)WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nWide, lpszBuffer, (int)nSize - 1, NULL, NULL);
        if (n == 0)
            n = nSize - 1;
    }
    lpszBuffer[n] = 0;
    return n;
}

DWORD ProfileModel::GetSection(LPCSTR lpszSection, LPSTR lpszBuffer, DWORD nSize) const
{
    // The section's name is compared as given, blanks and all. It is taken
    // in characters into twice the buffer's length,
    // then into the buffer's bytes: what does not fit there cuts the list
    // with two NULs at its end.
    std::vector<wchar_t> wide((size_t)nSize * 2 + 2, 0);
    const DWORD nWide = SectionW(ToWide(lpszSection).c_str(), wide.data(), nSize * 2);
    if (nWide == 0)
    {
        lpszBuffer[0] = lpszBuffer[1] = 0;
        return 0;
    }
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)nWide + 1, lpszBuffer, (int)nSize, NULL, NULL);
    if (n == 0 || (DWORD)n >= nSize)
    {
        lpszBuffer[nSize - 2] = lpszBuffer[nSize - 1] = 0;
        return nSize - 2;   // a list that fills the buffer counts as cut, however whole it is
    }
    return (DWORD)n - 1;
}

UINT ProfileModel::GetInt(LPCSTR lpszSection, LPCSTR lpszKey, INT nDefault) const
{
    const std::wstring strSection = ToWide(lpszSection), strKey = ToWide(lpszKey);
    // The value's first 29 characters (the system reads it into a buffer of
    // 30), read as the system reads numbers: blanks, a sign, a base by its
    // prefix (0x, 0o, 0b), digits as far as they go.
    wchar_t buffer[30] = {};
    if (GetStringW(lpszSection != NULL ? strSection.c_str() : NULL, lpszKey != NULL ? strKey.c_str() : NULL, L"",
                   buffer, 30) == 0)
        return (UINT)nDefault;
    const wchar_t* s = buffer;
    while (*s != 0 && *s <= ' ')
        s++;
    bool bNegative = false;
    if (*s == '-')
    {
        bNegative = true;
        s++;
    }
    else if (*s == '+')
        s++;
    unsigned nBase = 10;
    if (s[0] == '0' && (s[1] == 'b' || s[1] == 'o' || s[1] == 'x'))
    {
        nBase = s[1] == 'b' ? 2 : s[1] == 'o' ? 8 : 16;
        s += 2;
    }
    UINT nValue = 0;
    for (; *s != 0; s++)
    {
        unsigned nDigit;
        if (*s >= '0' && *s <= '9')
            nDigit = *s - '0';
        else if (*s >= 'a' && *s <= 'z')
            nDigit = *s - 'a' + 10;
        else if (*s >= 'A' && *s <= 'Z')
            nDigit = *s - 'A' + 10;
        else
            break;
        if (nDigit >= nBase)
            break;
        nValue = nValue * nBase + nDigit;
    }
    return bNegative ? 0u - nValue : nValue;
}

}
