// What a client's stream to the X server is counted as: its requests and
// their bytes, by the lengths their headers give in the stream's byte
// order, however the stream is cut, and nothing of the connection's
// opening.

#include "support/xrequeststream.h"

#include <QTest>

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

namespace {

// A connection's opening in the byte order named by `order` ('l' or 'B'),
// with an authorisation name and data of the given lengths, padded.
Bytes opening(char order, std::uint16_t name, std::uint16_t data)
{
    const auto high = [](std::uint16_t n) { return static_cast<std::uint8_t>(n >> 8); };
    const auto low = [](std::uint16_t n) { return static_cast<std::uint8_t>(n & 0xff); };
    const bool big = order == 'B';
    Bytes bytes{static_cast<std::uint8_t>(order),
                0,
                big ? high(11) : low(11),
                big ? low(11) : high(11),
                0,
                0,
                big ? high(name) : low(name),
                big ? low(name) : high(name),
                big ? high(data) : low(data),
                big ? low(data) : high(data),
                0,
                0};
    bytes.resize(bytes.size() + (name + std::size_t{3}) / 4 * 4 + (data + std::size_t{3}) / 4 * 4, 'a');
    return bytes;
}

// A request of `units` four-byte units, little-endian.
Bytes request(std::uint8_t opcode, std::uint16_t units)
{
    Bytes bytes{opcode, 0, static_cast<std::uint8_t>(units & 0xff), static_cast<std::uint8_t>(units >> 8)};
    bytes.resize(std::size_t{4} * units, 0xee);
    return bytes;
}

// A request too long for its header's length, whose whole length in units
// follows it, little-endian (BIG-REQUESTS).
Bytes bigRequest(std::uint32_t units)
{
    Bytes bytes{72, 2, 0, 0};
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(units >> shift));
    bytes.resize(std::size_t{4} * units, 0xee);
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

class TestXRequestStream : public QObject
{
    Q_OBJECT

private slots:
    void countsRequestsAndTheirBytes_data();
    void countsRequestsAndTheirBytes();
};

void TestXRequestStream::countsRequestsAndTheirBytes_data()
{
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<long>("requests");
    QTest::addColumn<long>("bytes");

    QTest::newRow("the opening alone") << opening('l', 0, 0) << 0L << 0L;
    QTest::newRow("the opening with an authorisation, then requests")
        << joined({opening('l', 18, 16), request(98, 5), request(43, 1)}) << 2L << 24L;
    // Lengths whose low byte alone would say another length.
    QTest::newRow("lengths past a byte") << joined({opening('l', 0, 0), request(18, 0x0105)}) << 1L << 4L * 0x0105;
    QTest::newRow("a big request's length after its header")
        << joined({opening('l', 0, 0), bigRequest(25144), request(8, 2)}) << 2L << 4L * 25144 + 8;
    Bytes bigEndian = joined({opening('B', 0, 0), request(18, 0x0201)});
    std::swap(bigEndian[12 + 2], bigEndian[12 + 3]);
    QTest::newRow("the big-endian order the opening names") << bigEndian << 1L << 4L * 0x0201;
}

// Fed whole, a byte at a time and in two pieces cut at every byte.
void TestXRequestStream::countsRequestsAndTheirBytes()
{
    QFETCH(Bytes, stream);
    QFETCH(long, requests);
    QFETCH(long, bytes);
    for (std::size_t piece = 0; piece <= stream.size(); ++piece) {
        XRequestStream counted;
        counted.Feed(stream.data(), piece);
        counted.Feed(stream.data() + piece, stream.size() - piece);
        QCOMPARE(counted.Requests(), requests);
        QCOMPARE(counted.Bytes(), bytes);
    }
    XRequestStream byteByByte;
    for (const std::uint8_t byte : stream)
        byteByByte.Feed(&byte, 1);
    QCOMPARE(byteByByte.Requests(), requests);
    QCOMPARE(byteByByte.Bytes(), bytes);
}

QTEST_APPLESS_MAIN(TestXRequestStream)

#include "tst_xrequeststream.moc"
