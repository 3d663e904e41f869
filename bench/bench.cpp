// The performance harness: start-up against two floors, search, details, memory and growth,
// measured in one run and printed as Markdown. Not a test: it reports, it does not judge the build.
#include "data/AdoComponents.h"
#include "settings/BuildSettings.h"
#include "ui/DbGrid.h"
#include "data/Deployment.h"
#include "text/DetailsText.h"
#include "ui/Dialogs.h"
#include "data/Listing.h"
#include "bench/Probe.h"
#include "ui/StyleLoader.h"
#include "ui/Unit1.h"
#include "ui/ClickableControls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResource>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

volatile size_t g_sink = 0; // keeps measured work from being optimised away

struct Options {
    int runs = 15;      // start-up runs of each program
    int reps = 51;      // in-process repetitions of each search
    int clicks = 201;   // repetitions of the details click
    int soak = 1000;    // searches and clicks of the memory soak
    std::string profile; // run only this operation, --reps times
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(2);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double msSince(qint64 startNs)
{
    return double(bench::monotonicNs() - startNs) / 1e6;
}

std::string fmt(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string ms(double v)
{
    return v < 1 ? fmt("%.3f", v) : fmt("%.2f", v);
}

std::string ratio(double a, double b)
{
    return b > 0 ? fmt("%.2fx", a / b) : std::string("n/a");
}

const char *met(bool ok)
{
    return ok ? "met" : "**missed**";
}

// ---- start-up: child processes -------------------------------------------------------------

struct Child {
    double readyMs = 0;
    long hwmKb = 0;
    long rssKb = 0;
    long anonKb = 0;
    int rows = -1;
    bool status = false;
    std::map<std::string, std::pair<long, long>> mem; // label -> VmHWM, VmRSS
    int soakMisses = -1;
};

Child runChild(const std::string &exe, const std::vector<std::string> &args, const QString &tmpdir)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string s(*e);
        if (s.rfind("TMPDIR=", 0) != 0 && s.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(s);
    }
    env.push_back("TMPDIR=" + tmpdir.toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp, argv;
    for (auto &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exeCopy = exe;
    std::vector<std::string> argsCopy = args;
    argv.push_back(exeCopy.data());
    for (auto &a : argsCopy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe");
    const std::string errPath = tmpdir.toStdString() + "/stderr.log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const qint64 t0 = bench::monotonicNs();
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0)
        fail("cannot start " + exe);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    ::close(fds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);

    Child c;
    bool ready = false;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        long long t = 0;
        long a = 0, b = 0, anon = 0;
        int rows = 0, status = 0;
        char label[64];
        if (std::sscanf(line.c_str(), "ready %lld hwm %ld rss %ld anon %ld rows %d status %d", &t, &a, &b, &anon, &rows,
                        &status)
            == 6) {
            ready = true;
            c.readyMs = double(t - t0) / 1e6;
            c.hwmKb = a;
            c.rssKb = b;
            c.anonKb = anon;
            c.rows = rows;
            c.status = status != 0;
        } else if (std::sscanf(line.c_str(), "mem %63s %ld %ld", label, &a, &b) == 3) {
            c.mem[label] = {a, b};
        } else if (std::sscanf(line.c_str(), "soak_misses %d", &rows) == 1) {
            c.soakMisses = rows;
        }
    }
    if (!ready || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
        QFile err(QString::fromStdString(errPath));
        err.open(QIODevice::ReadOnly);
        fail(exe + " did not report a shown window (exit " + std::to_string(wstatus) + "): " + out + "\n"
             + err.readAll().toStdString());
    }
    return c;
}

// ---- SQLite run directly ---------------------------------------------------------------------

// Prepares, binds, steps through every row reading all columns as text, finalises.
size_t runDirect(sqlite3 *db, const char *sql, const std::vector<std::string> &params)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(std::string("prepare: ") + sqlite3_errmsg(db));
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    size_t rows = 0, bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            const unsigned char *t = sqlite3_column_text(st, c);
            bytes += size_t(sqlite3_column_bytes(st, c)) + (t ? t[0] : 0);
        }
    }
    sqlite3_finalize(st);
    g_sink = g_sink + bytes;
    return rows;
}

