#pragma once

#include "links/PageAddress.h"
#include "ui/Dialogs.h"

#include <QByteArray>

#include <optional>

// Overrides that a test makes of the process: each is put back when the object goes, so no test
// depends on what an earlier one set or deleted.

// An environment variable set (or unset) for the object's life.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value);
    explicit ScopedEnv(const char *name); // unset
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

    void set(const QByteArray &value);

private:
    QByteArray m_name;
    std::optional<QByteArray> m_saved;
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
