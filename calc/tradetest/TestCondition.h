// TestCondition: the comparison a test's line is held to: an operator byte
// (255: none) and two value texts.
#pragma once
#include "fw/afx.h"

class CArchive;

struct TestCondition
{
    BYTE nCompare = 255;
    CString strValue1;
    CString strValue2;

    // The byte and the two texts.
    void Serialize(CArchive& ar);
};
