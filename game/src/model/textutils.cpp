// textutils.cpp -- small text helpers of the program.
#include "textutils.h"

#include <algorithm>

#include "global.h"
#include "platform.h"

namespace game {

void ReadWindowsUserName() { WindowsUserName = LoginName(); }

bool IsValidFileName(const QString& name) {
    bool blank = true;
    for (const QChar c : name)
        if (c != u' ') blank = false;
    if (blank) return false;
    const QChar first = name.front(), last = name.back();
    if (first == u' ' || first == u'.' || last == u' ' || last == u'.') return false;
    for (const QChar c : name) {
        if (c.unicode() < 32) return false;
        switch (c.unicode()) {
            case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
                return false;
            default:
                break;
        }
    }
    return true;
}

QString OneLineText(QString text) {
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

std::string OneLineText(const std::string& text) {
    return OneLineText(QString::fromStdString(text)).toStdString();
}

QString StripExtension(const QString& name, const QString& extension) {
    return name.left(std::max<qsizetype>(0, name.size() - extension.size()));
}

std::string StripExtension(const std::string& name, const std::string& extension) {
    return StripExtension(QString::fromStdString(name), QString::fromStdString(extension)).toStdString();
}

QString SavedFileName(const QString& typed, const QString& extension) {
    const bool hasExtension =
        typed.size() > extension.size() && typed.endsWith(extension, Qt::CaseInsensitive);
    return hasExtension ? typed : typed + extension;
}

QString SavedBaseName(const QString& typed, const QString& extension) {
    return StripExtension(SavedFileName(typed, extension), extension);
}

namespace {

constexpr QChar NoBreakSpace(0x00A0);

bool BreaksLine(QChar c) { return c.isSpace() && c != NoBreakSpace; }

}  // namespace

QString WholePath(const QString& path) { return QString(path).replace(u' ', NoBreakSpace); }

QString KeepPathsWhole(const QString& text) {
    constexpr QChar WordJoiner(0x2060);
    QString result;
    result.reserve(text.size() + text.size() / 4);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !BreaksLine(text.at(end))) ++end;
        const QString run = text.mid(start, end - start);
        if (run.contains(u'/')) {
            for (const QChar c : run) {
                result += c;
                if (c == u'/' || c == u'-' || c == u'.') result += WordJoiner;
            }
        } else {
            result += run;
        }
        while (end < text.size() && BreaksLine(text.at(end))) result += text.at(end++);
        start = end;
    }
    return result;
}

QString PadRight(const QString& text, QChar pad, int width) {
    QString result = text;
    while (result.size() < width) result += pad;
    return result;
}

std::string PadRight(const std::string& text, char pad, int width) {
    return PadRight(QString::fromStdString(text), QChar::fromLatin1(pad), width).toStdString();
}

QString TruncateString(const QString& text, int count) { return count <= 0 ? QString() : text.left(count); }

std::string TruncateString(const std::string& text, int count) {
    return TruncateString(QString::fromStdString(text), count).toStdString();
}

std::optional<QDate> ParseDateMDY(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = text.size();
    while (end > at && text[end - 1] == ' ') --end;
    int parts[3] = {};
    for (int part = 0; part < 3; ++part) {
        const size_t start = at;
        int value = 0;
        while (at < end && text[at] >= '0' && text[at] <= '9' && at - start < 4) value = value * 10 + (text[at++] - '0');
        const size_t digits = at - start;
        if (digits == 0 || (part < 2 && digits > 2) || (part == 2 && digits != 4)) return std::nullopt;
        parts[part] = value;
        if (part < 2) {
            if (at >= end || text[at] != '/') return std::nullopt;
            ++at;
        }
    }
    if (at != end) return std::nullopt;
    const QDate date(parts[2], parts[0], parts[1]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace game
