// CLineStylePage: the "线条风格" page of the drawn-object sheet "属性": the
// pen's width, colour and style in line-style combos, the left and right
// extension of the line and a text.
#pragma once
#include "controls/PimPropertyPage.h"
#include "controls/LineStyleCombo.h"

class CLineStylePage : public CPimPropertyPage
{
    DECLARE_DYNAMIC(CLineStylePage)
public:
    CLineStylePage();
    virtual ~CLineStylePage();

    virtual BOOL OnInitDialog();
    // Reads the combos into the pen, width, style and colour in turn; a combo
    // without a selection keeps the page (FALSE). Then the text.
    virtual BOOL OnKillActive();

    LOGPEN m_pen;                 // solid, 1 wide, red at construction
    int m_nExtendLeft;
    int m_nExtendRight;
    int m_bExtensionEnabled;      // the extension check boxes can be used
    int m_bTextEnabled;           // the text field can be used
    CString m_strText;

    CLineStyleCombo m_widthCombo;
    CLineStyleCombo m_colourCombo;
    CLineStyleCombo m_styleCombo;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    afx_msg void OnExtendLeft();
    afx_msg void OnExtendRight();
    DECLARE_MESSAGE_MAP()
};
