// CCutStarField: the star-field page ("星空图"). Every security of a
// classification (a block, a list of securities or a market) becomes one
// star placed by two columns, X and Y, that the user chooses from the
// profile sections "星空图X" and "星空图Y". The page asks the server for
// both columns of all members at once (0x0202), follows the pushed quotes
// (0x0A01), lets the user pick a star with the mouse or the keys and exports
// the stars as text.
#pragma once
#include "base/StockInfoRecord.h"
#include "chart/kline/StarRecord.h"
#include "chart/objects/CutBase.h"
#include "chart/viewhost/PageFactory.h"
#include <utility>
#include <vector>

class CDrawTStarField;
class CDrawCursorLabel;
class CKqFigureGroup;

enum
{
    STAR_COMMAND_PRICE_FIELD = 29179,   // 价盘星空图: X 11157, Y 10049
    STAR_COMMAND_CHANGE_FIELD = 29180,  // 涨盘星空图: X 11157, Y 10057
    STAR_COMMAND_X_FIRST = 29190,       // the X menu entries (profile keys)
    STAR_COMMAND_X_LAST = 29209,
    STAR_COMMAND_Y_FIRST = 29211,
    STAR_COMMAND_Y_LAST = 29230,
    STAR_MENU = 26039,
    STAR_DEFAULT_X = 11157,             // 流通A股
    STAR_DEFAULT_Y = 10049,             // 现价
    STAR_COLUMN_CHANGE = 10057,         // 涨幅%
    STAR_FIELD_REQUEST = 0x0202,
    STAR_REQUEST_HEAD = 32,
    STAR_LIST_EXTRA = 44,               // a list request: 44 + 8 per member
    STAR_BLOCK_LENGTH = 468,
    STAR_MARKET_LENGTH = 44,
    STAR_ANSWER_RECORDS = 28,           // masks at 16 and 20, length at 24
    STAR_CURSOR_STEP = 80,              // Shift with an arrow key
    STAR_AXIS_TIP_SIZE = 100,           // width of the X tip, height of the Y tip
    STAR_NOTIFY_TIP = 30010,
};

class CCutStarField : public CCutBase, public CChartPageOps
{
    DECLARE_DYNCREATE(CCutStarField)
public:
    CCutStarField();
    explicit CCutStarField(const PageCreation& creation);
    virtual ~CCutStarField();

    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual void RequestData();
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual int ChangeStock(StockEntry* pEntry);
    virtual int OnPageCommand(UINT nId);
    virtual int IsPageCommandEnabled(UINT nId);
    virtual int IsPageCommandChecked(UINT nId);
    virtual int GetPopupMenuId(int x, int y);
    virtual int TrackPopupMenu(int) { return STAR_MENU; }
    virtual void CheckMenuItems(CMenu* pMenu);
    virtual int ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd);

    // CChartPageOps
    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    // The view hands its record when it shows the page: the members of the
    // record and a request for their stars.
    virtual void TakeStockInfo(const StockInfoRecord* pRecord)
    {
        SetClassification(pRecord);
        RequestData();
    }
    virtual void ClearRequestMode() {}

    // Shows the members of a classification (null: the view's record).
    void SetClassification(const StockInfoRecord* pRecord);
    // The 0x0202 request of the columns for the members into a new[] packet
    // (null when no column needs data: the stars are rebuilt without
    // values); its length.
    BYTE* MakeStarRequest(BYTE cIndex, int* pnLength);
    // Builds the stars from the records of an answer (or, with none, from
    // the members without values).
    void BuildStars(const BYTE* pRecords, long lLength, DWORD dwMask1, DWORD dwMask2);
    // Reads a 0x0202 answer of nLength bytes; FALSE when it is not one the
    // page can read (the stars then stay).
    BOOL TakeFieldAnswer(const BYTE* pPacket, int nLength);
    // Recomputes the stars that a pushed 0x0A01 packet names; their number.
    int TakeQuotePush(const BYTE* pPacket, int nLength);
    // Selects the star of the security (or the given star).
    void SelectStar(StockEntry* pEntry, StarRecord* pStar = NULL);
    // A double click of the figure at a point of the view.
    int OnDoubleClick(POINT point);
    // The keys of the page: Enter, Page Up/Down, Home/End and arrows.
    int OnPageKey(UINT nKey);
    // The quote requests of the right pane beside the page for the entry.
    void RequestSidePanel(StockEntry* pEntry);
    // Follows the mouse or the keys: the cross-hair, the tip and the axis
    // tips for the point.
    void TrackPoint(POINT point);
    // The X tip in the band under the drawing area and the Y tip in the
    // band left of it, beside the point, shown.
    void PlaceAxisTips(POINT point);
    CDrawCursorLabel* GetXTip() const;
    CDrawCursorLabel* GetYTip() const;

    StarRecord* GetStars(int* pnCount) const;
    void GetColumns(int* pnX, int* pnY) const
    {
        *pnX = m_wXColumn;
        *pnY = m_wYColumn;
    }
    void SetColumns(int nX, int nY);
    CDrawTStarField* GetFigure() const { return m_pFigure; }
    // The figure groups of the page: one, holding the star figure.
    int GetFigureGroupCount() const { return (int)m_figureGroups.GetSize(); }
    CKqFigureGroup* GetFigureGroup(int i) const;
    POINT GetCursor() const { return m_ptCursor; }
    const StockInfoRecord& GetClassification() const { return m_classification; }
    int GetMemberCount() const { return (int)m_members.GetSize(); }
    StockEntry* GetMember(int i) const { return static_cast<StockEntry*>(m_members[i]); }
    const StarTipRecord& GetTip() const { return m_tip; }
    // The name of a column (its string resource; "流通盘(万股)" is the
    // figure's own X name for 11157 and 11155).
    static CString ColumnName(int nColumn);
    // Section name of an axis (0 X, 1 Y).
    static LPCSTR SectionOf(int nAxis);

private:
    void Init();
    void CreateFigure();
    void ListMembers();
    void ComputeStar(StarRecord& star, const DWORD* pValues, const DWORD* pTrade, StockEntry* pStock);
    void FreeStars();
    void FreeFigureGroups();
    void SubmitOwnRequest();
    void MoveCursor(POINT point);
    void NotifyOwner();
    // Sorts the stars by X and indexes them by stock key.
    void SortStars();
    // The index of the star of a key, -1 when none.
    int FindStarOfKey(const StockKey& key) const;

    StarRecord* m_pStars;
    int m_nStars;
    WORD m_wXColumn;
    WORD m_wYColumn;
    StockInfoRecord m_classification;
    CPtrArray m_members;
    POINT m_ptCursor;
    CDrawTStarField* m_pFigure;
    CKqBase* m_pTracked;
    CPtrArray m_figureGroups;
    StarTipRecord m_tip;
    std::vector<std::pair<unsigned long long, int>> m_keyIndex;
};

CCutBase* CreateStarFieldPage(const PageCreation& creation);
