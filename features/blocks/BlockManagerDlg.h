// CBlockManagerDlg: the modal dialog in which the user maintains blocks
// (categories, blocks and their securities) and through which other windows
// choose a block. The mode word given at construction selects the caption,
// the controls shown and what OK does with the chosen block; the chosen
// block reaches the parent with "Compile Data" code 2.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"

// Mode words of the openers and the flag bits of the low byte.
enum
{
    BLOCKMGR_MODE_ADD = 2,           // "添加到板块..."
    BLOCKMGR_MODE_VIEW_SYSTEM = 4,   // "查看系统板块"
    BLOCKMGR_MODE_USER = 8,          // "自定义板块"
    BLOCKMGR_MODE_SAVE = 16,         // "保存到板块..."
    BLOCKMGR_MODE_CHOOSE = 32,       // "选择板块..."
    BLOCKMGR_MODE_PICK = 64,         // "选股至板块"
    BLOCKMGR_MODE_REPORT = 0xF300F3, // the block report's chooser

    BLOCKMGR_BIT_DOUBLE_CLICK_OK = 0x02,
    BLOCKMGR_BIT_SORTED_READONLY = 0x04,
    BLOCKMGR_BIT_CHOOSER = 0x40,
    BLOCKMGR_BITS_SELF_FIRST = 0x7B,
    BLOCKMGR_BITS_CATEGORIES = 0x7F,
};

#define BLOCK_GROUP_SECTION "报表TAB对应的抬头"
#define ALL_USER_CATEGORY "全部自定板块"
#define ALL_SYSTEM_CATEGORY "全部系统板块"

class CBlockManagerDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockManagerDlg)
public:
    CBlockManagerDlg(int nMode, CWnd* pParent);

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // For the name dialog: whether a block file of the name exists; in the
    // report modes (low word 241) "自选" is put before the name first.
    BOOL BlockNameExists(CString& strName);
    // Enable state, visibility and layout of the controls after a change.
    void UpdateControls();

    // The captions of the modes.
    static CString CaptionOfMode(int nMode);

    CPimListCtrlBase m_blockList;
    CString m_strEdit;
    CPimListCtrlBase m_stockList;
    CPimListCtrlBase m_categoryList;
    int m_nMode;
    CString m_strOldName;
    CWnd* m_pNotifyParent;
    CComboBox m_fieldGroup;
    CString m_strCategory;
    CStringArray m_systemCategories;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();

    void FillFieldGroups();
    void LoadSystemCategories();
    void FillCategoryList();
    void FillBlockList(CString strCategory);
    void ShowBlockStocks(CString strBlock);
    void SelectCategoryItem(int nItem);
    void SetEditLine(const CString& strText);
    void SetStockCountLine(const CString& strBlock, int nCount);
    CString GetSelectedBlock() const;
    BOOL IsSystemCategory(const CString& strName) const;
    int FindCategoryItem(LPCSTR lpszName) const;
    int FindBlockItem(const CString& strName, int nExcept) const;
    void AddStocksToBlock(const CPtrArray& stocks);

    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBeginLabelEditBlocks(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEditBlocks(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEditCategories(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFieldGroupChanged();
    afx_msg void OnDestroy();
    afx_msg void OnNewBlock();
    afx_msg void OnRename();
    afx_msg void OnClearBlock();
    afx_msg void OnDeleteBlock();
    afx_msg void OnAddStocks();
    afx_msg void OnDeleteStocks();
    afx_msg void OnBlockWizard();
    afx_msg void OnNewCategory();
    afx_msg void OnDeleteCategory();
    afx_msg void OnMoveTo();
    afx_msg void OnMoveCommand(UINT nID);
    afx_msg void OnFieldTitle();
    afx_msg void OnSaveOldFormat();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bFilling;               // lists filled by the dialog: their notices wait
    CStringArray m_moveTargets;    // the section names of the "移动到..." menu
};
