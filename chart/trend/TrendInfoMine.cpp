/*
 * Keeps parsed information items in groups, writes marks for them onto a page's points and later
 * finds the items again from a marked point, for text lines, for opening one or for the hover tip.
 * The link is the group number in the point, which is only a position in the current list, so
 * after Replace or Clear the page has to run Mark again. Lookups must get the same clock mapping
 * and points per day as the marking, or the items will not match.
 */
#include "chart/trend/TrendInfoMine.h"
#include "base/CommEventRecord.h"
#include "base/InfoConfig.h"
#include "base/InfoIndexAnswer.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/viewhost/KqView.h"
#include <algorithm>

InfoBrowseFn g_pfnShowInfoDataBrowse = NULL;

namespace {
enum
{
    TIP_LINE_HEIGHT = 16,
    TIP_WIDTH = 260,
};

// The minute (hhmm) of an item's time field (hhmmss).
int ClockOf(const InfoIndexRecord* pRecord)
{
    // The division drops the seconds: 93015 becomes 930.
    return (int)(pRecord->lSecondId / 100);
}
} // namespace

TrendInfoMine::TrendInfoMine()
{
}

TrendInfoMine::~TrendInfoMine()
{
    Clear();
}

int TrendInfoMine::TakeIndexAnswer(const CommEventRecord* pEvent)
{
    if (pEvent == NULL || pEvent->pPacket == NULL)
        return 0;
    // Parsed into a local list, so a failed parse can free its partial result without touching the
    // groups held now.
    CPtrArray groups;
    if (!ParseInfoIndexAnswer(INFO_KIND_INTRADAY, pEvent, NULL, &groups, FALSE))
    {
        FreeInfoDateGroupList(groups);
        return 0;
    }
    Replace(groups);
    return 1;
}

void TrendInfoMine::Replace(CPtrArray& groups)
{
    // The old groups are freed before the new ones are taken over, so the argument must not be
    // m_groups itself. Emptying the source list afterwards leaves each group with a single owner.
    FreeInfoDateGroupList(m_groups);
    m_groups.Append(groups);
    groups.RemoveAll();
}

void TrendInfoMine::Clear()
{
    FreeInfoDateGroupList(m_groups);
}

void TrendInfoMine::Mark(TrendPoint* pPoints, int nCapacity, int nPerDay, const MinuteOfClock& minuteOf,
                         const PointOnDate& onDate) const
{
    if (pPoints == NULL || nCapacity <= 0 || nPerDay <= 0)
        return;
    // Runs over the whole capacity, not only the filled points, and resets the full flags, so no
    // mark of an earlier list survives.
    for (int k = 0; k < nCapacity; ++k)
    {
        pPoints[k].nFlags = 0;
        pPoints[k].lExtra = 0;
    }
    for (INT_PTR g = 0; g < m_groups.GetSize(); ++g)
    {
        const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(m_groups[g]);
        for (INT_PTR i = 0; pGroup != NULL && i < pGroup->arrRecords.GetSize(); ++i)
        {
            const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
            if (pRecord == NULL)
                continue;
            const int m = minuteOf(ClockOf(pRecord));
            // Visits the same minute on each day held: with 241 points a day and m = 30, k is 30,
            // 271, 512 and so on, and onDate picks the right day. A minute outside the day marks
            // nothing.
            for (int k = m; m >= 0 && m < nPerDay && k < nCapacity; k += nPerDay)
            {
                if (!onDate(k, pRecord->lDate))
                    continue;
                pPoints[k].nFlags |= 1;
                // Counted from 1 so that 0 means no group. When items of two groups fall on one
                // point, the later group replaces the earlier.
                pPoints[k].lExtra = (long)g + 1;
            }
        }
    }
}

const void* TrendInfoMine::GroupOf(const TrendPoint* pPoints, int nCapacity, int nIndex) const
{
    if (pPoints == NULL || nIndex < 0 || nIndex >= nCapacity || (pPoints[nIndex].nFlags & 1) == 0)
        return NULL;
    const long lGroup = pPoints[nIndex].lExtra - 1;
    if (lGroup < 0 || lGroup >= (long)m_groups.GetSize())
        return NULL;
    return m_groups[lGroup];
}

int TrendInfoMine::GetLines(const TrendPoint* pPoints, int nCapacity, int nIndex, int nPerDay,
                            const MinuteOfClock& minuteOf, CStringArray& lines) const
{
    lines.RemoveAll();
    const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(GroupOf(pPoints, nCapacity, nIndex));
    for (INT_PTR i = 0; pGroup != NULL && nPerDay > 0 && i < pGroup->arrRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
        // The mark names only the group, so its items at other minutes are sifted out by the
        // minute of the day: with 241 points a day, point 271 is minute 30.
        if (pRecord == NULL || minuteOf(ClockOf(pRecord)) != nIndex % nPerDay)
            continue;
        // One zeroed byte longer than the field, so the text ends even when the title fills the
        // field completely.
        char szTitle[sizeof(pRecord->szTitle) + 1] = {0};
        memcpy(szTitle, pRecord->szTitle, sizeof(pRecord->szTitle));
        CString strLine;
        strLine.Format("%d、%s", (int)lines.GetSize() + 1, szTitle);
        lines.Add(strLine);
    }
    return (int)lines.GetSize();
}

