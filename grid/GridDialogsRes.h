// Resource ids of the report grids' column dialogs (app/GridDialogs.rc):
// the display-field chooser and the column format dialog.
#pragma once

#define IDD_DISPLAY_FIELD 10002
#define IDD_COLUMN_FORMAT 10003
// The chooser's other variants: the ranking menu items, the star field's
// axis fields and the pages linked with a split view.
#define IDD_RANKING_FIELDS 30842
#define IDD_STAR_FIELD_OPTIONS 10138
#define IDD_LINKED_PAGES 30850

// Display-field chooser.
#define IDC_DF_AVAILABLE 10004
#define IDC_DF_PROPERTIES 10005
#define IDC_DF_DELETE_FIELD 10006
#define IDC_DF_GROUP 10007
#define IDC_DF_SHOWN 10008
#define IDC_DF_ADD 10009
#define IDC_DF_UP 10010
#define IDC_DF_DOWN 10011
#define IDC_DF_NEW_FIELD 10012
#define IDC_DF_SET 10013
#define IDC_DF_SAVE_AS 10015
#define IDC_DF_DELETE_SET 10016
#define IDC_DF_SAVE 10017
#define IDC_DF_ADD_ALL 10139
#define IDC_DF_REMOVE 1218
#define IDC_DF_REMOVE_ALL 1219
#define IDC_DF_FIRST_TEXT 10185      // ranking items: the first entry's text
#define IDC_DF_SECOND_TEXT 10186     // ranking items: the second entry's text
#define IDC_DF_X_AXIS 10291
#define IDC_DF_Y_AXIS 10292

// Column format dialog (10004-10007 as in the chooser).
#define IDC_CF_TITLE 10018
#define IDC_CF_WIDTH 10020
#define IDC_CF_TITLE_LEFT 10022
#define IDC_CF_TITLE_CENTER 10023
#define IDC_CF_TITLE_RIGHT 10024
#define IDC_CF_TEXT_LEFT 10025
#define IDC_CF_TEXT_CENTER 10026
#define IDC_CF_TEXT_RIGHT 10027
#define IDC_CF_FIXED 10028
#define IDC_CF_WIDTH_CHARS 10029
#define IDC_CF_WIDTH_BEST 10030
#define IDC_CF_TYPE 10031
#define IDC_CF_COLOR 10032
#define IDC_CF_SAME_COLOR 10033
#define IDC_CF_DECORATION 10034
#define IDC_CF_ABSOLUTE 10035
#define IDC_CF_ALL_FIELDS 10131
