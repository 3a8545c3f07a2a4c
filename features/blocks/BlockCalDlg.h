// CBlockCalDlg: the modal "板块组合计算" dialog: two blocks chosen in the block
// manager are combined by union, difference or intersection; securities may
// be deleted from the result, which can be saved into a block.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcmn.h"

enum
{
    BLOCKCAL_UNION = 0,
    BLOCKCAL_DIFFERENCE = 1,
    BLOCKCAL_INTERSECTION = 2,
};

// Which button asked the block manager for a block.
enum
{
    BLOCKCAL_PENDING_GROUP1 = 1,
    BLOCKCAL_PENDING_GROUP2 = 2,
    BLOCKCAL_PENDING_SAVE = 3,
};

class CBlockCalDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockCalDlg)
public:
    explicit CBlockCalDlg(CWnd* pParent);
    virtual ~CBlockCalDlg();

    virtual BOOL OnInitDialog();

    // The securities (StockEntry*) of the operation on blocks A and B,
    // appended to result: each block's file is read once; keys that the
    // stock tables do not know are never listed but still count as members.
    static void Combine(const CString& strA, const CString& strB, int nOperation, CPtrArray& result);

    BYTE m_nOperation;
    int m_nPending;
    int m_bGroup1Chosen;
    int m_bGroup2Chosen;
    CStatic m_group1Label;
    CStatic m_group2Label;
    CListCtrl m_result;
    CImageList* m_pImageList;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void EnableItem(UINT nId, BOOL bEnable);
    void SetResultLabel(LPCSTR lpszFormat, int nCount);
    void ChooseGroup(int nPending);

    afx_msg void OnOperationChanged();
    afx_msg void OnGroup1();
    afx_msg void OnGroup2();
    afx_msg void OnCompute();
    afx_msg void OnDeleteStock();
    afx_msg void OnAddToBlock();
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
