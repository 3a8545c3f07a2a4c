// Resource ids of the day-record editor "修改服务器数据".
#pragma once

#define IDD_UPDATE_PANHOU_DATA      30862
#define IDC_UPH_CODE                10036
#define IDC_UPH_DATE                10132
// The value edits are mapped to record fields by their order in kValueIds, not by these numbers,
// which need only match the dialog template.
#define IDC_UPH_OPEN                1158
#define IDC_UPH_HIGH                1159
#define IDC_UPH_LOW                 1160
#define IDC_UPH_CLOSE               1161
#define IDC_UPH_VOLUME              1162
#define IDC_UPH_AMOUNT              1163
#define IDC_UPH_SEND                1017
#define IDC_UPH_CLEAR               1016
#define IDC_UPH_FORMAT              10186
