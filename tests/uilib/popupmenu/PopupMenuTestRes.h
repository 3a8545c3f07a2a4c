/*
 * Numbers for the menu resource and commands of the popup menu tests.
 */
#pragma once
#define IDR_MAINFRAME 128
#define ID_OPEN 1001
#define ID_REMOVED 1002
#define ID_SAVE 1003
#define ID_SUB_A 1010
#define ID_SUB_B 1011
#define ID_RARE 1020
