// The print-aware drawing context lives in base/ (the grid paints through it
// too); this header keeps the chart's includes working.
#pragma once
#include "base/ChartMemDC.h"