const InfoIndexRecord* TrendInfoMine::GetFirstItem(const TrendPoint* pPoints, int nCapacity, int nIndex, int nPerDay,
                                                   const MinuteOfClock& minuteOf) const
{
    const InfoDateGroup* pGroup = static_cast<const InfoDateGroup*>(GroupOf(pPoints, nCapacity, nIndex));
    for (INT_PTR i = 0; pGroup != NULL && nPerDay > 0 && i < pGroup->arrRecords.GetSize(); ++i)
    {
        const InfoIndexRecord* pRecord = static_cast<const InfoIndexRecord*>(pGroup->arrRecords[i]);
        if (pRecord != NULL && minuteOf(ClockOf(pRecord)) == nIndex % nPerDay)
            return pRecord;
    }
    return NULL;
}

int TrendInfoMine::FindMarkedNear(const TrendPoint* pPoints, int nCapacity, int nIndex)
{
    if (pPoints == NULL || nIndex < -3 || nIndex >= nCapacity + 3)
        return -1;
    if (nIndex >= 0 && nIndex < nCapacity && (pPoints[nIndex].nFlags & 1) != 0 && pPoints[nIndex].lExtra > 0)
        return nIndex;
    // Scans from left to right, so the leftmost mark in reach wins, not the nearest: with marks at
    // 8 and 11, an index of 10 gives 8.
    for (int k = std::max(0, nIndex - 3); k <= nIndex + 3 && k < nCapacity; ++k)
        if ((pPoints[k].nFlags & 1) != 0 && pPoints[k].lExtra > 0)
            return k;
    return -1;
}

CString TrendInfoMine::JoinLines(const CStringArray& lines)
{
    CString strText;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        CString strLine = lines[i];
        strLine.TrimLeft();
        strLine.TrimRight();
        strText += (i > 0 ? "\r\n" : "") + strLine;
    }
    return strText;
}

void TrendInfoMine::ArmTip(CDrawCursorLabel*& pTip, CKqView* pView, LPCSTR lpszTitle, const CString& strLines,
                           POINT point, const RECT& rectArea)
{
    // The label is only hidden, not deleted, so the next marked point can use it again.
    if (strLines.IsEmpty() || pView == NULL)
    {
        if (pTip != NULL && pTip->IsVisible())
        {
            pTip->Show(0, pView);
            pTip->SetRect(NULL, NULL);
        }
        return;
    }
    if (pTip == NULL)
    {
        const RECT empty = {0, 0, 0, 0};
        pTip = new CDrawCursorLabel(&empty);
        pTip->AddStyle(LABEL_STYLE_HOVER_TIP);
        pTip->Show(0, NULL);
        pTip->SetView(pView);
        pView->AddFigure(pTip);
    }
    pTip->SetText(CString(lpszTitle) + "\r\n" + strLines);
    // Tall enough for every line: the view repaints the requested box when
    // the tip shows.
    int nLines = 2;
    // The count starts at 2 for the title and the first line, and each line break adds one: three
    // items make 4 lines, and the box is 4 * 16 + 4 = 68 pixels high.
    for (int i = 0; i < strLines.GetLength(); ++i)
        nLines += strLines[i] == '\n' ? 1 : 0;
    // With the mouse at x = 500 and an area from 0 to 700, the right edge of 760 + 10 does not
    // fit, so the box moves by 280 to 220..480. The 10 pixels added on placing then leave it 10
    // short of the mouse. Without room on the left it stays on the right.
    RECT rect = {point.x, point.y, point.x + TIP_WIDTH, point.y + nLines * TIP_LINE_HEIGHT + 4};
    // The tip is placed 10 pixels right of and below the box asked for.
    if (rect.right + 10 > rectArea.right && point.x - TIP_WIDTH - 20 >= rectArea.left)
        ::OffsetRect(&rect, -TIP_WIDTH - 20, 0);
    pTip->SetRect(&rect, pView);
}

void TrendInfoMine::DropTip(CDrawCursorLabel*& pTip, CKqView* pView)
{
    if (pTip == NULL)
        return;
    // The view must let go of the label before the delete, or it would keep a dangling pointer.
    // The null set at the end lets ArmTip make a new label later.
    if (pView != NULL)
        pView->RemoveFigure(pTip);
    delete pTip;
    pTip = NULL;
}
