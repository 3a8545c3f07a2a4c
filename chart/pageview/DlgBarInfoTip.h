// CDlgBarInfoTip: a small popup that lists a bar's ex-rights event and the
// titles of its news items, shows itself half a second after it is given
// them (without moving or taking the activation) and hands keys back to
// the page view: Enter goes to its list, Esc hides it, Up and Down move
// the selection inside the list, any other key goes to the active page
// frame's page view (so typing opens the keyboard wizard there).
#pragma once
#include "controls/KqListBox.h"
#include "controls/PimBaseDialog.h"

struct KLineRecord;
struct ExRightsRecord;

class CDlgBarInfoTip : public CPimBaseDialog
{
public:
    // The popup window is made at once (hidden).
    explicit CDlgBarInfoTip(CWnd* pParent);

    // The bar's flags and link: flag 0x80 an ex-rights event, flag 1 news
    // items (an array of information records, the title at byte 11); with
    // flag 0x2000 the link is the bar's node list (node 0 the news array,
    // node 1 the event), else it leads to the event or the array itself.
    // Rows are made and the popup shows 500 ms later under nKey; a bar
    // with nothing to show hides it.
    void SetData(const KLineRecord* pBar, int nKey, void* pOwner);
    void HideTip();
    // The row text of an event: "07月05日除权(每十股:送3.000股,红利1.500元)".
    static CString FormatEvent(const ExRightsRecord& event);

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    UINT_PTR TimerId() const { return (UINT_PTR)this; }
    void AddRow(int nAt, BYTE nKind, const CString& strText, void* pRecord);

    CKqListBox m_list;
    void* m_pOwner;
    int m_nShownKey;
    int m_nCurrentKey;
};
