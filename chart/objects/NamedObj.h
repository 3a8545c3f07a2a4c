// The display-name interface lives in base/ (the grid derives from it too);
// this header keeps the chart's includes working.
#pragma once
#include "base/NamedObj.h"
