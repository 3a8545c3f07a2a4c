// CDlgTipPopup: a small popup that shows one text of a tip (TipPrompt)
// without taking the activation. Nothing in this program makes one.
#pragma once
#include "controls/PimBaseDialog.h"
#include "pages/TipPrompt.h"

enum
{
    TIP_POPUP_HIDE = 0,
    TIP_POPUP_SHOW_POPUP_TEXT = 1,
    TIP_POPUP_SHOW_EXTRA_TEXT = 2,
};

class CDlgTipPopup : public CPimBaseDialog
{
public:
    explicit CDlgTipPopup(CWnd* pParent = NULL);

    // A given prompt that differs from the copy replaces it; then kind 0
    // hides the popup, kinds 1 and 2 show it with the copy's popup text or
    // extra text, neither moving nor activating it. Whether the prompt
    // equalled the copy.
    BOOL ShowTip(int nKind, const TipPrompt* pPrompt);
    const TipPrompt& GetPrompt() const { return m_prompt; }

protected:
    TipPrompt m_prompt;
    CBrush m_brush;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    // A key goes to the active page frame's page view (SendKeyToActivePageView).
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};
