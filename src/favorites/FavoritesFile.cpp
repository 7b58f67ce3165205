#include "favorites/FavoritesFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace FavoritesFile {

namespace {

QString escapeTitle(const QString &title)
{
    QString escaped;
    escaped.reserve(title.size());
    for (const QChar c : title) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString escapeAddress(const QString &address)
{
    QString escaped;
    escaped.reserve(address.size());
    for (const QChar c : address) {
        switch (c.unicode()) {
        case ' ': escaped += QLatin1String("%20"); break;
        case '"': escaped += QLatin1String("%22"); break;
        case '\'': escaped += QLatin1String("%27"); break;
        case '<': escaped += QLatin1String("%3C"); break;
        case '>': escaped += QLatin1String("%3E"); break;
        case '`': escaped += QLatin1String("%60"); break;
        case '\t': escaped += QLatin1String("%09"); break;
        case '\n': escaped += QLatin1String("%0A"); break;
        case '\r': escaped += QLatin1String("%0D"); break;
        case '\f': escaped += QLatin1String("%0C"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A page behind a login can be reached as http://user:password@host/; the favorites page is
// plain text that anybody may open or send on, so the user name and password never go in.
// Cut by hand rather than through QUrl, which would also re-encode the rest of the address.
QString withoutCredentials(const QString &address)
{
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return address;
    const qsizetype hostStart = schemeEnd + 3;
    qsizetype authorityEnd = hostStart;
    while (authorityEnd < address.size() && !QStringView(u"/?#\\").contains(address.at(authorityEnd)))
        ++authorityEnd;
    const qsizetype at = QStringView(address).sliced(hostStart, authorityEnd - hostStart).lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return address;
    return address.left(hostStart) + address.mid(hostStart + at + 1);
}

} // namespace

QByteArray line(const QString &address, const QString &title)
{
    const QString text = QLatin1String("<a href=") + escapeAddress(withoutCredentials(address)) + QLatin1Char('>') + escapeTitle(title)
        + QLatin1String("</a></font></p>\r\n");
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

bool append(const QString &path, const QByteArray &line)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    // Unbuffered, so the line goes to the file in one write call and no other writer can
    // ever find half of it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = file.size();
    if (file.write(line) != line.size()) {
        // A full disk can take part of the line: take it back rather than leave a broken one.
        file.resize(before);
        return false;
    }
    return true;
}

} // namespace FavoritesFile