void execOrFail(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        fail(sql + ": " + (err ? err : "?"));
}

sqlite3 *openDb(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("cannot open " + path.toStdString());
    return db;
}

const char *const kSearch = "Select * from data where 药名 like ? or 药性 like ?";
const char *const kFallback = "Select * from data";
const char *const kListing = "Select 编号,药名,药性 from data";

// ---- in-process window -----------------------------------------------------------------------

QByteArray embeddedBytes()
{
    QResource r(FindResource(QStringLiteral("_"), QStringLiteral("mdb")));
    if (!r.isValid())
        fail("no embedded database");
    return QByteArray(reinterpret_cast<const char *>(r.data()), qsizetype(r.size()));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write " + path.toStdString());
}

// Click (press + release) until the window has repainted.
double timedClick(QWidget *target, const QPoint &at = QPoint(), double *handlerMs = nullptr)
{
    QCoreApplication::processEvents();
    const qint64 t0 = bench::monotonicNs();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    if (handlerMs)
        *handlerMs = msSince(t0);
    QCoreApplication::processEvents();
    return msSince(t0);
}

double timedDirect(sqlite3 *db, const std::vector<std::pair<const char *, std::vector<std::string>>> &statements,
                   size_t *rows = nullptr)
{
    const qint64 t0 = bench::monotonicNs();
    size_t n = 0;
    for (const auto &s : statements)
        n = runDirect(db, s.first, s.second);
    const double t = msSince(t0);
    if (rows)
        *rows = n;
    return t;
}

// Points the window's connection at another file; hands back the one it used so far.
std::unique_ptr<DataFile> pointAt(TForm1 *form, std::unique_ptr<DataFile> file)
{
    form->ADOQuery1->Close();
    return form->ADOConnection1->replaceDataFile(std::move(file));
}

std::string cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
        }
    }
    return "unknown";
}

// The window as start-up builds it, in its own temporary folder; boxes are counted, not shown.
TForm1 *openForm(const QString &tmpDir, int &boxes)
{
    QDir().mkpath(tmpDir);
    qputenv("TMPDIR", QFile::encodeName(tmpDir));
    dialogs::SetApplicationTitle(QStringLiteral("QuelorinKelvaro"));
    dialogs::hooks().show = [&boxes](const dialogs::Box &) { ++boxes; };
    dialogs::hooks().confirm = [](const QString &) { return true; };
    TrySetStyle(QStringLiteral("Tablet Light"), false);
    auto *form = new TForm1;
    if (!dialogs::Guarded([form] { form->FormCreate(); }))
        fail("FormCreate failed");
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        fail("window not exposed");
    return form;
}

// Lists everything and scrolls to the entry with the longest text; returns its row.
int showLongest(TForm1 *form, int *chars)
{
    timedClick(form->Button_Refresh);
    AdoQuery *q = form->ADOQuery1;
    int row = 0, longest = -1;
    for (int r = 0; r < q->rowCount(); ++r) {
        const int len = int(q->value(r, 2).toString().size());
        if (len > longest) {
            longest = len;
            row = r;
        }
    }
    form->DBGrid1->scrollTo(form->DBGrid1->model()->index(row, 1));
    QCoreApplication::processEvents();
    if (chars)
        *chars = longest;
    return row;
}

