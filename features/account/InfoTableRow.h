// InfoTableRow: one row of an information-service answer table, every
// column of the answer in answer order. Copies are deep.
#pragma once
#include "fw/afxcoll.h"

class InfoTableRow : public CStringArray
{
public:
    InfoTableRow() {}
    InfoTableRow(const InfoTableRow& other) : CStringArray() { Copy(other); }
    InfoTableRow& operator=(const InfoTableRow& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
};
