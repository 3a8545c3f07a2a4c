// Resource ids of the account dialogs.
#pragma once

#define IDD_CHANGE_PASSWORD 10192
#define IDC_PASSWORD_USER 10345
#define IDC_PASSWORD_OLD 10346
#define IDC_PASSWORD_NEW 10347
#define IDC_PASSWORD_CONFIRM 10348
