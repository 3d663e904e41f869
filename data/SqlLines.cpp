#include "data/SqlLines.h"

void SqlLines::clear()
{
    m_lines.clear();
    m_changed();
}

void SqlLines::append(const QString &line)
{
    m_lines.append(line);
    m_changed();
}

SqlLines &SqlLines::operator=(const QStringList &lines)
{
    m_lines = lines;
    m_changed();
    return *this;
}
