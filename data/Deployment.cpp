#include "data/Deployment.h"

#include "data/Exception.h"
#include "data/Resources.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QResource>

#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFile[] = "_.dll";
constexpr char kRuntimeFolder[] = "quelorinkelvaro";
// What SQLite leaves beside a database: a hot journal would be rolled into the fresh copy.
constexpr const char *kCompanions[] = {"_.dll-journal", "_.dll-wal", "_.dll-shm"};

QString systemDescription(int err)
{
    QString text = QString::fromLocal8Bit(std::strerror(err));
    while (!text.isEmpty() && (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray temporaryBase()
{
    const QByteArray tmp = qgetenv("TMPDIR");
    return withoutTrailingSlashes(tmp.isEmpty() ? QByteArrayLiteral("/tmp") : tmp);
}

QByteArray fixedFolderName()
{
    return QByteArrayLiteral("quelorinkelvaro-") + QByteArray::number(quint64(::geteuid()));
}

// The file's path below a folder; the doubled separator of the folder's own "/" is kept.
QByteArray fileIn(const QByteArray &folder)
{
    return folder + QByteArrayLiteral("//") + kFile;
}

// $XDG_RUNTIME_DIR when it is a real directory of ours closed to everyone else, opened; else -1.
int openRuntimeDir(QByteArray *path)
{
    const QByteArray dir = withoutTrailingSlashes(qgetenv("XDG_RUNTIME_DIR"));
    if (!dir.startsWith('/'))
        return -1;
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    *path = dir;
    return fd;
}

// A folder opened without following links is ours when we own it; it is closed to others here.
bool ownFolder(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        return false;
    return true;
}

// Opens the folder name inside parent, made private if missing; -1 with errno when it is no
// folder of ours (errno 0 then) or cannot be made.
int openPrivateFolder(int parent, const char *name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        errno = 0;
        return -1;
    }
    if (!ownFolder(fd)) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    return fd;
}

bool sameFile(const struct stat &st, quint64 dev, quint64 ino)
{
    return quint64(st.st_dev) == dev && quint64(st.st_ino) == ino;
}

// Temporary files of a copy that died while writing: each is locked while its writer lives.
void removeAbandonedTemporaries(int dir)
{
    const int listing = ::dup(dir);
    if (listing < 0)
        return;
    DIR *d = ::fdopendir(listing);
    if (!d) {
        ::close(listing);
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "_.dll.", 6) != 0)
            continue;
        const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

DataFile::DataFile() = default;

DataFile::~DataFile()
{
    Release();
}

std::unique_ptr<DataFile> DataFile::Existing(const QString &path)
{
    auto file = std::make_unique<DataFile>();
    file->m_native = QFile::encodeName(path);
    file->m_ready = true;
    file->m_owned = false;
    return file;
}

QString DataFile::path() const
{
    return QFile::decodeName(m_native);
}

QString DataFile::failure() const
{
    if (m_ready)
        return QString();
    if (!m_failure.isEmpty())
        return m_failure;
    return QStringLiteral("Could not find file '%1'").arg(m_native.isEmpty() ? DataFilePath() : path());
}

void DataFile::fail(const QString &message)
{
    m_failure = message;
    throw Exception(message);
}

void DataFile::creationError(int err)
{
    fail(QStringLiteral("Cannot create file \"%1\". %2").arg(path(), systemDescription(err)));
}

int DataFile::openFolder()
{
    // The login session's own directory first: nobody else can take a name in it.
    QByteArray runtime;
    if (const int base = openRuntimeDir(&runtime); base >= 0) {
        if (const int dir = openPrivateFolder(base, kRuntimeFolder); dir >= 0) {
            m_parent = base;
            m_folderName = kRuntimeFolder;
            m_native = fileIn(runtime + '/' + kRuntimeFolder);
            return dir;
        }
        ::close(base);
    }

    const QByteArray base = temporaryBase();
    const QByteArray fixed = fixedFolderName();
    m_native = fileIn(base + '/' + fixed);
    m_parent = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_parent < 0)
        creationError(errno);
    int dir = openPrivateFolder(m_parent, fixed.constData());
    if (dir >= 0) {
        m_folderName = fixed;
        return dir;
    }
    if (errno != 0)
        creationError(errno);
    // The fixed name is somebody else's, or no folder: a fresh one of our own instead. Only the
    // second copy's detection is lost.
    QByteArray folder = base + '/' + fixed + QByteArrayLiteral("-XXXXXX");
    if (!::mkdtemp(folder.data()))
        creationError(errno);
    m_native = fileIn(folder);
    m_folderName = folder.mid(folder.lastIndexOf('/') + 1);
    dir = ::openat(m_parent, m_folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        creationError(errno);
    if (!ownFolder(dir)) {
        ::close(dir);
        creationError(EACCES);
    }
    return dir;
}

// Makes sure nobody else holds the name: a leftover of a copy that ended without its release is
// locked here until it is replaced; a running copy's file refuses the lock.
void DataFile::takeName()
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int old = ::openat(m_dir, kFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (old < 0) {
            if (errno == ENOENT)
                return;
            if (errno == ELOOP) {
                // A link in the file's place goes; what it points to stays untouched.
                ::unlinkat(m_dir, kFile, 0);
                continue;
            }
            creationError(errno);
        }
        struct stat st {}, now {};
        if (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(old);
            creationError(EINVAL);
        }
        if (::flock(old, LOCK_EX | LOCK_NB) != 0) {
            ::close(old);
            creationError(EBUSY);
        }
        // The lock counts only while the file is still the one under the name.
        if (::fstatat(m_dir, kFile, &now, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(now, quint64(st.st_dev), quint64(st.st_ino))) {
            m_previous = old;
            return;
        }
        ::close(old);
    }
    creationError(EBUSY);
}

void DataFile::writeAndPlace(const uchar *data, qint64 size)
{
    // Written under a temporary name and locked before it can be seen under its own.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = QByteArrayLiteral("_.dll.") + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(m_dir, temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || attempt > 16))
            creationError(errno);
    }
    ::flock(fd, LOCK_EX | LOCK_NB); // new and unseen: nobody else can hold it
    ::fchmod(fd, 0600);
    bool written = true;
    // One write for everything; further writes only for what the first did not take.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n <= 0) {
            written = false;
            break;
        }
        data += n;
        size -= n;
    }
    // Into place: over a leftover we hold, or only where the name is still free.
    int rc;
    if (m_previous >= 0) {
        rc = ::renameat(m_dir, temp.constData(), m_dir, kFile);
    } else {
        rc = ::renameat2(m_dir, temp.constData(), m_dir, kFile, RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            rc = ::linkat(m_dir, temp.constData(), m_dir, kFile, 0);
            if (rc == 0)
                ::unlinkat(m_dir, temp.constData(), 0);
        }
    }
    if (rc != 0) {
        const int err = errno;
        ::unlinkat(m_dir, temp.constData(), 0);
        ::close(fd);
        // Another copy placed its file meanwhile: it holds it now.
        creationError(err == EEXIST ? EBUSY : err);
    }
    closeFd(m_previous);
    m_fd = fd;
    struct stat st {};
    ::fstat(fd, &st);
    m_dev = quint64(st.st_dev);
    m_ino = quint64(st.st_ino);
    // What was written stays, locked, until the release.
    if (!written)
        fail(QStringLiteral("Stream write error"));
}

