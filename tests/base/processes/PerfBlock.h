// A performance data block made in memory: one object with two counters
// (the process id among them) and its instances, each a definition with a
// wide name and a counter block.
#pragma once
#include <windows.h>
#include <winperf.h>
#include <string>
#include <utility>
#include <vector>

namespace perftest {

// Lays a data block header, one object header, two counter definitions and the instances back to
// back. A reader steps through them by their lengths and offsets, so each of these must match the
// bytes appended. The total lengths are known only at the end, so both headers are then copied
// over the space they already hold at the front.
const DWORD ID_INDEX = 784;
const DWORD OTHER_INDEX = 6;

inline std::vector<BYTE> PerfBlock(const std::vector<std::pair<std::wstring, DWORD>>& instances)
{
    std::vector<BYTE> out(sizeof(PERF_DATA_BLOCK), 0);
    PERF_DATA_BLOCK block = {};
    // Four wide characters of two bytes fill the 8-byte signature, without the terminator.
    memcpy(block.Signature, L"PERF", 8);
    block.HeaderLength = sizeof(PERF_DATA_BLOCK);
    block.NumObjectTypes = 1;
    PERF_OBJECT_TYPE object = {};
    object.HeaderLength = sizeof(PERF_OBJECT_TYPE);
    object.NumCounters = 2;
    object.DefinitionLength = sizeof(PERF_OBJECT_TYPE) + 2 * sizeof(PERF_COUNTER_DEFINITION);
    object.NumInstances = (LONG)instances.size();
    PERF_COUNTER_DEFINITION counters[2] = {};
    counters[0].ByteLength = sizeof(PERF_COUNTER_DEFINITION);
    counters[0].CounterNameTitleIndex = OTHER_INDEX;
    counters[0].CounterOffset = 4;
    counters[1].ByteLength = sizeof(PERF_COUNTER_DEFINITION);
    counters[1].CounterNameTitleIndex = ID_INDEX;
    counters[1].CounterOffset = 8;
    std::vector<BYTE> body;
    auto add = [&body](const void* p, size_t n) { body.insert(body.end(), (const BYTE*)p, (const BYTE*)p + n); };
    add(&object, sizeof(object));
    add(counters, sizeof(counters));
    for (const auto& instance : instances)
    {
        PERF_INSTANCE_DEFINITION definition = {};
        const size_t nName = (instance.first.size() + 1) * sizeof(WCHAR);
        definition.NameOffset = sizeof(definition);
        definition.NameLength = (DWORD)nName;
        // Rounds up to a multiple of 8. For "client" that is 24 + 14 = 38 bytes, which becomes 40;
        // the rest stays zero.
        definition.ByteLength = (DWORD)((sizeof(definition) + nName + 7) & ~(size_t)7);
        std::vector<BYTE> bytes(definition.ByteLength, 0);
        memcpy(bytes.data(), &definition, sizeof(definition));
        memcpy(bytes.data() + sizeof(definition), instance.first.c_str(), nName);
        add(bytes.data(), bytes.size());
        // The first value is the block's own length, 16. The offsets 4 and 8 set above lead to 55
        // and to the process id.
        DWORD counterBlock[4] = {16, 55, instance.second, 0};
        add(counterBlock, sizeof(counterBlock));
    }
    object.TotalByteLength = (DWORD)body.size();
    memcpy(body.data(), &object, sizeof(object));
    block.TotalByteLength = (DWORD)(out.size() + body.size());
    memcpy(out.data(), &block, sizeof(block));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace perftest
