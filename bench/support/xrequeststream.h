#ifndef XREQUESTSTREAM_H
#define XREQUESTSTREAM_H

#include <array>
#include <cstddef>
#include <cstdint>

// What a client sends the X server, counted as it goes by: the connection's
// opening, and then one request after the other, each of the length that
// its header gives (in four-byte units, in the byte order that the opening
// names; a length of 0 is followed by the whole length in four bytes, as
// BIG-REQUESTS has it). The opening is no request and its bytes are not
// counted.
class XRequestStream
{
public:
    // The next bytes of the stream, however it is cut.
    void Feed(const std::uint8_t *data, std::size_t size);

    long Requests() const { return m_requests; }
    long Bytes() const { return m_bytes; }

private:
    // Takes bytes into the header until it holds `wanted`; whether it does.
    bool Gather(const std::uint8_t *&data, std::size_t &size, std::size_t wanted);
    std::uint32_t Number(std::size_t at, std::size_t bytes) const;
    void HeaderDone();

    bool m_opened = false;
    bool m_bigEndian = false;
    std::array<std::uint8_t, 12> m_header{};
    std::size_t m_held = 0; // of the header
    std::uint64_t m_skip = 0; // the rest of the opening or request under way
    long m_requests = 0;
    long m_bytes = 0;
};

#endif
