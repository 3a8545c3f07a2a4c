// Minutes of a period code: 16 and 32 (days) 1440; 48 five minutes; 64,
// 80, 96, 112 bars of 15, 30, 60, 120 minutes; 128 a week (10080); 144 a
// month (43200); any other code is its own value.
#pragma once

int GetPeriodMinutes(int nPeriodCode);
