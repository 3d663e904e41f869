#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

// The program's one database connection. It opens on the first open of a query and stays open.
class AdoConnection {
public:
    explicit AdoConnection(const QString &name);
    ~AdoConnection();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    // The database file; set while closed.
    void setConnectionString(const QString &dataFile);
    QString connectionString() const { return m_dataFile; }
    bool connected() const;
    // Opens without any prompt; never creates a missing file. Throws Exception with the driver's text.
    void open();
    // Before each statement: a data file deleted or replaced under the running program is an
    // error, not a silent read of what is left in memory or of somebody else's file. Closes the
    // connection and throws.
    void verify();
    void close();
    QSqlDatabase database() const;

private:
    QString m_name;
    QString m_dataFile;
};

// A static result set: every row is read on open, so the record count is exact at once.
// Edits follow the data-aware grid: a changed row is posted when the current row moves.
class AdoQuery : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    AdoQuery(AdoConnection *connection, QObject *parent = nullptr);

    QStringList &SQL() { return m_sql; }
    void setParameters(const QVariantList &values) { m_params = values; }

    void Open();  // throws Exception; the query stays closed on failure
    void Close(); // discards an edit that was not posted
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

    // Row access for the grid's model; row and field by position.
    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int field) const;

    void Edit();
    void SetFieldValue(int field, const QVariant &value); // starts an edit of the current record
    void Post();
    void Cancel();
    void Insert(); // a new blank record before the current one
    void Append(); // a new blank record at the end
    void Delete(); // the current record
    bool Modified() const { return m_modified; }

signals:
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    void requireActive() const;
    void setCurrent(int row);
    void setState(State s);
    QString baseTable() const;
    void postUpdate();
    void postInsert();
    void insertBlank(int at);
    void removeCurrent(); // from the rows only; the caller has settled the state

    AdoConnection *m_connection;
    QStringList m_sql;
    QVariantList m_params;
    QStringList m_fieldNames;
    QList<QVariantList> m_rows;
    QVariantList m_original; // the current record as read, while editing
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_modified = false;
};
