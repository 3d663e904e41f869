#include "data/AdoComponents.h"

#include "data/Deployment.h"
#include "data/Exception.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <memory>

namespace {

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

[[noreturn]] void raiseSql(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw Exception(text);
}

// Texts are held as UTF-8 bytes as read; everyone outside sees text.
QVariant decoded(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v;
}

} // namespace

AdoConnection::AdoConnection(const QString &name) : m_name(name)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw Exception(QStringLiteral("Error creating object.  Please verify that the SQLite driver for Qt "
                                       "(libqt6sql6-sqlite) has been properly installed"));
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
}

AdoConnection::~AdoConnection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

void AdoConnection::setConnectionString(const QString &dataFile)
{
    m_dataFile = dataFile;
}

bool AdoConnection::connected() const
{
    return database().isOpen();
}

void AdoConnection::open()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return;
    if (!db.isValid())
        throw Exception(QStringLiteral("Provider cannot be found. It may not be properly installed"));
    // mode=rw: a missing file is an error, never a new empty database.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(m_dataFile).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (!db.open() || !db.tables().contains(QStringLiteral("data"))) {
        QSqlError error = db.lastError();
        db.close();
        if (error.type() == QSqlError::NoError)
            throw Exception(QStringLiteral("Could not find file '%1'").arg(m_dataFile));
        raiseSql(error);
    }
}

void AdoConnection::verify()
{
    if (DataFileIntact(m_dataFile))
        return;
    close();
    throw Exception(QStringLiteral("Could not find file '%1'").arg(m_dataFile));
}

void AdoConnection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

QSqlDatabase AdoConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

AdoQuery::AdoQuery(AdoConnection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

void AdoQuery::Open()
{
    if (Active())
        return;
    m_connection->verify();
    m_connection->open();
    // Rows are stepped through the driver's own handle and texts kept as UTF-8 until shown:
    // most of a result's bytes are long texts that nobody reads.
    sqlite3 *db = *static_cast<sqlite3 *const *>(m_connection->database().driver()->handle().constData());
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = m_sql.join(QLatin1Char('\n')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    for (int i = 0; i < m_params.size(); ++i) {
        const QVariant &v = m_params.at(i);
        const QByteArray text = v.toString().toUtf8();
        const int rc = v.isNull() ? sqlite3_bind_null(raw, i + 1)
                                  : sqlite3_bind_text(raw, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    const int columns = sqlite3_column_count(raw);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_INTEGER:
                row.append(QVariant(qlonglong(sqlite3_column_int64(raw, c))));
                break;
            case SQLITE_FLOAT:
                row.append(QVariant(sqlite3_column_double(raw, c)));
                break;
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            default: // text, and a blob shown as text
                row.append(QVariant(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(raw, c)),
                                               sqlite3_column_bytes(raw, c))));
            }
        }
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw Exception(QString::fromUtf8(sqlite3_errmsg(db)));
    emit aboutToReset();
    m_fieldNames = names;
    m_rows = std::move(rows);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_modified = false;
    m_state = State::Browse;
    emit reset();
    emit currentChanged(m_current);
    emit stateChanged();
}

void AdoQuery::Close()
{
    if (!Active())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_fieldNames.clear();
    m_original.clear();
    m_current = -1;
    m_modified = false;
    m_state = State::Inactive;
    emit reset();
    emit currentChanged(m_current);
    emit stateChanged();
}

int AdoQuery::RecordCount() const
{
    requireActive();
    return int(m_rows.size());
}

bool AdoQuery::Eof() const
{
    requireActive();
    return m_rows.isEmpty();
}

void AdoQuery::requireActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("ADOQuery1: Cannot perform this operation on a closed dataset"));
}

QVariant AdoQuery::FieldValue(int field) const
{
    requireActive();
    if (field < 0 || field >= FieldCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(field));
    if (m_current < 0)
        return QVariant();
    return decoded(m_rows.at(m_current).at(field));
}

QString AdoQuery::FieldAsString(int field) const
{
    const QVariant v = FieldValue(field);
    return v.isNull() ? QString() : v.toString();
}

QVariant AdoQuery::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= FieldCount())
        return QVariant();
    return decoded(m_rows.at(row).at(field));
}

void AdoQuery::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

void AdoQuery::setState(State s)
{
    if (s == m_state)
        return;
    m_state = s;
    emit stateChanged();
}

void AdoQuery::SetRecNo(int row)
{
    requireActive();
    if (row == m_current || m_rows.isEmpty())
        return;
    if (m_state == State::Insert && !m_modified && row > m_current)
        --row; // the blank record goes away below
    Post();
    setCurrent(qBound(0, row, int(m_rows.size()) - 1));
}

int AdoQuery::MoveBy(int distance)
{
    requireActive();
    Post();
    if (m_rows.isEmpty())
        return 0;
    const int from = m_current;
    setCurrent(qBound(0, m_current + distance, int(m_rows.size()) - 1));
    return m_current - from;
}

