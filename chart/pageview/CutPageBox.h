// CCutPageBox: the small floating window of a page that shows the values
// under the chart cursor, one caption and value per line.
#pragma once
#include "fw/afxwin.h"

class CCutPageBox : public CWnd
{
public:
    CCutPageBox();
    virtual ~CCutPageBox();

    // A popup tool window named "CCutPageBox" owned by the window.
    BOOL CreateBox(CWnd* pOwner);
    // The lines to show; the box sizes itself to them and repaints.
    void SetLines(const CStringArray& captions, const CStringArray& values);
    int GetLineCount() const { return (int)m_captions.GetSize(); }
    CString GetLine(int n) const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CStringArray m_captions;
    CStringArray m_values;
};
