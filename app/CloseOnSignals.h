#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C, a closed terminal) close the windows as the
// close button does, so the close sequence runs and the data file goes with it. A signal that
// comes during start-up is acted on once the message loop runs. A second signal while closing
// ends the process at once. One instance at a time; the handlers go with it.
class CloseOnSignals : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignals(QObject *parent = nullptr);
    ~CloseOnSignals() override;

private:
    void closeWindows();

    QSocketNotifier *m_notifier = nullptr;
};