// Only the operation under study, for a profiler: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*profiledOperations*' qk_bench --profile click|search0..search4 --reps N
__attribute__((noinline)) void profiledOperations(TForm1 *form, const std::string &what, int n)
{
    if (what == "click") {
        const int row = showLongest(form, nullptr);
        DbGrid *grid = form->DBGrid1;
        for (int i = 0; i < n; ++i)
            timedClick(grid->viewport(), grid->visualRect(grid->model()->index(row - i % 2, 1)).center());
        return;
    }
    const size_t k = size_t(std::atoi(what.c_str() + std::strlen("search"))) % std::size(bench::searchKeywords);
    form->searchkeyword->setText(QString::fromUtf8(bench::searchKeywords[k]));
    for (int i = 0; i < n; ++i)
        timedClick(form->Button_Search);
}

} // namespace

int main(int argc, char *argv[])
{
    Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (k == "--profile")
            opt.profile = argv[i + 1];
        else if (k == "--runs")
            opt.runs = std::max(10, v);
        else if (k == "--reps")
            opt.reps = std::max(5, v);
        else if (k == "--clicks")
            opt.clicks = std::max(5, v);
        else if (k == "--soak")
            opt.soak = std::max(100, v);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail("no scratch folder");
    if (!opt.profile.empty()) {
        int boxes = 0;
        TForm1 *form = openForm(scratch.filePath(QStringLiteral("form")), boxes);
        profiledOperations(form, opt.profile, opt.reps);
        form->close();
        delete form;
        return 0;
    }
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    const std::string startExe = dir + "/qk_bench_start";
    const std::string floorExe = dir + "/qk_bench_floor";
    const QString childTmp = scratch.filePath(QStringLiteral("child"));
    QDir().mkpath(childTmp);

    // The entry count, from the embedded database itself.
    const QByteArray bytes = embeddedBytes();
    const QString countPath = scratch.filePath(QStringLiteral("count.db"));
    writeFile(countPath, bytes);
    size_t entries = 0;
    {
        sqlite3 *c = openDb(countPath);
        entries = runDirect(c, kFallback, {});
        sqlite3_close(c);
    }

    // ---- 1. start-up, alternating so drift hits both alike; first runs warm the caches
    std::fprintf(stderr, "start-up: %d runs each...\n", opt.runs);
    for (int i = 0; i < 2; ++i) {
        runChild(floorExe, {}, childTmp);
        runChild(startExe, {}, childTmp);
    }
    std::vector<double> floorMs, startMs, floorHwm, startHwm, startRss, floorRss, startAnon, floorAnon;
    int badStarts = 0;
    for (int i = 0; i < opt.runs; ++i) {
        const Child f = runChild(floorExe, {}, childTmp);
        const Child s = runChild(startExe, {}, childTmp);
        floorMs.push_back(f.readyMs);
        startMs.push_back(s.readyMs);
        floorHwm.push_back(double(f.hwmKb));
        startHwm.push_back(double(s.hwmKb));
        floorRss.push_back(double(f.rssKb));
        startRss.push_back(double(s.rssKb));
        floorAnon.push_back(double(f.anonKb));
        startAnon.push_back(double(s.anonKb));
        if (s.rows != int(entries) || !s.status)
            ++badStarts;
    }
    if (badStarts)
        fail("the program started without its full list or status text");

    // Deployment floor: the same bytes with one write(); beside it the program's own extraction.
    const QByteArray copyPath = QFile::encodeName(scratch.filePath(QStringLiteral("copy.db")));
    std::vector<double> writeMs, extractMs;
    const QString extractDir = scratch.filePath(QStringLiteral("extract"));
    const QByteArray savedTmp = qgetenv("TMPDIR");
    QDir().mkpath(extractDir);
    qputenv("TMPDIR", QFile::encodeName(extractDir));
    for (int i = 0; i < std::max(opt.runs, 21); ++i) {
        ::unlink(copyPath.constData());
        qint64 t0 = bench::monotonicNs();
        const int fd = ::open(copyPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            fail("copy write");
        ::close(fd);
        writeMs.push_back(msSince(t0));

        // The release takes the folder too, as the program's does at close.
        DataFile extracted;
        t0 = bench::monotonicNs();
        extracted.Deploy(QStringLiteral("_"), QStringLiteral("mdb"));
        extractMs.push_back(msSince(t0));
    }
    qputenv("TMPDIR", savedTmp);

    const double startMed = median(startMs), floorMed = median(floorMs), writeMed = median(writeMs);

    // ---- 4. memory soak in the program's own process
    std::fprintf(stderr, "soak: %d searches and %d clicks...\n", opt.soak, opt.soak);
    const Child soak = runChild(startExe, {"--soak", std::to_string(opt.soak)}, childTmp);
    if (soak.soakMisses != 0)
        fail("soak clicks did not show the clicked entry: " + std::to_string(soak.soakMisses));

    // ---- in-process window, as start-up builds it
    std::fprintf(stderr, "search, details and growth in process...\n");
    int boxes = 0;
    TForm1 *form = openForm(scratch.filePath(QStringLiteral("form")), boxes);
    const QString dataFile = form->ADOConnection1->dataFile().path();
    sqlite3 *db = openDb(dataFile);
    std::unique_ptr<DataFile> deployed;

    // ---- 2. search
    struct Search {
        QString keyword;
        std::string label;
        std::vector<double> app, handler, direct;
        size_t rows = 0;
    };
    std::vector<Search> searches;
    const char *labels[] = {"in a name", "only in texts", "in nothing (+ fallback list)", "wildcard", "Latin letter"};
    for (size_t i = 0; i < std::size(bench::searchKeywords); ++i)
        searches.push_back({QString::fromUtf8(bench::searchKeywords[i]), labels[i], {}, {}, {}, 0});
    for (int r = 0; r < opt.reps; ++r) {
        for (Search &s : searches) {
            form->searchkeyword->setText(s.keyword);
            const int boxesBefore = boxes;
            double handler = 0;
            s.app.push_back(timedClick(form->Button_Search, QPoint(), &handler));
            s.handler.push_back(handler);
            const std::string pattern = listing::LikePattern(s.keyword).toStdString();
            std::vector<std::pair<const char *, std::vector<std::string>>> statements{{kSearch, {pattern, pattern}}};
            size_t rows = 0;
            timedDirect(db, statements, &rows);
            if (rows == 0)
                statements.push_back({kFallback, {}});
            s.direct.push_back(timedDirect(db, statements));
            s.rows = rows;
            if (form->StatusText() != listing::SearchCountText(s.keyword, int(rows))
                || (rows == 0) != (boxes == boxesBefore + 1)
                || form->ADOQuery1->RecordCount() != int(rows ? rows : entries))
                fail("search for " + s.keyword.toStdString() + " did not update the list and status");
        }
    }

    // ---- 3. details: a click on the entry with the longest text
    double clickMed = 0, composeMed = 0;
    int longestChars = 0;
    {
        const int row = showLongest(form, &longestChars);
        const int other = row > 0 ? row - 1 : row + 1;
        DbGrid *grid = form->DBGrid1;
        AdoQuery *q = form->ADOQuery1;
        const QString name = q->value(row, 1).toString();
        const QString text = q->value(row, 2).toString();
        const QString expected = ComposeDetailsText(name, text, settings::SourceSiteHost(), settings::CreditLabel());
        std::vector<double> clicks, composes;
        for (int i = 0; i < opt.clicks; ++i) {
            timedClick(grid->viewport(), grid->visualRect(grid->model()->index(other, 1)).center());
            clicks.push_back(timedClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center()));
            if (TForm1::MemoText(form->Memo_Info) != expected)
                fail("the details pane does not hold the cleaned text of the clicked entry");
        }
        for (int i = 0; i < opt.clicks * 5; ++i) {
            const qint64 t0 = bench::monotonicNs();
            const QString s = ComposeDetailsText(name, text, settings::SourceSiteHost(), settings::CreditLabel());
            composes.push_back(msSince(t0));
            g_sink = g_sink + size_t(s.size());
        }
        clickMed = median(clicks);
        composeMed = median(composes);
    }
    sqlite3_close(db);

    // ---- 5. growth: the same paths on the table copied 10 and 100 times
    struct Growth {
        int scale;
        size_t rows = 0;
        std::vector<double> list, listDirect, name, nameDirect, text, textDirect;
    };
    std::vector<Growth> growth;
    for (int scale : {1, 10, 100}) {
        std::fprintf(stderr, "growth x%d...\n", scale);
        const QString path = scratch.filePath(QStringLiteral("scaled-%1.db").arg(scale));
        writeFile(path, bytes);
        sqlite3 *g = openDb(path);
        execOrFail(g, "pragma journal_mode=off; pragma synchronous=off; begin;"
                      " create temp table orig as select 药名, 药性 from data;");
        for (int k = 1; k < scale; ++k)
            execOrFail(g, fmt("insert into data (药名, 药性) select 药名 || 'x%d', 药性 from orig;", k));
        execOrFail(g, "commit;");
        std::unique_ptr<DataFile> previous = pointAt(form, DataFile::Existing(path));
        if (!deployed)
            deployed = std::move(previous);
        Growth gr{scale, 0, {}, {}, {}, {}, {}, {}};
        const int reps = scale == 100 ? 5 : scale == 10 ? 11 : 21;
        const std::string name = listing::LikePattern(QStringLiteral("人参")).toStdString();
        const std::string text = listing::LikePattern(QStringLiteral("主治")).toStdString();
        for (int r = 0; r < reps; ++r) {
            gr.list.push_back(timedClick(form->Button_Refresh));
            gr.rows = size_t(form->ADOQuery1->RecordCount());
            gr.listDirect.push_back(timedDirect(g, {{kListing, {}}}));
            form->searchkeyword->setText(QStringLiteral("人参"));
            gr.name.push_back(timedClick(form->Button_Search));
            gr.nameDirect.push_back(timedDirect(g, {{kSearch, {name, name}}}));
            form->searchkeyword->setText(QStringLiteral("主治"));
            gr.text.push_back(timedClick(form->Button_Search));
            gr.textDirect.push_back(timedDirect(g, {{kSearch, {text, text}}}));
        }
        if (gr.rows != entries * size_t(scale))
            fail("scaled table has the wrong number of rows");
        sqlite3_close(g);
        growth.push_back(std::move(gr));
    }
    pointAt(form, std::move(deployed));
    form->close();
    delete form;

    // ---- report
    std::printf("Machine: %ld cores (`nproc`), %s, Qt %s, SQLite %s, QT_QPA_PLATFORM=offscreen, Release build.\n\n",
                sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), qVersion(), sqlite3_libversion());

    std::printf("| Measure | Program | Floor | Ratio | Goal | Met |\n|---|---:|---:|---:|---|---|\n");
    std::printf("| Start-up to window + full list + status, median of %d (ms) | %s | %s (floor program) | %s | <= 1.5x | %s |\n",
                opt.runs, ms(startMed).c_str(), ms(floorMed).c_str(), ratio(startMed, floorMed).c_str(), met(startMed <= 1.5 * floorMed));
    std::printf("| Start-up against deploying the database (ms) | %s | %s (one write() of %lld bytes) | %s | | |\n",
                ms(startMed).c_str(), ms(writeMed).c_str(), static_cast<long long>(bytes.size()),
                ratio(startMed, writeMed).c_str());
    std::printf("| DataFile::Deploy against one write() (ms) | %s | %s | %s | | |\n", ms(median(extractMs)).c_str(),
                ms(writeMed).c_str(), ratio(median(extractMs), writeMed).c_str());

    for (const Search &s : searches) {
        const double a = median(s.app), d = median(s.direct);
        const bool ok = a <= 2 * d && a < 16;
        std::printf("| Search \"%s\" (%s, %zu rows), click to list + status, median of %d (ms; handler %s) | %s | %s "
                    "(SQLite, rows read) | %s | <= 2x and < 16 ms | %s |\n",
                    s.keyword.toStdString().c_str(), s.label.c_str(), s.rows, opt.reps, ms(median(s.handler)).c_str(),
                    ms(a).c_str(), ms(d).c_str(), ratio(a, d).c_str(), met(ok));
    }
    std::printf("| Cell click to cleaned details, longest entry (%d chars), median of %d (ms) | %s | %s "
                "(ComposeDetailsText) | %s | < 2 ms | %s |\n",
                longestChars, opt.clicks, ms(clickMed).c_str(), ms(composeMed).c_str(), ratio(clickMed, composeMed).c_str(),
                met(clickMed < 2));

    const double startHwmMed = median(startHwm), floorHwmMed = median(floorHwm);
    const auto memOf = [&soak](const char *k) {
        const auto it = soak.mem.find(k);
        return it == soak.mem.end() ? std::pair<long, long>{0, 0} : it->second;
    };
    const long soakHwm = memOf("clicks_done").first;
    std::printf("| Peak memory VmHWM after start-up (MiB) | %.1f | %.1f (floor program) | %s | <= 1.5x | %s |\n",
                startHwmMed / 1024, floorHwmMed / 1024, ratio(startHwmMed, floorHwmMed).c_str(),
                met(startHwmMed <= 1.5 * floorHwmMed));
    std::printf("| Peak memory VmHWM after %d searches + %d clicks (MiB) | %.1f | %.1f (floor program) | %s | <= 1.5x | %s |\n",
                opt.soak, opt.soak, double(soakHwm) / 1024, floorHwmMed / 1024, ratio(double(soakHwm), floorHwmMed).c_str(),
                met(soakHwm <= 1.5 * floorHwmMed));
    std::printf("| Private (anonymous) resident memory after start-up (MiB) | %.1f | %.1f (floor program) | %s | | |\n",
                median(startAnon) / 1024, median(floorAnon) / 1024, ratio(median(startAnon), median(floorAnon)).c_str());
    // Judged after a warm-up tenth, so first-use caches do not count; 256 KiB is allocator noise.
    const auto growthRow = [&](const char *what, const char *warm, const char *done) {
        const long delta = memOf(done).second - memOf(warm).second;
        std::printf("| VmRSS over the %s: after %d -> after %d (MiB; start-up %.1f) | %.1f -> %.1f (%+ld KiB) | | | "
                    "no growth (<= 256 KiB) | %s |\n",
                    what, opt.soak / 10, opt.soak, median(startRss) / 1024, double(memOf(warm).second) / 1024,
                    double(memOf(done).second) / 1024, delta, met(delta <= 256));
    };
    growthRow("searches", "searches_warm", "searches_done");
    growthRow("clicks", "clicks_warm", "clicks_done");
    std::printf("\nProgram times run from the press until the window has repainted; \"handler\" stops when the click "
                "handler returns. The no-match search also runs the fallback list, and so does its SQLite reference.\n");

    std::printf("\nGrowth (medians, ms; program: click until repainted; SQLite: same statement, rows read)\n\n");
    std::printf("| Table | Rows | Refresh (list) | SQLite | Ratio | Search 人参 | SQLite | Ratio | Search 主治 | SQLite | Ratio |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Growth &g : growth) {
        const double l = median(g.list), ld = median(g.listDirect), n = median(g.name), nd = median(g.nameDirect),
                     t = median(g.text), td = median(g.textDirect);
        std::printf("| x%d | %zu | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", g.scale, g.rows, ms(l).c_str(),
                    ms(ld).c_str(), ratio(l, ld).c_str(), ms(n).c_str(), ms(nd).c_str(), ratio(n, nd).c_str(),
                    ms(t).c_str(), ms(td).c_str(), ratio(t, td).c_str());
    }
    std::fflush(stdout);
    return 0;
}
