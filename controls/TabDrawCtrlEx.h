// CTabDrawCtrlEx: the owner-drawn tab control in the display settings'
// colours ("Tab文本", "Tab背景", "背景", "Tab击活文本", "Tab击活背景",
// "Tab边框") and font ("Tab标签文本"). A key pressed on the tabs goes on to
// the active page view.
#pragma once
#include "controls/PimDrawTabCtrl.h"
#include "fw/Pen.h"

class CTabDrawCtrlEx : public CPimDrawTabCtrl
{
    DECLARE_DYNAMIC(CTabDrawCtrlEx)
public:
    CTabDrawCtrlEx();
    virtual ~CTabDrawCtrlEx();

    virtual int OnCreate(LPCREATESTRUCT lpcs) override;
    virtual COLORREF* GetTabTextColor() override;
    virtual COLORREF* GetTabBkColor() override;
    virtual COLORREF* GetCtrlBkColor() override;
    virtual COLORREF* GetSelTextColor() override;
    virtual COLORREF* GetSelBkColor() override;
    virtual COLORREF* GetBorderColor() override;
    virtual void CreateBorderPen(CPen* pPen) override;
    virtual CFont* GetTabFont() override;
    virtual CImageList* GetTabImageList() override;

    // The colour of a colour item of the display settings (its default
    // when the item is missing).
    static COLORREF ItemColor(short nKind, COLORREF crDefault);

protected:
    COLORREF m_crAnswer;   // the last colour answered

    // Hands the key to the active page view; FALSE when there is none.
    BOOL ForwardKey(UINT nKey);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
