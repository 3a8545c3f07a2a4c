// CKqReportList: the report list of the combined analysis dialog: a small
// (empty) image list, full-row selection, draggable columns and the
// program's list background colour; it can take over its header.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "controls/KqReportHeader.h"

class CKqReportList : public CListCtrl
{
public:
    CKqReportList();
    virtual ~CKqReportList();

    // Subclasses the list's header (its child with id 0).
    BOOL AttachHeader(CWnd* pOwner);
    CKqReportHeader* GetReportHeader() const { return m_pHeader; }

protected:
    CImageList m_images;
    CKqReportHeader* m_pHeader;

    void ReleaseHeader();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    virtual void PreSubclassWindow();
    DECLARE_MESSAGE_MAP()
};
