#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C, a closed terminal) close the window as the
// close button does, so the close sequence runs and the data file goes with it. A second signal
// while closing ends the process at once. One instance at a time; the handlers go with it.
class CloseOnSignals : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignals(QWidget *window, QObject *parent = nullptr);
    ~CloseOnSignals() override;

private:
    void closeWindow();

    QWidget *m_window;
    QSocketNotifier *m_notifier = nullptr;
};
