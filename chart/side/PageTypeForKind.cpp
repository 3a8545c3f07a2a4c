/*
 * Maps a page kind to a panel type through a fixed switch without any state; a kind that has no
 * case of its own yields 0.
 */
#include "chart/side/PageTypeForKind.h"

int GetPageTypeForKind(int nKind)
{
    switch (nKind)
    {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29:
        return 6;
    case 18: case 27:
        return 9;
    case 21: case 22: case 23: case 30: case 31: case 32:
        return 7;
    case 36:
        return 5;
    case 96: case 113: case 115:
        return 3;
    case 105:
        return 4;
    case 114:
        return 15;
    case 116:
        return 17;
    default:
        return 0;
    }
}
