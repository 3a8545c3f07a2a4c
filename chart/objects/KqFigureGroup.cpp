/*
 * Treats several figures of one page as a unit by keeping their ids and looking each one up
 * through the parent page when it is needed. GetMember is the way from a position to an object and
 * returns null for an id that the page does not find, so every loop has to allow for null. Move
 * gives all members the group's rectangle, and adding a member or removing one with relayout ends
 * there. The operations on painters, flags and lines cast each member to the class they need and
 * pass over the others.
 */
#include "chart/objects/KqFigureGroup.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "fw/Exception.h"
#include <vector>

CKqFigureGroup::CKqFigureGroup()
{
    AddState(KQSTATE_GROUPED);
}

CKqFigureGroup::CKqFigureGroup(const RECT* pRect, CKqView* pView, CKqBase* pParentPage) : CKqBase(pRect)
{
    m_pView = pView;
    m_pParent = pParentPage;
    AddState(KQSTATE_GROUPED);
}

void CKqFigureGroup::Serialize(CArchive&)
{
}

CKqBase* CKqFigureGroup::GetMember(int nPosition) const
{
    short n = (short)nPosition;
    if (n < 0 || n >= m_memberIds.GetSize() || m_pParent == NULL)
        return NULL;
    return m_pParent->FindChildById((int)m_memberIds[n]);
}

// A null or empty rectangle keeps the current one but still lays all members out to it.
// RemoveMember, and AddMember without bUnite, rely on this by passing an empty rectangle.
void CKqFigureGroup::Move(const RECT* pRect)
{
    if (pRect != NULL && !::IsRectEmpty(pRect))
        m_rect = *pRect;
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        CKqBase* pMember = GetMember((int)i);
        if (pMember != NULL)
            pMember->Move(&m_rect);
    }
}

void CKqFigureGroup::AddMember(long lId, BOOL bUnite)
{
    CRect rectGroup(0, 0, 0, 0);
    if (bUnite)
    {
        // The members share one rectangle, so the first one's bounds stand for the group. In an
        // empty group the bounds stay empty and the union is simply the new figure's rectangle.
        CKqBase* pFirst = GetFirstMember();
        if (pFirst != NULL)
            pFirst->GetBoundRect(&rectGroup);
        // The id is not in the list yet, so the figure is looked up through the parent directly.
        CKqBase* pNew = m_pParent != NULL ? m_pParent->FindChildById(lId) : NULL;
        if (pNew != NULL)
        {
            CRect rectNew;
            pNew->GetBoundRect(&rectNew);
            CRect rectUnion;
            // A group at (0, 0, 100, 50) and a new figure at (80, 20, 200, 90) give (0, 0, 200,
            // 90).
            rectUnion.UnionRect(rectGroup, rectNew);
            rectGroup = rectUnion;
        }
    }
    // The id must be in the list before Move runs, or the new figure would not get the group's
    // rectangle. Duplicates are not checked: an id added twice is stored twice.
    m_memberIds.Add((DWORD)lId);
    Move(&rectGroup);
}

// Removes the first entry with this id. An unknown id changes no entry, but the relayout still
// runs when asked for.
void CKqFigureGroup::RemoveMember(long lId, BOOL bRelayout)
{
    short nIndex = 0;
    if (IndexOfMember(lId, &nIndex))
        m_memberIds.RemoveAt(nIndex);
    if (bRelayout)
    {
        CRect rectEmpty(0, 0, 0, 0);
        Move(&rectEmpty);
    }
}

BOOL CKqFigureGroup::HasMember(long lId) const
{
    short nIndex = 0;
    return IndexOfMember(lId, &nIndex);
}

BOOL CKqFigureGroup::IndexOfMember(long lId, short* pnIndex) const
{
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        if ((long)m_memberIds[i] == lId)
        {
            if (pnIndex != NULL)
                *pnIndex = (short)i;
            return TRUE;
        }
    }
    return FALSE;
}

