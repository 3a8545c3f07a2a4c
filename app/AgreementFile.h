// The agreement file Setting\Agreement.txt: before acceptance the title, the
// marker "<title/>", CR LF and the body; after it the marker's place holds
// the stamp "<Agreed at:%Y-%m-%d %H:%M:%S>". The whole file is used.
#pragma once
#include "fw/afx.h"

#define AGREEMENT_MARKER "<title/>"
#define AGREEMENT_STAMP_START "<Agreed at:"

class CAgreementFile
{
public:
    // Reads the whole file (the text ends at its first zero byte); FALSE
    // when it cannot be opened for reading and writing.
    BOOL Read(LPCSTR lpszPath);
    // Start mode: TRUE and the title and body to show when the text holds
    // the marker after its first byte.
    BOOL NeedsAcceptance(CString& strTitle, CString& strBody) const;
    // View mode: TRUE and the title and body of a stamped text.
    BOOL GetAcceptedText(CString& strTitle, CString& strBody) const;
    // Every marker replaced by the stamp of the time; written through a new
    // file that then replaces the old one (bytes after the text are kept).
    BOOL WriteAccepted(const SYSTEMTIME& now);

    CString m_strPath;
    CString m_strText;
    CString m_strTail;   // the bytes from the first zero byte on
};
