// CDlgExRightsList "财务/除权数据": the ex-rights events of one security in a
// check list (date, bonus shares, rights shares, rights price, dividend;
// a ticked event takes part in the price adjustment), with add, modify,
// delete and the installs of an ex-rights and a finance file. Every change
// goes to the events of the program-wide ex-rights table in place, and the
// active page frame hears "Compile Update Data" so that its charts adjust
// again. Mode 0: the events only, kept for the whole run as the modeless
// "高级复权" window (Open); mode 1: modal, with a list of the securities.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "datastore/ExRights.h"

class StockEntry;

class CDlgExRightsList : public CPimBaseDialog
{
public:
    CDlgExRightsList(CWnd* pParent, int nMode, StockEntry* pStock);

    // Mode 1: the modal window for the security. Mode 0: the one modeless
    // "高级复权" window, made on first use and kept for the run, shows the
    // security and comes up. The window (null when none could be made).
    static CDlgExRightsList* Open(CWnd* pParent, StockEntry* pStock, int nMode);
    // The modeless window (null before its first use).
    static CDlgExRightsList* s_pAdvanced;

    // Lists the security's events (none for null).
    void ShowStock(StockEntry* pStock);
    StockEntry* GetStock() const { return m_pStock; }
    CPimListCtrlBase& GetEventList() { return m_events; }

    // The row text of an event's value: "%.3f" without trailing zeros.
    static CString ValueText(double dValue);

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnAdd();
    afx_msg void OnModify();
    afx_msg void OnDelete();
    afx_msg void OnImportExRights();
    afx_msg void OnImportFinance();
    afx_msg void OnStockChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void InsertRow(int nRow, ExRightsRecord* pRecord);
    void FillRow(int nRow, const ExRightsRecord* pRecord);
    int SelectedRow() const;
    CPtrArray* EventArray() const;
    // "Compile Update Data" to the active page frame (lParam the change).
    void NotifyFrame(LPARAM lParam);
    void ModifyRow(int nRow);

    int m_nMode;
    StockEntry* m_pStock;
    CPimListCtrlBase m_events;
    CListCtrl m_stocks;
    BOOL m_bControlsMade;
};
