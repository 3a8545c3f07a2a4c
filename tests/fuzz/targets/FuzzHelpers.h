// Helpers of the fuzz targets: building seed inputs and reading the
// fixtures of the ordinary tests.
#pragma once
#include "FuzzEngine.h"
#include <cstring>
#include <string>

namespace fuzz {

template <class T> inline void Add(Bytes& b, const T& value)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    b.insert(b.end(), p, p + sizeof(T));
}
inline void Add(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}
inline void AddText(Bytes& b, const char* psz)
{
    b.insert(b.end(), psz, psz + strlen(psz));
}
inline Bytes FromText(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}
template <class T> inline void PutAt(Bytes& b, size_t nAt, const T& value)
{
    if (b.size() < nAt + sizeof(T))
        b.resize(nAt + sizeof(T));
    memcpy(&b[nAt], &value, sizeof(T));
}

// This test's source folder (TORQU_TEST_DATA) as a Windows path with its
// trailing backslash; "" when it is not set.
std::string TestDataFolder();
// A file of the tests' folder (e.g. "app/formats/fixtures/day_bars.day"),
// found through TORQU_TEST_DATA (this test's source folder); false when
// there is none.
bool ReadTestFixture(const char* pszRelative, Bytes& bytes);
// Adds the fixture to the seeds when it is there.
void AddFixtureSeed(std::vector<Bytes>& seeds, const char* pszRelative);

// Whether this input also takes the whole road through a file on disk
// (written, opened by the reader, written to again): every seed and every
// saved input replayed (InputTakesEveryRoad), and one other input in
// DISK_ROAD_SHARE, chosen by its bytes and its number in the run, so that
// an input found on that road takes it again in the run that traces it,
// and an input that mutations make often does not take it each time. The
// others are read from memory only: a file on disk costs Wine several
// milliseconds (tens on a busy host), a parse from memory microseconds.
enum
{
    DISK_ROAD_SHARE = 1024,
};
bool AlsoThroughDisk(const BYTE* pData, size_t nSize);

// Whether this input is also painted: the panel targets always run the
// answer into the page (the decoder and the state it builds), and paint
// that state for every seed and saved input replayed and for one other
// input in PAINT_SHARE, chosen as AlsoThroughDisk chooses (a page's paint
// costs Wine thousands of line and text calls, a whole answer's decoding
// tens of microseconds). TORQU_FUZZ_PAINT_EVERY_INPUT=1 paints them all.
enum
{
    PAINT_SHARE = 16,
};
bool AlsoPainted(const BYTE* pData, size_t nSize);

// A fresh working folder of the process below the temporary folder
// (with the trailing backslash); removed by RemoveWorkFolder.
std::string MakeWorkFolder(const char* pszTag);
void RemoveWorkFolder(const std::string& strFolder);
// The same in memory-backed storage where the host has it (/dev/shm, seen
// through Wine's drive Z:), else as MakeWorkFolder: Wine takes several
// milliseconds to create and write a file on a build machine's disk, a
// fifth of one on tmpfs. For targets that write files every input.
std::string MakeFastWorkFolder(const char* pszTag);

}
