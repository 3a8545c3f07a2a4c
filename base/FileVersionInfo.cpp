// CFileVersionInfo.
#include "base/FileVersionInfo.h"
#include <string.h>

namespace {

// One block for every reader: the crash report reads one module at a time.
char s_block[CFileVersionInfo::MAX_BLOCK + 1];

// Does nothing for a null buffer or a size below 1; otherwise at most nSize - 1 characters are
// copied, plus the terminator.
void CopyText(const char* pszFrom, char* pszOut, int nSize)
{
    if (pszOut == NULL || nSize <= 0)
        return;
    lstrcpynA(pszOut, pszFrom, nSize);
}

} // namespace

// Members get their empty values before Read runs, because Read returns at the first failing step
// and leaves the rest as they are.
CFileVersionInfo::CFileVersionInfo(LPCSTR lpszPath)
    : m_dwFlagsMask(0), m_dwFlags(0), m_dwOS(0), m_dwType(0)
{
    memset(m_awFile, 0, sizeof(m_awFile));
    memset(m_awProduct, 0, sizeof(m_awProduct));
    m_szCompany[0] = m_szProduct[0] = m_szDescription[0] = '\0';
    lstrcpynA(m_szPath, lpszPath != NULL ? lpszPath : "", MAX_TEXT);
    Read();
}

// Loads the resource into s_block, then takes the numbers from its fixed part and the texts of the
// first translation. VerQueryValueA gives pointers into s_block, so the values are copied to
// members before another reader overwrites the block.
void CFileVersionInfo::Read()
{
    DWORD dwHandle = 0;
    const DWORD dwSize = ::GetFileVersionInfoSizeA(m_szPath, &dwHandle);
    if (dwSize == 0 || dwSize > MAX_BLOCK)
        return;
    // The byte after the data is zeroed as well, which is why s_block is one longer than
    // MAX_BLOCK.
    memset(s_block, 0, dwSize + 1);
    if (!::GetFileVersionInfoA(m_szPath, 0, dwSize, s_block))
        return;
    VS_FIXEDFILEINFO* pFixed = NULL;
    UINT nLength = 0;
    if (!::VerQueryValueA(s_block, "\\", (void**)&pFixed, &nLength) || pFixed == NULL ||
        nLength < sizeof(VS_FIXEDFILEINFO))
        return;
    // Each DWORD packs two parts, the high word first: 0x00020005 gives 2 and 5.
    m_awFile[0] = HIWORD(pFixed->dwFileVersionMS);
    m_awFile[1] = LOWORD(pFixed->dwFileVersionMS);
    m_awFile[2] = HIWORD(pFixed->dwFileVersionLS);
    m_awFile[3] = LOWORD(pFixed->dwFileVersionLS);
    m_awProduct[0] = HIWORD(pFixed->dwProductVersionMS);
    m_awProduct[1] = LOWORD(pFixed->dwProductVersionMS);
    m_awProduct[2] = HIWORD(pFixed->dwProductVersionLS);
    m_awProduct[3] = LOWORD(pFixed->dwProductVersionLS);
    m_dwFlagsMask = pFixed->dwFileFlagsMask;
    m_dwFlags = pFixed->dwFileFlags;
    m_dwOS = pFixed->dwFileOS;
    m_dwType = pFixed->dwFileType;
    WORD* pTranslation = NULL;
    // One entry is two WORDs, language and code page, hence at least 4 bytes. Without one the
    // numbers stay and the texts remain empty.
    if (!::VerQueryValueA(s_block, "\\VarFileInfo\\Translation", (void**)&pTranslation, &nLength) ||
        pTranslation == NULL || nLength < 4)
        return;
    char szTranslation[16];
    // Language 0x0409 with code page 0x04B0 gives "040904b0", the name of the string table to
    // query.
    wsprintfA(szTranslation, "%04x%04x", pTranslation[0], pTranslation[1]);
    ReadText(s_block, szTranslation, "CompanyName", m_szCompany);
    ReadText(s_block, szTranslation, "FileDescription", m_szDescription);
    ReadText(s_block, szTranslation, "ProductName", m_szProduct);
}

// pszOut must have room for MAX_TEXT bytes; when the name is not found it keeps its content.
void CFileVersionInfo::ReadText(const char* pBlock, const char* pszTranslation, LPCSTR lpszName, char* pszOut)
{
    char szQuery[128];
    wsprintfA(szQuery, "\\StringFileInfo\\%s\\%s", pszTranslation, lpszName);
    char* pszValue = NULL;
    UINT nLength = 0;
    if (::VerQueryValueA((void*)pBlock, szQuery, (void**)&pszValue, &nLength) && pszValue != NULL)
        lstrcpynA(pszOut, pszValue, MAX_TEXT);
}

void CFileVersionInfo::GetFileVersion(WORD aParts[4]) const
{
    // An array parameter is a pointer, so the size is taken from the member; the caller provides
    // four WORDs.
    memcpy(aParts, m_awFile, sizeof(m_awFile));
}

void CFileVersionInfo::GetProductVersion(WORD aParts[4]) const
{
    memcpy(aParts, m_awProduct, sizeof(m_awProduct));
}

void CFileVersionInfo::GetCompanyName(char* pszOut, int nSize) const
{
    CopyText(m_szCompany, pszOut, nSize);
}

void CFileVersionInfo::GetProductName(char* pszOut, int nSize) const
{
    CopyText(m_szProduct, pszOut, nSize);
}

void CFileVersionInfo::GetFileDescription(char* pszOut, int nSize) const
{
    CopyText(m_szDescription, pszOut, nSize);
}
