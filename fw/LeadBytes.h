// CLeadBytes: which bytes of a code page begin a double-byte character,
// asked of the system once per code page and then read from a table. Text
// walked a character at a time (names compared, lines cut, strings
// searched) looks each byte up here instead of calling the system for it.
#pragma once
#include "fw/FwDefs.h"

class CLeadBytes
{
public:
    // The table of the code page (CP_ACP: the ANSI code page), made on
    // first use and kept for the run; any thread.
    static const CLeadBytes& AFXAPI Of(UINT nCodePage);

    bool IsLead(BYTE b) const { return m_bLead[b]; }
    bool operator()(char ch) const { return m_bLead[(BYTE)ch]; }

    CLeadBytes(const CLeadBytes&) = delete;
    CLeadBytes& operator=(const CLeadBytes&) = delete;

private:
    explicit CLeadBytes(UINT nCodePage);

    UINT m_nCodePage;
    bool m_bLead[256];
};
