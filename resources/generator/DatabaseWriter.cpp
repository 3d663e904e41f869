#include "resources/generator/DatabaseWriter.h"

#include "resources/generator/ContentSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

void exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw ContentError(("database: " + q.lastError().text() + " in: " + sql).toStdString());
}

} // namespace

void WriteEntryDatabase(const QString &path, const QList<ContentEntry> &entries, const QString &sourceSiteHost,
                        const QString &creditLabel)
{
    // Private to this run: parallel builds may run the generator twice at once.
    const QString tmp = path + QStringLiteral(".part") + QString::number(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    const QString conn = QStringLiteral("contentgen");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(tmp);
        if (!db.open())
            throw ContentError(("database: cannot create " + tmp + ": " + db.lastError().text()).toStdString());
        QSqlQuery q(db);
        exec(q, QStringLiteral("PRAGMA page_size=4096"));
        exec(q, QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The one index is the key itself (INTEGER PRIMARY KEY is the rowid).
        exec(q, QStringLiteral("CREATE TABLE data ("
                               "编号 INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "药名 TEXT CHECK (length(药名) <= 255), "
                               "药性 TEXT)"));
        if (!db.transaction())
            throw ContentError("database: cannot begin a transaction");
        QSqlQuery ins(db);
        if (!ins.prepare(QStringLiteral("INSERT INTO data (编号, 药名, 药性) VALUES (?, ?, ?)")))
            throw ContentError(("database: " + ins.lastError().text()).toStdString());
        int key = 0;
        for (const ContentEntry &e : entries) {
            ins.bindValue(0, ++key);
            ins.bindValue(1, e.name);
            ins.bindValue(2, StoredText(e, sourceSiteHost, creditLabel));
            if (!ins.exec())
                throw ContentError(("database: entry \"" + e.name + "\": " + ins.lastError().text()).toStdString());
        }
        if (!db.commit())
            throw ContentError(("database: " + db.lastError().text()).toStdString());
        exec(q, QStringLiteral("VACUUM"));
        q.finish();
        ins.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0)
        throw ContentError(("cannot move " + tmp + " to " + path).toStdString());
}
