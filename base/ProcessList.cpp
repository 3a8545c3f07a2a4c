/*
 * Keeps process entries in a singly linked list with a walking cursor, and picks the back end that
 * fills it. FindProcessById shows the full course: create a list, refresh it, walk it with
 * GetNext, delete it. The list owns its entries, so a pointer from GetNext is invalid after Clear
 * or the list's deletion.
 */
#include "base/ProcessList.h"
#include "base/PerfDataProcessList.h"
#include "base/ProcessApiTable.h"
#include "base/ProcessEntry.h"
#include "base/PsapiProcessList.h"
#include "base/ToolhelpProcessList.h"

CProcessList::CProcessList() : m_pHead(NULL), m_pTail(NULL), m_pCursor(NULL), m_bStarted(FALSE), m_nCount(0)
{
}

CProcessList::~CProcessList()
{
    Clear();
}

void CProcessList::Clear()
{
    while (m_pHead != NULL)
    {
        CProcessEntry* pNext = m_pHead->m_pNext;
        delete m_pHead;
        m_pHead = pNext;
    }
    m_pTail = m_pCursor = NULL;
    m_bStarted = FALSE;
    m_nCount = 0;
}

void CProcessList::Append(DWORD dwProcessId, const CString& strName)
{
    CProcessEntry* pEntry = new CProcessEntry(dwProcessId, strName);
    if (m_pTail != NULL)
        m_pTail->m_pNext = pEntry;
    else
        m_pHead = pEntry;
    m_pTail = pEntry;
    m_nCount++;
}

CProcessEntry* CProcessList::GetNext()
{
    // A null cursor alone cannot tell a walk not yet begun from one that has ended, hence the
    // flag. Past the end, GetNext keeps returning null until Clear resets the flag.
    if (!m_bStarted)
    {
        m_pCursor = m_pHead;
        m_bStarted = TRUE;
    }
    CProcessEntry* pEntry = m_pCursor;
    if (m_pCursor != NULL)
        m_pCursor = m_pCursor->m_pNext;
    return pEntry;
}

CProcessList* CreateProcessList()
{
    const ProcessApiTable& api = LoadProcessApiTable();
    if (api.bToolhelp)
        return new CToolhelpProcessList;
    if (api.bPsapi)
        return new CPsapiProcessList;
    return new CPerfDataProcessList;
}

BOOL FindProcessById(DWORD dwProcessId)
{
    CProcessList* pList = CreateProcessList();
    BOOL bFound = FALSE;
    if (pList->Refresh())
        for (CProcessEntry* p = pList->GetNext(); p != NULL && !bFound; p = pList->GetNext())
            bFound = p->GetId() == dwProcessId;
    delete pList;
    return bFound;
}
