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

public:
    CDWordArray m_memberIds;
};
#pragma pack(pop)
