// CCutMajorIndexTrend: the intraday page of one market index, "[大盘-分时走势]":
// the index pane (CDrawTMajorIndexTrend) above the volume pane
// (CDrawTVolume) with a divider bar between them. In the leading views
// (view kinds 18 "上证领先" and 27 "深证领先") it asks for the richer answer
// that also carries, per minute, the leading ratio and two member counts:
// the index pane then draws the leading line and the difference bars.
//
// Source files: construction, layout, title and keys
// (CutMajorIndexTrend.cpp), requests, answers and pushes
// (CutMajorIndexTrendAnswers.cpp).
#pragma once
#include "base/StockEntry.h"
#include "chart/objects/CutBase.h"
#include "chart/trend/TrendInfoMine.h"
#include "chart/trend/TrendTypes.h"
#include "chart/viewhost/PageFactory.h"
#include <vector>

class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawHorzDivider;
class CDrawCursorLabel;
struct PageCreation;

enum
{
    INDEX_TREND_POINTS = 241,
    INDEX_TREND_ANSWER_RECORDS = 100,   // 0x0702 / 0x0703: records from here
    INDEX_TREND_ANSWER_COUNT = 96,      // int16 record count
    INDEX_VIEW_LEADING_SH = 18,         // "上证领先"
    INDEX_VIEW_LEADING_SZ = 27,         // "深证领先"
    INDEX_TREND_MAX_ZOOM = 7,
};

class CCutMajorIndexTrend : public CCutBase, public CChartPageOps
{
    DECLARE_SERIAL(CCutMajorIndexTrend)
public:
    CCutMajorIndexTrend();
    CCutMajorIndexTrend(CKqView* pView, StockEntry* pEntry);
    virtual ~CCutMajorIndexTrend();

    // Copies the key; for "1A0001" and "2A01" of the Shanghai and Shenzhen
    // index markets puts "000001" and "399001" in and returns 1, else 0.
    static int GetMarketIndexCode(const StockKey* pSource, StockKey* pTarget);

    void BuildFigures(StockEntry* pEntry, CKqView* pView);
    virtual int ChangeStock(StockEntry* pEntry);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    int LayoutChildren(const RECT* pRect, CKqView* pView, int bKeepRatio);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void Serialize(CArchive& ar);

    // --- requests and answers (CutMajorIndexTrendAnswers.cpp) ---
    virtual void RequestData();
    // The page's 28-byte request (0x0702 in the leading views, else 0x0703).
    BYTE* MakeIndexRequest(BYTE cSerial, int* pnLength);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // Each returns 0 for an answer that is dropped (too short, or claiming
    // more records than it holds).
    int TakeTrendAnswer(const BYTE* pPacket, int nLength);
    int TakeLeadingAnswer(const BYTE* pPacket, int nLength);
    int TakeRealtimePush(const BYTE* pPacket, int nLength);

    // --- the information mine (CutMajorIndexTrendInfo.cpp) ---
    // The intraday information index of the index (0x0502); 0 when it is
    // not the page's or does not parse.
    int OnInfoIndexAnswer(const CommEventRecord* pEvent);
    // Marks the minutes that have items (after every change of the points).
    void MarkInfoMines();
    // The marked minute at a point of the index pane, else within three
    // minutes of it; -1 for none.
    int FindInfoMinePoint(POINT point);
    // The lines of the items there, joined.
    CString GetInfoMineText(POINT point);
    // Opens the first item of a marked minute in the information browser.
    int OpenInfoMineItem(int nIndex);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int TrackDrag(int nFlags, int x, int y, int nB);
    const TrendInfoMine& GetInfoMine() const { return m_infoMine; }
    CDrawCursorLabel* GetInfoTip() const { return m_pInfoTip; }
    int IsInfoReceived() const { return m_cInfoReceived; }

    // --- keys and cursor ---
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    // The cursor keys; 1 handled, 0 not.
    int OnCursorKey(UINT nKey, UINT nFlags);
    void SetCursorIndex(int nIndex, CKqView* pView);
    void SetZoomLevel(int nLevel);

    // The title items, left to right (name, "分时", ["均线", "领先"], "成交量").
    void GetTitleTexts(CStringArray& texts) const;
    int IsLeadingView() const;
    int IsTitleShown() const;
    void ShowTitle(int bShow);

    // CChartPageOps
    virtual void ChangePeriod(int, StockEntry*, CKqView*, int) {}
    virtual void TakeStockInfo(const StockInfoRecord*) {}
    virtual void ClearRequestMode() {}

    CDrawTMajorIndexTrend* GetPriceFigure() const { return m_pPriceFigure; }
    CDrawTVolume* GetVolumeFigure() const { return m_pVolumeFigure; }
    CDrawHorzDivider* GetDivider() const { return m_pDivider; }
    int GetPointCount() const { return m_nPointCount; }
    int GetPointCapacity() const { return m_nPointCapacity; }
    const TrendPoint* GetPoints() const { return m_points.empty() ? NULL : m_points.data(); }
    const long* GetMinuteVolume() const { return m_minuteVolume.empty() ? NULL : m_minuteVolume.data(); }
    const long* GetLeading() const { return m_leading.empty() ? NULL : m_leading.data(); }
    const long* GetDifferences() const { return m_differences.empty() ? NULL : m_differences.data(); }
    long GetBasePrice() const { return m_lBasePrice; }
    double GetLastCumVolume() const { return m_dLastCumVolume; }
    double GetCumAmount() const { return m_dCumAmount; }
    int GetCursorIndex() const { return m_nCursorIndex; }
    int GetZoomLevel() const { return m_nZoomLevel; }
    const StockEntry& GetIndexEntry() const { return m_indexEntry; }

protected:
    void InitMembers();
    void AllocateArrays(int nCount);
    // Steps 1, 3, 5-7 of the build: entry copies, leading mode, units, arrays.
    int TakeEntry(StockEntry* pEntry);
    void UpdateFigures(int nFirstIndex, long lBase, long lHigh, long lLow, bool bLeadingArrays);
    // The index line value of a leading ratio (1/10000).
    long LeadingOf(int nRatio) const;
    void DrawCursorLine(CDC* pDC);
    int VisibleFirst() const;
    int VisibleLast() const;

public:
    CDrawTMajorIndexTrend* m_pPriceFigure;
    CDrawTVolume* m_pVolumeFigure;
    CDrawHorzDivider* m_pDivider;
    int m_nPointCapacity;
    std::vector<TrendPoint> m_points;
    std::vector<long> m_minuteVolume;
    std::vector<long> m_differences;   // empty until the first leading answer
    std::vector<long> m_leading;
    int m_nPointCount;
    long m_lBasePrice;
    double m_dLastCumVolume;
    double m_dCumAmount;
    int m_nCursorIndex;
    int m_nZoomLevel;
    BYTE m_cInfoRequested;
    BYTE m_cInfoReceived;
    StockEntry m_indexEntry;
    int m_nCursorVisible;
    int m_nTitleShown;
    TrendInfoMine m_infoMine;
    CDrawCursorLabel* m_pInfoTip;
};

CCutBase* CreateMajorIndexTrendPage(const PageCreation& creation);
