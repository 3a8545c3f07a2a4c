// Resource ids of Torqu.exe.
#pragma once
#define IDR_MAINFRAME 128
