// Resource ids of the grid (app/Grid.rc).
#pragma once

#define IDB_GRID_SORT_ARROW 28597
#define IDB_GRID_COLUMN_ICON 10215

// The report grids' cursors (app/Controls.rc).
#define IDC_REPORT_CURSOR_1 28542
#define IDC_REPORT_CURSOR_2 28543
#define IDC_REPORT_CURSOR_3 28545
