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

class CPimListCtrlBase;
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
    virtual void BuildContextMenu(UINT, int, int) {}

protected:
    virtual void OnDraw(CDC*) {}
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void ApplyListLook();
    void FreeRecords();

    CPimListCtrlBase* m_pList;
    CPtrArray m_records;          // InfoItem*, owned: the rows' data
    const InfoItem* m_pChosen;    // into m_records
    const InfoItem* m_pAsked;     // the record whose text was asked for last (into m_records)
    StockEntry* m_pListStock;
    StockEntry* m_pShownStock;    // the security the rows were given with (null: none)
    CString m_strKeyFormat;
    CString m_strParts[3];
    char m_cMark;
};
