// Standard command, string, window and resource IDs of the framework.
// Included by resource scripts as well as by C++ code: #defines only.
#ifndef FW_AFXRES_H
#define FW_AFXRES_H

#ifndef RC_INVOKED
#include <windows.h>
#endif

#ifndef IDC_STATIC
#define IDC_STATIC              (-1)
#endif

// Standard icons
#define AFX_IDI_STD_MDIFRAME    1
#define AFX_IDI_STD_FRAME       2

// File commands
#define ID_FILE_NEW             0xE100
#define ID_FILE_OPEN            0xE101
#define ID_FILE_CLOSE           0xE102
#define ID_FILE_SAVE            0xE103
#define ID_FILE_SAVE_AS         0xE104
#define ID_FILE_PAGE_SETUP      0xE105
#define ID_FILE_PRINT_SETUP     0xE106
#define ID_FILE_PRINT           0xE107
#define ID_FILE_PRINT_DIRECT    0xE108
#define ID_FILE_PRINT_PREVIEW   0xE109
#define ID_FILE_UPDATE          0xE10A
#define ID_FILE_SAVE_COPY_AS    0xE10B
#define ID_FILE_SEND_MAIL       0xE10C
#define ID_FILE_NEW_FRAME       0xE10D
#define ID_FILE_MRU_FIRST       0xE110
#define ID_FILE_MRU_FILE1       0xE110
#define ID_FILE_MRU_FILE2       0xE111
#define ID_FILE_MRU_FILE3       0xE112
#define ID_FILE_MRU_FILE4       0xE113
#define ID_FILE_MRU_FILE5       0xE114
#define ID_FILE_MRU_FILE6       0xE115
#define ID_FILE_MRU_FILE7       0xE116
#define ID_FILE_MRU_FILE8       0xE117
#define ID_FILE_MRU_FILE9       0xE118
#define ID_FILE_MRU_FILE10      0xE119
#define ID_FILE_MRU_FILE11      0xE11A
#define ID_FILE_MRU_FILE12      0xE11B
#define ID_FILE_MRU_FILE13      0xE11C
#define ID_FILE_MRU_FILE14      0xE11D
#define ID_FILE_MRU_FILE15      0xE11E
#define ID_FILE_MRU_FILE16      0xE11F
#define ID_FILE_MRU_LAST        0xE11F

// Edit commands
#define ID_EDIT_CLEAR           0xE120
#define ID_EDIT_CLEAR_ALL       0xE121
#define ID_EDIT_COPY            0xE122
#define ID_EDIT_CUT             0xE123
#define ID_EDIT_FIND            0xE124
#define ID_EDIT_PASTE           0xE125
#define ID_EDIT_PASTE_LINK      0xE126
#define ID_EDIT_PASTE_SPECIAL   0xE127
#define ID_EDIT_REPEAT          0xE128
#define ID_EDIT_REPLACE         0xE129
#define ID_EDIT_SELECT_ALL      0xE12A
#define ID_EDIT_UNDO            0xE12B
#define ID_EDIT_REDO            0xE12C

// Window commands
#define ID_WINDOW_NEW           0xE130
#define ID_WINDOW_ARRANGE       0xE131
#define ID_WINDOW_CASCADE       0xE132
#define ID_WINDOW_TILE_HORZ     0xE133
#define ID_WINDOW_TILE_VERT     0xE134
#define ID_WINDOW_SPLIT         0xE135
#define AFX_IDM_WINDOW_FIRST    0xE130
#define AFX_IDM_WINDOW_LAST     0xE13F
#define AFX_IDM_FIRST_MDICHILD  0xFF00

// Application and help commands
#define ID_APP_ABOUT            0xE140
#define ID_APP_EXIT             0xE141
#define ID_HELP_INDEX           0xE142
#define ID_HELP_FINDER          0xE143
#define ID_HELP_USING           0xE144
#define ID_CONTEXT_HELP         0xE145
#define ID_HELP                 0xE146
#define ID_DEFAULT_HELP         0xE147

