/*
 * Moves the kind byte; loading replaces the kind the constructor set.
 */
#include "calc/tradetest/TestSettings.h"
#include "fw/Archive.h"

void TestSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nKind;
    else
        ar >> m_nKind;
}
