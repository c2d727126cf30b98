// What xtrace's log says a client sent the X server: its requests and their
// bytes, and nothing of the connection's opening, the server's replies and
// events, or lines of any other shape.

#include "support/xtracelog.h"

#include <QTest>

#include <sstream>

// Feeds short log excerpts to XTraceLog::Count and compares the two totals it returns. Qt Test
// runs the slot ending in _data first, then calls the test slot once for each row it added.
class TestXTraceLog : public QObject
{
    Q_OBJECT

private slots:
    void countsRequestsAndTheirBytes_data();
    void countsRequestsAndTheirBytes();
};

void TestXTraceLog::countsRequestsAndTheirBytes_data()
{
    // QFETCH looks these columns up by name and type, so both must match there. That is why the
    // expected totals are written with an L: a plain 0 would be an int, not a long.
    QTest::addColumn<QString>("log");
    QTest::addColumn<long>("requests");
    QTest::addColumn<long>("bytes");

    QTest::newRow("nothing") << QString() << 0L << 0L;
    // The padding before 20 and 4 must be skipped; the bytes are 20 + 4 = 24.
    QTest::newRow("requests, their lengths padded to the column")
        << "000:<:0001: 20: Request(98): QueryExtension name='BIG-REQUESTS'\n"
           "000:<:0002:  4: BIG-REQUESTS-Request(133,0): Enable \n"
        << 2L << 24L;
    // Six digits leave no space after the colon, and the sequence number 01a3 is hexadecimal.
    QTest::newRow("a length as wide as the column")
        << "000:<:01a3:262168: Request(72): PutImage format=ZPixmap(0x02) drawable=0x00a00003\n"
        << 1L << 262168L;
    QTest::newRow("the connection's opening is no request")
        << "000:<: am lsb-first want 11:0 authorising with '' of length 0\n"
           "000:<:0001: 20: Request(98): QueryExtension name='XKEYBOARD'\n"
        << 1L << 20L;
    // The reply has a sequence number and a length too, so only its direction mark rules it out;
    // counting it would give 2 requests and 52 bytes.
    QTest::newRow("what the server sends back is not counted")
        << "000:>: Success, version is 11:0 vendor='The X.Org Foundation'\n"
           "000:<:0001: 20: Request(98): QueryExtension name='XKEYBOARD'\n"
           "000:>:0001:32: Reply to QueryExtension: present=true(0x01) major-opcode=135\n"
           "000:>:0001: Event Expose(12) window=0x00a00003 x=0 y=0 width=461 height=299 count=0x0000\n"
        << 1L << 20L;
    // Totals run across connections 000 and 001: 20 + 8 + 12 = 40.
    QTest::newRow("every connection's requests") << "000:<:0001: 20: Request(98): QueryExtension name='XKEYBOARD'\n"
                                                    "001:<:0001:  8: Request(43): GetInputFocus \n"
                                                    "000:<:0002: 12: Request(8): MapWindow window=0x00a00003\n"
                                                 << 3L << 40L;
    // The line numbered 0004 stops right after its length, and zz05 is no hexadecimal number, so
    // neither 16 is added.
    QTest::newRow("other lines, and a line cut short") << "Got connection from unknown(local)\n"
                                                          "000:<:0003\n"
                                                          "000:<:0004: 16\n"
                                                          "000:<:zz05: 16: Request(18): ChangeProperty\n"
                                                       << 0L << 0L;
}

void TestXTraceLog::countsRequestsAndTheirBytes()
{
    QFETCH(QString, log);
    QFETCH(long, requests);
    QFETCH(long, bytes);
    std::istringstream text(log.toStdString());
    const XTraceLog counted = XTraceLog::Count(text);
    QCOMPARE(counted.Requests, requests);
    QCOMPARE(counted.Bytes, bytes);
}

QTEST_APPLESS_MAIN(TestXTraceLog)

#include "tst_xtracelog.moc"
