#include "data/Exception.h"
#include "data/Sqlite.h"
#include "settings/BuildSettings.h"
#include "resources/generator/ContentSource.h"
#include "resources/generator/HazardLexicon.h"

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
    void hazardsNeedTheirCaution_data();
    void hazardsNeedTheirCaution();
    void allowancesAreNamedExceptions();
    void originLineForm_data();
    void originLineForm();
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
    QTest::newRow("芒消") << QByteArray("=== 甲\n附方：大黄、芒消同煎。\n") << "f.txt:2: entry \"甲\": \"芒消\" is not the house spelling, write \"芒硝\"";
    QTest::newRow("瓜蒌") << QByteArray("=== 甲\n附方：瓜蒌一枚。\n") << "write \"栝楼\"";
    QTest::newRow("夜明沙") << QByteArray("=== 甲\n附方：夜明沙为末。\n") << "write \"夜明砂\"";
    QTest::newRow("classical after 基原") << QByteArray("=== 甲\n主治：x\n基原：为某物。\n附方：y\n") << "f.txt:4: entry \"甲\": \"基原：\" must follow";
    QTest::newRow("基原 after 注意") << QByteArray("=== 甲\n主治：x\n注意：y。\n基原：为某物。\n") << "\"注意：\" must be the last section";
    QTest::newRow("every refusal at once") << QByteArray("=== 甲\n主治：#\n=== 乙\n主治：外傅。\n") << "f.txt:4: entry \"乙\"";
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

void TestContent::hazardsNeedTheirCaution_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    // One refused source per class, naming line, class and trigger, and the caution that settles it.
    const struct {
        const char *row, *classical, *caution, *refusal;
        const char *short_ = "另有他事。"; // a caution that misses what the row is about
    } cases[] = {
        {"mercury", "附方：益元散加朱砂，灯心汤下。", "附方中益元散加朱砂，含汞，不可照方服用。", "f.txt:3: entry \"甲\": names \"朱砂\" (mercury)"},
        {"lead", "附方：黄丹一两，研末外敷。", "黄丹即四氧化三铅，含铅，不可内服。", "names \"黄丹\" (lead)"},
        {"arsenic", "附方：砒霜少许，研末。", "砒霜即三氧化二砷，剧毒。", "names \"砒\" (arsenic)"},
        {"aristolochic acid", "附方：青木香为末。", "青木香含马兜铃酸，可致肾损害。", "names \"青木香\" (aristolochic acid)"},
        {"protected animal", "附方：犀角磨汁服。", "犀牛为国家保护动物，严禁买卖，古方仅供了解。", "names \"犀\" (protected animal)"},
        {"strong toxin", "附方：巴豆去油，为丸。", "附方中巴豆有大毒，不可自用。", "names \"巴豆\" (strong toxin) but the caution does not say 巴豆"},
        {"every toxin of a formula", "附方：十枣汤，芫花、甘遂、大戟等分。", "十枣汤中芫花、甘遂、大戟均有毒。", "names \"芫花\" (strong toxin) but the caution does not say 芫花", "十枣汤中甘遂、大戟有毒。"},
        {"toxin by another name", "附方：番木鳖磨汁。", "马钱子（番木鳖）有大毒，含士的宁。", "names \"番木鳖\""},
        {"emergency", "主治：卒死不省人事。", "卒死须立即送医。", "names \"卒死\" (emergency)"},
        {"pregnancy", "主治：能堕胎。", "本品可致流产，孕妇禁用。", "names \"堕胎\" (pregnancy)"},
        {"the name itself", "主治：辟邪。", "麝为国家保护动物，禁止猎捕和买卖。", "f.txt:1: entry \"麝香\": names \"麝\""},
    };
    for (const auto &c : cases) {
        const QByteArray name = qstrcmp(c.row, "the name itself") == 0 ? "麝香" : "甲";
        const QByteArray head = "=== " + name + "\n释名：x\n" + c.classical + "\n";
        QTest::newRow(c.row) << QByteArray(head + "注意：" + c.short_ + "\n") << QString::fromUtf8(c.refusal);
        QTest::newRow((QByteArray(c.row) + " cautioned").constData()) << QByteArray(head + "注意：" + c.caution + "\n") << QString();
    }
    // Words that hold a trigger but are not the hazard, and places that do not count.
    QTest::newRow("near-miss 朱砂根") << QByteArray("=== 甲\n附方：朱砂根煎服。\n") << QString();
    QTest::newRow("near-miss 木犀") << QByteArray("=== 甲\n主治：木犀花浸酒。\n") << QString();
    QTest::newRow("near-miss 香附子") << QByteArray("=== 甲\n附方：香附子为末。\n") << QString();
    QTest::newRow("near-miss 通经络") << QByteArray("=== 甲\n主治：疏通经络。\n") << QString();
    QTest::newRow("气味's compatibility notes") << QByteArray("=== 甲\n气味：苦、寒、无毒。反藜芦，畏巴豆。\n主治：x\n") << QString();
    QTest::newRow("基原 is not classical") << QByteArray("=== 甲\n主治：x\n基原：马兜铃科植物细辛 Asarum sieboldii Miq. 的根。\n") << QString();
    QTest::newRow("the trigger only in the caution") << QByteArray("=== 甲\n主治：x\n注意：勿与朱砂同用。\n") << QString();
}

