// Resource IDs of the window-layer tests.
#define IDD_MODAL           1001
#define IDD_MODELESS        1002
#define IDD_DDX             1003

#define IDC_EDIT_INT        2001
#define IDC_EDIT_STR        2002
#define IDC_EDIT_DBL        2003
#define IDC_EDIT_UINT       2004
#define IDC_EDIT_BYTE       2005
#define IDC_CHECK           2006
// The three radio ids are consecutive, as CheckRadioButton expects a first and a last id.
#define IDC_RADIO1          2007
#define IDC_RADIO2          2008
#define IDC_RADIO3          2009
#define IDC_LIST            2010
#define IDC_COMBO           2011
#define IDC_SCROLL          2012
#define IDC_SLIDER          2013
#define IDC_DATETIME        2014
#define IDC_COMBO_EDIT      2015
#define IDC_EDIT_SHORT      2016
// Dialog ids continue here to 1005 and control ids end at 2017, so look below both blocks before
// choosing a new number.
#define IDD_MODELESS_FIELDS 1004
#define IDD_MODELESS_SHOWN  1005
#define IDC_FIELD_NAME      2017
