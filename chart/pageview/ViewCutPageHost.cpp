// What the page's report table windows ask of the page view.
#include "chart/pageview/ViewCutPage.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageViewClasses.h"
#include "fw/afxres.h"

// --- ReportTabHost -------------------------------------------------------------------------------

CStringArray* CViewCutPage::GetSavedTabLines(int* pnIndex)
{
    // With nothing saved the caller gets index -1 and a null list. Otherwise the pointer refers to
    // the view's own array, so a later StoreSavedTabLines changes what it shows.
    if (pnIndex != NULL)
        *pnIndex = m_bHasSavedTabs ? m_nSavedTab : -1;
    return m_bHasSavedTabs ? &m_savedTabLines : NULL;
}

void CViewCutPage::StoreSavedTabLines(const CStringArray& lines, int nIndex)
{
    // The lines are copied, so the caller keeps its own array. The flag, not the line count, marks
    // them as saved, so even an empty list is returned later.
    m_savedTabLines.Copy(lines);
    m_nSavedTab = (short)nIndex;
    m_bHasSavedTabs = TRUE;
}

BOOL CViewCutPage::IsCompactTableLayout()
{
    return HasOptionBits(VIEW_OPTION_OWN_TABLES) != 0;
}

BOOL CViewCutPage::IsEmbeddedTableView()
{
    return IsEmbeddedView() != 0;
}

StockInfoRecord* CViewCutPage::GetHostStockInfo()
{
    return GetStockInfo();
}

CWnd* CViewCutPage::GetTitleWidget()
{
    return GetSuperTitle();
}

int CViewCutPage::OnTableNotify(int nValue)
{
    if (GetChildFrame() == NULL)
        return 0;
    // The table's value is handed on unchanged, with this view as the last argument.
    return OpenPageInPane(GetPageTypeOfCode(NULL), NULL, nValue, this);
}
