// CTabInfoBrowse: a settings-coloured tab strip whose selection tells the
// parent "PIM Comm Data" with the tab's whole item data, when it has any.
#pragma once
#include "controls/TabDrawCtrlEx.h"

class CTabInfoBrowse : public CTabDrawCtrlEx
{
    DECLARE_DYNAMIC(CTabInfoBrowse)
public:
    CTabInfoBrowse();
    virtual ~CTabInfoBrowse();

    virtual BOOL OnEraseBkgnd(CDC* pDC) override;
    virtual void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult) override;
};
