// CIniSections.
#include "base/IniSections.h"
#include "fw/ProfileText.h"

namespace {

// Takes off one pair only, single or double, and does not trim again, so blanks inside the quotes
// stay.
CString Unquoted(CString strValue)
{
    strValue.Trim();
    const int n = strValue.GetLength();
    if (n >= 2 && (strValue[0] == '"' || strValue[0] == '\'') && strValue[n - 1] == strValue[0])
        strValue = strValue.Mid(1, n - 2);
    return strValue;
}

bool HasKey(const CStringArray& arrKeys, const CString& strKey)
{
    for (INT_PTR i = 0; i < arrKeys.GetSize(); ++i)
        if (arrKeys[i].CompareNoCase(strKey) == 0)
            return true;
    return false;
}

} // namespace

// The old sections are dropped first, so after a failed load the object is empty.
BOOL CIniSections::Load(LPCSTR lpszFile, int nMaxSize)
{
    Clear();
    if (lpszFile == NULL || *lpszFile == '\0')
        return FALSE;
    HANDLE hFile = ::CreateFileA(lpszFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    BOOL bRead = FALSE;
    // The size is checked before memory is allocated, and this also keeps it within the int that
    // Parse takes.
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart >= 0 && size.QuadPart <= nMaxSize)
    {
        const DWORD dwSize = (DWORD)size.QuadPart;
        char* pText = new char[dwSize + 1];
        DWORD dwDone = 0;
        // An empty file counts as read and gives TRUE with no sections; a short read gives FALSE.
        // The buffer gets no closing NUL, as Parse goes by the length.
        if (dwSize == 0 || (::ReadFile(hFile, pText, dwSize, &dwDone, NULL) && dwDone == dwSize))
        {
            Parse(pText, (int)dwSize);
            bRead = TRUE;
        }
        delete[] pText;
    }
    ::CloseHandle(hFile);
    return bRead;
}

void CIniSections::Parse(LPCSTR lpszText, int nLength)
{
    Clear();
    if (lpszText == NULL || nLength <= 0)
        return;
    // Stays valid while sections are added: m_sections stores pointers, so its growth does not
    // move the Section objects.
    Section* pCurrent = NULL;
    int nPos = 0;
    while (nPos < nLength)
    {
        int nEnd = nPos;
        // '\r', '\n' and NUL each end a line; the empty line seen between the two characters of
        // "\r\n" is skipped below.
        while (nEnd < nLength && lpszText[nEnd] != '\n' && lpszText[nEnd] != '\r' && lpszText[nEnd] != '\0')
            ++nEnd;
        CString strLine(lpszText + nPos, nEnd - nPos);
        nPos = nEnd + 1;
        strLine.Trim();
        if (strLine.IsEmpty() || strLine[0] == ';')
            continue;
        if (strLine[0] == '[')
        {
            const int nClose = CProfileText::SectionNameEnd(strLine, (size_t)strLine.GetLength());
            // A header with no closing bracket still opens a section, named by the rest of the
            // line: "[abc" and "[abc]" both give "abc".
            CString strName = nClose < 0 ? strLine.Mid(1) : strLine.Mid(1, nClose - 1);
            strName.Trim();
            const int nFound = FindSection(strName);
            if (nFound >= 0)
            {
                // A repeated header makes the first section of that name current again, so its new
                // keys are appended there.
                pCurrent = SectionAt(nFound);
                continue;
            }
            pCurrent = new Section;
            pCurrent->strName = strName;
            m_sections.Add(pCurrent);
            continue;
        }
        const int nEqual = strLine.Find('=');
        if (pCurrent == NULL || nEqual < 0)
            continue;
        CString strKey = strLine.Left(nEqual);
        strKey.Trim();
        if (strKey.IsEmpty() || HasKey(pCurrent->arrKeys, strKey))
            continue;
        // Key and value are added together, so that the same index in arrKeys and arrValues
        // belongs to one pair.
        pCurrent->arrKeys.Add(strKey);
        pCurrent->arrValues.Add(Unquoted(strLine.Mid(nEqual + 1)));
    }
}

void CIniSections::Clear()
{
    // The array holds untyped pointers; the cast is needed for the Section destructor to run and
    // free its strings and arrays.
    for (INT_PTR i = 0; i < m_sections.GetSize(); ++i)
        delete (Section*)m_sections[i];
    m_sections.RemoveAll();
}

// Gives NULL for an index out of range, which the public getters turn into an empty result.
CIniSections::Section* CIniSections::SectionAt(int n) const
{
    return n >= 0 && n < m_sections.GetSize() ? (Section*)m_sections[n] : NULL;
}

CString CIniSections::GetSectionName(int n) const
{
    Section* p = SectionAt(n);
    return p != NULL ? p->strName : CString();
}

// Returns the position in file order for use with GetKeys and GetValues; Load, Parse and Clear
// make it stale.
int CIniSections::FindSection(LPCSTR lpszName) const
{
    for (int i = 0; i < GetSectionCount(); ++i)
        if (SectionAt(i)->strName.CompareNoCase(lpszName) == 0)
            return i;
    return -1;
}

// The reference points into the section itself and dangles after Load, Parse or Clear; copy the
// array to keep it longer. Out of range it refers to the shared m_empty.
const CStringArray& CIniSections::GetKeys(int n) const
{
    Section* p = SectionAt(n);
    return p != NULL ? p->arrKeys : m_empty;
}

// Runs parallel to GetKeys(n): element i is the value of key i.
const CStringArray& CIniSections::GetValues(int n) const
{
    Section* p = SectionAt(n);
    return p != NULL ? p->arrValues : m_empty;
}
