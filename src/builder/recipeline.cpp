/*
 * Writes a recipe as one line of text and reads it back from a scheme file's bytes. recipeLine and
 * parseRecipe share one table of letters, indexed by Field, so both follow the enum's order.
 * readRecipe splits the bytes into lines, hands the first candidate to parseRecipe and turns a
 * failure into a message for the user.
 */
#include "builder/recipeline.h"

#include "files/metline.h"

#include <QList>

#include <algorithm>

namespace tablion::builder {

namespace {

// The letters of the number fields, in field order.
constexpr char letters[numberFieldCount] = {'s', 'u', 'k', 'p', 'h', 'd', 'm', 'e', 'f'};

// These three fields go together: all written or none, all read or none.
bool falling(int field) {
    const auto f = Field(field);
    return f == Field::Down || f == Field::DownEvery || f == Field::End;
}

// A field's value: one to three digits, nothing else.
std::optional<int> digits(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QByteArray recipeLine(const Recipe& r) {
    QByteArray line = lineKey;
    for (int f = 0; f < numberFieldCount; ++f) {
        if (falling(f) && !r.stepDown) continue;
        // The first field follows the key directly; the others are parted by one space.
        if (f > 0) line += ' ';
        line += letters[f] + QByteArray::number(r.number(Field(f)));
    }
    line += " w";
    for (const bool on : r.weekdays)
        line += on ? '1' : '0';
    return line + "\r\n";
}

std::optional<Recipe> parseRecipe(QByteArrayView line) {
    if (!line.startsWith(lineKey)) return std::nullopt;
    Recipe r;
    bool seen[numberFieldCount] = {};
    bool weekdays = false;
    // sizeof lineKey counts the closing zero byte, hence the 1 taken off. The order of the fields
    // is not tested, only that each is there once.
    const QList<QByteArray> fields =
        line.sliced(qsizetype(sizeof lineKey) - 1).toByteArray().split(' ');
    for (const QByteArray& field : fields) {
        // Two spaces in a row or one at the end make an empty field, which is refused; field[0]
        // below relies on that.
        if (field.isEmpty()) return std::nullopt;
        const char letter = field[0];
        const QByteArrayView value = QByteArrayView(field).sliced(1);
        if (letter == 'w') {
            if (weekdays || value.size() != 7) return std::nullopt;
            for (int d = 0; d < 7; ++d) {
                if (value[d] != '0' && value[d] != '1') return std::nullopt;
                r.weekdays[size_t(d)] = value[d] == '1';
            }
            weekdays = true;
            continue;
        }
        int f = 0;
        while (f < numberFieldCount && letters[f] != letter)
            ++f;
        const std::optional<int> number = digits(value);
        // An unknown letter leaves f at numberFieldCount, so that test must come before seen[f] is
        // read.
        if (f == numberFieldCount || seen[f] || !number) return std::nullopt;
        seen[f] = true;
        r.setNumber(Field(f), *number);
    }
    int fallingSeen = 0;
    for (int f = 0; f < numberFieldCount; ++f) {
        if (falling(f))
            fallingSeen += seen[f];
        else if (!seen[f])
            return std::nullopt;
    }
    if (!weekdays || (fallingSeen != 0 && fallingSeen != 3)) return std::nullopt;
    r.stepDown = fallingSeen == 3;
    // The line says nothing of these fields while the step-down is off, so they get the defaults.
    // The end is kept from exceeding the peak.
    if (!r.stepDown) {
        const Recipe defaults;
        r.down = defaults.down;
        r.downEvery = defaults.downEvery;
        r.end = std::min(defaults.end, r.peak);
    }
    // A well-formed line can still hold a recipe that cannot be built, such as one with k0.
    if (!refusals(r).empty()) return std::nullopt;
    return r;
}

FileRecipe readRecipe(QByteArrayView bytes) {
    qsizetype pos = 0;
    int number = 1;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(pos, end - pos);
        // A line with «#» holds a plan's fields (a further preparation named «recipe=…»).
        if (number > 1 && line.startsWith(lineKey) && !line.contains('#')) {
            if (std::optional<Recipe> r = parseRecipe(line)) return {r, {}};
            // The message quotes at most 60 bytes of the line.
            const QByteArrayView shown = line.first(std::min<qsizetype>(line.size(), 60));
            return {std::nullopt,
                    QStringLiteral("строка %1 файла («%2») — не рецепт конструктора схемы; "
                                   "ячейки открыты как есть.")
                        .arg(number)
                        .arg(met::decode(shown))};
        }
        ++number;
        // CR LF, LF or CR ends a line.
        pos = end + 1;
        // The pair counts as one line end; otherwise the line number in the message would run
        // ahead.
        if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    // Recipe and fault both empty mean that the file has no such line.
    return {};
}

} // namespace tablion::builder