// Misc commands
#define ID_NEXT_PANE            0xE150
#define ID_PREV_PANE            0xE151
#define ID_FORMAT_FONT          0xE160

// View commands (same numbers as the bars they toggle)
#define ID_VIEW_TOOLBAR         0xE800
#define ID_VIEW_STATUS_BAR      0xE801
#define ID_VIEW_REBAR           0xE804
#define ID_VIEW_AUTOARRANGE     0xE805
#define ID_VIEW_SMALLICON       0xE810
#define ID_VIEW_LARGEICON       0xE811
#define ID_VIEW_LIST            0xE812
#define ID_VIEW_DETAILS         0xE813
#define ID_VIEW_LINEUP          0xE814
#define ID_VIEW_BYNAME          0xE815
#define AFX_ID_VIEW_MINIMUM     ID_VIEW_SMALLICON
#define AFX_ID_VIEW_MAXIMUM     ID_VIEW_BYNAME

// Record navigation
#define ID_RECORD_FIRST         0xE900
#define ID_RECORD_LAST          0xE901
#define ID_RECORD_NEXT          0xE902
#define ID_RECORD_PREV          0xE903

// Status bar indicators
#define ID_SEPARATOR            0
#define ID_INDICATOR_EXT        0xE700
#define ID_INDICATOR_CAPS       0xE701
#define ID_INDICATOR_NUM        0xE702
#define ID_INDICATOR_SCRL       0xE703
#define ID_INDICATOR_OVR        0xE704
#define ID_INDICATOR_REC        0xE705
#define ID_INDICATOR_KANA       0xE706

// Standard control bars and panes
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST  0xE8FF
#define AFX_IDW_TOOLBAR         0xE800
#define AFX_IDW_STATUS_BAR      0xE801
#define AFX_IDW_PREVIEW_BAR     0xE802
#define AFX_IDW_RESIZE_BAR      0xE803
#define AFX_IDW_REBAR           0xE804
#define AFX_IDW_DIALOGBAR       0xE805
#define AFX_IDW_DOCKBAR_TOP     0xE81B
#define AFX_IDW_DOCKBAR_LEFT    0xE81C
#define AFX_IDW_DOCKBAR_RIGHT   0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM  0xE81E
#define AFX_IDW_DOCKBAR_FLOAT   0xE81F
#define AFX_IDW_PANE_FIRST      0xE900
#define AFX_IDW_PANE_LAST       0xE9FF
#define AFX_IDW_HSCROLL_FIRST   0xEA00
#define AFX_IDW_VSCROLL_FIRST   0xEA10
#define AFX_IDW_SIZE_BOX        0xEA20
#define AFX_IDW_PANE_SAVE       0xEA21

// Print preview commands and the preview bar
#define AFX_ID_PREVIEW_CLOSE    0xE300
#define AFX_ID_PREVIEW_NUMPAGE  0xE301
#define AFX_ID_PREVIEW_NEXT     0xE302
#define AFX_ID_PREVIEW_PREV     0xE303
#define AFX_ID_PREVIEW_PRINT    0xE304
#define AFX_ID_PREVIEW_ZOOMIN   0xE305
#define AFX_ID_PREVIEW_ZOOMOUT  0xE306
#define AFX_IDD_PREVIEW_TOOLBAR 30721
#define AFX_IDD_PREVIEW_SHORTTOOLBAR 30731

// Printing strings
#define AFX_IDS_PRINTONPORT     0xF040
#define AFX_IDS_ONEPAGE         0xF041
#define AFX_IDS_TWOPAGE         0xF042
#define AFX_IDS_PRINTPAGENUM    0xF043
#define AFX_IDS_PREVIEWPAGEDESC 0xF044
#define AFX_IDS_PRINTDEFAULTEXT 0xF045
#define AFX_IDS_PRINTDEFAULT    0xF046
#define AFX_IDS_PRINTFILTER     0xF047
#define AFX_IDS_PRINTCAPTION    0xF048
#define AFX_IDS_PRINTTOFILE     0xF049

