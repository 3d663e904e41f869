#pragma once

#include "links/PageAddress.h"
#include "ui/Dialogs.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// Overrides that a test makes of the process: each is put back when the object goes, so no test
// depends on what an earlier one set or deleted.

// Environment variables as they were, put back when the object goes: a test class makes one in
// init() and drops it in cleanup(), so that no test starts with TMPDIR naming a deleted folder.
class SavedEnvironment {
public:
    explicit SavedEnvironment(QList<QByteArray> names = {"TMPDIR", "XDG_RUNTIME_DIR"});
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment &) = delete;
    SavedEnvironment &operator=(const SavedEnvironment &) = delete;

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// One variable, unset or set for the object's life.
class ScopedEnv : private SavedEnvironment {
public:
    explicit ScopedEnv(const char *name);
    ScopedEnv(const char *name, const QByteArray &value);

    void set(const QByteArray &value);

private:
    QByteArray m_name;
};

// The message box and question hooks, as they were.
class ScopedDialogHooks {
public:
    ScopedDialogHooks() : m_saved(dialogs::hooks()) {}
    ~ScopedDialogHooks() { dialogs::hooks() = m_saved; }
    ScopedDialogHooks(const ScopedDialogHooks &) = delete;
    ScopedDialogHooks &operator=(const ScopedDialogHooks &) = delete;

private:
    dialogs::Hooks m_saved;
};

// The browser hand-off, as it was.
class ScopedPageOpener {
public:
    explicit ScopedPageOpener(UrlOpener replacement) : m_saved(PageOpener()) { PageOpener() = std::move(replacement); }
    ~ScopedPageOpener() { PageOpener() = m_saved; }
    ScopedPageOpener(const ScopedPageOpener &) = delete;
    ScopedPageOpener &operator=(const ScopedPageOpener &) = delete;

private:
    UrlOpener m_saved;
};
