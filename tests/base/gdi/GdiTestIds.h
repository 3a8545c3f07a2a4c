#pragma once
// The main icon group of GdiTest.rc: a 16 x 16 and an 8 x 8 image, 32 bits.
#define TEST_ICON_FIRST_SIZE 1128
#define TEST_ICON_SECOND_SIZE 328
