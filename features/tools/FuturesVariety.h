// A contract variety of the futures calculator: its margin, fee and unit.
#pragma once
#include "fw/afx.h"

struct FuturesVariety
{
    CString strName;        // also its key in FuturesCalc.ini
    float fMargin;          // margin ratio, percent
    float fFee;             // per mille of the amount, or yuan per hand
    float fFeeT0;           // fee of a trade closed the same day (kept only)
    float fUnit;            // tons per hand
    BYTE bFeePerHand;       // 1: 元/手, 0: ‰
    BYTE bFeeT0PerHand;

    FuturesVariety() : fMargin(0), fFee(0), fFeeT0(0), fUnit(0), bFeePerHand(0), bFeeT0PerHand(0) {}
};
