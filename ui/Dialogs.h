#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QMessageBox;

// Every box the program shows goes through here, so tests can watch them instead of clicking.
namespace dialogs {

enum class Icon { None, Error, Question };

struct Box {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    QString button; // the one button's caption
};

struct Hooks {
    std::function<void(const Box &)> show;                 // modal; returns when dismissed
    std::function<bool(const QString &question)> confirm;  // OK pressed
};

Hooks &hooks(); // defaults show real message boxes

// The real boxes the default hooks show: in the window's Simplified Chinese face, so Chinese
// never takes Japanese glyph shapes whatever the desktop's default font prefers.
std::unique_ptr<QMessageBox> MessageBox(const Box &box);
std::unique_ptr<QMessageBox> ConfirmBox(const QString &question);

QString ApplicationTitle(); // the title set at start-up, "QuelorinKelvaro"
void SetApplicationTitle(const QString &title);

// A plain message: the text, one OK button, captioned with the application title.
void ShowMessage(const QString &text);

// The report of an exception caught around an event handler: "." is added when the last
// character's code is above that of ".".
QString ExceptionReportText(const QString &message);
void ReportException(const std::exception &e);

// Runs an event handler; an exception that escapes it is reported and the program goes on.
template <typename F>
bool Guarded(F &&handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        ReportException(e);
    }
    return false;
}

} // namespace dialogs
