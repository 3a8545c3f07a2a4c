// Writes through an archive into memory, then reads the same bytes back
// through a second archive: write(ar) stores, read(ar) loads.
#pragma once
#include "fw/Archive.h"
#include "fw/MemFile.h"

namespace testsupport {

template <class Write, class Read>
void ArchiveRoundTrip(Write write, Read read)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

}
