// Resource ids of the big-order dialogs ("大单", "大单级别设置") and of the
// big-order panel's settings button.
#pragma once

#define IDD_MASS_SETTING        10104   // "大单级别设置"
#define IDD_MASS_DATA           10152   // "大单"
#define IDB_MASS_SETTINGS       10105   // the settings button's picture
#define IDC_MASS_BEGIN          10266   // begin level (hundreds of lots)
#define IDC_MASS_END            10267   // end level
#define IDC_MASS_GRID           10312   // the dialog's big-order table
#define IDC_MASS_APPLY          10314   // "应用(&A)"
#define IDC_MASS_SCOPE          1364    // the chosen scope
#define IDC_MASS_CHOOSE         1654    // chooses the scope
#define IDC_MASS_DATE_FROM      10204
#define IDC_MASS_DATE_TO        10203
#define ID_MASS_SETTINGS_BUTTON 4097    // the panel's settings button