void DataFile::Deploy(const QString &name, const QString &type)
{
    Release();
    m_failure.clear();
    m_owned = true;
    const QString found = FindResource(name, type);
    QResource resource(found);
    if (found.isEmpty() || !resource.isValid())
        fail(QStringLiteral("Resource %1 not found").arg(name));
    QByteArray inflated;
    const uchar *data = resource.data();
    qint64 size = resource.size();
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        inflated = resource.uncompressedData();
        data = reinterpret_cast<const uchar *>(inflated.constData());
        size = inflated.size();
    }

    m_dir = openFolder();
    removeAbandonedTemporaries(m_dir);
    takeName();
    writeAndPlace(data, size);
    // Every start equals the embedded bytes: no journal of an earlier run reaches the new file.
    // Removed only now that the name is ours, so a copy starting beside us keeps its own.
    for (const char *companion : kCompanions)
        ::unlinkat(m_dir, companion, 0);
    m_ready = true;
}

bool DataFile::intact() const
{
    if (!m_owned)
        return m_ready;
    if (m_fd < 0)
        return false;
    struct stat now {};
    return ::lstat(m_native.constData(), &now) == 0 && sameFile(now, m_dev, m_ino);
}

void DataFile::Release()
{
    if (!m_owned) {
        m_ready = false;
        return;
    }
    if (m_fd >= 0 && m_dir >= 0) {
        struct stat now {};
        // Only the file this object wrote and still holds; another copy's file stays.
        // The journals first, while the name and its lock are still ours.
        if (::fstatat(m_dir, kFile, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, m_dev, m_ino)) {
            for (const char *companion : kCompanions)
                ::unlinkat(m_dir, companion, 0);
            ::unlinkat(m_dir, kFile, 0);
        }
    }
    closeFd(m_fd);
    closeFd(m_previous);
    if (m_dir >= 0 && m_parent >= 0) {
        struct stat dir {}, named {};
        if (::fstat(m_dir, &dir) == 0
            && ::fstatat(m_parent, m_folderName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(named, quint64(dir.st_dev), quint64(dir.st_ino)))
            ::unlinkat(m_parent, m_folderName.constData(), AT_REMOVEDIR); // fails while not empty
    }
    closeFd(m_dir);
    closeFd(m_parent);
    m_ready = false;
}

QString DataFilePath()
{
    QByteArray runtime;
    if (const int fd = openRuntimeDir(&runtime); fd >= 0) {
        ::close(fd);
        return QFile::decodeName(fileIn(runtime + '/' + kRuntimeFolder));
    }
    return QFile::decodeName(fileIn(temporaryBase() + '/' + fixedFolderName()));
}
