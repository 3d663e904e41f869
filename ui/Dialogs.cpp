#include "ui/Dialogs.h"

#include "ui/Fonts.h"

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

// The box and each of its parts: a style sheet's polish does not pass a font on reliably.
void useWindowFont(QMessageBox &mb)
{
    const QFont f = fonts::Song(13);
    mb.setFont(f);
    for (QWidget *part : mb.findChildren<QWidget *>())
        part->setFont(f);
}

void showBox(const Box &box)
{
    MessageBox(box)->exec();
}

bool confirmBox(const QString &question)
{
    return ConfirmBox(question)->exec() == QMessageBox::Ok;
}

} // namespace

std::unique_ptr<QMessageBox> MessageBox(const Box &box)
{
    auto mb = std::make_unique<QMessageBox>(QApplication::activeWindow());
    mb->setWindowTitle(box.caption);
    mb->setText(box.text);
    mb->setTextFormat(Qt::PlainText);
    mb->setIcon(box.icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QPushButton *b = mb->addButton(box.button.isEmpty() ? QStringLiteral("OK") : box.button, QMessageBox::AcceptRole);
    mb->setDefaultButton(b);
    mb->setEscapeButton(b);
    useWindowFont(*mb);
    return mb;
}

std::unique_ptr<QMessageBox> ConfirmBox(const QString &question)
{
    auto mb = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Confirm"), question,
                                            QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    mb->setDefaultButton(QMessageBox::Cancel);
    useWindowFont(*mb);
    return mb;
}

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
