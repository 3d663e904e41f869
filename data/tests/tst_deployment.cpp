#include "data/Deployment.h"
#include "testsupport/TestFiles.h"
#include "data/Exception.h"

#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

QString raised(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestDeployment : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void privateTemporaryDirectory();
    void writesTheEmbeddedDatabase();
    void resourceLookupIgnoresCase();
    void missingResource();
    void replacesLeftovers_data();
    void replacesLeftovers();
    void creationFailures_data();
    void creationFailures();
    void fileHeldByAnotherCopy();
    void writeStoppingShort();

private:
    QTemporaryDir *m_tmp = nullptr;
};

void TestDeployment::init()
{
    m_tmp = new QTemporaryDir;
    qputenv("TMPDIR", m_tmp->path().toUtf8());
}

void TestDeployment::cleanup()
{
    DeleteDataFile(DataFilePath());
    delete m_tmp;
}

void TestDeployment::privateTemporaryDirectory()
{
    const QString dir = GetTempDirectory();
    QVERIFY(dir.startsWith(m_tmp->path() + QLatin1Char('/')));
    QVERIFY(dir.endsWith(QLatin1Char('/')));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(dir).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(DataFilePath(), dir + QStringLiteral("/_.dll"));
    // A trailing separator in TMPDIR changes nothing.
    qputenv("TMPDIR", (m_tmp->path() + QStringLiteral("//")).toUtf8());
    QCOMPARE(GetTempDirectory(), dir);
}

void TestDeployment::writesTheEmbeddedDatabase()
{
    const QString path = DataFilePath();
    ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), path);
    const QByteArray bytes = FileBytes(path);
    QVERIFY(bytes.size() > 4096);
    QCOMPARE(bytes, EmbeddedDatabase());
    QVERIFY(bytes.startsWith("SQLite format 3"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    DeleteDataFile(path);
    QVERIFY(!QFile::exists(path));
}

void TestDeployment::resourceLookupIgnoresCase()
{
    QVERIFY(!FindResource(QStringLiteral("_"), QStringLiteral("MDB")).isEmpty());
    QCOMPARE(FindResource(QStringLiteral("_"), QStringLiteral("mdb")), FindResource(QStringLiteral("_"), QStringLiteral("Mdb")));
}

void TestDeployment::missingResource()
{
    const QString path = DataFilePath();
    QCOMPARE(raised([&] { ExtractResourceToFile(QStringLiteral("nothing"), QStringLiteral("mdb"), path); }),
             QStringLiteral("Resource nothing not found"));
    QCOMPARE(raised([&] { ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("VCLSTYLE"), path); }),
             QStringLiteral("Resource _ not found"));
    QVERIFY(!QFile::exists(path));
}

void TestDeployment::replacesLeftovers_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("changed file") << false;
    QTest::newRow("link to another file") << true;
}

void TestDeployment::replacesLeftovers()
{
    QFETCH(bool, link);
    const QString path = DataFilePath();
    const QString victim = m_tmp->filePath(QStringLiteral("victim.txt"));
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("keep me");
    v.close();
    if (link)
        QVERIFY(QFile::link(victim, path));
    else
        QVERIFY(QFile::copy(victim, path));
    DeleteDataFile(path);
    ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), DataFilePath());
    QCOMPARE(FileBytes(path), EmbeddedDatabase());
    QCOMPARE(FileBytes(victim), QByteArray("keep me"));
    QVERIFY(!QFileInfo(path).isSymLink());
}

void TestDeployment::creationFailures_data()
{
    QTest::addColumn<QString>("tmpdir");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing directory") << "missing/deeper" << "No such file or directory";
    QTest::newRow("directory is a file") << "plain-file" << "Not a directory";
}

void TestDeployment::creationFailures()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, reason);
    QFile plain(m_tmp->filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("TMPDIR", m_tmp->filePath(tmpdir).toUtf8());
    const QString path = DataFilePath();
    QCOMPARE(raised([&] { ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), path); }),
             QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    // No other directory was tried.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain-file")});
}

void TestDeployment::fileHeldByAnotherCopy()
{
    // Another copy: a separate open file description holding the lock, as another process would.
    const QString path = DataFilePath();
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("theirs");
    f.close();
    const int theirs = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QCOMPARE(::flock(theirs, LOCK_EX | LOCK_NB), 0);

    DeleteDataFile(path); // ...theirs stays
    QCOMPARE(FileBytes(path), QByteArray("theirs"));
    QCOMPARE(raised([&] { ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), path); }),
             QStringLiteral("Cannot create file \"%1\". %2").arg(path, QString::fromLocal8Bit(strerror(EBUSY))));
    QCOMPARE(FileBytes(path), QByteArray("theirs"));
    ::close(theirs);
}

void TestDeployment::writeStoppingShort()
{
    const QString path = DataFilePath();
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8192;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = raised([&] { ExtractResourceToFile(QStringLiteral("_"), QStringLiteral("mdb"), path); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(message, QStringLiteral("Stream write error"));
    QCOMPARE(QFileInfo(path).size(), 8192); // what was written stays until release
    DeleteDataFile(path);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestDeployment)
#include "tst_deployment.moc"
