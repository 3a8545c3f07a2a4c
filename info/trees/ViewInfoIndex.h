// CViewInfoIndex: the page 资讯索引 (child id 30776) of the advanced
// information page. A one-column list ("标题列表") of the information items
// of a security or of an information tree node; its page title is
// "<name>-信息地雷". Choosing a row asks for the item's text, which the
// page's 资讯浏览 tab shows. The page takes no answers itself: its page
// frame hands it its rows (ShowIndex).
#pragma once
#include "chart/pageview/ViewCutPage.h"
#include "fw/afxtempl.h"
#include "base/InfoItem.h"

class CMenu;
class CPimListCtrlBase;
struct InfoFavoriteRecord;
class CViewInfo;
class StockEntry;
struct StockInfoRecord;

enum
{
    INFOINDEX_LIST_ID = 30776,
    INFOINDEX_CLEAR = 6,              // "Info Module Operate Message": empty the list
    INFOINDEX_BROWSE_TAB = 30786,     // the tab whose page shows the chosen item
    INFOINDEX_BROWSE_PANE = 8,
    INFOINDEX_IMAGE_TITLE = 0,        // a row made from an information title
    INFOINDEX_IMAGE_FAVOURITE = 1,    // a row made from a favourites record
    INFOINDEX_MENU = 466,             // the list's context menu
    INFOINDEX_ADD_FAVOURITES = 30796,
    INFOINDEX_DELETE_SELECTED = 30797,
    INFOINDEX_SELECT_ALL = 30798,
    INFOINDEX_SEARCH = 28509,
};

#define INFOINDEX_COLUMN_TEXT "标题列表"
#define INFOINDEX_TITLE_FORMAT "%s-信息地雷"

class CViewInfoIndex : public CViewCutPage
{
    DECLARE_DYNCREATE(CViewInfoIndex)
public:
    CViewInfoIndex();
    virtual ~CViewInfoIndex();

    CPimListCtrlBase* GetList() const { return m_pList; }
    const InfoItem* GetChosenRecord() const { return m_pChosen; }
    StockEntry* GetListStock() const { return m_pListStock; }
    char GetAnswerMark() const { return m_cMark; }

    // The list of a source: the key format and three source parts the rows'
    // texts are asked under, the chosen title, the security (null: none),
    // the titles (newest first in the list), the page title (empty: the
    // security's "<name>-信息地雷") and the answer mark ('Y', 'y', 'N', 'n';
    // another keeps the stored one). Without a security and titles the list
    // is only emptied.
    void ShowIndex(LPCSTR lpszKeyFormat, const InfoItem* pChosen, const StockInfoRecord* pStock,
                   const CArray<InfoItem*, InfoItem*>* pTitles, LPCSTR lpszTitle, LPCSTR lpszPart2,
                   LPCSTR lpszPart3, LPCSTR lpszPart4, char cMark);
    // The records of a favourites or search-result file (the path becomes
    // the first source part), each row of image 1, in file order; the
    // first row chosen.
    void ShowFavoriteRecords(LPCSTR lpszPath, const InfoFavoriteRecord* pRecords, int nCount, LPCSTR lpszTitle);
    // The favourites record of a row: the file's own for image 1, else the
    // item with the list's security and source text; false without a row.
    BOOL GetRowFavorite(int nRow, InfoFavoriteRecord& record) const;
    // 30796: every selected row goes to the recent favourites of each
    // information tree tab that exists; "成功加入资讯收藏夹!" once.
    void AddSelectedToFavorites();
    // 30797: after a question, the file keeps the rows not selected; an
    // emptied file is deleted and its tree node removed.
    void DeleteSelectedRows();
    // 30798.
    void SelectAllRows();
    // The menu's items enabled as the list allows.
    void UpdateMenuItems(CMenu* pMenu) const;
    // Whether the list shows these titles (in any order) of that security
    // (null: of none) already.
    BOOL ShowsList(StockEntry* pStock, const CArray<InfoItem*, InfoItem*>& titles) const;
    // The row's record becomes the chosen one and its text is asked for.
    void ChooseRow(int nRow);
    // The view of the 资讯浏览 tab through the page frame (flags of the
    // envelope: 1 only an existing view, 4 made and brought forward).
    CViewInfo* GetInfoBrowerView(int nFlags);
    // The request of the security's information titles (0x0502) that the
    // page frame sends for the page and answers with ShowIndex; null when
    // there is no security. Allocated with new[].
    BYTE* MakeTitlesRequest(StockEntry* pStock, BYTE cIndex, int& nLength);

    // The chosen record's text (0x0503), asked for the browse tab's page.
    virtual void ReloadData();
    virtual void RefreshPage();
    virtual void LayoutPage(RECT rect, int nValue);
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    // The security is kept; the rows come with the next answer.
    virtual int ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList);
    virtual int DispatchData(WPARAM, LPARAM) { return -1; }
    virtual void BuildContextMenu(UINT nKind, int x, int y);

protected:
    virtual void OnDraw(CDC*) {}
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnIndexCommand(UINT nID);
    afx_msg void OnSearchCommand();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    void ApplyListLook();
    void FreeRecords();
    // The favourites record behind a row record (null: a title row).
    const InfoFavoriteRecord* FavoriteOf(const InfoItem* pRow) const;
    void SendToTreeTabs(WPARAM wParam, LPARAM lParam);
    // Selects and focuses the row without taking the list's report of it
    // for a choice.
    void SelectRowQuietly(int nRow);

    CPimListCtrlBase* m_pList;
    CPtrArray m_records;          // InfoItem*, owned: the rows' data
    const InfoItem* m_pChosen;    // into m_records
    const InfoItem* m_pAsked;     // the record whose text was asked for last (into m_records)
    StockEntry* m_pListStock;
    StockEntry* m_pShownStock;    // the security the rows were given with (null: none)
    CString m_strKeyFormat;
    CString m_strParts[3];
    char m_cMark;
    BOOL m_bSelecting;            // the page itself selects a row
    CMapPtrToPtr m_favorites;     // row record -> its InfoFavoriteRecord copy, owned
};
