// The benchmarks' verdicts: the confidence interval of the pairs' median
// from its order statistics, and a target called met or missed only where
// that interval lies wholly on one side of it.

#include "support/report.h"
#include "support/samples.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(ToFloor)
Q_DECLARE_METATYPE(ToFloor::Kind)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Verdict::Kind)
Q_DECLARE_METATYPE(Unit)

namespace {

Samples samplesOf(const std::vector<double> &values)
{
    Samples samples;
    for (const double value : values)
        samples.Add(value);
    return samples;
}

// 1, 2, ... n, shuffled: the interval is read from ranks, not from the
// order the pairs came in.
Samples ranks(int n)
{
    std::vector<double> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(i);
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    return samplesOf(values);
}

// n pairs spread evenly from low to high.
ToFloor spread(ToFloor::Kind kind, double low, double high, int n)
{
    Samples pairs;
    for (int i = 0; i < n; ++i)
        pairs.Add(low + (high - low) * i / (n - 1));
    return {kind, pairs};
}

// n floors of 10, 11, ... and the program's figure beside each: the floor
// times "change" for a ratio, the floor plus "change" for a difference, so
// that every pair comes to "change".
JudgedPair pairOf(ToFloor::Kind by, double change, int n, double bound)
{
    Samples program, floor;
    for (int i = 0; i < n; ++i) {
        const double floorValue = 10 + i;
        floor.Add(floorValue);
        program.Add(by == ToFloor::Kind::Ratio ? floorValue * change : floorValue + change);
    }
    return {"figure", program, "  floor: figure", floor, Units::Milliseconds, "target", by, bound};
}

} // namespace

class TestVerdict : public QObject
{
    Q_OBJECT

private slots:
    // Ranks and coverage from the binomial distribution of one half.
    void medianIntervalFromRanks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("coverage");

