// CKqPropertySheetBase: the base of the program's property sheets. Its plain
// push buttons are skinned like those of CPimBaseDialog, its caption
// carries the context-help button, and a click on that button shows the
// help text of Setting\HelpID.cfg for "[caption-active page]" (or
// "[caption]") in the data tip instead of entering the system's
// context-help mode.
#pragma once
#include "fw/PropertySheet.h"
#include "controls/DlgButtonSkinner.h"

class CKqPropertySheetBase : public CPropertySheet
{
    DECLARE_DYNAMIC(CKqPropertySheetBase)
public:
    CKqPropertySheetBase();
    explicit CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    // Wizard-97 forms with watermark and header bitmaps.
    CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                         HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                         HPALETTE hpalWatermark = NULL, HBITMAP hbmHeader = NULL);
    virtual ~CKqPropertySheetBase();

    virtual BOOL OnInitDialog();
    CDlgButtonSkinner& GetButtonSkinner() { return m_buttonSkinner; }
    // The help key of the sheet: "[caption-page]", "[caption]", or empty
    // for a sheet without caption.
    CString GetHelpKey() const;

    afx_msg void OnDestroy();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);

protected:
    CDlgButtonSkinner m_buttonSkinner;

    DECLARE_MESSAGE_MAP()
};
