#include "data/Exception.h"
#include "data/Sqlite.h"
#include "settings/BuildSettings.h"
#include "resources/generator/ContentSource.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList tableColumns(sqlite::Database &db)
{
    sqlite::Statement q(db, "PRAGMA table_info(data)");
    QStringList cols;
    while (q.step())
        cols.append(q.columnText(1) + QLatin1Char(' ') + q.columnText(2) + QLatin1Char(' ') + q.columnText(5));
    return cols;
}

qint64 single(sqlite::Database &db, const char *sql)
{
    sqlite::Statement q(db, sql);
    return q.step() ? q.columnInt(0) : -1;
}

} // namespace

class TestContent : public QObject {
    Q_OBJECT
private slots:
    void parsesBlocks();
    void refusals_data();
    void refusals();
    void acceptsTheHouseStyle();
    void generatorIsDeterministicAndKeysFollowCodePoints();
    void generatorRefusesWithEntryAndLine();
    void realDatabaseKeepsTheConventions();
};

void TestContent::parsesBlocks()
{
    const QByteArray src = "=== 丁香\n@credit\n释名：丁子香。\n\n  气味：辛、温、无毒。  \r\n=== 三七\n释名：\n主治：\n1、止血。\n";
    const auto entries = ParseContentSource(QStringLiteral("f.txt"), src);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QStringLiteral("丁香"));
    QVERIFY(entries[0].credit);
    QCOMPARE(entries[0].lines, (QStringList{QStringLiteral("释名：丁子香。"), QStringLiteral("气味：辛、温、无毒。")}));
    QCOMPARE(entries[0].lineNumbers, (QList<int>{3, 5}));
    QVERIFY(!entries[1].credit);
    QCOMPARE(StoredText(entries[1], QStringLiteral("h"), QStringLiteral("l")), QStringLiteral("释名：<br>主治：<br>1、止血。"));
    QCOMPARE(StoredText(entries[0], QStringLiteral("h.example"), QStringLiteral("标签")),
             QStringLiteral("释名：丁子香。<br>气味：辛、温、无毒。<a href=\"http://h.example/\" style=\"text-decoration: "
                            "none\"><font color=\"#000000\">标签</font></a>"));
}

void TestContent::refusals_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("message"); // must appear in the refusal

    QTest::newRow("duplicate name") << QByteArray("=== 甲\nx\n=== 乙\ny\n=== 甲\nz\n") << "f.txt:5: entry \"甲\": duplicate name";
    QTest::newRow("empty name") << QByteArray("=== \nx\n") << "f.txt:1: empty name";
    QTest::newRow("long name") << ("=== " + QByteArray(256, 'a') + "\nx\n") << "name longer than 255 characters";
    QTest::newRow("empty text") << QByteArray("=== 甲\n\n=== 乙\ny\n") << "f.txt:1: entry \"甲\": empty text";
    QTest::newRow("【 in text") << QByteArray("=== 甲\nx\n【y\n") << "f.txt:3: entry \"甲\": \"【\" in the text";
    QTest::newRow("【 in name") << QByteArray("=== 【甲\nx\n") << "\"【\" in the name";
    QTest::newRow("hash outside the link") << QByteArray("=== 甲\nx#y\n") << "f.txt:2: entry \"甲\": \"#\" outside the credit link";
    QTest::newRow("doubled break") << QByteArray("=== 甲\nx<br>\ny\n") << "\"<br>\" twice in a row";
    QTest::newRow("break at the start") << QByteArray("=== 甲\n<br>x\n") << "at the start or the end";
    QTest::newRow("break at the end") << QByteArray("=== 甲\nx<br>\n") << "at the start or the end";
    QTest::newRow("text before a header") << QByteArray("x\n=== 甲\ny\n") << "f.txt:1: text before the first";
    QTest::newRow("misplaced credit mark") << QByteArray("=== 甲\nx\n@credit\n") << "f.txt:3: entry \"甲\": @credit";
    QTest::newRow("toxic without caution") << QByteArray("=== 甲\n气味：辛、温、有大毒。\n主治：x\n") << "f.txt:1: entry \"甲\": 气味 marks toxicity";
    QTest::newRow("toxic part on a second line") << QByteArray("=== 甲\n气味：根，苦、平、无毒；\n子，微苦、有小毒。\n主治：x\n") << "气味 marks toxicity";
    QTest::newRow("section after caution") << QByteArray("=== 甲\n气味：有毒。\n注意：本品有毒，须在医师指导下使用。\n附方：x\n") << "f.txt:4: entry \"甲\": \"注意：\" must be the last section";
    QTest::newRow("外傅") << QByteArray("=== 甲\n主治：研末外傅。\n") << "f.txt:2: entry \"甲\": \"外傅\" is not the house spelling, write \"外敷\"";
    QTest::newRow("傅之") << QByteArray("=== 甲\n附方：捣烂傅之。\n") << "write \"敷之\"";
    QTest::newRow("症瘕") << QByteArray("=== 甲\n主治：破症瘕。\n") << "write \"癥瘕\"";
    QTest::newRow("症结") << QByteArray("=== 甲\n主治：腹中症结。\n") << "write \"癥结\"";
    QTest::newRow("invalid UTF-8") << QByteArray("=== \xff\xfe\nx\n") << "not valid UTF-8";
}

