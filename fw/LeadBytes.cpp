#include "fw/LeadBytes.h"
#include <memory>
#include <vector>

CLeadBytes::CLeadBytes(UINT nCodePage) : m_nCodePage(nCodePage)
{
    for (int i = 0; i < 256; ++i)
        m_bLead[i] = ::IsDBCSLeadByteEx(nCodePage, (BYTE)i) != FALSE;
}

const CLeadBytes& AFXAPI CLeadBytes::Of(UINT nCodePage)
{
    // Few code pages are ever asked for: a short list, searched under a
    // lock, whose tables never move or go.
    static CRITICAL_SECTION* s_pLock = []() {
        CRITICAL_SECTION* p = new CRITICAL_SECTION;
        ::InitializeCriticalSection(p);
        return p;
    }();
    static std::vector<CLeadBytes*>* s_pTables = new std::vector<CLeadBytes*>;
    struct Hold
    {
        Hold() { ::EnterCriticalSection(s_pLock); }
        ~Hold() { ::LeaveCriticalSection(s_pLock); }
    } hold;
    for (const CLeadBytes* p : *s_pTables)
        if (p->m_nCodePage == nCodePage)
            return *p;
    std::unique_ptr<CLeadBytes> pNew(new CLeadBytes(nCodePage));
    s_pTables->push_back(pNew.get());
    return *pNew.release();
}
