#include "data/AdoComponents.h"
#include "data/Deployment.h"
#include "data/Exception.h"
#include "data/Listing.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// LIKE as the search relies on it, written independently: "%" any run, "_" any one character
// (code point), ASCII letters without regard to case, everything else literal.
bool likeMatch(const QList<uint> &p, qsizetype pi, const QList<uint> &s, qsizetype si)
{
    auto fold = [](uint c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    while (pi < p.size()) {
        if (p[pi] == '%') {
            while (pi < p.size() && p[pi] == '%')
                ++pi;
            if (pi == p.size())
                return true;
            for (qsizetype k = si; k <= s.size(); ++k)
                if (likeMatch(p, pi, s, k))
                    return true;
            return false;
        }
        if (si == s.size())
            return false;
        if (p[pi] != '_' && fold(p[pi]) != fold(s[si]))
            return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}

bool like(const QString &text, const QString &pattern)
{
    return likeMatch(pattern.toUcs4(), 0, text.toUcs4(), 0);
}

QString randomKeyword(QRandomGenerator &rng)
{
    static const QList<QString> pieces{
        QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("\\"),
        QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("), QStringLiteral(");--"), QStringLiteral("<br>"),
        QStringLiteral("BR"), QStringLiteral("b"), QStringLiteral("人"), QStringLiteral("参"), QStringLiteral("甘"),
        QStringLiteral("草"), QStringLiteral("主治"), QStringLiteral("："), QStringLiteral("、"), QStringLiteral(" "),
        QStringLiteral("\t"), QStringLiteral("\x01"), QStringLiteral("\x1f"), QStringLiteral("\r\n"), QStringLiteral("𠀀"),
        QStringLiteral("é"), QStringLiteral("Ä"), QStringLiteral("*"), QStringLiteral("?"), QStringLiteral("#"),
        QStringLiteral(" or 1=1"), QStringLiteral("温")};
    QString k;
    const int n = 1 + rng.bounded(6);
    for (int i = 0; i < n; ++i) {
        if (rng.bounded(4) == 0)
            k += QChar(char16_t(0x20 + rng.bounded(0xD7FF - 0x20))); // any BMP character but surrogates
        else
            k += pieces.at(rng.bounded(pieces.size()));
    }
    if (rng.bounded(40) == 0)
        k = k.repeated(1 + rng.bounded(2000 / qMax(1, int(k.size()))));
    return k;
}

} // namespace

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectionOpensOnFirstQueryAndStaysOpen();
    void missingFileIsAnErrorNotANewDatabase();
    void closedQueryRaises();
    void searchMatchesLikeSemantics();
    void editsArePostedWhenTheRowMoves();
    void unpostedEditIsDiscardedByClose();
    void insertAndDelete();

private:
    QTemporaryDir m_tmp;
    QString m_path;
};

void TestQuery::initTestCase()
{
    qputenv("TMPDIR", m_tmp.path().toUtf8());
    m_path = DataFilePath();
    ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("MDB"), m_path);
}

void TestQuery::cleanupTestCase()
{
    DeleteDataFile(m_path);
}

void TestQuery::connectionOpensOnFirstQueryAndStaysOpen()
{
    AdoConnection conn(QStringLiteral("c1"));
    conn.setConnectionString(m_path);
    AdoQuery q(&conn);
    QVERIFY(!conn.connected());
    q.SQL() = QStringList{listing::FullListStatement};
    q.Open();
    QVERIFY(conn.connected());
    const int all = q.RecordCount();
    QVERIFY(all > 0);
    QCOMPARE(q.FieldCount(), 3);
    QCOMPARE(q.FieldName(0), QStringLiteral("编号"));
    QCOMPARE(q.FieldName(1), QStringLiteral("药名"));
    QCOMPARE(q.FieldName(2), QStringLiteral("药性"));
    QCOMPARE(q.FieldAsString(0), QStringLiteral("1"));
    QCOMPARE(q.value(all - 1, 0).toInt(), all);
    q.Close();
    QVERIFY(conn.connected());
    q.SQL() = QStringList{listing::FallbackStatement};
    q.Open();
    QCOMPARE(q.RecordCount(), all);
    QCOMPARE(q.FieldName(2), QStringLiteral("药性"));
    conn.close();
    QVERIFY(!conn.connected());
}

void TestQuery::missingFileIsAnErrorNotANewDatabase()
{
    const QString missing = m_tmp.filePath(QStringLiteral("absent.dll"));
    AdoConnection conn(QStringLiteral("c2"));
    conn.setConnectionString(missing);
    AdoQuery q(&conn);
    q.SQL() = QStringList{listing::FallbackStatement};
    QVERIFY_THROWS_EXCEPTION(Exception, q.Open());
    QVERIFY(!q.Active());
    QVERIFY(!conn.connected());
    QVERIFY(!QFile::exists(missing));
}