void TestContent::refusals()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, message);
    try {
        CheckAndOrder(ParseContentSource(QStringLiteral("f.txt"), source), QStringLiteral("h"), QStringLiteral("l"));
        QFAIL("accepted");
    } catch (const ContentError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

void TestContent::acceptsTheHouseStyle()
{
    // 无毒 needs no caution, 症 keeps its meaning of a symptom, and a caution closes a toxic entry.
    const QByteArray src = "=== 甲\n气味：甘、平、无毒。\n主治：热症。\n=== 乙\n气味：子，苦、寒、有小毒。畏消石。\n"
                           "主治：癥瘕，研末外敷。\n附方：捣烂敷之。\n注意：本品有小毒，孕妇慎用。\n";
    const auto entries = CheckAndOrder(ParseContentSource(QStringLiteral("f.txt"), src), QStringLiteral("h"),
                                       QStringLiteral("l"));
    QCOMPARE(entries.size(), 2); // in code-point order: 乙 before 甲
    QVERIFY(MarksToxicity(entries[0]) && HasCaution(entries[0]));
    QVERIFY(!MarksToxicity(entries[1]) && !HasCaution(entries[1]));
}

void TestContent::generatorIsDeterministicAndKeysFollowCodePoints()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile src(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(src.open(QIODevice::WriteOnly));
    // Out of order on purpose; "𠀀" lies beyond the BMP, where UTF-16 order and code-point order differ.
    src.write("=== 乙\n释名：<br>气味：甘。\n=== 𠀀\n释名：\n=== \xef\xbd\x9e\n@credit\n释名：x\n=== 丁香\n释名：y\n");
    src.close();
    QByteArray first;
    for (int run = 0; run < 2; ++run) {
        const QString out = dir.filePath(QStringLiteral("db%1.sqlite").arg(run));
        QProcess p;
        p.start(QStringLiteral(QK_CONTENTGEN), {QStringLiteral("--host"), QStringLiteral("h.example"), QStringLiteral("--label"),
                                                QStringLiteral("标签"), QStringLiteral("--out"), out, src.fileName()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (run == 0)
            first = bytes;
        else
            QCOMPARE(bytes, first);
    }
    sqlite::Database db(QFile::encodeName(dir.filePath(QStringLiteral("db0.sqlite"))), sqlite::OpenMode::ReadWrite);
    QCOMPARE(tableColumns(db), (QStringList{QStringLiteral("编号 INTEGER 1"), QStringLiteral("药名 TEXT 0"),
                                            QStringLiteral("药性 TEXT 0")}));
    sqlite::Statement q(db, "select 编号, 药名 from data");
    QStringList names;
    int key = 0;
    while (q.step()) {
        QCOMPARE(q.columnInt(0), ++key);
        names.append(q.columnText(1));
    }
    QCOMPARE(names, (QStringList{QStringLiteral("丁香"), QStringLiteral("乙"), QStringLiteral("～"), QStringLiteral("𠀀")}));
    QCOMPARE(single(db, "select seq from sqlite_sequence where name = 'data'"), 4);
    QCOMPARE(single(db, "select count(*) from sqlite_master where type = 'index'"), 0);
    sqlite::Statement tooLong(db, "insert into data (药名) values (?)");
    tooLong.bindText(1, QString(256, QLatin1Char('a')));
    QVERIFY_THROWS_EXCEPTION(Exception, tooLong.step());
}

void TestContent::generatorRefusesWithEntryAndLine()
{
    QTemporaryDir dir;
    QFile src(dir.filePath(QStringLiteral("b.txt")));
    QVERIFY(src.open(QIODevice::WriteOnly));
    src.write("=== 甲\n释名：x\n=== 乙\n释名：#\n");
    src.close();
    QProcess p;
    p.start(QStringLiteral(QK_CONTENTGEN), {QStringLiteral("--host"), QStringLiteral("h"), QStringLiteral("--label"),
                                            QStringLiteral("l"), QStringLiteral("--out"), dir.filePath(QStringLiteral("o")),
                                            src.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("b.txt:4: entry \"乙\": \"#\" outside the credit link")), qPrintable(err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("o"))));
}

void TestContent::realDatabaseKeepsTheConventions()
{
    sqlite::Database db(QK_ENTRY_DB, sqlite::OpenMode::ReadOnly);
    const QString link = StoredCreditLink(settings::SourceSiteHost(), settings::CreditLabel());
    sqlite::Statement q(db, "select 编号, 药名, 药性 from data");
    int key = 0;
    QString previous;
    while (q.step()) {
        QCOMPARE(q.columnInt(0), ++key);
        const QString name = q.columnText(1);
        const QString text = q.columnText(2);
        QVERIFY2(previous.isEmpty() || previous.toUcs4() < name.toUcs4(), qPrintable(name));
        previous = name;
        QVERIFY2(text.startsWith(QStringLiteral("释名：")), qPrintable(name));
        for (const QString &label : {QStringLiteral("气味："), QStringLiteral("主治：")})
            QVERIFY2(text.contains(label), qPrintable(name + QLatin1Char(' ') + label));
        QString body = text;
        if (body.endsWith(link))
            body.chop(link.size());
        QVERIFY2(!body.contains(QLatin1Char('#')) && !body.contains(QChar(0x3010)), qPrintable(name));
        QVERIFY2(!body.contains(QStringLiteral("<br><br>")) && !body.startsWith(QStringLiteral("<br>"))
                     && !body.endsWith(QStringLiteral("<br>")),
                 qPrintable(name));
        QVERIFY2(!QString(body).remove(QStringLiteral("<br>")).contains(QLatin1Char('<')), qPrintable(name));
    }
    QVERIFY(key > 0);
    QCOMPARE(single(db, "select seq from sqlite_sequence where name = 'data'"), key);
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
