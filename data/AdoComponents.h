#pragma once

#include "data/Sqlite.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class AdoQuery;
class DataFile;
class DataSource;
struct ResultSet;

// The program's one database connection, over the data file it is handed. It opens on the
// first open of a query and stays open; without a deployed data file it never opens.
class AdoConnection {
public:
    explicit AdoConnection(std::unique_ptr<DataFile> file);
    ~AdoConnection();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    DataFile &dataFile() const { return *m_file; }
    // Closes and hands back the file used so far.
    std::unique_ptr<DataFile> replaceDataFile(std::unique_ptr<DataFile> file);

    bool connected() const { return m_db.isOpen(); }
    // Opens the data file as it is: never creates one, never follows a link in its place. Throws
    // Exception: the deployment's own failure when there is no data file, else SQLite's text.
    void open();
    // Before each statement: a data file deleted or replaced under the running program is an
    // error, not a silent read of what is left in memory or of somebody else's file. Closes the
    // connection and throws.
    void verify();
    void close();
    sqlite::Database &database() { return m_db; }

private:
    std::unique_ptr<DataFile> m_file;
    sqlite::Database m_db;
};

// The statement's lines. Changing them clears the query's parameters.
class SqlLines {
public:
    void clear();
    void append(const QString &line);
    SqlLines &operator=(const QStringList &lines);
    operator const QStringList &() const { return m_lines; }
    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    bool operator==(const QStringList &other) const { return m_lines == other; }

private:
    friend class AdoQuery;
    explicit SqlLines(AdoQuery *owner) : m_owner(owner) {}
    void changed();
    AdoQuery *m_owner;
    QStringList m_lines;
};

// A static result set: every row is read on open, so the record count is exact at once.
// Edits follow the data-aware grid: a changed row is posted when the current row moves. Only
// the name of a row (药名) can be changed; rows can be added and deleted.
class AdoQuery : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit AdoQuery(AdoConnection *connection, QObject *parent = nullptr);
    ~AdoQuery() override;

    SqlLines &SQL() { return m_sql; }
    const SqlLines &SQL() const { return m_sql; }
    void setParameters(const QVariantList &values) { m_params = values; }
    const QVariantList &parameters() const { return m_params; }

    void Open();  // throws Exception; the query stays closed on failure
    void Close(); // discards an edit that was not posted
    // Close() then Open() with the statement and parameters as they are now. A result with the
    // fields of the open one replaces only the rows: the list keeps its columns as they are laid
    // out. Throws Exception; the query is then closed.
    void Reopen();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    int RecordCount() const;
    bool Eof() const;
    int FieldCount() const { return int(m_fieldNames.size()); }
    QString FieldName(int field) const { return m_fieldNames.value(field); }
    QVariant FieldValue(int field) const;     // of the current record; throws when closed
    QString FieldAsString(int field) const;   // Null gives the empty text

    int RecNo() const { return m_current; }   // 0-based, -1 without rows
    void SetRecNo(int row);                   // posts an edit first
    int MoveBy(int distance);                 // posts an edit first, stops at either end

    // Row access for the list; row and field by position.
    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int field) const;

    void Edit();
    // Starts an edit of the current record. Only the name can change; a name the table cannot
    // hold is refused before anything changes.
    void SetFieldValue(int field, const QVariant &value);
    void Post();
    void Cancel();
    void Insert(); // a new blank record before the current one
    void Append(); // a new blank record at the end
    void Delete(); // the current record
    // The current record's key; Null for a new record not stored yet, or without a record.
    QVariant RecordKey() const;
    // Deletes the record of this key (taken by RecordKey) if the result still holds it, wherever
    // the current record is now; a Null key deletes as Delete() does only while a new record or
    // an empty result is current. Nothing happens otherwise.
    void DeleteRecord(const QVariant &key);
    bool Modified() const { return m_modified; }

signals:
    void currentChanged(int row);

private:
    friend class DataSource;
    friend class SqlLines;

    void requireActive() const;
    void requireField(int field) const;
    int fieldIndex(const QString &name) const;
    void setCurrent(int row);
    void setState(State s);
    void insertBlank(int at);
    void removeCurrent(); // from the rows only; the caller has settled the state
    void adopt(ResultSet &&result); // the rest of Open()
    void replaceRows(QList<QVariantList> &&rows);

    AdoConnection *m_connection;
    SqlLines m_sql{this};
    QVariantList m_params;
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
    QVariantList m_original; // the current record as read, while editing
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_modified = false;
    DataSource *m_source = nullptr; // the list's model, told of every change directly
};
