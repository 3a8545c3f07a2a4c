// CDlgDrawLineList: "画线列表", the line studies of one chart figure, one
// row per study in the figure's order (a swatch of its pen colour and its
// name). 属性... opens the chosen study's properties, 删除 deletes it
// (and saves the security's drawings), 删除所有 empties the figure.
#pragma once
#include "controls/KqListBox.h"
#include "controls/PimBaseDialog.h"

class CKqMinuteFigure;
class CKqView;
class CDrawLineObj;

class CDlgDrawLineList : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgDrawLineList)
public:
    CDlgDrawLineList(CKqMinuteFigure* pFigure, CKqView* pView);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // The study row i stands for; null outside the figure's list.
    CDrawLineObj* StudyAt(int nRow) const;
    void FillRows();

    afx_msg void OnProperties();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnListDoubleClick();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CKqMinuteFigure* m_pFigure;
    CKqView* m_pView;
    CKqListBox m_rows;
};
