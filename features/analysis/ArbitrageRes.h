// Resource ids of the arbitrage dialog "套利分析".
#pragma once

// Numbers the arbitrage dialog and its controls; the values must match the dialog template, and
// each control needs its own, as the code finds controls by these numbers.
#define IDD_ARBITRAGE              10204
#define IDC_ARB_FIRST_STOCK        10036
#define IDC_ARB_SECOND_STOCK       10037
#define IDC_ARB_EXPRESSION1        10038
#define IDC_ARB_EXPRESSION2        10039
#define IDC_ARB_OPERATOR           10042
#define IDC_ARB_CHOOSE_SECOND      10064
#define IDC_ARB_CHOOSE_FIRST       10070
#define IDC_ARB_FIELD_OPEN         10307
#define IDC_ARB_FIELD_HIGH         10308
#define IDC_ARB_FIELD_CLOSE        10324
#define IDC_ARB_FIELD_LOW          10325
#define IDC_ARB_METHOD_SPREAD      10349
#define IDC_ARB_METHOD_OVERLAY     10350
