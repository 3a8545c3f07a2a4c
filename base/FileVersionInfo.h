// CFileVersionInfo: the version resource of a module file: file and
// product version (four parts each), the fixed flags, OS and type, and the
// company, product and description texts of its first translation. Read at
// construction into a fixed block (the crash report reads it without the
// heap); any failing step leaves the rest zero or empty.
#pragma once
#include <windows.h>

class CFileVersionInfo
{
public:
    explicit CFileVersionInfo(LPCSTR lpszPath);

    void GetFileVersion(WORD aParts[4]) const;
    void GetProductVersion(WORD aParts[4]) const;
    DWORD GetFileFlagsMask() const { return m_dwFlagsMask; }
    DWORD GetFileFlags() const { return m_dwFlags; }
    DWORD GetFileOS() const { return m_dwOS; }
    DWORD GetFileType() const { return m_dwType; }
    // The texts into a caller buffer of nSize bytes (cut, always ended).
    void GetCompanyName(char* pszOut, int nSize) const;
    void GetProductName(char* pszOut, int nSize) const;
    void GetFileDescription(char* pszOut, int nSize) const;

    enum { MAX_TEXT = 520, MAX_BLOCK = 16384 };

private:
    void Read();
    void ReadText(const char* pBlock, const char* pszTranslation, LPCSTR lpszName, char* pszOut);

    char m_szPath[MAX_TEXT];
    WORD m_awFile[4];
    WORD m_awProduct[4];
    DWORD m_dwFlagsMask, m_dwFlags, m_dwOS, m_dwType;
    char m_szCompany[MAX_TEXT];
    char m_szProduct[MAX_TEXT];
    char m_szDescription[MAX_TEXT];
};
