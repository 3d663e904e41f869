#include "data/Deployment.h"

#include "data/Exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QResource>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors of the data files this process deployed; each carries an exclusive flock.
QHash<QString, int> &heldFiles()
{
    static QHash<QString, int> files;
    return files;
}

QString systemDescription(int err)
{
    QString text = QString::fromLocal8Bit(std::strerror(err));
    while (!text.isEmpty() && (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

[[noreturn]] void creationError(const QString &path, int err)
{
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemDescription(err)));
}

QString parentOf(const QString &path)
{
    QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
    while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)
        dir.chop(1);
    return dir;
}

// The folder must be ours alone: a real directory, owned by us, closed to others.
int checkPrivateFolder(const QString &dir)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != ::geteuid())
        return EACCES;
    if ((st.st_mode & 077) != 0 && ::chmod(QFile::encodeName(dir).constData(), 0700) != 0)
        return errno;
    return 0;
}

void releaseHeld(const QString &path)
{
    const int fd = heldFiles().take(path);
    if (fd > 0)
        ::close(fd);
}

} // namespace

QString GetTempDirectory()
{
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString dir = base + QStringLiteral("/quelorinkelvaro-") + QString::number(::geteuid());
    // Failure shows up when the file is created, with the system's reason.
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    return dir + QLatin1Char('/');
}

QString DataFilePath()
{
    return GetTempDirectory() + QStringLiteral("/_.dll");
}

QString FindResource(const QString &name, const QString &type)
{
    const QDir root(QStringLiteral(":/"));
    for (const QString &t : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (t.compare(type, Qt::CaseInsensitive) != 0)
            continue;
        const QDir dir(QStringLiteral(":/") + t);
        for (const QString &n : dir.entryList(QDir::Files)) {
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(n);
        }
    }
    return QString();
}

void ExtractResourceToFile(const QString &name, const QString &type, const QString &path)
{
    const QString found = FindResource(name, type);
    QResource resource(found);
    if (found.isEmpty() || !resource.isValid())
        throw Exception(QStringLiteral("Resource %1 not found").arg(name));

    // A file we deployed earlier in this run is ours to replace.
    releaseHeld(path);
    if (const int err = checkPrivateFolder(parentOf(path)))
        creationError(path, err);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        creationError(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        creationError(path, EINVAL);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        creationError(path, EBUSY);
    }
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        creationError(path, err);
    }
    heldFiles().insert(path, fd);

    QByteArray inflated;
    const uchar *data = resource.data();
    qint64 remaining = resource.size();
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        inflated = resource.uncompressedData();
        data = reinterpret_cast<const uchar *>(inflated.constData());
        remaining = inflated.size();
    }
    // One write for everything; further writes only for what the first did not take.
    while (remaining > 0) {
        const ssize_t n = ::write(fd, data, size_t(remaining));
        if (n <= 0)
            throw Exception(QStringLiteral("Stream write error"));
        data += n;
        remaining -= n;
    }
}

bool DataFileIntact(const QString &path)
{
    const int fd = heldFiles().value(path, -1);
    if (fd < 0)
        return true;
    struct stat held {}, now {};
    if (::fstat(fd, &held) != 0 || ::stat(QFile::encodeName(path).constData(), &now) != 0)
        return false;
    return held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

void DeleteDataFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (heldFiles().contains(path)) {
        ::unlink(native.constData());
        releaseHeld(path);
    } else {
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // Another running copy holds its file locked: leave it alone.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(native.constData());
            ::close(fd);
        } else if (errno == ELOOP) {
            // A link planted in the file's place goes; what it points to stays untouched.
            ::unlink(native.constData());
        }
    }
    ::rmdir(QFile::encodeName(parentOf(path)).constData());
}
