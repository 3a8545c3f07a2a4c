// CDlgSelectRange: "选择范围" (template 342), the check list of sub-markets
// and blocks in which the user picks the range of a multi-stock report, or,
// in common-block mode, the blocks of section "常用板块".
//
// In range mode the dialog talks to the window given as its parent with
// "Compile Data": code 3 (lParam = the dialog) asks for the parent's current
// entries (a CPtrArray of TextIdPair*, or 0); code 1 (lParam = a CPtrArray
// of TextIdPair*) hands over the new entries after the calculation library's
// range has been rebuilt from them. The dialog frees that array after the
// call, so the parent copies what it keeps.
//
// An entry's id is the kind of range: -1 a block named by the text, -2 one
// security, any other value a market-type word (sign-extended from 16 bits).
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "fw/afxcoll.h"

enum
{
    RANGE_MODE_RANGE = 0,
    RANGE_MODE_COMMON_BLOCKS = 2,
};

// "Compile Data" codes of the range dialog to its parent.
enum
{
    RANGE_MSG_CHOSEN = 1,    // lParam: the new entries
    RANGE_MSG_CURRENT = 3,   // answer: the parent's entries, or 0
};

class CDlgSelectRange : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgSelectRange)
public:
    explicit CDlgSelectRange(CWnd* pParent);
    virtual ~CDlgSelectRange();

    void SetMode(BYTE nMode) { m_nMode = nMode; }
    BYTE GetMode() const { return m_nMode; }
    CPimListCtrlBase& GetRangeList() { return m_rangeList; }

    virtual BOOL OnInitDialog();

    // Whether the block is a key of section "常用板块" of the user's or the
    // system's block definitions (trimmed, any case).
    static BOOL IsCommonBlock(const CString& strName);

protected:
    CPimListCtrlBase m_rangeList;
    BYTE m_nMode;
    CWnd* m_pRangeParent;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();

    void FillRangeList();
    void FillCommonBlocks();
    void CheckEntries(const CPtrArray* pEntries);
    // The checked items as new TextIdPair entries, in list order.
    void CollectChecked(CPtrArray& entries);
    static void FreeEntries(CPtrArray& entries);
    void SaveCommonBlocks(const CPtrArray& entries);
};
