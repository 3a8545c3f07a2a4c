// Resource ids of the grid (app/Grid.rc).
#pragma once

#define IDB_GRID_SORT_ARROW 28597
#define IDB_GRID_COLUMN_ICON 10215

// The heading menu of the quote boards: 字段分组选择 with 设置显示字段
// (27442); the stored column sets are appended when it opens.
#define IDR_GRID_COLUMN_MENU 26016

// The report grids' cursors (app/Controls.rc).
#define IDC_REPORT_CURSOR_1 28542
#define IDC_REPORT_CURSOR_2 28543
#define IDC_REPORT_CURSOR_3 28545