// Application strings
#define AFX_IDS_APP_TITLE       0xE000
#define AFX_IDS_IDLEMESSAGE     0xE001
#define AFX_IDS_HELPMODEMESSAGE 0xE002
#define AFX_IDS_APP_TITLE_EMBEDDING 0xE003
#define AFX_IDS_COMPANY_NAME    0xE004
#define AFX_IDS_OBJ_TITLE_INPLACE 0xE005

// System command prompts
#define AFX_IDS_SCFIRST         0xEF00
#define AFX_IDS_SCSIZE          0xEF00
#define AFX_IDS_SCMOVE          0xEF01
#define AFX_IDS_SCMINIMIZE      0xEF02
#define AFX_IDS_SCMAXIMIZE      0xEF03
#define AFX_IDS_SCNEXTWINDOW    0xEF04
#define AFX_IDS_SCPREVWINDOW    0xEF05
#define AFX_IDS_SCCLOSE         0xEF06
#define AFX_IDS_SCRESTORE       0xEF12
#define AFX_IDS_SCTASKLIST      0xEF13
#define AFX_IDS_MDICHILD        0xEF1F

// File dialog strings
#define AFX_IDS_OPENFILE        0xF000
#define AFX_IDS_SAVEFILE        0xF001
#define AFX_IDS_ALLFILTER       0xF002
#define AFX_IDS_UNTITLED        0xF003
#define AFX_IDS_SAVEFILECOPY    0xF004
#define AFX_IDS_PREVIEW_CLOSE   0xF005
#define AFX_IDS_UNNAMED_FILE    0xF006
#define AFX_IDS_HIDE            0xF011

// Prompts
#define AFX_IDP_INVALID_FILENAME    0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC  0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC  0xF102
#define AFX_IDP_ASK_TO_SAVE         0xF103
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_FILE_TOO_LARGE      0xF105
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 0xF107
#define AFX_IDP_INTERNAL_FAILURE    0xF108
#define AFX_IDP_COMMAND_FAILURE     0xF109
#define AFX_IDP_FAILED_MEMORY_ALLOC 0xF10A
#define AFX_IDP_UNREG_DONE          0xF10B
#define AFX_IDP_UNREG_FAILURE       0xF10C
#define AFX_IDP_DLL_LOAD_FAILED     0xF10D
#define AFX_IDP_DLL_BAD_VERSION     0xF10E
#define AFX_IDP_PARSE_INT           0xF110
#define AFX_IDP_PARSE_REAL          0xF111
#define AFX_IDP_PARSE_INT_RANGE     0xF112
#define AFX_IDP_PARSE_REAL_RANGE    0xF113
#define AFX_IDP_PARSE_STRING_SIZE   0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON  0xF115
#define AFX_IDP_PARSE_BYTE          0xF116
#define AFX_IDP_PARSE_UINT          0xF117
#define AFX_IDP_PARSE_DATETIME      0xF118
#define AFX_IDP_PARSE_CURRENCY      0xF119
#define AFX_IDP_FAILED_INVALID_FORMAT 0xF120
#define AFX_IDP_FAILED_INVALID_PATH 0xF121
#define AFX_IDP_FAILED_DISK_FULL    0xF122
#define AFX_IDP_FAILED_ACCESS_READ  0xF123
#define AFX_IDP_FAILED_ACCESS_WRITE 0xF124
#define AFX_IDP_FAILED_IO_ERROR_READ 0xF125
#define AFX_IDP_FAILED_IO_ERROR_WRITE 0xF126

// Help context bases
#define HID_BASE_COMMAND        0x00010000UL
#define HID_BASE_RESOURCE       0x00020000UL
#define HID_BASE_PROMPT         0x00030000UL
#define HID_BASE_NCAREAS        0x00040000UL
#define HID_BASE_CONTROL        0x00050000UL
#define HID_BASE_DISPATCH       0x00060000UL

#endif // FW_AFXRES_H
