#pragma once

class QPlainTextEdit;
class QString;

// The details pane: what it shows, where a search keyword matched in it, and its exact text.
namespace pane {

// Replaces the pane's text and marks the keyword's matches (none for an empty keyword).
void Show(QPlainTextEdit *memo, const QString &text, const QString &keyword);
// Marks only: the text, the copy and the selection stay as they are.
void MarkMatches(QPlainTextEdit *memo, const QString &keyword);
// The pane's text as it holds it: lines joined with CR LF, every other character (no-break
// spaces, Unicode separators) as it is.
QString Text(const QPlainTextEdit *memo);

} // namespace pane
