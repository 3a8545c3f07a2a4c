// CKqView: the view host, the chart library's side of every page view. Chart
// pages and figures reach their window through it; the page framework drives
// the charts through it (SwitchPage, the page creators, OnKey). It holds the
// view's current stock record and the record last shown, the chart pages of
// the view (one slot per page kind, own or shared with another view host) and
// the current page, the figure list of registered chart objects, a list of
// stocks to page through, option bits, page type and kind, the view
// rectangle and the frame's main data object. Window services answer 0 or do
// nothing here; the page views fill them in.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockInfoRecord.h"
#include "chart/viewhost/KqHotKeyTarget.h"
#include "chart/viewhost/PageRecord.h"

class CCutBase;
class CKqBase;
class CDC;
class CWnd;
class CPimMain;
class StockEntry;

enum
{
    VIEW_OPTION_SPECIAL = 0x2,
    VIEW_OPTION_INDEX_KEEPS_TREND = 0x10000,
    VIEW_OPTION_PAGE_VIEWS = 0x20000,
    VIEW_OPTION_EMBEDDED = 0x1000000,
    VIEW_OPTIONS_AFTER_RESET = 0x30,
    PAGE_LIST_LIMIT = 32,           // page records kept for GoBack
};

class CKqView : public CKqHotKeyTarget
{
public:
    CKqView();
    virtual ~CKqView();

    // Hot keys: the combination of the key and the modifiers held now, looked
    // up in the program-wide hot-key map (HotKeyMap.h); 0x7FFFFFFF when unbound.
    virtual int OnKey(int nKey, int nRepeat, int nFlags, int nExtra);

