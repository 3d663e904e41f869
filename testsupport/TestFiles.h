#pragma once

#include "data/Deployment.h"

#include <QByteArray>
#include <QFile>
#include <QResource>

// The embedded database and files on disk, as tests compare them.
inline QByteArray EmbeddedDatabase()
{
    QResource r(FindResource(QStringLiteral("_"), QStringLiteral("mdb")));
    return QByteArray(reinterpret_cast<const char *>(r.data()), r.size());
}

inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
