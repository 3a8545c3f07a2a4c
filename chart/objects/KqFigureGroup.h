// CKqFigureGroup: several figures of one page that share one rectangle. The
// group keeps member ids; the figures are children of the group's parent
// page and are found there by id, so a deleted figure is skipped.
#pragma once
#include "chart/objects/KqBase.h"
#include "fw/DWordArray.h"

#pragma pack(push, 1)
class CKqFigureGroup : public CKqBase
{
public:
    CKqFigureGroup();
    CKqFigureGroup(const RECT* pRect, CKqView* pView, CKqBase* pParentPage);

    virtual void Serialize(CArchive& ar);   // archives nothing
    virtual void Move(const RECT* pRect);

    void AddMember(long lId, BOOL bUnite);
    void RemoveMember(long lId, BOOL bRelayout);
    BOOL HasMember(long lId) const;
    BOOL IndexOfMember(long lId, short* pnIndex) const;
    CKqBase* GetMember(int nPosition) const;
    CKqBase* GetFirstMember() const;
    CKqBase* GetLastMember() const;
    int GetMemberCount() const { return (int)m_memberIds.GetSize(); }
    void CopyFrom(const CKqFigureGroup* pOther);

    // Painter flags of every member that is a figure pane: op 1 sets the
    // bits, -1 clears them, 2 hands them to the painter as its whole word.
    void AddPainterFlags(DWORD dwBits) { ChangePainterFlags(1, dwBits); }
    void RemovePainterFlags(DWORD dwBits) { ChangePainterFlags(-1, dwBits); }
    void ChangePainterFlags(int nOp, DWORD dwBits);
    // Id of the first formula-driven member whose analysis object's flag
    // byte has one of the bits; -1 when none.
    long FindMemberWithFlag(DWORD dwBits) const;
    // Recalculates the lines of every formula-driven member. pCode: a
    // one-byte reason, null recalculates all; 7 all, 8 and 11 only the
    // members that are not fixed, any other none. A framework exception
    // from a member stops the loop.
    void RecalcMembers(void* pData, int nA, const BYTE* pCode);
    // With two or more members: the formula-driven members lose their title
    // selection and the ones that are not fixed move to the head of the
    // view's figure list, in member order (the last member ends first).
    void BringMembersToFront();
    // Toggles bit 0x8 (flipped drawing) of every pane member's option word.
    void ToggleMemberFlag8();

public:
    CDWordArray m_memberIds;
};
#pragma pack(pop)
