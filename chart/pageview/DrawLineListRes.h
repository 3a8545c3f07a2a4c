// Resource ids of the drawn-line list "画线列表".
#pragma once

#define IDD_DRAW_LINE_LIST 241
#define IDC_DRAW_LINE_ROWS 1201
#define IDC_DRAW_LINE_PROPERTIES 1200
#define IDC_DRAW_LINE_DELETE 106
#define IDC_DRAW_LINE_DELETE_ALL 3
