// CDlgIndexUserDef: "指数条设置", the securities of the status bar's four
// index strips (six at most each), whether strips two to four show, and the
// interval after which a strip scrolls to its next security. It reads the
// strip object when it opens and writes its entries and show flags on OK;
// Cancel leaves them as they were (a slot whose security the market tables
// no longer hold is emptied on opening, whatever the end).
#pragma once
#include "controls/KqDragListBox.h"
#include "controls/PimBaseDialog.h"
#include "base/StockKey.h"

class IndexStripSettings;
class StockEntry;

class CDlgIndexUserDef : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgIndexUserDef)
public:
    explicit CDlgIndexUserDef(CWnd* pParent);

    // The strip object edited (the program's one unless set); the opener's
    // interval in seconds, exchanged with the edit only when given.
    IndexStripSettings* m_pStrip;
    int* m_pnInterval;
    // Shown flags of strips one to four (the first one's box is hidden).
    int m_anShow[4];

    CKqDragListBox m_lists[4];

    // The list that last took the focus (0-3), -1 when none.
    int GetCurrentList() const { return m_nCurrentList; }
    // A chosen security into the current list: refused market types get a
    // message, a security already there is only selected, a full list gives
    // up its selected entry (else its last) first. TRUE when appended.
    BOOL AddStock(const StockKey& key);

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();

    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListSetFocus(UINT nID);
    afx_msg void OnIntervalSetFocus();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

    void AppendEntry(CListBox& list, StockEntry* pEntry);

    int m_nCurrentList;
};

// Runs the dialog over the strip object as the status bar opens it: the
// interval (seconds) and the four show flags preset from the object; on OK
// the object takes the interval in milliseconds. The modal result.
int RunIndexStripSettings(CWnd* pParent, IndexStripSettings* pStrip);
