/*
 * Opens the process handle with the entry and closes it with the entry, so a handle from GetHandle
 * must not outlive it.
 */
#include "base/ProcessEntry.h"

CProcessEntry::CProcessEntry(DWORD dwProcessId, const CString& strName)
    : m_pNext(NULL), m_dwId(dwProcessId), m_strName(strName), m_hProcess(NULL)
{
    if (dwProcessId != 0)
        m_hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId);
}

CProcessEntry::~CProcessEntry()
{
    if (m_hProcess != NULL)
        ::CloseHandle(m_hProcess);
}
