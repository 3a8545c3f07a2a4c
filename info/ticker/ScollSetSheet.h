// CScollSetSheet: the ticker's modal settings sheet "设置" with its one
// appearance page, without an Apply button.
#pragma once
#include "controls/KqPropertySheetBase.h"
#include "info/ticker/SetProperty.h"

class CNewsTickerWnd;

class CScollSetSheet : public CKqPropertySheetBase
{
    DECLARE_DYNAMIC(CScollSetSheet)
public:
    CScollSetSheet(LPCTSTR pszCaption, CWnd* pParent);
    virtual ~CScollSetSheet();

    CSetProperty m_page;

protected:
    DECLARE_MESSAGE_MAP()
};
