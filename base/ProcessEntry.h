// CProcessEntry: one running process of a process list: its id, its name
// (as the list's back end gives it) and a handle opened for querying and
// reading, null for id 0 or a process that cannot be opened.
#pragma once
#include "fw/afx.h"

class CProcessEntry
{
public:
    CProcessEntry(DWORD dwProcessId, const CString& strName);
    virtual ~CProcessEntry();

    DWORD GetId() const { return m_dwId; }
    const CString& GetName() const { return m_strName; }
    HANDLE GetHandle() const { return m_hProcess; }

    CProcessEntry* m_pNext;

private:
    CProcessEntry(const CProcessEntry&) = delete;
    CProcessEntry& operator=(const CProcessEntry&) = delete;

    DWORD m_dwId;
    CString m_strName;
    HANDLE m_hProcess;
};
