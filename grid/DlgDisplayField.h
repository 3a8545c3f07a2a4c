// CDlgDisplayField: the dual-list field chooser ("available" fields of a
// column group on the left, the "shown" fields on the right). On template
// 10002 ("显示字段") it edits the named column sets of the report grids in
// Setting\TableColGroup.cfg: choosing a set loads it, the buttons write it
// at once (保存, 另存为, 删除, 全部删除) and 确认 saves the selected set.
// On 30842 it edits the ranking menu items ([排名菜单项目] of the profile)
// with the texts of their two menu entries; on 10138 the fields offered
// for the star field's X and Y axes ([星空图X], [星空图Y]); on 30850 the
// pages linked with a split view (SetLinkedPagesSource).
//
// The template a chooser is made with is also kept program-wide (the last
// one made wins); the column format dialog reads the same list operations.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/KqDragListBox.h"
#include "fw/ComboBox.h"
#include "fw/afxcoll.h"
#include "grid/reports/RankingMenuItem.h"
#include <map>

class CLinkedPagesSource;

// Modes of FillFieldList.
enum
{
    FIELDLIST_COLUMN_SET = 1,   // the rows of a stored column set
    FIELDLIST_GROUP = 2,        // the columns of a catalogue group, shown ones marked '*'
    FIELDLIST_GRID = 3,         // the columns of one grid (a CPtrArray of ColumnRecord*)
};

enum
{
    STAR_AXIS_FIELDS = 20,      // fields per star-field axis
    RANKING_FIRST_COMMAND = 27221,
    RANKING_COMMAND_COUNT = 59, // 27221..27279
};

class CDlgDisplayField : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgDisplayField)
public:
    CDlgDisplayField(CWnd* pParent, UINT nTemplateId);
    ~CDlgDisplayField() override;

    // The template of the chooser made last (10002 before any).
    static UINT GetCurrentTemplate();
    // The set selected when the dialog opens, when the file holds it.
    void SetInitialSet(LPCSTR lpszName) { m_strInitialSet = lpszName; }
    // Template 30850: the split view whose links are edited (kept by the
    // caller while the dialog runs).
    void SetLinkedPagesSource(CLinkedPagesSource* pSource) { m_pPages = pSource; }
    // Template 10138: the profile's column ids of an axis (0 X, 1 Y), 0 in
    // an empty slot.
    static void ReadStarAxis(int nAxis, long ids[STAR_AXIS_FIELDS]);

    // Empties the target and fills it by mode (name: the set or the group;
    // pSource: the grid's columns for FIELDLIST_GRID); the entry equal to
    // lpszSelect, or the first, is selected. The entry count.
    static int FillFieldList(int nMode, CListBox& target, LPCSTR lpszName, CListBox* pOther, LPCSTR lpszSelect,
                             const CPtrArray* pSource = NULL);
    // The catalogue's group names but the hidden ones and the excluded
    // names (compared without case); the entry equal to lpszSelect selected.
    static void FillColumnGroupCombo(const CStringArray& excluded, CComboBox& combo, LPCSTR lpszSelect);
    // Moves the selected entry from the list to the other one; 1 when moved.
    int MoveField(CListBox& from);
    // Moves the selected entry one place up or down, keeping it selected.
    static void SwapWithNeighbour(CListBox& list, BOOL bUp);
    // The shown list's column ids in order.
    void GetShownIds(CWordArray& ids) const;
    // The system sets that cannot be deleted nor saved empty.
    static BOOL IsSystemSet(LPCSTR lpszName);
    // Normalises the shown list before a save-as: 序 or 雷 on top, then 代码
    // and 名称 (both added when neither is there).
    void NormaliseShownList();

    BOOL OnInitDialog() override;

    CComboBox m_comboSet;
    CComboBox m_comboGroup;
    CKqDragListBox m_listShown;
    CKqDragListBox m_listAvailable;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString GetComboText(CComboBox& combo) const;
    void RefreshMarks();
    void UpdateFieldButtons();
    void OnSetSelected();
    void SaveSet();
    // Template 30842: the edits into the record of a shown entry, and the
    // entry's texts into the edits.
    void StoreRankingTexts(int nShown);
    void LoadRankingTexts(int nShown);
    void SaveRankingItems();
    // Template 10138: the shown list into the axis shown, then the other
    // axis into the shown list.
    void SwitchStarAxis();
    void StoreStarAxis();
    void SaveStarAxes();
    void FillRankingItems();
    void FillLinkedPages();
    void SaveLinkedPages();
    // Asks the name of a new set (empty: cancelled).
    virtual CString AskSetName();

    afx_msg void OnAdd();
    afx_msg void OnAddAll();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnProperties();
    afx_msg void OnSaveAs();
    afx_msg void OnDeleteSet();
    afx_msg void OnSave();
    // Deletes the selected column of the 自定义 group after a question.
    afx_msg void OnDeleteField();
    afx_msg void OnGroupChange();
    afx_msg void OnSetChange();
    afx_msg void OnAvailableChange();
    afx_msg void OnShownChange();
    afx_msg void OnAxis();
    afx_msg LRESULT OnDragListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    UINT m_nTemplate;
    CString m_strInitialSet;
    // Template 30842: the records read or edited, by column id.
    std::map<long, RankingMenuItem> m_rankingItems;
    int m_nLastShown = -1;
    // Template 10138: the axis shown (-1 not loaded, 0 X, 1 Y) and both.
    int m_nAxis = -1;
    long m_axisIds[2][STAR_AXIS_FIELDS] = {};
    CLinkedPagesSource* m_pPages = NULL;
};
