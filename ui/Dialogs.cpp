#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

namespace {

QString &title()
{
    static QString t;
    return t;
}

void showBox(const Box &box)
{
    QMessageBox mb(QApplication::activeWindow());
    mb.setWindowTitle(box.caption);
    mb.setText(box.text);
    mb.setTextFormat(Qt::PlainText);
    mb.setIcon(box.icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QPushButton *b = mb.addButton(box.button.isEmpty() ? QStringLiteral("OK") : box.button, QMessageBox::AcceptRole);
    mb.setDefaultButton(b);
    mb.setEscapeButton(b);
    mb.exec();
}

bool confirmBox(const QString &question)
{
    QMessageBox mb(QMessageBox::Question, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                   QApplication::activeWindow());
    mb.setDefaultButton(QMessageBox::Cancel);
    return mb.exec() == QMessageBox::Ok;
}

} // namespace

Hooks &hooks()
{
    static Hooks h{showBox, confirmBox};
    return h;
}

QString ApplicationTitle()
{
    return title();
}

void SetApplicationTitle(const QString &t)
{
    title() = t;
}

void ShowMessage(const QString &text)
{
    hooks().show(Box{ApplicationTitle(), text, Icon::None, QStringLiteral("OK")});
}

QString ExceptionReportText(const QString &message)
{
    if (!message.isEmpty() && message.at(message.size() - 1).unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ReportException(const std::exception &e)
{
    hooks().show(Box{ApplicationTitle(), ExceptionReportText(QString::fromUtf8(e.what())), Icon::Error,
                     QStringLiteral("OK")});
}

} // namespace dialogs
