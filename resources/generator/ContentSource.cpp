#include "resources/generator/ContentSource.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>

#include <algorithm>

namespace {

const QString kHeader = QStringLiteral("=== ");
const QString kCreditMark = QStringLiteral("@credit");
const QString kBreak = QStringLiteral("<br>");

[[noreturn]] void refuse(const QString &file, int line, const QString &entry, const QString &what)
{
    QString msg = file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ");
    if (!entry.isNull())
        msg += QStringLiteral("entry \"") + entry + QStringLiteral("\": ");
    throw ContentError((msg + what).toStdString());
}

// House style: one spelling of each variant pair; the refused one names the one to write.
struct Variant {
    const char16_t *refused;
    const char16_t *written;
};
constexpr Variant kVariants[] = {
    {u"外傅", u"外敷"}, {u"傅之", u"敷之"}, {u"傅于", u"敷于"}, {u"傅患", u"敷患"},
    {u"症瘕", u"癥瘕"}, {u"症结", u"癥结"}, {u"症块", u"癥块"}, {u"症积", u"癥积"},
};

const QString kSectionLabels[] = {QStringLiteral("释名："), QStringLiteral("气味："), QStringLiteral("主治："),
                                  QStringLiteral("附方："), QStringLiteral("注意：")};

QString sectionOf(const QString &line)
{
    for (const QString &label : kSectionLabels) {
        if (line.startsWith(label))
            return label;
    }
    return QString();
}

bool isBlank(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

// Code-point order, not UTF-16 unit order: the two differ beyond the BMP.
bool codePointLess(const QString &a, const QString &b)
{
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

} // namespace

QList<ContentEntry> ParseContentSource(const QString &fileName, const QByteArray &utf8)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (decoder.hasError())
        refuse(fileName, 0, QString(), QStringLiteral("not valid UTF-8"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<ContentEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isBlank(line))
            continue;
        line = line.trimmed();
        if (line.startsWith(kHeader) || line == kHeader.trimmed()) {
            ContentEntry e;
            e.name = line.mid(kHeader.size()).trimmed();
            e.file = fileName;
            e.line = lineNo;
            if (e.name.isEmpty())
                refuse(fileName, lineNo, QString(), QStringLiteral("empty name"));
            entries.append(e);
            continue;
        }
        if (entries.isEmpty())
            refuse(fileName, lineNo, QString(), QStringLiteral("text before the first \"=== \" header"));
        ContentEntry &cur = entries.last();
        if (line == kCreditMark) {
            if (!cur.lines.isEmpty() || cur.credit)
                refuse(fileName, lineNo, cur.name, QStringLiteral("@credit must directly follow the header"));
            cur.credit = true;
            continue;
        }
        cur.lines.append(line);
        cur.lineNumbers.append(lineNo);
    }
    return entries;
}

bool MarksToxicity(const ContentEntry &entry)
{
    static const QRegularExpression toxic(QStringLiteral("小毒|有毒|大毒|微毒"));
    QString section;
    for (const QString &line : entry.lines) {
        if (const QString label = sectionOf(line); !label.isEmpty())
            section = label;
        if (section == QStringLiteral("气味：") && toxic.match(line).hasMatch())
            return true;
    }
    return false;
}

bool HasCaution(const ContentEntry &entry)
{
    return std::any_of(entry.lines.begin(), entry.lines.end(),
                       [](const QString &l) { return l.startsWith(QStringLiteral("注意：")); });
}

QString StoredCreditLink(const QString &sourceSiteHost, const QString &creditLabel)
{
    return QStringLiteral("<a href=\"http://") + sourceSiteHost
        + QStringLiteral("/\" style=\"text-decoration: none\"><font color=\"#000000\">") + creditLabel
        + QStringLiteral("</font></a>");
}

QString StoredText(const ContentEntry &entry, const QString &sourceSiteHost, const QString &creditLabel)
{
    QString text = entry.lines.join(kBreak);
    if (entry.credit)
        text += StoredCreditLink(sourceSiteHost, creditLabel);
    return text;
}

QList<ContentEntry> CheckAndOrder(QList<ContentEntry> entries, const QString &sourceSiteHost,
                                  const QString &creditLabel)
{
    QSet<QString> seen;
    for (const ContentEntry &e : std::as_const(entries)) {
        if (e.name.isEmpty())
            refuse(e.file, e.line, e.name, QStringLiteral("empty name"));
        if (e.name.size() > 255)
            refuse(e.file, e.line, e.name.left(20), QStringLiteral("name longer than 255 characters"));
        if (seen.contains(e.name))
            refuse(e.file, e.line, e.name, QStringLiteral("duplicate name"));
        seen.insert(e.name);
        if (e.name.contains(QChar(0x3010)))
            refuse(e.file, e.line, e.name, QStringLiteral("\"【\" in the name"));
        if (e.name.contains(QLatin1Char('#')))
            refuse(e.file, e.line, e.name, QStringLiteral("\"#\" in the name"));
        if (e.lines.isEmpty())
            refuse(e.file, e.line, e.name, QStringLiteral("empty text"));
        for (int i = 0; i < e.lines.size(); ++i) {
            const QString &l = e.lines.at(i);
            const int at = i < e.lineNumbers.size() ? e.lineNumbers.at(i) : e.line;
            if (l.contains(QChar(0x3010)))
                refuse(e.file, at, e.name, QStringLiteral("\"【\" in the text"));
            if (l.contains(QLatin1Char('#')))
                refuse(e.file, at, e.name, QStringLiteral("\"#\" outside the credit link"));
        }
        int cautionAt = -1;
        for (int i = 0; i < e.lines.size(); ++i) {
            const QString &l = e.lines.at(i);
            const int at = i < e.lineNumbers.size() ? e.lineNumbers.at(i) : e.line;
            for (const Variant &v : kVariants) {
                const QString refused = QString::fromUtf16(v.refused);
                if (l.contains(refused))
                    refuse(e.file, at, e.name, QStringLiteral("\"%1\" is not the house spelling, write \"%2\"")
                                                   .arg(refused, QString::fromUtf16(v.written)));
            }
            const QString label = sectionOf(l);
            if (cautionAt >= 0 && !label.isEmpty())
                refuse(e.file, at, e.name, QStringLiteral("\"注意：\" must be the last section"));
            if (label == QStringLiteral("注意："))
                cautionAt = at;
        }
        if (MarksToxicity(e) && cautionAt < 0)
            refuse(e.file, e.line, e.name, QStringLiteral("气味 marks toxicity but there is no \"注意：\" section"));
        const QString joined = e.lines.join(kBreak);
        if (joined.startsWith(kBreak) || joined.endsWith(kBreak))
            refuse(e.file, e.line, e.name, QStringLiteral("\"<br>\" at the start or the end of the text"));
        if (joined.contains(kBreak + kBreak))
            refuse(e.file, e.line, e.name, QStringLiteral("\"<br>\" twice in a row"));
    }
    if (sourceSiteHost.contains(QLatin1Char('#')) || creditLabel.contains(QLatin1Char('#')))
        throw ContentError("the credit link settings must not contain \"#\"");
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ContentEntry &a, const ContentEntry &b) { return codePointLess(a.name, b.name); });
    return entries;
}
