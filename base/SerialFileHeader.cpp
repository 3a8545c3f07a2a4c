/*
 * Moves the header's four words to or from an archive in one fixed order.
 */
#include "base/SerialFileHeader.h"
#include "fw/Archive.h"

void SerialFileHeader::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_lWord0 << m_lWord1 << m_lReserved2 << m_lReserved3;
    else
        ar >> m_lWord0 >> m_lWord1 >> m_lReserved2 >> m_lReserved3;
}
