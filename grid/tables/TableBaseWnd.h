// CTableBaseWnd: the report table window a page view shows. Until the
// report tables land it keeps the security record it was opened with,
// paints "报价表 — 尚未实现" with the record's kind, and archives the record.
#pragma once
#include "fw/afxwin.h"
#include "base/StockInfoRecord.h"

class CTableBaseWnd : public CWnd
{
    DECLARE_DYNCREATE(CTableBaseWnd)
public:
    CTableBaseWnd();
    virtual ~CTableBaseWnd();

    // A child of the view with the control id 101; FALSE on failure.
    virtual BOOL CreateTable(const StockInfoRecord* pRecord, const RECT& rect, CWnd* pParentView, UINT nID = 101);
    void SetOwnerView(CWnd* pView) { m_pOwnerView = pView; }
    CWnd* GetOwnerView() const { return m_pOwnerView; }
    // Shows the record's report (here: keeps it and repaints).
    virtual int OpenReport(const StockInfoRecord* pRecord, int nArgument, int bRedraw);
    virtual StockInfoRecord* GetStockInfo() { return &m_record; }
    virtual int OnCommData(WPARAM wParam, LPARAM lParam);
    virtual CString GetTitle();
    // The table's record in a page file: its security record.
    virtual void Serialize(CArchive& ar);
    // "报价表 — 尚未实现 (<kind>)".
    CString GetPlaceholderText() const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

public:
    StockInfoRecord m_record;
    CWnd* m_pOwnerView;
    int m_nAnswers;   // answers handed to the table
};

// The detail table (ticks, price distribution) and the analysis report.
class CTableBaseWndDetail : public CTableBaseWnd
{
    DECLARE_DYNCREATE(CTableBaseWndDetail)
};

class CTableBaseWndReportAnalysis : public CTableBaseWnd
{
    DECLARE_DYNCREATE(CTableBaseWndReportAnalysis)
};
