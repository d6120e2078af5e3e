/*
 * Turns content into reproducible bytes: samples become a FLAC file in memory, named blocks become
 * an uncompressed zip, and a block of bytes can be reduced to a hex SHA-256 digest. These three
 * services do not call one another. The zip is built in two stages: members are gathered first,
 * then one write call serialises them with the checksum and field helpers defined here.
 */
#include "Archive.h"

#include <array>

namespace kelvo::content
{
juce::MemoryBlock encodeFlac (const std::vector<std::int16_t>& samples)
{
    juce::MemoryBlock block;
    {
        // The inner scope destroys the writer before block is returned. Its destructor finishes
        // the FLAC data and deletes the stream, which trims block to the bytes written.
        auto* stream = new juce::MemoryOutputStream (block, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 32000.0, 1, 16, {}, 5));
        // A failed creation leaves the stream with the caller, so it is deleted here; the result
        // is then an empty block.
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        // The writer takes 32-bit left-justified integers.
        std::vector<int> wide (samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            wide[i] = int (samples[i]) * 65536;
        // JUCE expects the list of channel pointers to end with a null.
        const int* channels[] = { wide.data(), nullptr };
        writer->write (channels, int (wide.size()));
    }
    return block;
}

namespace
{
std::uint32_t crc32 (const juce::MemoryBlock& data)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            auto c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts with all bits set and is inverted at the end, so an empty block gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    const auto* p = static_cast<const std::uint8_t*> (data.getData());
    for (size_t i = 0; i < data.getSize(); ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// JUCE writes these integers in little-endian order, as zip fields require; the cast keeps the low
// 16 bits.
void put16 (juce::MemoryOutputStream& out, int v) { out.writeShort (short (v)); }
void put32 (juce::MemoryOutputStream& out, std::uint32_t v) { out.writeInt (int (v)); }

constexpr int dosTime = 0;        // 00:00:00
// The year since 1980 sits above bit 8, the month in bits 5 to 8 and the day in bits 0 to 4, so
// this is 33.
constexpr int dosDate = (1 << 5) | 1; // 1980-01-01
} // namespace

void StoredZip::add (const juce::String& name, const juce::MemoryBlock& data)
{
    // Both arguments are copied. Names are not compared, so adding one twice stores two members.
    members.push_back ({ name, data });
}

bool StoredZip::write (const juce::File& file) const
{
    // One pass fills two streams: out takes each local header and its data, directory the matching
    // central entry, which must follow all the data.
    juce::MemoryOutputStream out;
    juce::MemoryOutputStream directory;
    for (const auto& m : members)
    {
        // Taken before the header is written, because the directory must point at the header.
        // Headers take 30 bytes plus the name, so after a first member with a 5-byte name and 100
        // bytes of data the second starts at 135.
        const auto offset = std::uint32_t (out.getPosition());
        const auto crc = crc32 (m.data);
        const auto size = std::uint32_t (m.data.getSize());
        const auto name = m.name.toStdString();

        put32 (out, 0x04034b50);
        put16 (out, 10); // version needed: stored data
        put16 (out, 0);  // flags
        put16 (out, 0);  // method: stored
        put16 (out, dosTime);
        put16 (out, dosDate);
        put32 (out, crc);
        // Stored data has equal compressed and uncompressed sizes, so the same value is written
        // twice.
        put32 (out, size);
        put32 (out, size);
        put16 (out, int (name.size()));
        put16 (out, 0);
        out.write (name.data(), name.size());
        out.write (m.data.getData(), m.data.getSize());

        put32 (directory, 0x02014b50);
        put16 (directory, 10);
        put16 (directory, 10);
        put16 (directory, 0);
        put16 (directory, 0);
        put16 (directory, dosTime);
        put16 (directory, dosDate);
        put32 (directory, crc);
        put32 (directory, size);
        put32 (directory, size);
        put16 (directory, int (name.size()));
        put16 (directory, 0); // extra
        put16 (directory, 0); // comment
        put16 (directory, 0); // disk
        put16 (directory, 0); // internal attributes
        put32 (directory, 0); // external attributes
        put32 (directory, offset);
        directory.write (name.data(), name.size());
    }
    const auto directoryOffset = std::uint32_t (out.getPosition());
    out.write (directory.getData(), directory.getDataSize());
    // The end record closes the archive; with no members it is the whole file, 22 bytes.
    put32 (out, 0x06054b50);
    put16 (out, 0);
    put16 (out, 0);
    put16 (out, int (members.size()));
    put16 (out, int (members.size()));
    put32 (out, std::uint32_t (directory.getDataSize()));
    put32 (out, directoryOffset);
    put16 (out, 0);
    return file.replaceWithData (out.getData(), out.getDataSize());
}

juce::String sha256 (const void* data, size_t size)
{
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2 };
    std::uint32_t h[8] = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };

    std::vector<std::uint8_t> msg (static_cast<const std::uint8_t*> (data), static_cast<const std::uint8_t*> (data) + size);
    const auto bits = std::uint64_t (size) * 8;
    msg.push_back (0x80);
    // Padding leaves 8 bytes for the bit length. A 3-byte message fills one 64-byte chunk; a
    // 56-byte one has no room left after the marker and grows to 128 bytes.
    while (msg.size() % 64 != 56)
        msg.push_back (0);
    for (int i = 7; i >= 0; --i)
        msg.push_back (std::uint8_t (bits >> (8 * i)));

    const auto rotr = [] (std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t chunk = 0; chunk < msg.size(); chunk += 64)
    {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t (msg[chunk + 4 * i]) << 24) | (std::uint32_t (msg[chunk + 4 * i + 1]) << 16)
                 | (std::uint32_t (msg[chunk + 4 * i + 2]) << 8) | std::uint32_t (msg[chunk + 4 * i + 3]);
        for (int i = 16; i < 64; ++i)
        {
            const auto s0 = rotr (w[i - 15], 7) ^ rotr (w[i - 15], 18) ^ (w[i - 15] >> 3);
            const auto s1 = rotr (w[i - 2], 17) ^ rotr (w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i)
        {
            const auto t1 = hh + (rotr (e, 6) ^ rotr (e, 11) ^ rotr (e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const auto t2 = (rotr (a, 2) ^ rotr (a, 13) ^ rotr (a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable takes its neighbour's old value before that
            // neighbour is overwritten.
            hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    juce::String hex;
    // Hex conversion drops leading zeros, so each word is padded to 8 digits (ab12 becomes
    // 0000ab12) and the digest always has 64.
    for (auto v : h)
        hex << juce::String::toHexString ((juce::int64) v).paddedLeft ('0', 8);
    return hex;
}

} // namespace kelvo::content
