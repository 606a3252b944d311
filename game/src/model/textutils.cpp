// textutils.cpp -- small text helpers of the program.
#include "textutils.h"

#include <algorithm>

#include "global.h"
#include "platform.h"

namespace game {

void ReadWindowsUserName() { WindowsUserName = LoginName(); }

bool IsValidFileName(const QString& name) {
    // An empty name never clears blank, so it is refused here, and front() and back() below only
    // see a name of at least one character.
    bool blank = true;
    for (const QChar c : name)
        if (c != u' ') blank = false;
    if (blank) return false;
    const QChar first = name.front(), last = name.back();
    if (first == u' ' || first == u'.' || last == u' ' || last == u'.') return false;
    for (const QChar c : name) {
        // Only codes below 32 count as control characters here; DEL and everything above 126 pass
        // this check.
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
        // Tab, carriage return and line feed are Other_Control; U+2028 and U+2029 are the
        // separators. Each becomes one blank, so positions stay.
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

QStringList UnkeptCharacters(const QString& text) {
    QStringList unkept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is one two-unit character and the index skips its
        // second half; a lone surrogate stands alone.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
        const char16_t c = character[0].unicode();
        // Kept means one unit in 0x20..0x7E or 0xA0..0xFF: "é" (0xE9) is kept; tab, DEL (0x7F) and
        // "€" (0x20AC) are not.
        const bool kept = character.size() == 1 && c <= 0xFF && c >= 0x20 && (c < 0x7F || c > 0x9F);
        if (!kept && !unkept.contains(character)) unkept.append(character);
    }
    return unkept;
}

QString UnkeptCharactersNamed(const QString& text) {
    const QStringList unkept = UnkeptCharacters(text);
    QStringList shown;
    for (const QString& character : unkept) {
        // A control character or a lone surrogate has nothing to show: its number stands for it.
        const uint code = QStringView(character).toUcs4().value(0);
        // Pairs are quoted even when not printable; an unprintable single unit is padded to four
        // hex digits and uppercased, so 0x7F reads U+007F.
        const bool visible = character.front().isPrint() || character.size() == 2;
        shown.append(visible ? "\"" + character + "\"" : QString("U+%1").arg(code, 4, 16, QChar(u'0')).toUpper());
    }
    return shown.join(", ");
}

QString UnkeptCharactersMessage(const QString& what, const QString& file, const QString& text) {
    const qsizetype count = UnkeptCharacters(text).size();
    if (count == 0) return {};
    // The multi-argument arg fills %1 to %5 in one pass, so a % sign among the user's characters
    // is not substituted again.
    return QString("The %1 holds %2 that %3 cannot keep: %4. Please change %5 and try again.")
        .arg(what, count == 1 ? "a character" : "characters", file, UnkeptCharactersNamed(text),
             count == 1 ? "it" : "them");
}

QString StripExtension(const QString& name, const QString& extension) {
    // The count is clamped at zero: "ab" with ".gam" gives "" instead of a negative left();
    // "x.gam" gives "x".
    return name.left(std::max<qsizetype>(0, name.size() - extension.size()));
}

std::string StripExtension(const std::string& name, const std::string& extension) {
    return StripExtension(QString::fromStdString(name), QString::fromStdString(extension)).toStdString();
}

QString SavedFileName(const QString& typed, const QString& extension) {
    // The typed name must be longer than the extension, so ".gam" alone becomes ".gam.gam", while
    // "Game.GAM" stays as typed.
    const bool hasExtension =
        typed.size() > extension.size() && typed.endsWith(extension, Qt::CaseInsensitive);
    return hasExtension ? typed : typed + extension;
}

QString SavedBaseName(const QString& typed, const QString& extension) {
    return StripExtension(SavedFileName(typed, extension), extension);
}

namespace {

constexpr QChar NoBreakSpace(0x00A0);

// QChar::isSpace holds for U+00A0 too, so it is excluded here; that keeps no-break spaces inside a
// run.
bool BreaksLine(QChar c) { return c.isSpace() && c != NoBreakSpace; }

// EndsPath: a word of a path (its punctuation before a blank aside) that ends with a file's extension,
// a dot and one to five letters and digits led by a letter, is the path's last.
bool EndsPath(QStringView word) {
    while (!word.isEmpty() && QStringLiteral(".,:;").contains(word.back())) word.chop(1);
    const qsizetype dot = word.lastIndexOf(u'.');
    // One to five characters must follow the dot, the first a letter: "test.gam:" trims to
    // "test.gam", dot at 4, size 8, so it ends a path; "v1.2" does not.
    if (dot < 0 || word.size() - dot < 2 || word.size() - dot > 6 || !word.at(dot + 1).isLetter()) return false;
    for (qsizetype i = dot + 1; i < word.size(); ++i)
        if (!word.at(i).isLetterOrNumber()) return false;
    return true;
}

// PathBlanksKept: the blanks inside every bare path of a message become no-break spaces. A path starts
// with a "/" at a word's start and runs over single blanks to the end of the first word that ends with a
// file's extension or with ":", ";", "," or "." before a blank, else to the end of the line.
QString PathBlanksKept(const QString& text) {
    QString result = text;
    for (qsizetype at = 0; at < result.size(); ++at) {
        // A path starts only at a "/" at the text's start or right after whitespace.
        if (result.at(at) != u'/' || (at > 0 && !result.at(at - 1).isSpace())) continue;
        for (;;) {
            qsizetype end = at;
            while (end < result.size() && !BreaksLine(result.at(end))) ++end;
            const QStringView word = QStringView(result).mid(at, end - at);
            // word is never empty: it starts at the "/" or at a non-breaking character checked on
            // the previous round.
            const bool last = EndsPath(word) || QStringLiteral(",:;.").contains(word.back());
            // The path also stops at the text's end, a tab or line break, or two blanks in a row.
            // In "to /games/ro test.gam: x" only the blank after "ro" becomes a no-break space.
            if (last || end + 1 >= result.size() || result.at(end) != u' ' || BreaksLine(result.at(end + 1))) {
                at = end;
                break;
            }
            result[end] = NoBreakSpace;
            at = end + 1;
        }
    }
    return result;
}

}  // namespace

QString WholePath(const QString& path) { return QString(path).replace(u' ', NoBreakSpace); }

QString KeepPathsWhole(const QString& message) {
    constexpr QChar WordJoiner(0x2060);
    const QString text = PathBlanksKept(message);
    QString result;
    result.reserve(text.size() + text.size() / 4);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && !BreaksLine(text.at(end))) ++end;
        const QString run = text.mid(start, end - start);
        // Any run holding a "/" counts, "and/or" included; runs split only at line-breaking
        // whitespace, so a path joined by no-break spaces is one run.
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
    // QDate takes year, month, day, and isValid refuses impossible values such as month 13 or day
    // 31 of month 4.
    const QDate date(parts[2], parts[0], parts[1]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace game
