// CRichEditView: a view that is a rich edit control (2.0). It prints its
// text page by page through the control's range formatting.
#pragma once
#include "fw/CtrlView.h"
#include "fw/RichEditCtrl.h"
#include "fw/DWordArray.h"

class CRichEditView : public CCtrlView
{
    DECLARE_DYNCREATE(CRichEditView)
public:
    CRichEditView();
    virtual ~CRichEditView();

    CRichEditCtrl& GetRichEditCtrl() const { return *(CRichEditCtrl*)this; }

    // Text of the control (the document keeps nothing of its own).
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Printing: the pages start at the characters in m_aPageStart.
    CDWordArray m_aPageStart;
    CRect m_rectMargin;        // page margins, twips

    // Formats the page of pInfo->m_nCurPage into pDC (bDisplay FALSE: only
    // measures); returns the first character of the next page.
    long PrintPage(CDC* pDC, long nIndexStart, long nIndexStop);

protected:
    long TextLength() const;   // characters of the control
    virtual void OnInitialUpdate();
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditUndo();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    DECLARE_MESSAGE_MAP()
};
