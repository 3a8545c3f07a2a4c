// CIconListCtrl: the kit's report list with its own small image list. Made
// (or bound to a template's list) it takes the extended styles 0x30 and the
// window background; SubclassHeader binds its header, whose clicks reach the
// list's parent as column clicks (LVN_COLUMNCLICK).
#pragma once
#include "fw/afxcmn.h"

class CIconListCtrl : public CListCtrl
{
    DECLARE_DYNAMIC(CIconListCtrl)
public:
    CIconListCtrl();
    virtual ~CIconListCtrl();

    // Binds the list's header (once); FALSE without one.
    BOOL SubclassHeader();

    CImageList m_images;
    CHeaderCtrl m_header;

protected:
    virtual void PreSubclassWindow();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    void TakeLook();
};
