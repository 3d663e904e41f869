#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The statement's lines. Changing them clears the query's parameters.
class SqlLines {
public:
    // `changed` runs after every change of the lines.
    explicit SqlLines(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void clear();
    void append(const QString &line);
    SqlLines &operator=(const QStringList &lines);
    operator const QStringList &() const { return m_lines; }
    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    bool operator==(const QStringList &other) const { return m_lines == other; }

private:
    std::function<void()> m_changed;
    QStringList m_lines;
};
