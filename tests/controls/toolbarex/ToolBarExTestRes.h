// Resource ids of the extended toolbar tests.
#pragma once
#define IDR_TEST_BAR 3001
#define IDR_TEST_MENU 3002
#define ID_TEST_OPEN 40001
#define ID_TEST_SAVE 40002
#define ID_TEST_STATE 40003
#define ID_TEST_CUT 40004
#define ID_TEST_FIND 40005
#define ID_TEST_EXTRA 40006
#define ID_TEST_BY_CODE 40011
#define ID_TEST_BY_NAME 40012