    virtual void ReleasePages();
    virtual void ResetState();
    virtual void LogicalToDevicePoint(POINT* pPoint);
    virtual void LogicalToDeviceRect(RECT* pRect);
    virtual void DeviceToLogicalRect(RECT* pRect);
    virtual void DeviceToLogicalPoint(POINT* pPoint);
    // Operations without a fixed role in the view host keep their slots.
    virtual void HookViewFour(int nA, int nB, int nC, int nD) {}
    virtual void HookViewTwo(int nA, int nB) {}
    virtual void SetStockInfo(const StockInfoRecord* pRecord);
    virtual StockInfoRecord* GetStockInfo();
    virtual StockInfoRecord* GetCurrentStockInfo();
    virtual short SetPeriod(short nPeriod);
    virtual int GetPeriod();
    virtual int NextPeriod(short nPeriod);
    virtual int PreviousPeriod(short nPeriod);
    virtual int ShowGannParamDialog(int nKind, void* pObject);
    virtual void HookViewOne(int nA) {}
    virtual void GetChartRect(RECT* pRect);
    virtual void Invalidate();
    virtual void SetScrollSize(int cx, int cy, int bApply);
    virtual void OnObjectChanged(CKqBase* pObject);
    virtual void DrawToMemDC(CDC* pDC, int nValue);
    virtual void AddFigure(CKqBase* pObject);
    virtual void RemoveFigure(CKqBase* pObject);
    virtual void RemoveAllFigures();
    virtual CPtrList* GetFigureList();
    virtual int IsEmbeddedView();
    virtual int IsInSplitView();
    virtual void* GetDocument();
    virtual HWND GetHwnd();
    virtual CWnd* GetHostWnd();
    virtual int TrackPopupMenu(void* pMenuRecord);
    virtual void* QueryViewPointer() { return NULL; }
    virtual CPtrArray* GetStockList();
    virtual short SetStockList(const StockInfoRecord* pRecord, CPtrArray* pList, short nPosition);
    virtual StockEntry* GetNeighbourStock(StockEntry* pCurrent, BYTE cForward);
    virtual void PaintBackground(CDC* pDC, RECT rect);
    // The data window of the view: the chart's value texts under the
    // cursor, the security and the data-kind word (CCutPageBox's order and
    // sign convention); no values hide it. Nothing here.
    virtual void ShowCursorData(const CStringArray* pValues, const StockEntry* pStock, int nFlags) {}
    virtual void OnPageStockChanged(StockEntry* pEntry);
    virtual int IsActivePane();
    virtual void SetPagePendingAction(int nValue);
    virtual void PlacePageSideTable(int bShow);
    virtual void BeforeSwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint);
    virtual void RelayoutPage(int nUnused);
    virtual int IsSidePanelView();
    // 1 when the view shows a single security of a unit or a linked host
    // (any view mode but 0): its chart pages take their menus and data
    // from there.
    virtual int IsSingleStockView();
    virtual int HasSpecialOptions();
    virtual int HasViewStyle(DWORD dwBits);
    virtual CKqBase* GetLinkedFigure(int nCommandId);
    virtual int HasOption(DWORD dwBits);
    virtual int HasOptionBits(DWORD dwBits);
    virtual int OnPageCommand(int nId, LPARAM lValue);
    virtual int SharePagesFrom(CKqView* pOther);
    virtual int OnPageShown(CCutBase* pPage, StockEntry* pStock);
    virtual PageRecord* FindPageRecord(CPtrArray* pList, CCutBase* pPage, const StockInfoRecord* pInfo);
    virtual PageRecord* TakePageRecord(CPtrArray* pList, CCutBase* pPage, PageRecord** ppRemoved, int nMode);
    virtual short RemoveCurrentPageRecord();
    virtual int GetPageTypeOfCode(const StockInfoRecord* pInfo);
    virtual void SetPageType(int nType);
    virtual int IsPageType(int nType);
    virtual void SetPageKind(int nKind);
    virtual int IsPageKind(int nKind);
    virtual short GoBack();
    virtual void OnStockInfoChanged(StockInfoRecord* pInfo);
    virtual void InitialUpdate();
    virtual int ClearFigures(int bKeep);
    virtual int OnFiguresCleared(int bKeep);
    virtual StockEntry* GetCurrentStockEntry(int nIgnored);
    virtual int SetStockEntry(StockEntry* pEntry);
    virtual StockEntry* GetCurrentStock();
    virtual int AppendCurrentStock(CPtrArray* pArray);
    virtual StockEntry* GetReportStock();
    virtual CCutBase* GetRightPanelPage();
    virtual CCutBase* GetCurrentPage();
    virtual CCutBase* GetKLinePageOfType(int nPageType);
    virtual void LayoutPage(RECT rect, int nValue);
    virtual void ReloadData();
    virtual int MakePageRequest(int nA, int nB, short* pnOutLength, int nC, int nD, int nE, int nF);
    virtual void AddInfoMineRequest(StockEntry** ppStock, int nIgnored, int nSerial, int nPageCode,
                                    CPtrArray* pRequests, CDWordArray* pLengths);
    virtual void OnStockShown(StockEntry* pEntry);
    virtual int HasReportTable();
    virtual void SetViewMode(int nMode);
    virtual int GetViewMode();
    virtual int IsViewModeOne();
    virtual int IsViewModeTwo();
    virtual int IsViewModeZero();
    virtual int CanShowPageCode(const StockInfoRecord* pInfo);
    virtual int IsOwnPageOfType(CCutBase* pPage, int nUnused);
    virtual int IsCurrentPageOneOf(CCutBase* pA, CCutBase* pB, CCutBase* pPage);
    virtual CKqView* GetDataViewHost();
    virtual CKqView* GetLinkedViewHost();
    // The saved indicator combination of the profile's section and key as
    // panes (IndicatorGroup*, the caller frees them); the number of panes.
    // None in the base: page views read it.
    virtual int ReadIndicatorSetting(CString strSection, CString strKey, CPtrArray* pGroups);
    virtual int TestOptions(DWORD dwBits);
    virtual int AddOptions(DWORD dwBits, int bNotify);
    virtual int RemoveOptions(DWORD dwBits, int bNotify);
    virtual int IsPageStyle(DWORD dwBits);
    virtual int AddPageStyle(DWORD dwBits, int bCurrentOnly);
    virtual int RemovePageStyle(DWORD dwBits, int bCurrentOnly);
    virtual void AfterSwitchPage(int nValue);
    virtual short SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend);
    virtual int ShowKLinePage(StockEntry* pEntry, int nExtra);
    virtual int ShowTrendPage(StockEntry* pEntry);
    virtual int ShowIndexTrendPage(StockEntry* pEntry);
    virtual int ShowIndexADLBBIPage(StockEntry* pEntry);
    virtual int ShowMultiIndexPage(CCutBase** ppSlot, StockEntry* pEntry);
    virtual int ShowSHSZIndexPage(StockEntry* pEntry);
    virtual int ShowRightPanelPage(StockEntry* pEntry);
    virtual int ShowBasicInfoPage(StockEntry* pEntry);
    virtual void SetIndexStockOfKind(int nKind);
    virtual int ShowReportPage(StockEntry* pEntry);
    virtual int ShowRecordReportPage(StockEntry* pEntry);
    virtual int ShowDetailTablePage(StockEntry* pEntry);
    virtual int ShowRankingTablePage(StockEntry* pEntry);
    virtual int ShowSecondReportPage(StockEntry* pEntry);
    virtual int ShowCode153Page(StockEntry* pEntry);
    virtual int OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int bReload);
    virtual int ShowRecordPage(StockInfoRecord* pInfo);
    virtual int BeforeRightPanel();
    virtual int ShowPageForRecord(StockInfoRecord* pInfo);
    virtual CWnd* ShowInfoPage(StockInfoRecord* pInfo);
    virtual int ShowStarFieldPage(StockEntry* pEntry);
    virtual int ShowGannPage(StockEntry* pEntry);
    virtual void LineStudyCommand0();
    virtual void LineStudyCommand1();
    virtual void LineStudyCommand2();
    virtual void LineStudyCommand3();
    virtual void LineStudyCommand4();
    virtual void LineStudyCommand5();
    virtual void SerializeState(CArchive& ar);
    virtual void SerializeCurrentPage(CArchive& ar);
    virtual CString GetPageTitle();
    virtual int SetViewRect(RECT rect);
    virtual int UpdateTabBar();
    virtual void AfterLayout();
    virtual void OnHostCreate();
    virtual int UpdateFiguresStock(const StockEntry* pEntry);
    // Whether the view keeps its page when a hot key yields a page code (the
    // quote board does); 0 here.
    virtual int KeepsPageOnHotKeys() { return 0; }

    // Non-virtual.
    void SetStockNavigator(CPimMain* pMain) { m_pMain = pMain; }
    CPimMain* GetStockNavigator() const { return m_pMain; }
    WORD GetStateWord() const { return HIWORD(m_dwToolState); }
    int IsMouseMessage(int nMessage) const { return m_nMouseMessage == nMessage; }
    void ClearStockList();
    void SetActive(int bActive) { m_cActive = (BYTE)(bActive ? 1 : 0); }
    void GetViewRect(RECT* pOut) const { *pOut = m_rectView; }
    const StockInfoRecord& GetLastRecord() const { return m_lastRecord; }
    int GetPageType() const { return m_nPageType; }
    int GetPageListCount() const { return (int)m_pageList.GetSize(); }
    CPtrArray* GetPageList() { return &m_pageList; }
    // Hands a communication event to every registered chart object.
    void DispatchQuoteData(struct CommEventRecord* pEvent);

