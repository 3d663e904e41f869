#include "ui/DetailsPane.h"

#include "text/Copy.h"
#include "text/KeywordMatches.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace pane {

namespace {

// The text the pane was last given, to copy exactly while the pane still shows it.
const char *const kPaneSource = "qkPaneSource";

} // namespace

void Show(QPlainTextEdit *memo, const QString &text, const QString &keyword)
{
    memo->setPlainText(text);
    memo->setProperty(kPaneSource, text);
    MarkMatches(memo, keyword);
}

void MarkMatches(QPlainTextEdit *memo, const QString &keyword)
{
    QList<QTextEdit::ExtraSelection> marks;
    if (!keyword.isEmpty()) {
        QTextCharFormat look;
        look.setBackground(QColor(0xFF, 0xE0, 0x66));
        look.setForeground(QColor(0x20, 0x20, 0x20));
        const QString raw = memo->document()->toRawText();
        for (const matches::Range &r : matches::KeywordMatches(keyword, raw)) {
            QTextCursor c(memo->document());
            c.setPosition(r.start);
            c.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
            marks.append(QTextEdit::ExtraSelection{c, look});
        }
    }
    memo->setExtraSelections(marks);
}

QString Text(const QPlainTextEdit *memo)
{
    // Not toPlainText(): it turns no-break spaces into spaces and Unicode separators into "\n".
    return PaneCopyText(memo->document()->toRawText(), memo->property(kPaneSource).toString());
}

} // namespace pane
