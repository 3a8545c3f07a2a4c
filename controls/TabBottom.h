// CTabBottom: a settings-coloured tab strip whose mouse handling is the
// plain tab control's.
#pragma once
#include "controls/TabDrawCtrlEx.h"

class CTabBottom : public CTabDrawCtrlEx
{
    DECLARE_DYNAMIC(CTabBottom)
public:
    CTabBottom();
    virtual ~CTabBottom();

    virtual void OnLButtonDown(UINT nFlags, CPoint point) override;
    virtual void OnRButtonUp(UINT nFlags, CPoint point) override;
};
