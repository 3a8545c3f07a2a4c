// Resource ids of the frame, document and view tests.
#pragma once
#define IDR_MAINFRAME      128
#define IDR_TEXTTYPE       129
#define IDR_PICTTYPE       130
#define IDR_SDIFRAME       131
#define IDR_EDITTYPE       132

#define ID_TEST_ROUTE      32771
#define ID_TEST_HANDLED    32772
#define ID_TEST_NOHANDLER  32773
#define ID_TEST_UPDATE     32774
#define ID_TEST_ACCEL      32775
#define ID_TEST_PROMPT     32776
