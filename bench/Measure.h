#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QPoint;
class QWidget;
struct sqlite3;

// What the phases share: options, clocks, the child programs and SQLite run directly.
namespace bench {

struct Options {
    int runs = 15;       // start-up runs of each program
    int reps = 51;       // in-process repetitions of each search
    int clicks = 201;    // repetitions of the details click
    int soak = 1000;     // searches and clicks of the memory soak
    std::string profile; // run only this operation, --reps times
};

Options ParseOptions(int argc, char *argv[]);

[[noreturn]] void Fail(const std::string &what);
double Median(std::vector<double> v);
double MsSince(qint64 startNs);

// One run of a start-up program: when its first frame was up, its memory, its soak figures.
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

// Spawns exe with TMPDIR set to tmpdir (and no session runtime folder, so that no running copy
// of the program is disturbed) and reads its report; fails unless it showed its window.
Child RunChild(const std::string &exe, const std::vector<std::string> &args, const QString &tmpdir);

// The program's statements as SQLite runs them alone.
inline const char *const kSearch = "Select * from data where 药名 like ? or 药性 like ?";
inline const char *const kFallback = "Select * from data";
inline const char *const kListing = "Select 编号,药名,药性 from data";

using Statements = std::vector<std::pair<const char *, std::vector<std::string>>>;

sqlite3 *OpenDb(const QString &path);
void ExecOrFail(sqlite3 *db, const std::string &sql);
// Prepares, binds, steps through every row reading all columns as text, finalises.
size_t RunDirect(sqlite3 *db, const char *sql, const std::vector<std::string> &params);
double TimedDirect(sqlite3 *db, const Statements &statements, size_t *rows = nullptr);

// Click (press + release) until the window has repainted.
double TimedClick(QWidget *target, const QPoint &at, double *handlerMs = nullptr);
double TimedClick(QWidget *target);

// Keeps measured work from being optimised away.
void Sink(size_t n);

} // namespace bench
