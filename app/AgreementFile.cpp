// The agreement file.
#include "app/AgreementFile.h"
#include "fw/MoveInPlace.h"
#include <vector>

BOOL CAgreementFile::Read(LPCSTR lpszPath)
{
    m_strPath = lpszPath;
    m_strText.Empty();
    m_strTail.Empty();
    // Write access is asked for although nothing is written here, so a file that cannot be written
    // is already refused at this point.
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwSize = ::GetFileSize(hFile, NULL);
    // The 64 MB limit also keeps the int casts of the lengths below in range.
    BOOL bOk = dwSize != INVALID_FILE_SIZE && dwSize < 64 * 1024 * 1024;
    std::vector<char> buffer(bOk ? dwSize : 0);
    DWORD dwRead = 0;
    if (bOk && dwSize > 0)
        bOk = ::ReadFile(hFile, buffer.data(), dwSize, &dwRead, NULL) && dwRead == dwSize;
    ::CloseHandle(hFile);
    if (!bOk)
        return FALSE;
    // Splits at the first zero byte: "ab", zero, "cd" gives the text "ab" and a tail of three
    // bytes that starts with the zero.
    size_t nText = 0;
    while (nText < buffer.size() && buffer[nText] != '\0')
        nText++;
    m_strText = CString(buffer.data(), (int)nText);
    if (nText < buffer.size())
        m_strTail = CString(buffer.data() + nText, (int)(buffer.size() - nText));
    return TRUE;
}

BOOL CAgreementFile::NeedsAcceptance(CString& strTitle, CString& strBody) const
{
    int nMarker = m_strText.Find(AGREEMENT_MARKER);
    // Find gives -1 without a marker and 0 for one at the very start; both are refused, so an
    // accepted text has a title of at least one character.
    if (nMarker <= 0)
        return FALSE;
    strTitle = m_strText.Left(nMarker);
    // The marker is 8 characters and CR LF two more: found at 5, the body starts at 15.
    int nBody = nMarker + 10;   // the marker and the CR LF after it
    strBody = nBody < m_strText.GetLength() ? m_strText.Mid(nBody) : CString();
    return TRUE;
}

BOOL CAgreementFile::GetAcceptedText(CString& strTitle, CString& strBody) const
{
    int a = m_strText.Find(AGREEMENT_STAMP_START);
    int b = m_strText.Find('>');
    // Also refuses a stamp without a closing '>', since b is then -1 and a is not below it.
    if (a <= 0 || a >= b)
        return FALSE;
    strTitle = m_strText.Left(a);
    // Skips the '>' and the CR LF after it.
    int nBody = b + 3;
    strBody = nBody < m_strText.GetLength() ? m_strText.Mid(nBody) : CString();
    return TRUE;
}

BOOL CAgreementFile::WriteAccepted(const SYSTEMTIME& now)
{
    CString strStamp;
    strStamp.Format("<Agreed at:%04d-%02d-%02d %02d:%02d:%02d>", now.wYear, now.wMonth, now.wDay, now.wHour,
                    now.wMinute, now.wSecond);
    // Works on a copy; m_strText changes only once the file on disk has been replaced.
    CString strText = m_strText;
    strText.Replace(AGREEMENT_MARKER, strStamp);
    CString strNew = m_strPath + ".new";
    HANDLE hFile = ::CreateFileA(strNew, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0, dwTail = 0;
    BOOL bOk = ::WriteFile(hFile, (LPCSTR)strText, strText.GetLength(), &dwWritten, NULL) &&
               dwWritten == (DWORD)strText.GetLength();
    if (bOk && !m_strTail.IsEmpty())
        bOk = ::WriteFile(hFile, (LPCSTR)m_strTail, m_strTail.GetLength(), &dwTail, NULL) &&
              dwTail == (DWORD)m_strTail.GetLength();
    ::CloseHandle(hFile);
    // On failure the partly written new file is removed.
    if (!bOk || !AfxMoveFileInPlace(strNew, m_strPath))
    {
        ::DeleteFileA(strNew);
        return FALSE;
    }
    m_strText = strText;
    return TRUE;
}
