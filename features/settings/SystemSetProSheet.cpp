// The system settings sheet.
#include "features/settings/SystemSetProSheet.h"
#include "fw/PropertyPage.h"

// Keeps a record for each page put in through AddPageWithId, in the same order as the sheet's own
// pages, so that a record's position can serve as the page index. Lookup and activation by id walk
// these records, and the destructor frees them together with the pages the sheet owns.
IMPLEMENT_DYNAMIC(CSystemSetProSheet, CKqPropertySheetBase)

BEGIN_MESSAGE_MAP(CSystemSetProSheet, CKqPropertySheetBase)
END_MESSAGE_MAP()

CSystemSetProSheet::CSystemSetProSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CKqPropertySheetBase(pszCaption, pParentWnd, iSelectPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CSystemSetProSheet::~CSystemSetProSheet()
{
    // The window goes first, while the page objects its page windows belong to still exist;
    // ReleasePages deletes them after that.
    if (m_hWnd != NULL)
        DestroyWindow();
    ReleasePages();
}

void CSystemSetProSheet::ReleasePages()
{
    for (INT_PTR i = 0; i < m_pageRecords.GetSize(); i++)
    {
        SettingPageRecord* pRecord = (SettingPageRecord*)m_pageRecords[i];
        // The flag spares the page alone; the record is the sheet's in either case.
        if (!(pRecord->m_dwFlags & SETTING_PAGE_NOT_OWNED))
            delete pRecord->m_pPage;
        delete pRecord;
    }
    m_pageRecords.RemoveAll();
}

void CSystemSetProSheet::AddPageWithId(CPropertyPage* pPage, int nId, DWORD dwFlags)
{
    if (pPage == NULL)
        return;
    SettingPageRecord* pRecord = new SettingPageRecord;
    pRecord->m_dwFlags = dwFlags;
    pRecord->m_pPage = pPage;
    pRecord->m_nId = nId;
    m_pageRecords.Add(pRecord);
    AddPage(pPage);
}

CPropertyPage* CSystemSetProSheet::FindPage(int nId) const
{
    for (INT_PTR i = 0; i < m_pageRecords.GetSize(); i++)
    {
        const SettingPageRecord* pRecord = (const SettingPageRecord*)m_pageRecords[i];
        if (pRecord->m_nId == nId)
            return pRecord->m_pPage;
    }
    return NULL;
}

BOOL CSystemSetProSheet::SetActivePageById(int n)
{
    int nIndex = -1;
    // An index wins over an id: with nine pages, 0 to 8 are indexes and anything else is looked up
    // as an id.
    if (n >= 0 && n < GetPageCount())
    {
        nIndex = n;
    }
    else
    {
        for (INT_PTR i = 0; i < m_pageRecords.GetSize(); i++)
            if (((SettingPageRecord*)m_pageRecords[i])->m_nId == n)
            {
                nIndex = (int)i;
                break;
            }
    }
    if (nIndex < 0)
        return FALSE;
    return SetActivePage(nIndex);
}

BOOL CSystemSetProSheet::OnInitDialog()
{
    BOOL bResult = CKqPropertySheetBase::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return bResult;
}
