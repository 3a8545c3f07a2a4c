// The analysis unit.
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "pages/KqDoc.h"

IMPLEMENT_DYNCREATE(CKqSplitViewBase, CViewCutPage)

namespace {

const LONG MAX_STORED_TABS = 256;
const DWORD UNIT_OPTION_FIXED_WIDTH = 0x2000;
const DWORD UNIT_OPTION_FIXED_HEIGHT = 0x4000;

// A stored tab-view record, read and passed over: security record, class
// name, content record, view number.
void SkipTabView(CArchive& ar)
{
    StockInfoRecord record;
    record.Serialize(ar, PageFileVersion);
    CString strClass;
    ar >> strClass;
    CViewCutPage discard;
    discard.CViewCutPage::SerializeContent(ar);
    WORD wNumber = 0;
    ar >> wNumber;
}

} // namespace

CKqSplitViewBase::CKqSplitViewBase() : m_wUnitNumber(UNIT_NUMBER_NONE) {}

CKqSplitViewBase::~CKqSplitViewBase() {}

CViewCutPage* CKqSplitViewBase::GetPaneContentView()
{
    return NULL;
}

BOOL CKqSplitViewBase::CanSplit()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_WIDTH) != 0;
}

BOOL CKqSplitViewBase::CanInsertContent()
{
    return (m_dwOptions & UNIT_OPTION_FIXED_HEIGHT) != 0;
}

void CKqSplitViewBase::RequestFixedSize(int* pSize, UINT nFlags, BOOL bWidth)
{
    ST_SplitterWnd* pSplitter = DYNAMIC_DOWNCAST(ST_SplitterWnd, GetParent());
    if (pSplitter != NULL)
        pSplitter->SetPaneFixedSize(this, pSize, nFlags, bWidth);
}

void CKqSplitViewBase::ResetFixedSizes()
{
    if (m_pSplitter != NULL && m_pSplitter->m_hWnd != NULL)
        m_pSplitter->ResetFixedSizes();
}

void CKqSplitViewBase::SerializeContent(CArchive& ar)
{
    CViewCutPage::SerializeContent(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_dwOptions;
        ar << (BYTE)0;   // no tab bar
        return;
    }
    LONG lOptions = 0;
    BYTE cTabBar = 0;
    ar >> lOptions >> cTabBar;
    m_dwOptions = (DWORD)lOptions;
    if (cTabBar != 1)
        return;
    BYTE cTabs = 0;
    ar >> cTabs;
    if (cTabs != 1)
        return;
    LONG lCount = 0;
    ar >> lCount;
    if (lCount < 0 || lCount > MAX_STORED_TABS)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (LONG i = 0; i < lCount; i++)
    {
        CString strCaption;
        BYTE cView = 0;
        ar >> strCaption >> cView;
        if (cView == 1)
            SkipTabView(ar);
    }
}
