// CProcessList: the running processes from one of three back ends, chosen
// at run time by CreateProcessList: the Toolhelp snapshot (names as the
// snapshot gives them), PSAPI (full paths of the first modules) or the
// performance data of the registry (instance names with ".exe").
#pragma once
#include "fw/afx.h"

class CProcessEntry;

class CProcessList
{
public:
    CProcessList();
    virtual ~CProcessList();

    // Empties the list and fills it from the back end; FALSE when the back
    // end gave nothing.
    virtual BOOL Refresh() = 0;
    // The entry at the cursor, then the cursor moves on; null at the end.
    // The first call after Refresh starts at the head.
    virtual CProcessEntry* GetNext();
    void Clear();
    int GetCount() const { return m_nCount; }

protected:
    void Append(DWORD dwProcessId, const CString& strName);

private:
    CProcessList(const CProcessList&) = delete;
    CProcessList& operator=(const CProcessList&) = delete;

    CProcessEntry* m_pHead;
    CProcessEntry* m_pTail;
    CProcessEntry* m_pCursor;
    BOOL m_bStarted;
    int m_nCount;
};

// The functions of the back ends, looked up again at each call; a new,
// empty list of the first usable kind (Toolhelp, else PSAPI, else the
// performance data). The caller refreshes, walks and deletes it.
CProcessList* CreateProcessList();
// Whether a process with the id is in a fresh process list.
BOOL FindProcessById(DWORD dwProcessId);
