// The tick detail table.
#include "grid/detail/GridTrendDetail.h"

// Creating the object by class name needs a constructor callable without arguments, which the
// default NULL owner provides.
IMPLEMENT_DYNCREATE(CGridTrendDetail, CGridTableDetailBase)

CGridTrendDetail::CGridTrendDetail(CWnd* pOwner)
    : CGridTableDetailBase(pOwner), m_nVolumeUnit(100), m_dwLastVolume(0), m_nLastPushSecond(-1)
{
    SetName("[F1分笔成交明细]");
}

CGridTrendDetail::~CGridTrendDetail()
{
}
