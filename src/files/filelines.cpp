#include "files/filelines.h"

#include "files/metline.h"

#include <QHash>

#include <algorithm>

#include <vector>

namespace tablion::met {

namespace {

// A line of a text or of bytes: where it starts, its length, and the length of its end (CR LF,
// LF, CR, or nothing at the end of the file).
struct Span {
    qsizetype from, size, end;
};

bool isEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}
bool isEnd(char c) {
    return c == '\r' || c == '\n';
}

template <typename View> std::vector<Span> spansOf(View text) {
    std::vector<Span> spans;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype stop = from;
        while (stop < text.size() && !isEnd(text[stop]))
            ++stop;
        qsizetype end = stop < text.size() ? 1 : 0;
        if (end && text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') end = 2;
        spans.push_back({from, stop - from, end});
        from = stop + end;
    }
    return spans;
}

} // namespace

QString skippedLine(int number, const QString& why) {
    return QStringLiteral("Строка %1 файла пропущена: %2").arg(number).arg(why);
}

int lineOf(const QString& message) {
    static const QString before = QStringLiteral("Строка ");
    static const QString after = QStringLiteral(" файла пропущена: ");
    if (!message.startsWith(before)) return 0;
    const qsizetype end = message.indexOf(after, before.size());
    bool ok = false;
    const int number =
        end < 0 ? 0 : QStringView(message).sliced(before.size(), end - before.size()).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

void sortByLine(QStringList& messages) {
    std::stable_sort(messages.begin(), messages.end(), [](const QString& a, const QString& b) {
        const int x = lineOf(a), y = lineOf(b);
        return x > 0 && (y == 0 || x < y);
    });
}

QString quoted(QStringView line) {
    constexpr qsizetype shown = 24;
    if (line.size() <= shown) return line.toString();
    return cut(line, shown) + u'…';
}

Checked checkLines(QByteArrayView bytes, const LineKeys& keys) {
    const QByteArrayView mark =
        bytes.startsWith("\xEF\xBB\xBF") ? bytes.first(3) : QByteArrayView();
    const QByteArrayView body = bytes.sliced(mark.size());
    const QString text = decode(bytes);
    // The code page gives a character a byte, UTF-8 may not; line ends are the same bytes in both.
    const std::vector<Span> lines = spansOf(QStringView(text));
    const std::vector<Span> raw = spansOf(body);

    Checked checked;
    checked.bytes.reserve(bytes.size());
    checked.bytes.append(mark);
    QHash<QString, int> seen; // a key and the number of its line
    for (size_t k = 0; k < raw.size(); ++k) {
        const int number = int(k) + 1;
        const QStringView line = k < lines.size()
                                     ? QStringView(text).sliced(lines[k].from, lines[k].size)
                                     : QStringView();
        QString why;
        if (number > 1 && !line.trimmed().isEmpty()) {
            QString key = keys.keyOf(line);
            if (key.isEmpty() && !line.contains(u'#')) {
                if (line.startsWith(startKey)) key = startKey.toString();
                if (line.startsWith(idKey)) key = idKey.toString();
            }
            if (!key.isEmpty() && seen.contains(key)) {
                why = QStringLiteral("строка «%1…» уже была, в строке %2.")
                          .arg(key)
                          .arg(seen.value(key));
            } else if (key == startKey && number != 2) {
                why = QStringLiteral("дата начала курса бывает только во второй строке.");
            } else if (key == idKey &&
                       readId(QByteArray("\n").append(body.sliced(raw[k].from, raw[k].size)))
                           .isEmpty()) {
                why = QStringLiteral("«%1» — не идентификатор плана.").arg(quoted(line));
            } else if (key.isEmpty() && !keys.tested(line)) {
                why = QStringLiteral("строки «%1» программа не знает.").arg(quoted(line));
            }
            if (!key.isEmpty() && !seen.contains(key)) seen.insert(key, number);
        }
        if (why.isEmpty())
            checked.bytes.append(body.sliced(raw[k].from, raw[k].size));
        else
            checked.messages << skippedLine(number, why);
        checked.bytes.append(body.sliced(raw[k].from + raw[k].size, raw[k].end));
    }
    return checked;
}

} // namespace tablion::met
