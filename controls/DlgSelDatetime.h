// CDlgSelDatetime: "设置更改" (template 10088): the time range, the three
// switches and the stock list of a block report's calculation settings.
// DoModal answers IDOK only when OK changed something.
//
// The settings record, as far as this dialog uses it: byte 0 bit 0x20
// precise ex-rights; byte 1 bit 0x10 all matches of the history period,
// bit 0x08 conditions must all hold; int32 at byte 18 the end date and at
// byte 22 the start date (yyyymmdd; a start of 0 means one date).
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"
#include "base/KeyedPairs.h"

// The items of the range lists are TextIdPair records (CPtrArray of
// pointers made with new): a text and its kind of range (-2 one security,
// -1 a block, else a market-type word).

// Offsets and bits of the settings record.
enum
{
    SELDATE_END_OFFSET = 18,
    SELDATE_START_OFFSET = 22,
    SELDATE_RECORD_MIN_SIZE = 26,
    SELDATE_PRECISE_BIT = 0x20,     // byte 0
    SELDATE_ALL_MATCHES_BIT = 0x10, // byte 1
    SELDATE_ALL_HOLD_BIT = 0x08,    // byte 1
};

class CDlgSelDatetime : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgSelDatetime)
public:
    // Copies the non-null items of the caller's list; both pointers may be
    // null.
    CDlgSelDatetime(CWnd* pParent, BYTE* pSettings, CPtrArray* pCallerStocks);
    virtual ~CDlgSelDatetime();

    // Shows the names of the items joined by ","; with bAppend also appends
    // copies of them to the dialog's own list.
    void SetStocks(const CPtrArray& items, BOOL bAppend);
    const CPtrArray& GetOwnStocks() const { return m_ownStocks; }

    virtual BOOL OnInitDialog();
    // The OK check; FALSE keeps the dialog open.
    BOOL Validate();

protected:
    CDateTimeCtrl m_endPicker;
    CDateTimeCtrl m_startPicker;
    CStatic m_stockStatic;
    CPtrArray* m_pCallerStocks;
    CPtrArray m_ownStocks;
    BYTE* m_pSettings;
    int m_nPreciseCheck;
    BOOL m_bChanged;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    void FreeOwnStocks();
    // "Compile Data" of the range dialog: 3 gives the working copy of the
    // range, 1 replaces it with copies of the chosen entries and shows them.
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    long ReadDate(int nOffset) const;
    void WriteDate(int nOffset, long nDate);
    static long PickerDate(CDateTimeCtrl& picker);

    afx_msg void OnAllMatches();
    afx_msg void OnAllHold();
    afx_msg void OnChooseStocks();
    DECLARE_MESSAGE_MAP()
};
