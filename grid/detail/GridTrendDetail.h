// CGridTrendDetail: the tick detail table of one security ("[F1分笔成交明细]"):
// one row per trade with time, price, change, bid, ask and volume, and for
// futures the open-interest change and the kind of trade. It asks for the
// day's ticks once, rebuilds its list from the answer and appends the ticks
// of the real-time and Hong Kong pushes while it is shown.
#pragma once
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/TickRecord.h"
#include <vector>

class CGridTrendDetail : public CGridTableDetailBase
{
    DECLARE_DYNCREATE(CGridTrendDetail)
public:
    explicit CGridTrendDetail(CWnd* pOwner = NULL);
    ~CGridTrendDetail() override;

    const std::vector<TickRecord>& GetTicks() const { return m_ticks; }
    int GetVolumeUnit() const { return m_nVolumeUnit; }
    DWORD GetLastVolume() const { return m_dwLastVolume; }

protected:
    std::vector<TickRecord> m_ticks;
    int m_nVolumeUnit;
    DWORD m_dwLastVolume;        // cumulative volume of the newest tick taken
    short m_nLastPushSecond;     // second stamp of the last real-time record taken
};
