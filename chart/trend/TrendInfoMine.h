// TrendInfoMine: the information items of a trend day, grouped by date
// (InfoDateGroup*, owned), and the marks they put on the day's points: a
// marked point has flags bit 0 and the number of its group (from 1) in its
// extra field. The stock trend page and the market-index trend page keep
// one each; the page tells it how a clock maps to a point and whether a
// point lies on an item's date.
#pragma once
#include "chart/trend/TrendTypes.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <functional>

struct CommEventRecord;
struct InfoIndexRecord;
class CDrawCursorLabel;
class CKqView;
class CWnd;
class StockEntry;

// The information browser that opens an item of a page's information
// mine: the view's window, the key pattern, the item, the security, the
// page's item groups (InfoDateGroup*) and the ini file. The information
// browser installs it; null: nothing opens.
typedef int (*InfoBrowseFn)(CWnd* pWnd, LPCSTR lpszKeyPattern, const InfoIndexRecord* pItem, StockEntry* pStock,
                            const CPtrArray* pGroups, LPCSTR lpszIniFile);
extern InfoBrowseFn g_pfnShowInfoDataBrowse;

class TrendInfoMine
{
public:
    // The point of an item's clock (hhmm), -1 for none.
    typedef std::function<int(int nClock)> MinuteOfClock;
    // Whether point k of the page lies on the date (yyyymmdd).
    typedef std::function<bool(int nPoint, long lDate)> PointOnDate;

    TrendInfoMine();
    ~TrendInfoMine();

    // The intraday index answer (0x0502) parsed into the groups; 0 when it
    // does not parse (the groups stay).
    int TakeIndexAnswer(const CommEventRecord* pEvent);
    // Takes the groups (the list is left empty).
    void Replace(CPtrArray& groups);
    void Clear();
    const CPtrArray& GetGroups() const { return m_groups; }
    int GetGroupCount() const { return (int)m_groups.GetSize(); }

    // Clears every mark, then marks each item's point on every day of
    // nPerDay points held (the point must lie on the item's date).
    void Mark(TrendPoint* pPoints, int nCapacity, int nPerDay, const MinuteOfClock& minuteOf,
              const PointOnDate& onDate) const;
    // "%d、%s" lines of the items of a marked point.
    int GetLines(const TrendPoint* pPoints, int nCapacity, int nIndex, int nPerDay, const MinuteOfClock& minuteOf,
                 CStringArray& lines) const;
    // The first item of a marked point, or null.
    const InfoIndexRecord* GetFirstItem(const TrendPoint* pPoints, int nCapacity, int nIndex, int nPerDay,
                                        const MinuteOfClock& minuteOf) const;
    // A marked point at nIndex, else within three points of it; -1 for none.
    static int FindMarkedNear(const TrendPoint* pPoints, int nCapacity, int nIndex);
    // The lines trimmed and joined with "\r\n".
    static CString JoinLines(const CStringArray& lines);

    // The hover tip of a marked point's items (a label of the view, made on
    // first use): every move over the point arms it again, it shows once
    // the mouse rests. Without lines a shown tip is hidden. Near the right
    // edge of rectArea the tip stands left of the mouse.
    static void ArmTip(CDrawCursorLabel*& pTip, CKqView* pView, LPCSTR lpszTitle, const CString& strLines,
                       POINT point, const RECT& rectArea);
    static void DropTip(CDrawCursorLabel*& pTip, CKqView* pView);

private:
    const void* GroupOf(const TrendPoint* pPoints, int nCapacity, int nIndex) const;

    CPtrArray m_groups;
};
