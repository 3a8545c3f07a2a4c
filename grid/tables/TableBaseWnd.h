// The report table window lives in grid/tablewnd/.
#pragma once
#include "grid/tablewnd/TableBaseWnd.h"
