// Resource ids of the date dialog of the bid and ask detail.
#pragma once

#define IDD_HIS_BUYSELL_SET_DATE 10109
#define IDC_HIS_BUYSELL_DATE 10268
