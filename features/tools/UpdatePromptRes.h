// Resource ids of the update prompt.
#pragma once

#define IDD_AUTO_UPDATE_PROMPT 10142
#define IDC_UPDATE_ACTION 10042
#define IDC_UPDATE_PROGRAMS 10158
#define IDC_UPDATE_STATUS 1011
#define IDC_UPDATE_PROGRESS 1010
