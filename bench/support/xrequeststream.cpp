/*
 * Follows a client's byte stream just far enough to find each request's header. Feed skips what is
 * left of the current body, gathers the next header in m_header, and lets HeaderDone count it and
 * set the next skip; all state lives in members, so a cut may fall anywhere.
 */
#include "xrequeststream.h"

#include <algorithm>

namespace {

constexpr std::size_t OpeningHeader = 12;
constexpr std::size_t RequestHeader = 4;
constexpr std::size_t BigRequestHeader = 8;

std::uint64_t padded(std::uint64_t length)
{
    return (length + 3) / 4 * 4;
}

} // namespace

void XRequestStream::Feed(const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        if (m_skip > 0) {
            const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(m_skip, size));
            m_skip -= skipped;
            data += skipped;
            size -= skipped;
            continue;
        }
        if (!m_opened) {
            if (!Gather(data, size, OpeningHeader))
                return;
            m_bigEndian = m_header[0] == 'B';
            // The opening's header is followed by the authorisation's name
            // and data, each padded to four bytes.
            m_skip = padded(Number(6, 2)) + padded(Number(8, 2));
            m_opened = true;
            m_held = 0;
            continue;
        }
        if (!Gather(data, size, RequestHeader))
            return;
        const bool big = Number(2, 2) == 0;
        if (big && !Gather(data, size, BigRequestHeader))
            return;
        HeaderDone();
    }
}

bool XRequestStream::Gather(const std::uint8_t *&data, std::size_t &size, std::size_t wanted)
{
    // A long header cut after 6 bytes comes back here with 4 wanted: the inner min keeps the
    // subtraction from wrapping, and nothing is taken.
    const std::size_t taken = std::min(wanted - std::min(wanted, m_held), size);
    std::copy_n(data, taken, m_header.begin() + static_cast<std::ptrdiff_t>(m_held));
    m_held += taken;
    data += taken;
    size -= taken;
    return m_held >= wanted;
}

std::uint32_t XRequestStream::Number(std::size_t at, std::size_t bytes) const
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t byte = m_bigEndian ? at + i : at + bytes - 1 - i;
        value = value << 8 | m_header[byte];
    }
    return value;
}

void XRequestStream::HeaderDone()
{
    const std::uint32_t units = Number(2, 2);
    const std::uint64_t length = 4ULL * (units != 0 ? units : Number(4, 4));
    const std::size_t header = units != 0 ? RequestHeader : BigRequestHeader;
    ++m_requests;
    m_bytes += static_cast<long>(length);
    // The length includes the header: 5 units are 20 bytes, 16 of them still to skip. The whole
    // request is counted already, before its body has come.
    m_skip = length > header ? length - header : 0;
    m_held = 0;
}