protected:
    // The page a creator reuses: own, else shared; null when none.
    static CCutBase* PageOf(CCutBase* pOwn, CCutBase* pShared) { return pOwn != NULL ? pOwn : pShared; }
    CCutBase* NewPage(const struct PageCreation& creation);
    // The common creator: the slot's page (own, else shared) reused with the
    // entry, or a new own page of the class; 0 when it cannot be made.
    int ShowSlotPage(CCutBase*& pOwn, CCutBase* pShared, int nClass, StockEntry* pEntry);
    // The own page of a slot, made on first use; null when it cannot be made.
    CCutBase* EnsureOwnPage(CCutBase*& pSlot, int nClass, StockEntry* pEntry, int nStyle);
    void MakeCurrent(CCutBase* pPage, StockEntry* pEntry, BOOL bChangeStock);
    void AfterCreator(CCutBase* pOwn, CCutBase* pShared);
    void NotePageShown();
    static void FreePage(CCutBase*& pPage);
    static void FreeRecord(PageRecord* pRecord);
    void RunLineStudyCommand(int n);

public:
    DWORD m_dwToolState;
    StockInfoRecord m_record;
    CPtrList m_figures;
    CPtrList m_figures2;
    CKqView* m_pSelf;
    int m_nMouseMessage;
    CPtrArray* m_pStockList;
    short m_nStockPosition;
    void* m_pOwnBlock;
    void* m_pSharedBlock;
    CCutBase* m_pKLinePage;
    CCutBase* m_pKLinePageShared;
    CCutBase* m_pTrendPage;
    CCutBase* m_pTrendPageShared;
    CCutBase* m_pIndexTrendPage;
    CCutBase* m_pIndexTrendPageShared;
    CCutBase* m_pADLBBIPage;
    CCutBase* m_pADLBBIPageShared;
    CCutBase* m_pMultiIndexPage1;
    CCutBase* m_pMultiIndexPage1Shared;
    CCutBase* m_pMultiIndexPage2;
    CCutBase* m_pMultiIndexPage2Shared;
    CCutBase* m_pSHSZIndexPage;
    CCutBase* m_pSHSZIndexPageShared;
    CCutBase* m_pRightPanelPage;
    CCutBase* m_pBasicInfoPage;
    CCutBase* m_pStarFieldPage;
    CCutBase* m_pGannPage;
    CPtrArray m_pageList;            // PageRecord*, owned
    CPtrArray* m_pSharedPageList;
    int m_nViewMode;
    int m_nPageType;
    int m_nPageKind;
    CCutBase* m_pCurrentPage;
    StockInfoRecord m_lastRecord;
    DWORD m_dwOptions;
    RECT m_rectView;
    BYTE m_cActive;
    long m_lReserved;
    CPimMain* m_pMain;
    BOOL m_bGoingBack;               // GoBack's switch adds no page record
};

// Installs the chart library's hooks of the main data object: the request
// submitter and the view host's main data object and current stock; the
// program's start-up runs it. A view host made before (a library used on
// its own) installs those still missing, never replacing one installed.
void InstallChartHooks();
void InstallMissingChartHooks();

// Hides the page frame's history-recall window when it is visible; the page
// frame installs it. A view host's page switch calls it unless the view's
// page kind is 2. Null: there is no such window.
typedef void (*HideHistoryRecallFn)();
extern HideHistoryRecallFn g_pfnHideHistoryRecallWindow;