void TestQuery::closedQueryRaises()
{
    AdoConnection conn(QStringLiteral("c3"));
    AdoQuery q(&conn);
    QVERIFY_THROWS_EXCEPTION(Exception, q.RecordCount());
    QVERIFY_THROWS_EXCEPTION(Exception, q.FieldAsString(1));
    QVERIFY_THROWS_EXCEPTION(Exception, q.MoveBy(1));
}

void TestQuery::searchMatchesLikeSemantics()
{
    AdoConnection conn(QStringLiteral("c4"));
    conn.setConnectionString(m_path);
    AdoQuery q(&conn);
    q.SQL() = QStringList{listing::FullListStatement};
    q.Open();
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < q.rowCount(); ++r)
        rows.append({q.value(r, 1).toString(), q.value(r, 2).toString()});

    QRandomGenerator rng(20161122);
    QStringList keywords{QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("'"), QStringLiteral("BR"),
                         QStringLiteral("人参"), QStringLiteral("x' or '1'='1")};
    for (int i = 0; i < 300; ++i)
        keywords.append(randomKeyword(rng));
    for (const QString &keyword : std::as_const(keywords)) {
        const QString pattern = listing::LikePattern(keyword);
        q.Close();
        q.SQL() = QStringList{listing::SearchStatement};
        q.setParameters({pattern, pattern});
        q.Open();
        QList<int> expected;
        for (int r = 0; r < rows.size(); ++r)
            if (like(rows[r].first, pattern) || like(rows[r].second, pattern))
                expected.append(r + 1);
        QList<int> got;
        for (int r = 0; r < q.rowCount(); ++r)
            got.append(q.value(r, 0).toInt());
        QVERIFY2(got == expected, qPrintable(QStringLiteral("keyword [%1]: %2 rows, expected %3")
                                                 .arg(keyword.left(40)).arg(got.size()).arg(expected.size())));
        QCOMPARE(q.SQL(), QStringList{listing::SearchStatement});
    }
    // The table is untouched by all of that.
    q.Close();
    q.SQL() = QStringList{listing::FullListStatement};
    q.setParameters({});
    q.Open();
    QCOMPARE(q.RecordCount(), rows.size());
}

void TestQuery::editsArePostedWhenTheRowMoves()
{
    AdoConnection conn(QStringLiteral("c5"));
    conn.setConnectionString(m_path);
    AdoQuery q(&conn);
    q.SQL() = QStringList{listing::FullListStatement};
    q.Open();
    const QString before = q.FieldAsString(1);
    q.SetFieldValue(1, QStringLiteral("改名"));
    QCOMPARE(q.state(), AdoQuery::State::Edit);
    QSqlQuery check(conn.database());
    QVERIFY(check.exec(QStringLiteral("select 药名 from data where 编号 = 1")) && check.next());
    QCOMPARE(check.value(0).toString(), before);
    check.finish();
    QCOMPARE(q.MoveBy(1), 1);
    QCOMPARE(q.state(), AdoQuery::State::Browse);
    QVERIFY(check.exec(QStringLiteral("select 药名 from data where 编号 = 1")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("改名"));
    check.finish();
    q.SetRecNo(0);
    q.SetFieldValue(1, before);
    q.Post();
    QVERIFY(check.exec(QStringLiteral("select 药名 from data where 编号 = 1")) && check.next());
    QCOMPARE(check.value(0).toString(), before);
}

void TestQuery::unpostedEditIsDiscardedByClose()
{
    AdoConnection conn(QStringLiteral("c6"));
    conn.setConnectionString(m_path);
    AdoQuery q(&conn);
    q.SQL() = QStringList{listing::FullListStatement};
    q.Open();
    const QString before = q.FieldAsString(1);
    q.SetFieldValue(1, QStringLiteral("不留"));
    q.Close();
    q.Open();
    QCOMPARE(q.FieldAsString(1), before);
}

void TestQuery::insertAndDelete()
{
    AdoConnection conn(QStringLiteral("c7"));
    conn.setConnectionString(m_path);
    AdoQuery q(&conn);
    q.SQL() = QStringList{listing::FullListStatement};
    q.Open();
    const int all = q.RecordCount();
    q.Append();
    QCOMPARE(q.RecordCount(), all + 1);
    q.MoveBy(-1); // nothing typed: the new row goes
    QCOMPARE(q.RecordCount(), all);
    QCOMPARE(q.state(), AdoQuery::State::Browse);

    q.Append();
    q.SetFieldValue(1, QStringLiteral("新药"));
    q.Post();
    QCOMPARE(q.FieldAsString(0), QString::number(all + 1)); // the counter goes on from the last key
    q.Delete();
    QCOMPARE(q.RecordCount(), all);
    q.Close();
    q.Open();
    QCOMPARE(q.RecordCount(), all);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
