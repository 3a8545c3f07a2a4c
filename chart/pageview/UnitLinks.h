// CUnitLinks: the links of an analysis unit with other units of its page.
// They are kept in the page store, in the section of the frame's page,
// under the unit's number: the linked units' numbers, each followed by
// ",". The linked-pages chooser (关联设置...) edits them through this
// object; a security that reaches a unit goes on to the units it links.
#pragma once
#include "grid/LinkedPagesSource.h"
#include "fw/WordArray.h"

class CViewCutPage;
class CKqChildFrame;

class CUnitLinks : public CLinkedPagesSource
{
public:
    explicit CUnitLinks(CViewCutPage* pOwner);

    // The numbers stored for the unit on the frame's page (none for a
    // frame without a page name); their count.
    static int ReadLinks(CKqChildFrame* pFrame, WORD wUnit, CWordArray& numbers);
    // The name a unit goes by in the chooser and on its caption bar.
    static CString UnitName(WORD wUnit);

    CString GetOwnerName() override;
    // The other units of the owner's page, in the frame's order.
    void GetPages(CStringArray& names, CDWordArray& numbers) override;
    void GetLinks(CDWordArray& numbers) override;
    void SetLinks(const CDWordArray& numbers) override;

private:
    CViewCutPage* m_pOwner;
};
