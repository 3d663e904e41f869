#pragma once

class QString;

// The current user's own temporary directory for the data file, ending with "/". It is a
// private folder (mode 0700) below $TMPDIR or /tmp, made on demand and asked for anew each time.
QString GetTempDirectory();

// GetTempDirectory() followed by "/_.dll"; the doubled separator is harmless.
QString DataFilePath();

// Writes the embedded resource (name and type compared without regard to case) to path.
// Throws Exception: "Resource <name> not found", "Cannot create file "<path>". <reason>" or
// "Stream write error". The file stays locked by this process until DeleteDataFile(path), so a
// second running copy can neither delete nor replace it.
void ExtractResourceToFile(const QString &name, const QString &type, const QString &path);

// Deletes the data file and forgets this process's lock on it. Silent on every failure, and it
// leaves alone a file that another running copy holds.
void DeleteDataFile(const QString &path);

// False when this process deployed path and the file there is no longer the one it wrote
// (deleted, or replaced by another). Files this process did not deploy are taken as they are.
bool DataFileIntact(const QString &path);

// The Qt resource path of an embedded resource, or an empty text when there is none.
QString FindResource(const QString &name, const QString &type);
