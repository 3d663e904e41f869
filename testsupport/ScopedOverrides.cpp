#include "testsupport/ScopedOverrides.h"

#include <QtGlobal>

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value) : ScopedEnv(name)
{
    set(value);
}

ScopedEnv::ScopedEnv(const char *name) : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_saved = qgetenv(name);
    qunsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_saved)
        qputenv(m_name.constData(), *m_saved);
    else
        qunsetenv(m_name.constData());
}

void ScopedEnv::set(const QByteArray &value)
{
    qputenv(m_name.constData(), value);
}
