#include "testsupport/TestFiles.h"

#include "data/Deployment.h"

#include <QFile>
#include <QResource>

QByteArray EmbeddedDatabase()
{
    QResource r(FindResource(QStringLiteral("_"), QStringLiteral("mdb")));
    return QByteArray(reinterpret_cast<const char *>(r.data()), r.size());
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
