// String resources of the string tests.
#pragma once
#define IDS_GREETING 101
#define IDS_MARKET 102
#define IDS_PRICE_FORMAT 103
#define IDS_MESSAGE_FORMAT 104
#define IDS_MISSING 105
