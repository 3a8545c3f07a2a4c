// The graph analysis tab.
#include "info/advanced/ViewGraphAnalyse.h"
#include "info/advanced/InfoModuleBaseTable.h"
#include "info/advanced/InfoQuote.h"
#include "base/AppProfile.h"
#include "base/RegisteredMessages.h"
#include "chart/kline/CutTechAnalysis.h"
#include "pages/KqChildFrame.h"

IMPLEMENT_DYNCREATE(CViewGraphAnalyse, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewGraphAnalyse, CViewCutPage)
    ON_REGISTERED_MESSAGE(g_nMsgInfoModuleOperate, OnInfoModuleOperate)
END_MESSAGE_MAP()

CViewGraphAnalyse::CViewGraphAnalyse() {}

CViewGraphAnalyse::~CViewGraphAnalyse() {}

// The page's record is the starting point, and PrepareRecord works on a copy of it together with
// pInfo; the base class then gets the prepared copy.
short CViewGraphAnalyse::SwitchPage(StockInfoRecord* pInfo, int, int, int, int)
{
    StockInfoRecord record = m_record;
    CInfoQuote::PrepareRecord(record, pInfo, TRUE);
    const short nResult = CViewCutPage::SwitchPage(&record, 1, 1, 0, 0);
    RelayoutPage(0);
    // The view becomes its page frame's current pane.
    if (CKqChildFrame* pFrame = GetChildFrame())
        pFrame->SelectPageView(this, TRUE);
    // The mask clears the low 16 bits and the cast keeps just those, so the caller gets 0 for each
    // base result: -1 becomes 0xFFFF0000 and then 0.
    return (short)(nResult & 0xFFFF0000);
}

CString CViewGraphAnalyse::GetPageTitle()
{
    return "[图形分析]";
}

// The profile is read only while the global formula is empty; after that the global is used as it
// stands. The list is emptied first, so repeated calls do not pile up entries.
void CViewGraphAnalyse::TakeLastFinanceFormula()
{
    if (g_LastFinFormula.IsEmpty())
        ReadAppProfileString("UserData", "LastFinFormula", "", g_LastFinFormula);
    m_indicators.RemoveAll();
    m_indicators.Add(g_LastFinFormula);
    if (CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(GetCurrentPage()))
    {
        // The formulas are added before the K-line data is loaded, and only when the current page
        // is a technical analysis page.
        pPage->AddMainPaneFormulas(m_indicators);
        pPage->LoadKLineData();
    }
}

int CViewGraphAnalyse::ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList)
{
    // The base class changes the security first, so the formula goes to the page that is current
    // afterwards.
    const int nResult = CViewCutPage::ChangeStock(pEntry, nFlags, nUnused, pBlockList);
    if (pEntry != NULL)
        TakeLastFinanceFormula();
    return nResult;
}

LRESULT CViewGraphAnalyse::OnInfoModuleOperate(WPARAM, LPARAM)
{
    return -1;
}
