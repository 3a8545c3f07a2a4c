// CBlockIndexSetting: the "板块指数设置" dialog that builds block indexes
// ("888nnn" securities). It keeps one definition file per index in the
// block index folder (name, base date and one line per member with its
// base close and tradable shares), and turns the members' local day data
// into the index's day file, which then replaces the index security's own
// local day file. Batch buttons import every system block or generate every
// index, one per 100 ms tick.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/PimListCtrlBase.h"
#include "base/KLineRecord.h"
#include "fw/DateTimeCtrl.h"

class StockEntry;

// One member of the last save with a base close and tradable shares.
#pragma pack(push, 4)
struct BlockIndexMember
{
    StockEntry* pStock;
    double dBaseClose;     // price x 1000
    double dShares;
    KLineRecord work;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(BlockIndexMember) == 60, "a member record is 60 bytes");

// The columns of the member list.
enum
{
    BLOCKINDEX_COL_NAME = 0,
    BLOCKINDEX_COL_CODE = 1,
    BLOCKINDEX_COL_BASE_CLOSE = 2,
    BLOCKINDEX_COL_SHARES = 3,
    BLOCKINDEX_COL_DATE = 4,
};

// Commands of the definition menus of 修改指数 and 删除指数.
enum
{
    BLOCKINDEX_MENU_FIRST = 10,
    BLOCKINDEX_MENU_DELETE_ALL = 9999,
};

class CBlockIndexSetting : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CBlockIndexSetting)
public:
    explicit CBlockIndexSetting(CWnd* pParent = NULL);
    virtual ~CBlockIndexSetting();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The index folder ("板块指数\", made when missing).
    static CString GetIndexFolder();
    // The day file of an index code in the folder's "day\" (made when missing).
    static CString GetIndexDayFilePath(const CString& strCode);

    // Appends a member (Shanghai and Shenzhen securities but indexes); a
    // security already listed by name is only selected. FALSE when refused.
    BOOL AddMember(StockEntry* pEntry);
    // The definitions of the folder: labels "code.first line" and paths.
    void ListDefinitions(CStringArray& labels, CStringArray& paths);
    // Fills the code, name, date and members from a definition file.
    BOOL LoadDefinition(const CString& strPath, BOOL bMessages = TRUE);
    // Checks the members and the name, computes every member's base close
    // and tradable shares into the list and the member records, and with
    // bWriteFile writes the definition file. FALSE when stopped.
    BOOL SaveDefinition(BOOL bWriteFile, BOOL bMessages);
    // Computes the index's day file from the members' day data and copies
    // it over the index security's local day file. FALSE when stopped.
    BOOL GenerateDayFile(BOOL bMessages);
    // Installs a finance file and tells how many records it held.
    int ImportFinance(LPCSTR lpszPath);
    // The menu of 修改指数 (bDelete FALSE) or 删除指数 and what its command
    // does; the paths of the items stay in m_menuPaths.
    void BuildDefinitionMenu(CMenu& menu, BOOL bDelete);
    void OnDefinitionMenuCommand(UINT nCommand, BOOL bDelete);

    CString GetCode() const;
    long GetBaseDate() const;
    void SetBaseDate(long lDate);
    int GetMemberRecordCount() const { return (int)m_memberRecords.GetSize(); }
    BOOL IsBatchRunning() const { return m_bImportRunning || m_bGenerateRunning; }

    CEdit m_nameEdit;
    CEdit m_codeEdit;
    CPimListCtrlBase m_memberList;
    CDateTimeCtrl m_datePicker;
    CString m_strCode;
    CString m_strName;
    CEdit m_noteEdit;
    CPtrArray m_memberRecords;
    CStringArray m_batchLabels;
    CStringArray m_batchPaths;
    CStringArray m_batchBlocks;
    CStringArray m_menuPaths;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    void Tell(LPCSTR lpszText, BOOL bMessages);
    void FreeMemberRecords();
    void StartNewIndex();
    void FillFromBlock(const CString& strBlock);
    UINT_PTR ImportTimerId() const { return (UINT_PTR)this; }
    UINT_PTR GenerateTimerId() const { return (UINT_PTR)this + 1; }
    void ImportNextBlock();
    void GenerateNextDefinition();

    afx_msg void OnNewIndex();
    afx_msg void OnModifyIndex();
    afx_msg void OnDeleteIndex();
    afx_msg void OnAddCode();
    afx_msg void OnDeleteCode();
    afx_msg void OnImportBlock();
    afx_msg void OnImportAllBlocks();
    afx_msg void OnWriteFile();
    afx_msg void OnGenerate();
    afx_msg void OnGenerateAll();
    afx_msg void OnDownload();
    afx_msg void OnFinance();
    afx_msg void OnCloseButton();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bImportRunning;
    BOOL m_bGenerateRunning;
};