        QTest::newRow("6 values, 95%: the extremes, 1 - 2/64") << 6 << 0.95 << 1.0 << 6.0 << 0.96875;
        QTest::newRow("20 values, 95%: 6th and 15th") << 20 << 0.95 << 6.0 << 15.0 << 0.958610;
        QTest::newRow("20 values, 99%: 4th and 17th") << 20 << 0.99 << 4.0 << 17.0 << 0.997423;
        QTest::newRow("100 values, 95%: 40th and 61st") << 100 << 0.95 << 40.0 << 61.0 << 0.964800;
        QTest::newRow("2000 values, 95%: 956th and 1045th") << 2000 << 0.95 << 956.0 << 1045.0 << 0.953447;
    }
    void medianIntervalFromRanks()
    {
        QFETCH(int, count);
        QFETCH(double, confidence);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, coverage);

        const std::optional<Interval> interval = ranks(count).MedianInterval(confidence);
        QVERIFY(interval);
        QCOMPARE(interval->Low, low);
        QCOMPARE(interval->High, high);
        QVERIFY(interval->Confidence >= confidence);
        QVERIFY(qAbs(interval->Confidence - coverage) < 0.0006);
    }

    // Even the extremes of five values miss the median with 2/32 > 5%.
    void noIntervalFromTooFewValues()
    {
        QVERIFY(!ranks(5).MedianInterval(0.95));
        QVERIFY(!Samples().MedianInterval(0.95));
        QVERIFY(ranks(5).MedianInterval(0.90));
    }

    void verdictOfTheInterval_data()
    {
        QTest::addColumn<ToFloor>("floor");
        QTest::addColumn<double>("bound");
        QTest::addColumn<Verdict::Kind>("kind");
        QTest::addColumn<double>("noise");

        using K = Verdict::Kind;
        const auto ratio = ToFloor::Kind::Ratio;
        const auto difference = ToFloor::Kind::Difference;
        // 20 values from low to high, evenly: the 95% interval runs from the
        // 6th to the 15th, low + (high - low) * 5/19 to low + (high - low) * 14/19.
        QTest::newRow("ratio: whole interval under the bound")
            << spread(ratio, 0.95, 1.04, 20) << 1.05 << K::Met << 0.0;
        QTest::newRow("ratio: median under, interval across")
            << spread(ratio, 0.90, 1.14, 20) << 1.05 << K::WithinNoise << (1.14 - 0.90) * 9 / 19 / 2;
        QTest::newRow("ratio: whole interval over the bound")
            << spread(ratio, 1.06, 1.20, 20) << 1.05 << K::Missed << 0.0;
        QTest::newRow("ratio: extremes over, interval under") << spread(ratio, 0.60, 1.30, 20) << 1.15 << K::Met << 0.0;
        QTest::newRow("difference: median over, interval across")
            << spread(difference, -5.7, 4.7, 20) << 1.0 << K::WithinNoise << 10.4 * 9 / 19 / 2;
        QTest::newRow("difference: interval ends at the bound")
            << spread(difference, -3.0, 1.75, 20) << 0.5 << K::Met << 0.0;
        QTest::newRow("five pairs far under the bound") << spread(ratio, 0.5, 0.6, 5) << 1.05 << K::TooFewPairs << 0.0;
    }
    void verdictOfTheInterval()
    {
        QFETCH(ToFloor, floor);
        QFETCH(double, bound);
        QFETCH(Verdict::Kind, kind);
        QFETCH(double, noise);

        const Verdict verdict = Verdict::AtMost(floor, bound);
        QCOMPARE(verdict.Is, kind);
        QVERIFY(qAbs(verdict.Noise - noise) < 1e-9);
    }

    void verdictText_data()
    {
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QString>("text");

        QTest::newRow("met") << Verdict::Plain(true) << Units::KiB << "yes";
        QTest::newRow("missed") << Verdict::Plain(false) << Units::KiB << "NO";
        QTest::newRow("ratio within noise") << Verdict::AtMost(spread(ToFloor::Kind::Ratio, 0.9, 1.28, 20), 1.05)
                                            << Units::Milliseconds << "within noise: +-0.090x";
        QTest::newRow("difference within noise, in the row's unit")
            << Verdict::AtMost(spread(ToFloor::Kind::Difference, -0.9, 2.9, 20), 1.0) << Units::Milliseconds
            << "within noise: +-0.900 ms";
    }
    void verdictText()
    {
        QFETCH(Verdict, verdict);
        QFETCH(Unit, unit);
        QFETCH(QString, text);

        QCOMPARE(QString::fromStdString(verdict.Text(unit)), text);
    }

    // More pairs are taken while the verdict is open and the interval is
    // wider than the target's margin over no difference at all.
    void pairsEnough_data()
    {
        QTest::addColumn<ToFloor>("floor");
        QTest::addColumn<double>("bound");
        QTest::addColumn<bool>("enough");

        const auto ratio = ToFloor::Kind::Ratio;
        const auto difference = ToFloor::Kind::Difference;
        QTest::newRow("decided met, interval wider than the margin") << spread(ratio, 0.7, 1.04, 20) << 1.05 << true;
        QTest::newRow("decided missed") << spread(ratio, 1.3, 1.5, 20) << 1.05 << true;
        QTest::newRow("open, interval wider than the margin") << spread(ratio, 0.9, 1.2, 20) << 1.05 << false;
        QTest::newRow("open, interval narrower than the margin") << spread(ratio, 1.02, 1.08, 20) << 1.05 << true;
        QTest::newRow("difference open, wider than 1 ms") << spread(difference, -5.7, 4.7, 20) << 1.0 << false;
        QTest::newRow("difference open, narrower than 1 ms") << spread(difference, 0.2, 1.8, 20) << 1.0 << true;
        QTest::newRow("no interval yet") << spread(ratio, 0.5, 0.6, 5) << 1.05 << false;
    }
    void pairsEnough()
    {
        QFETCH(ToFloor, floor);
        QFETCH(double, bound);
        QFETCH(bool, enough);

        QCOMPARE(PairsEnough(floor, bound), enough);
    }

    // A judged pair's first row holds the figure to its bound by the pairs
    // of the kind asked; the floor's row below it has no target, no pairs
    // and no verdict.
    void judgedPairRows_data()
    {
        QTest::addColumn<ToFloor::Kind>("by");
        QTest::addColumn<double>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("bound");
        QTest::addColumn<Verdict::Kind>("verdict");

        using K = Verdict::Kind;
        const auto ratio = ToFloor::Kind::Ratio;
        const auto difference = ToFloor::Kind::Difference;
        QTest::newRow("ratio under the bound") << ratio << 0.95 << 20 << 1.05 << K::Met;
        QTest::newRow("ratio over the bound") << ratio << 1.20 << 20 << 1.05 << K::Missed;
        QTest::newRow("ratio under a wider bound") << ratio << 1.10 << 20 << 1.15 << K::Met;
        // As ratios these pairs would come to 1.02 to 1.05, over a bound of 1.
        QTest::newRow("difference under the bound") << difference << 0.5 << 20 << 1.0 << K::Met;
        QTest::newRow("difference over the bound") << difference << 3.0 << 20 << 1.0 << K::Missed;
        QTest::newRow("difference under a round trip of 20 ms") << difference << 15.0 << 20 << 20.0 << K::Met;
        QTest::newRow("five pairs") << ratio << 0.5 << 5 << 1.05 << K::TooFewPairs;
    }
    void judgedPairRows()
    {
        QFETCH(ToFloor::Kind, by);
        QFETCH(double, change);
        QFETCH(int, count);
        QFETCH(double, bound);
        QFETCH(Verdict::Kind, verdict);

        const JudgedPair pair = pairOf(by, change, count, bound);
        const std::array<Row, 2> rows = RowsOf(pair);
        const Row &judged = rows[0];
        QCOMPARE(judged.Figure, pair.Figure);
        QCOMPARE(judged.Values.Values(), pair.Values.Values());
        QCOMPARE(judged.In.Suffix, pair.In.Suffix);
        QCOMPARE(judged.Target, pair.Target);
        QVERIFY(judged.Floor);
        QCOMPARE(judged.Floor->Is, by);
        QCOMPARE(judged.Floor->PerPair.Count(), std::size_t(count));
        QVERIFY(qAbs(judged.Floor->PerPair.Median() - change) < 1e-9);
        QVERIFY(judged.Met);
        QCOMPARE(judged.Met->Is, verdict);

        const Row &floor = rows[1];
        QCOMPARE(floor.Figure, pair.FloorFigure);
        QCOMPARE(floor.Values.Values(), pair.FloorValues.Values());
        QCOMPARE(floor.In.Suffix, pair.In.Suffix);
        QVERIFY(floor.Target.empty());
        QVERIFY(!floor.Floor);
        QVERIFY(!floor.Met);
    }
};

QTEST_APPLESS_MAIN(TestVerdict)
#include "tst_verdict.moc"
