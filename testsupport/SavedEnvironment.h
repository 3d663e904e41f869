#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// Environment variables a test changes (FormFixture sets TMPDIR to its own folder, which goes
// with it), put back as they were when the object goes: made in init(), reset in cleanup(), so
// that no test starts with TMPDIR naming a deleted folder.
class SavedEnvironment {
public:
    explicit SavedEnvironment(QList<QByteArray> names = {"TMPDIR", "XDG_RUNTIME_DIR"})
    {
        for (QByteArray &name : names) {
            std::optional<QByteArray> value;
            if (qEnvironmentVariableIsSet(name.constData()))
                value = qgetenv(name.constData());
            m_saved.append({std::move(name), std::move(value)});
        }
    }
    ~SavedEnvironment()
    {
        for (const auto &[name, value] : std::as_const(m_saved)) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    SavedEnvironment(const SavedEnvironment &) = delete;
    SavedEnvironment &operator=(const SavedEnvironment &) = delete;

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
