#pragma once

#include <QByteArray>

class QString;

// The embedded database and files on disk, as tests compare them.
QByteArray EmbeddedDatabase();
QByteArray FileBytes(const QString &path);
