#include "app/Application.h"
#include "ui/Dialogs.h"

#include <QtTest>

#include <stdexcept>

namespace {

// An object whose event handling fails, as a handler that raises would.
class Faulty : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Stream write error");
        return QObject::event(e);
    }
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void escapedExceptionIsReportedAndTheLoopGoesOn();
    void creationFailureIsReportedAndStartUpGoesOn();
    void failureOutsideHandlersIsAnApplicationError();

private:
    QList<dialogs::Box> m_boxes;
};

void TestApp::initTestCase()
{
    static_cast<Application *>(qApp)->Initialize();
    static_cast<Application *>(qApp)->SetTitle(QStringLiteral("QuelorinKelvaro"));
    dialogs::hooks().show = [this](const dialogs::Box &b) { m_boxes.append(b); };
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("QuelorinKelvaro"));
    QCOMPARE(dialogs::ApplicationTitle(), QStringLiteral("QuelorinKelvaro"));
}

void TestApp::escapedExceptionIsReportedAndTheLoopGoesOn()
{
    m_boxes.clear();
    Faulty faulty;
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&faulty, &e);
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("QuelorinKelvaro"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("Stream write error."));
    QCOMPARE(m_boxes[0].icon, dialogs::Icon::Error);
}

void TestApp::creationFailureIsReportedAndStartUpGoesOn()
{
    m_boxes.clear();
    bool later = false;
    RunCreationHandler([&] {
        throw std::runtime_error("Resource _ not found");
        later = true;
    });
    QVERIFY(!later);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Resource _ not found."));
}

void TestApp::failureOutsideHandlersIsAnApplicationError()
{
    m_boxes.clear();
    ReportFatal(QStringLiteral("Error creating object"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("Error creating object."));
    QCOMPARE(m_boxes[0].icon, dialogs::Icon::Error);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestApp t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_app.moc"
