// CQajTabManageSet: defines the report tabs of a report table window
// ("定义常用TAB页"). In category mode it edits one section of the user's
// tab file Setting\ReportTabUsr.ini (seeded from Setting\ReportTab.ini);
// in list mode it edits the definition lines ("name=value") a table that
// keeps its own tab set hands over, and hands them back after IDOK. Only
// 确认 writes.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/TreeCtrl.h"
#include "fw/ImageList.h"
#include "fw/afxcoll.h"

struct TabDefinitionEntry;

enum
{
    TABSET_MODE_CATEGORY = 0,
    TABSET_MODE_LIST = 1,
};

class CQajTabManageSet : public CPimBaseDialog
{
public:
    explicit CQajTabManageSet(CWnd* pParent = NULL);
    virtual ~CQajTabManageSet();

    CListBox m_tabList;
    CComboBox m_categoryBox;
    CPtrArray m_entries;          // TabDefinitionEntry*, owned until the dialog goes
    CStringArray m_definitions;   // list mode: the lines in, and out after IDOK
    BYTE m_nMode;                 // TABSET_MODE_*
    CString m_strCategory;        // category mode: the shown category name
    CTreeCtrl m_tree;

    // The value 添加 composes for a source item of the tree under a category.
    static CString ComposeValue(const CString& strCategory, const CString& strItem, INT_PTR nItemData);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnTabProperty();
    afx_msg void OnRestore();
    afx_msg void OnNewCategory();
    afx_msg void OnCategoryChange();
    afx_msg void OnListFocus();
    afx_msg void OnTreeFocus(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnTreeDoubleClick(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void FillCategoryCombo();
    void LoadTabList(BOOL bDefaultsOnly = FALSE);
    void AddEntry(const CString& strName, int nMarketType, const CString& strValue);
    void BuildTree();
    HTREEITEM AddTreeItem(const CString& strText, INT_PTR nData, HTREEITEM hParent, int nImage);
    void MoveEntry(int nStep);

    CImageList m_treeImages;
};
