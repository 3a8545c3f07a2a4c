// A zip archive made in memory for tests: stored or deflated entries with
// the names' bytes as given (GBK, or UTF-8 with the entry's UTF-8 flag),
// and ways to damage it (a wrong CRC, a smaller declared size).
#pragma once
#include <string>
#include <vector>
#include <zlib.h>

namespace ziptest {

// Add prepares an entry's data and header values, the damaging methods change those values, and
// Bytes lays out the archive from them. Damage must therefore come after Add and before Bytes; an
// index counts entries in the order added and must exist.
class ZipBuilder
{
public:
    void Add(const std::string& strName, const std::string& strData, bool bDeflate, bool bUtf8 = false)
    {
        Entry e;
        e.name = strName;
        // The checksum and size describe the data before compression, as the format requires for
        // either method.
        e.crc = (unsigned)crc32(crc32(0L, Z_NULL, 0), (const Bytef*)strData.data(), (uInt)strData.size());
        e.size = (unsigned)strData.size();
        e.method = bDeflate ? 8 : 0;
        e.flags = bUtf8 ? 0x0800 : 0;
        if (bDeflate)
        {
            z_stream zs = {};
            // Negative window bits give a raw deflate stream without zlib's header and trailer,
            // which is what a zip entry holds.
            deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            // Room for the worst case lets a single deflate call with Z_FINISH complete; the
            // string is cut to the real length afterwards.
            std::string out(deflateBound(&zs, (uLong)strData.size()) + 16, '\0');
            zs.next_in = (Bytef*)strData.data();
            zs.avail_in = (uInt)strData.size();
            zs.next_out = (Bytef*)&out[0];
            zs.avail_out = (uInt)out.size();
            deflate(&zs, Z_FINISH);
            out.resize(zs.total_out);
            deflateEnd(&zs);
            e.data = out;
        }
        else
            e.data = strData;
        m_entries.push_back(e);
    }
    void CorruptCrc(size_t i) { m_entries[i].crc ^= 0x5A5A; }
    // Only the header value changes; the stored data and its compressed size stay, so the entries
    // behind it are still found.
    void SetDeclaredSize(size_t i, unsigned nSize) { m_entries[i].size = nSize; }

    std::string Bytes() const
    {
        // Local entries and the central directory grow side by side. One stored entry "a" of 3
        // bytes takes 30 + 1 + 3 = 34 bytes, so the directory starts at 34 and is 46 + 1 = 47
        // bytes long; with the 22-byte end record the archive has 103 bytes.
        std::string out, dir;
        for (const Entry& e : m_entries)
        {
            // Taken before the header is written, as the directory must point at the header's
            // first byte.
            const unsigned nLocal = (unsigned)out.size();
            Put32(out, 0x04034B50);
            Put16(out, 20);
            Put16(out, e.flags);
            Put16(out, e.method);
            Put32(out, 0);
            Put32(out, e.crc);
            Put32(out, (unsigned)e.data.size());
            Put32(out, e.size);
            Put16(out, (unsigned)e.name.size());
            Put16(out, 0);
            out += e.name;
            out += e.data;
            Put32(dir, 0x02014B50);
            Put16(dir, 20);
            Put16(dir, 20);
            Put16(dir, e.flags);
            Put16(dir, e.method);
            Put32(dir, 0);
            Put32(dir, e.crc);
            Put32(dir, (unsigned)e.data.size());
            Put32(dir, e.size);
            Put16(dir, (unsigned)e.name.size());
            Put16(dir, 0);
            Put16(dir, 0);
            Put16(dir, 0);
            Put16(dir, 0);
            Put32(dir, 0);
            Put32(dir, nLocal);
            dir += e.name;
        }
        const unsigned nDirOffset = (unsigned)out.size();
        out += dir;
        Put32(out, 0x06054B50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, (unsigned)m_entries.size());
        Put16(out, (unsigned)m_entries.size());
        Put32(out, (unsigned)dir.size());
        Put32(out, nDirOffset);
        Put16(out, 0);
        return out;
    }

private:
    struct Entry
    {
        std::string name, data;
        unsigned crc = 0, size = 0, method = 0, flags = 0;
    };
    // The low byte goes first, so 0x04034B50 comes out as 50 4B 03 04. Higher bits than the low 16
    // are dropped.
    static void Put16(std::string& s, unsigned v)
    {
        s += (char)(v & 0xFF);
        s += (char)((v >> 8) & 0xFF);
    }
    static void Put32(std::string& s, unsigned v)
    {
        Put16(s, v & 0xFFFF);
        Put16(s, v >> 16);
    }
    std::vector<Entry> m_entries;
};

} // namespace ziptest
