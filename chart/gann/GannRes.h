// Resource ids of the Gann tools: their context menus and parameter dialogs.
#pragma once

#define IDR_GANN_HEXAGON_MENU 26090
#define IDR_GANN_SQUARE_MENU 26091
#define IDD_GANN_SQUARE_PARAM 10144
#define IDD_GANN_HEXAGON_PARAM 10146

// Square dialog.
#define IDC_GANN_START_PRICE 10295
#define IDC_GANN_STEP 10296
#define IDC_GANN_CELLS 10297
#define IDC_GANN_ALGORITHM 10042
#define IDC_GANN_ARRANGEMENT 10043
#define IDC_GANN_SHOW_NUMBERS 10131

// Hexagon dialog.
#define IDC_GANN_DATE 10132
#define IDC_GANN_HEX_START_PRICE 10036
#define IDC_GANN_FACTOR 10042