CKqBase* CKqFigureGroup::GetFirstMember() const
{
    return m_memberIds.GetSize() > 0 ? GetMember(0) : NULL;
}

CKqBase* CKqFigureGroup::GetLastMember() const
{
    return m_memberIds.GetSize() > 0 ? GetMember((int)m_memberIds.GetSize() - 1) : NULL;
}

// Takes over ids, rectangle and parent but not the view. No figure is copied or moved: both groups
// then refer to the same ones.
void CKqFigureGroup::CopyFrom(const CKqFigureGroup* pOther)
{
    if (pOther == NULL || pOther == this)
        return;
    m_memberIds.Copy(pOther->m_memberIds);
    m_rect = pOther->m_rect;
    m_pParent = pOther->m_pParent;
}

void CKqFigureGroup::ChangePainterFlags(int nOp, DWORD dwBits)
{
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        // The cast gives null both for a figure that is gone and for one of another class, so the
        // one test below skips both.
        CKqMinuteFigure* pPane = dynamic_cast<CKqMinuteFigure*>(GetMember((int)i));
        CFigurePainter* pPainter = pPane != NULL ? pPane->GetPainter() : NULL;
        if (pPainter == NULL)
            continue;
        if (nOp == 1)
            pPainter->AddFlags(dwBits);
        else if (nOp == -1)
            pPainter->RemoveFlags(dwBits);
        else if (nOp == 2)
            pPainter->SetFlags(dwBits);
    }
}

long CKqFigureGroup::FindMemberWithFlag(DWORD dwBits) const
{
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetMember((int)i));
        IFigureAnalysis* pAnalysis = pFigure != NULL ? pFigure->GetAnalysis() : NULL;
        // Only the low byte of the analysis flags takes part, so a bit such as 0x100 in dwBits
        // never matches.
        if (pAnalysis != NULL && (pAnalysis->GetAnalysisFlags() & 0xFF & dwBits) != 0)
            return pFigure->GetId();
    }
    return -1;
}

void CKqFigureGroup::ToggleMemberFlag8()
{
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        CKqMinuteFigure* pPane = dynamic_cast<CKqMinuteFigure*>(GetMember((int)i));
        if (pPane != NULL)
            pPane->m_nOptionWord ^= 0x8;
    }
}

void CKqFigureGroup::RecalcMembers(void* pData, int nA, const BYTE* pCode)
{
    try
    {
        for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
        {
            CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetMember((int)i));
            if (pFigure == NULL)
                continue;
            bool bCalc = pCode == NULL || *pCode == 7 || ((*pCode == 8 || *pCode == 11) && !pFigure->m_cFixed);
            if (bCalc)
                pFigure->CalcLines(pData, nA, pCode);
        }
    }
    catch (CException* pException)
    {
        // A framework exception is thrown as a pointer and must be freed through its own Delete.
        // It goes no further, so the caller does not learn of it; members calculated before it
        // keep their new lines.
        pException->Delete();
    }
}

void CKqFigureGroup::BringMembersToFront()
{
    if (m_memberIds.GetSize() < 2)
        return;
    CKqView* pView = GetView();
    std::vector<CDrawTechKLine*> front;
    for (INT_PTR i = 0; i < m_memberIds.GetSize(); i++)
    {
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(GetMember((int)i));
        if (pFigure == NULL)
            continue;
        if (pFigure->GetPainter() != NULL)
            pFigure->GetPainter()->ResetSelectRect();
        if (pFigure->m_cFixed)
            continue;
        front.push_back(pFigure);
        // The figure leaves the list before it is put back at the head; otherwise it would stand
        // there twice.
        if (pView != NULL)
            pView->RemoveFigure(pFigure);
    }
    if (pView == NULL)
        return;
    // Each AddHead puts its figure before the previous one, so members A, B, C end up as C, B, A
    // at the head of the list.
    for (CDrawTechKLine* pFigure : front)
        pView->GetFigureList()->AddHead(static_cast<CKqBase*>(pFigure));
}
