/*
 * Writes the playlist with its current row, marked row and resume position as a line-based UTF-8
 * text, and reads it back strictly. The text is a heading with the version, four "key number"
 * lines in fixed order, one escaped path per line and an end line. readKeptList goes through it
 * once with Lines and stops at the first rule that is broken, returning a Refusal and a detail;
 * the list is handed over only after the last check. A change of the layout has to be made in the
 * writer and the reader together.
 */
#include "core/KeptList.h"

#include <QStringDecoder>

#include <limits>

namespace {
const QByteArray Magic = QByteArrayLiteral("orvin-player kept list ");
constexpr qint64 MaxResumeMs = qint64(1000) * 60 * 60 * 24 * 366; // a year of media

// Keeps each path on one line by escaping line breaks, and the backslash so that the escapes stay
// unambiguous. Working on single bytes is enough, as the bytes of a longer UTF-8 character are all
// 0x80 or above.
QByteArray escaped(const QString& path)
{
    QByteArray out;
    const QByteArray utf8 = path.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// False for an escape other than \\, \n, \r, or a lone backslash at the end.
bool unescape(QByteArrayView line, QByteArray& out)
{
    out.clear();
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Moves to the character after the backslash, which the switch then reads; out may hold a
        // part of the line when false is returned.
        if (++i == line.size())
            return false;
        switch (line[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// A decimal number, optionally negative, with no sign plus, spaces or leading zeros.
bool parseNumber(QByteArrayView text, qint64& value)
{
    if (text.isEmpty() || text.size() > 19)
        return false;
    bool negative = false;
    if (text.front() == '-') {
        negative = true;
        text = text.sliced(1);
        if (text.isEmpty())
            return false;
    }
    // Gives each number one spelling: "0" passes, "007" does not.
    if (text.size() > 1 && text.front() == '0')
        return false;
    qint64 result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    value = negative ? -result : result;
    return true;
}

// Hands out views into the bytes without copying, so the bytes must outlive the reader and its
// lines. A last piece without LF is not a line, which is how a cut file shows.
class Lines {
public:
    explicit Lines(QByteArrayView bytes) : bytes(bytes) {}
    // The next line without its LF; false when no whole line is left.
    bool next(QByteArrayView& line)
    {
        const qsizetype end = bytes.indexOf('\n', position);
        if (end < 0)
            return false;
        line = bytes.sliced(position, end - position);
        position = end + 1;
        return true;
    }
    bool atEnd() const { return position == bytes.size(); }

private:
    QByteArrayView bytes;
    qsizetype position = 0;
};

KeptListReading refused(KeptListReading::Refusal refusal, const QString& detail)
{
    KeptListReading reading;
    reading.refusal = refusal;
    reading.detail = detail;
    return reading;
}

KeptListReading damaged(const QString& detail)
{
    return refused(KeptListReading::Refusal::Damaged, detail);
}

// "key N" with N in [low, high].
bool keyedNumber(Lines& lines, const char* key, qint64 low, qint64 high, qint64& value)
{
    QByteArrayView line;
    if (!lines.next(line))
        return false;
    const QByteArrayView prefix(key);
    // The length is tested before the character after the key is read, and that must be a space:
    // "rows 5" passes, "rowset 5" and "rows" do not.
    if (!line.startsWith(prefix) || line.size() <= prefix.size() || line[prefix.size()] != ' ')
        return false;
    return parseNumber(line.sliced(prefix.size() + 1), value) && value >= low && value <= high;
}
} // namespace

QByteArray writeKeptList(const KeptList& list)
{
    QByteArray out;
    out += Magic + QByteArray::number(KeptListFormat::Version) + '\n';
    out += "current " + QByteArray::number(list.currentRow) + '\n';
    out += "marked " + QByteArray::number(list.markedRow) + '\n';
    out += "resume " + QByteArray::number(list.resumeMs) + '\n';
    out += "rows " + QByteArray::number(list.paths.size()) + '\n';
    for (const QString& path : list.paths)
        out += escaped(path) + '\n';
    // Shows the reader that the file is whole, even when a cut falls right after the last row.
    out += "end\n";
    return out;
}

KeptListReading readKeptList(QByteArrayView bytes)
{
    using Refusal = KeptListReading::Refusal;
    // The size is tested before anything walks over the bytes.
    if (bytes.size() > KeptListFormat::MaxBytes)
        return refused(Refusal::Huge, QStringLiteral("%1 bytes").arg(bytes.size()));

    Lines lines(bytes);
    QByteArrayView line;
    // The magic line decides whose file this is before anything else is read.
    const qsizetype firstEnd = bytes.indexOf('\n');
    // Without an LF the first 64 bytes are enough to tell a foreign file from one of this kind
    // that was cut short.
    const QByteArrayView first = bytes.first(firstEnd < 0 ? std::min<qsizetype>(bytes.size(), 64) : firstEnd);
    if (!first.startsWith(Magic))
        return refused(Refusal::Foreign, QStringLiteral("no kept-list heading"));
    qint64 version = 0;
    if (!parseNumber(first.sliced(Magic.size()), version) || version < 1)
        return damaged(QStringLiteral("unreadable version"));
    // A newer version is told apart from damage before the rest is read, since its layout may
    // differ.
    if (version > KeptListFormat::Version)
        return refused(Refusal::FutureVersion, QStringLiteral("version %1").arg(version));
    // Steps over the heading just parsed; otherwise the "current" check would meet it and fail.
    lines.next(line);

    // The rest must be UTF-8 throughout.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must come before the rows are converted, because fromUtf8 replaces broken sequences without
    // reporting them.
    const QString decoded = decoder.decode(bytes); // decoded only to find a broken sequence
    Q_UNUSED(decoded);
    if (decoder.hasError())
        return damaged(QStringLiteral("not UTF-8"));
    // The writer escapes a CR, so a raw one did not come from it.
    if (bytes.contains('\0') || bytes.contains('\r'))
        return damaged(QStringLiteral("a NUL or CR byte"));

    KeptList list;
    qint64 current = 0, marked = 0, resume = 0, rows = 0;
    // This upper bound lets current and marked be cast to int at the end without loss.
    constexpr qint64 AnyRow = std::numeric_limits<int>::max();
    if (!keyedNumber(lines, "current", -1, AnyRow, current) || !keyedNumber(lines, "marked", -1, AnyRow, marked)
        || !keyedNumber(lines, "resume", 0, MaxResumeMs, resume)
        || !keyedNumber(lines, "rows", 0, std::numeric_limits<qint64>::max(), rows))
        return damaged(QStringLiteral("a broken heading"));
    // Comes before the reserve below, which takes its size from this number.
    if (rows > KeptListFormat::MaxRows)
        return refused(Refusal::Huge, QStringLiteral("%1 rows").arg(rows));
    // Rows count from 0, so with 3 rows 2 is the highest that passes; -1 passes for any list, even
    // an empty one.
    if (current >= rows || marked >= rows)
        return damaged(QStringLiteral("a row beyond the list"));

    list.paths.reserve(rows);
    QByteArray path;
    for (qint64 row = 0; row < rows; ++row) {
        if (!lines.next(line))
            return damaged(QStringLiteral("cut short at row %1").arg(row));
        // An empty line is no path; path is one buffer used again for each row, and unescape
        // clears it first.
        if (line.isEmpty() || !unescape(line, path))
            return damaged(QStringLiteral("a broken row %1").arg(row));
        list.paths << QString::fromUtf8(path);
    }
    // Nothing may follow the end line, so a row count that is too low is found here: the next path
    // stands where "end" should be.
    if (!lines.next(line) || line != "end" || !lines.atEnd())
        return damaged(QStringLiteral("no end line, or more after it"));
    list.currentRow = int(current);
    list.markedRow = int(marked);
    list.resumeMs = resume;
    KeptListReading reading;
    reading.list = std::move(list);
    return reading;
}
