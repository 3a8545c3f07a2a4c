/*
 * Stores or loads the three header fields in one fixed order, so both branches must change
 * together.
 */
#include "formula/ConditionFileHeader.h"
#include "fw/Archive.h"

ConditionFileHeader::ConditionFileHeader() : count(0), version(CONDITION_FILE_VERSION), signature("HowAreYou!") {}

void ConditionFileHeader::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << count << version << signature;
    else
        ar >> count >> version >> signature;
}
