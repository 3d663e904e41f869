#pragma once

#include <QApplication>

#include <functional>

// Runs a creation handler; its failure is reported like any handler's and ends only that handler.
void RunCreationHandler(const std::function<void()> &handler);

// The application object: the start-up steps and the last-resort report of exceptions that
// escape event handling.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    void Initialize();
    void SetTitle(const QString &title);
    // Builds the window, runs its creation sequence (a failure there is reported and the window
    // still shows), then makes it the main window.
    template <typename Form>
    void CreateForm(Form *&reference)
    {
        reference = new Form;
        Form *form = reference;
        RunCreationHandler([form] { form->FormCreate(); });
        m_mainForm = form;
    }
    int Run();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QWidget *m_mainForm = nullptr;
};

// The platform's last resort: a box captioned "Application Error", then exit code 1.
void ReportFatal(const QString &message);