void TestContent::hazardsNeedTheirCaution()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, refusal);
    const QStringList problems =
        ContentProblems(ParseContentSource(QStringLiteral("f.txt"), source), QStringLiteral("h"), QStringLiteral("l"));
    if (refusal.isEmpty())
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    else
        QVERIFY2(problems.size() == 1 && problems.first().contains(refusal), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestContent::allowancesAreNamedExceptions()
{
    // Each allowance spares its own entry only, and says why.
    if (HazardAllowances().isEmpty())
        QSKIP("no allowances");
    for (const HazardAllowance &a : HazardAllowances()) {
        QVERIFY2(!a.reason.isEmpty(), qPrintable(a.entry));
        const QByteArray body = "\n释名：x\n主治：" + a.word.toUtf8() + "。\n";
        const auto problemsOf = [&](const QString &name) {
            QStringList found;
            for (const ContentEntry &e : ParseContentSource(QStringLiteral("f.txt"), "=== " + name.toUtf8() + body)) {
                for (const HazardHit &hit : FindHazards(e))
                    found.append(hit.cls->id);
            }
            return found;
        };
        QVERIFY2(!problemsOf(a.entry).contains(a.classId), qPrintable(a.entry));
        QVERIFY2(problemsOf(QStringLiteral("别名")).contains(a.classId), qPrintable(a.entry));
    }
}

void TestContent::originLineForm_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    QTest::newRow("plant") << "基原：五加科植物人参 Panax ginseng C. A. Mey. 的干燥根和根茎。" << QString();
    QTest::newRow("author in parentheses") << "基原：天南星科植物半夏 Pinellia ternata (Thunb.) Breit. 的干燥块茎。" << QString();
    QTest::newRow("mineral") << "基原：硫化物类矿物辰砂族辰砂，主含硫化汞（HgS）。" << QString();
    QTest::newRow("disputed") << "基原：古今所指不一，今多以豆科植物甘草 Glycyrrhiza uralensis Fisch. 为正品。" << QString();
    QTest::newRow("family without binomial") << "基原：五加科植物人参的根。" << "no scientific name";
    QTest::newRow("capitalised epithet") << "基原：五加科植物人参 Panax Ginseng C. A. Mey. 的根。" << "no scientific name";
    QTest::newRow("lower-case genus") << "基原：五加科植物人参 panax ginseng C. A. Mey. 的根。" << "no scientific name";
    QTest::newRow("italics markup") << "基原：五加科植物人参 <i>Panax ginseng</i> C. A. Mey. 的根。" << "markup \"<\"";
    QTest::newRow("asterisks") << "基原：五加科植物人参 *Panax ginseng* C. A. Mey. 的根。" << "markup \"*\"";
    QTest::newRow("accented letter") << "基原：蔷薇科植物 Rosa chinensis Jacq. 或 Rosa rugosa Thunb. ex Murray et Hé 的花。" << "plain ASCII";
    QTest::newRow("full-width Latin") << "基原：五加科植物人参 Ｐanax ginseng C. A. Mey. 的根。" << "plain ASCII";
    QTest::newRow("unclosed parenthesis") << "基原：硫化物类矿物辰砂，主含硫化汞（HgS。" << "unbalanced";
    QTest::newRow("crossed parentheses") << "基原：天南星科植物半夏 Pinellia ternata (Thunb.）Breit. 的块茎。" << "unbalanced";
    QTest::newRow("closing first") << "基原：天南星科植物半夏 Pinellia ternata Thunb.) (Breit. 的块茎。" << "unbalanced";
}

void TestContent::originLineForm()
{
    QFETCH(QString, line);
    QFETCH(QString, refusal);
    const QByteArray src = "=== 甲\n主治：x\n" + line.toUtf8() + "\n注意：y。\n";
    const QStringList problems =
        ContentProblems(ParseContentSource(QStringLiteral("f.txt"), src), QStringLiteral("h"), QStringLiteral("l"));
    if (refusal.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QStringLiteral("f.txt:3: entry \"甲\": ")) && problems.first().contains(refusal),
                 qPrintable(problems.first()));
    }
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
