// QAJBlockPPageBlock: the block wizard's first page, "选择板块". The user
// picks a category and a block of it, or asks for a new block and types its
// name ("新建板块" enables the name edit).
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"

// The wizard's own category of every block file.
#define WIZARD_ALL_BLOCKS_CATEGORY "全部板块"

class QAJBlockPPageBlock : public CPimBaseDialog
{
    DECLARE_DYNAMIC(QAJBlockPPageBlock)
public:
    QAJBlockPPageBlock();

    virtual BOOL OnInitDialog();

    // Fills the category list and selects the page's category (the first
    // item when it is not listed), which fills the block list.
    void FillCategoryList();
    // The blocks of the category (empty: the selected category) with the
    // page's block selected (the first block when it is not listed).
    void FillBlockList(CString strCategory);

    CStringArray m_blockFiles;   // titles of Block\*.blk except the watch list
    CString m_strBlockName;      // exchanged with the name edit
    CString m_strCategory;
    int m_nNewBlock;             // 1 after "新建板块" until a block is picked
    CPimListCtrlBase m_categoryList;
    CPimListCtrlBase m_blockList;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK() {}
    virtual void OnCancel() {}
    void ReadBlockFiles();

    afx_msg void OnNewBlock();
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
