// The links of an analysis unit, kept in the page store.
#include "chart/pageview/UnitLinks.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/KqChildFrame.h"
#include "pages/PageConfig.h"
#include "pages/SystemPages.h"

namespace {

// The frame's page as the store knows it: its own definition, or for a
// system page without a name the page type's name.
CPageDefine FramePage(CKqChildFrame* pFrame)
{
    // The fallback name goes into this local copy, not into the frame's own definition. It can
    // still be empty afterwards, so both callers test it before they touch the store.
    CPageDefine define(pFrame->GetPageDefineRef());
    if (define.name.IsEmpty())
        define.name = GetSystemPageName(pFrame->GetPageType());
    return define;
}

CString KeyOf(WORD wUnit)
{
    CString strKey;
    strKey.Format("%i", (int)wUnit);
    return strKey;
}

} // namespace

CUnitLinks::CUnitLinks(CViewCutPage* pOwner) : m_pOwner(pOwner)
{
}

int CUnitLinks::ReadLinks(CKqChildFrame* pFrame, WORD wUnit, CWordArray& numbers)
{
    // Emptied before the early returns, so a caller that reuses its array never sees the links of
    // an earlier unit.
    numbers.RemoveAll();
    if (pFrame == NULL || wUnit == UNIT_NUMBER_NONE)
        return 0;
    const CPageDefine define = FramePage(pFrame);
    if (define.name.IsEmpty())
        return 0;
    CStringArray values;
    GetPageConfig()->ReadPageList(KeyOf(wUnit), values, &define);
    for (INT_PTR i = 0; i < values.GetSize(); i++)
    {
        // atoi gives 0 for text that does not start with a number, and the range test drops it.
        // The test runs on the int, before the cast to WORD: 65539 cast first would turn into 3.
        const int nNumber = atoi(values[i]);
        if (nNumber > 0 && nNumber < UNIT_NUMBER_NONE)
            numbers.Add((WORD)nNumber);
    }
    return (int)numbers.GetSize();
}

CString CUnitLinks::UnitName(WORD wUnit)
{
    CString strName;
    strName.Format("分析单元：%i", (int)wUnit);
    return strName;
}

CString CUnitLinks::GetOwnerName()
{
    return m_pOwner != NULL ? UnitName(m_pOwner->GetUnitNumber()) : CString();
}

void CUnitLinks::GetPages(CStringArray& names, CDWordArray& numbers)
{
    if (m_pOwner == NULL)
        return;
    const WORD wOwn = m_pOwner->GetUnitNumber();
    CPtrArray views;
    m_pOwner->GetPageViews(views);
    for (INT_PTR i = 0; i < views.GetSize(); i++)
    {
        CViewCutPage* pView = (CViewCutPage*)views[i];
        // A view without a window, or outside a unit, counts as UNIT_NUMBER_NONE and is skipped
        // below.
        const WORD wUnit = pView != NULL && pView->m_hWnd != NULL ? pView->GetUnitNumber() : UNIT_NUMBER_NONE;
        if (wUnit == UNIT_NUMBER_NONE || wUnit == wOwn)
            continue;
        // Both arrays grow together, so names[i] belongs to numbers[i].
        names.Add(UnitName(wUnit));
        numbers.Add(wUnit);
    }
}

void CUnitLinks::GetLinks(CDWordArray& numbers)
{
    CWordArray links;
    if (m_pOwner != NULL)
        ReadLinks(m_pOwner->GetChildFrame(), m_pOwner->GetUnitNumber(), links);
    for (INT_PTR i = 0; i < links.GetSize(); i++)
        numbers.Add(links[i]);
}

// Replaces the unit's whole list instead of adding to it: 2 and 5 are written as "2,5,", an empty
// array as an empty string.
void CUnitLinks::SetLinks(const CDWordArray& numbers)
{
    CKqChildFrame* pFrame = m_pOwner != NULL ? m_pOwner->GetChildFrame() : NULL;
    if (pFrame == NULL)
        return;
    CString strValue;
    for (INT_PTR i = 0; i < numbers.GetSize(); i++)
    {
        CString strNumber;
        strNumber.Format("%u,", (unsigned)numbers[i]);
        strValue += strNumber;
    }
    const CPageDefine define = FramePage(pFrame);
    // Without a page name nothing is written, just as ReadLinks reads nothing then.
    if (!define.name.IsEmpty())
        GetPageConfig()->WritePageValue(KeyOf(m_pOwner->GetUnitNumber()), strValue, &define);
}