void AdoQuery::Edit()
{
    requireActive();
    if (m_state != State::Browse)
        return;
    if (m_rows.isEmpty()) {
        Append();
        return;
    }
    // The record being edited holds text, so that edits compare and bind as text.
    for (QVariant &cell : m_rows[m_current])
        cell = decoded(cell);
    m_original = m_rows.at(m_current);
    m_modified = false;
    setState(State::Edit);
}

void AdoQuery::SetFieldValue(int field, const QVariant &value)
{
    requireActive();
    if (field < 0 || field >= FieldCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(field));
    Edit();
    QVariant &cell = m_rows[m_current][field];
    if (cell == value && cell.isNull() == value.isNull())
        return;
    cell = value;
    m_modified = true;
    emit rowChanged(m_current);
}

QString AdoQuery::baseTable() const
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(m_sql.join(QLatin1Char(' ')));
    if (!m.hasMatch())
        throw Exception(QStringLiteral("Insufficient base table information for updating or refreshing"));
    return m.captured(1);
}

void AdoQuery::postUpdate()
{
    const QVariantList &row = m_rows.at(m_current);
    QStringList sets, where;
    QVariantList values, conditions;
    where.append(quoted(m_fieldNames.at(0)) + QStringLiteral(" = ?"));
    conditions.append(m_original.at(0));
    for (int i = 1; i < FieldCount(); ++i) {
        if (row.at(i) == m_original.at(i) && row.at(i).isNull() == m_original.at(i).isNull())
            continue;
        sets.append(quoted(m_fieldNames.at(i)) + QStringLiteral(" = ?"));
        values.append(row.at(i));
        // Optimistic locking: the row must still hold what was read.
        where.append(quoted(m_fieldNames.at(i)) + QStringLiteral(" IS ?"));
        conditions.append(m_original.at(i));
    }
    if (sets.isEmpty())
        return;
    m_connection->verify();
    QSqlQuery q(m_connection->database());
    if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(quoted(baseTable()), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")))))
        raiseSql(q.lastError());
    int i = 0;
    for (const QVariant &v : std::as_const(values))
        q.bindValue(i++, v);
    for (const QVariant &v : std::as_const(conditions))
        q.bindValue(i++, v);
    if (!q.exec())
        raiseSql(q.lastError());
    if (q.numRowsAffected() < 1)
        throw Exception(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read"));
}

void AdoQuery::postInsert()
{
    QVariantList &row = m_rows[m_current];
    QStringList cols, marks;
    QVariantList values;
    m_connection->verify();
    for (int i = 0; i < FieldCount(); ++i) {
        if (row.at(i).isNull())
            continue;
        cols.append(quoted(m_fieldNames.at(i)));
        marks.append(QStringLiteral("?"));
        values.append(row.at(i));
    }
    QSqlQuery q(m_connection->database());
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(baseTable()))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoted(baseTable()), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!q.prepare(sql))
        raiseSql(q.lastError());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        raiseSql(q.lastError());
    if (row.at(0).isNull())
        row[0] = q.lastInsertId();
    emit rowChanged(m_current);
}

void AdoQuery::Post()
{
    if (m_state == State::Edit) {
        if (m_modified)
            postUpdate();
    } else if (m_state == State::Insert) {
        if (!m_modified) {
            Cancel();
            return;
        }
        postInsert();
    } else {
        return;
    }
    m_original.clear();
    m_modified = false;
    setState(State::Browse);
}

void AdoQuery::Cancel()
{
    if (m_state == State::Edit) {
        m_rows[m_current] = m_original;
        m_original.clear();
        m_modified = false;
        setState(State::Browse);
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        // Settled before the rows change: the list may move the current row meanwhile.
        m_modified = false;
        m_state = State::Browse;
        removeCurrent();
        emit stateChanged();
    }
}

void AdoQuery::removeCurrent()
{
    const int row = m_current;
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    m_current = -1;
    emit rowRemoved(row);
    setCurrent(m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1));
}

void AdoQuery::insertBlank(int at)
{
    emit rowAboutToBeInserted(at);
    m_rows.insert(at, QVariantList(FieldCount()));
    m_current = -1;
    m_modified = false;
    m_state = State::Insert;
    emit rowInserted(at);
    setCurrent(at);
    emit stateChanged();
}

void AdoQuery::Insert()
{
    requireActive();
    Post();
    insertBlank(m_current < 0 ? 0 : m_current);
}

void AdoQuery::Append()
{
    requireActive();
    Post();
    insertBlank(int(m_rows.size()));
}

void AdoQuery::Delete()
{
    requireActive();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw Exception(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Cancel();
    const QVariant key = m_rows.at(m_current).at(0);
    m_connection->verify();
    QSqlQuery q(m_connection->database());
    if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(baseTable()), quoted(m_fieldNames.at(0)))))
        raiseSql(q.lastError());
    q.bindValue(0, key);
    if (!q.exec())
        raiseSql(q.lastError());
    removeCurrent();
}
