// The values a trading-system test shares between all its results: the
// library keeps one set for the process. A result archive carries the first
// four, the range settings the dates and the security settings the cost
// rate; loading those sets them here.
#pragma once
#include "fw/afx.h"

struct TestWideValues
{
    long lValueA;        // stored only
    double dCapital;     // the capital each security starts with
    long lCountCloses;   // 1: a kind-8 close counts as a trade
    double dValueB;      // stored only
    long lStartDate;
    long lEndDate;
    double dCostRate;    // a fraction of the traded amount
};

// The process's test-wide values (all zero at start).
TestWideValues& GetTestWideValues();
