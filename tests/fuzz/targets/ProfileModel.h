// A model of a profile (ini) file held in memory that answers
// GetPrivateProfileStringA and GetPrivateProfileIntA as the system does
// for the same bytes on disk: the text's encoding found by its byte-order
// mark, lines cut at CR or LF, blanks (tab, VT, FF, ^Z, space) trimmed,
// section names taken to the last ']', comments (';') found by name but left
// out of key lists, the first section and key of a name (ASCII letters
// compared case-blind) answering, a value between matching quotes given
// without them, and the system's buffer rules: truncation, the double NUL
// of lists and their return values, a default stripped of trailing blanks;
// whole sections too, and numbers read from their first 29 characters.
// The fuzz targets of profile readers run most inputs against it instead of
// a file (see MemoryProfile.h); the inputs that go through the disk compare
// its every answer with the system's.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace fuzz {

class ProfileModel
{
public:
    // bExists false: no file at all (every read as the system answers for a missing file).
    void Load(const BYTE* pData, size_t nSize, bool bExists);
    // False when the model cannot answer for these bytes (the caller then
    // lets the system read the file).
    bool CanAnswer() const { return m_bModeled; }
    // Whether it answers this read (a key list into a buffer of one
    // character is the system's to answer: it writes outside the buffer).
    bool Answers(LPCSTR lpszSection, LPCSTR lpszKey, DWORD nSize) const
    {
        return m_bModeled && !(lpszSection != NULL && lpszKey == NULL && nSize < 2);
    }

    // Whether it answers a whole-section read (one into a buffer of fewer
    // than two characters is the system's to answer).
    bool AnswersSection(LPCSTR lpszSection, LPSTR lpszBuffer, DWORD nSize) const
    {
        return m_bModeled && lpszSection != NULL && lpszBuffer != NULL && nSize >= 2;
    }

    DWORD GetString(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszDefault, LPSTR lpszBuffer, DWORD nSize) const;
    // A whole section as GetPrivateProfileSectionA gives it: "name=value"
    // (or the bare line) each with its NUL, a NUL after the last.
    DWORD GetSection(LPCSTR lpszSection, LPSTR lpszBuffer, DWORD nSize) const;
    UINT GetInt(LPCSTR lpszSection, LPCSTR lpszKey, INT nDefault) const;

private:
    struct Key
    {
        std::wstring name;
        bool bHasValue = false;
        std::wstring value;
    };
    struct Section
    {
        std::wstring name;
        std::vector<Key> keys;
    };

    DWORD GetStringW(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszDefault, wchar_t* pBuffer,
                     DWORD nSize) const;
    DWORD SectionNamesW(wchar_t* pBuffer, DWORD nSize) const;
    DWORD KeyNamesW(const Section* pSection, wchar_t* pBuffer, DWORD nSize) const;
    DWORD SectionW(const wchar_t* pszSection, wchar_t* pBuffer, DWORD nSize) const;
    const Section* FindSection(const wchar_t* pszName) const;

    bool m_bModeled = true;
    std::vector<Section> m_sections;   // the first holds the lines before any section
};

}
