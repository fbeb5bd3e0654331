// libFuzzer target: the bytes of a scheme file through the reader (code page, delimited-field
// input, field split, the texts the cells keep), with the properties every reading must have,
// and a plan made of what was read written and read again; the lines no reader takes skipped; the
// scheme builder's recipe line read from the same bytes.
#include "builder/recipeline.h"
#include "files/filelines.h"
#include "files/metline.h"
#include "files/names.h"
#include "plan/numbertext.h"
#include "stack/stackfile.h"
#include "stock/stockline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tablion;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

bool hasAny(const QString& text, QStringView chars) {
    for (QChar c : chars)
        if (text.contains(c)) return true;
    return false;
}

// What a window whose boxes are all empty shows after reading the text.
struct Read {
    QStringList days; // 56
    QString cen, ktab, ku;
};

Read read(const QString& text, const QLocale& locale) {
    const QString field = met::firstField(text);
    const met::Fields f = met::split(field);

    require(f.days.size() <= size_t(met::dayCount), "at most 56 day fields");
    require(!f.cen || f.days.size() == size_t(met::dayCount), "money only after 56 days");
    require(!f.ktab || f.cen, "a pack size only after a price");
    require(!f.ku.contains(u'#'), "the rate has no #");
    require(field.endsWith(f.ku), "the rate ends the line");
    require(field.size() <= text.size(), "the field is part of the text");
    QString prefix;
    for (const QString& day : f.days) {
        require(!day.contains(u'#'), "a day field has no #");
        prefix += day + u'#';
    }
    require(field.startsWith(prefix), "the day fields start the line");

    Read r;
    for (int i = 0; i < met::dayCount; ++i) {
        if (i >= int(f.days.size())) {
            r.days << QString();
            continue;
        }
        const QString kept = met::dayText(f.days[i], locale);
        require(kept.isEmpty() || kept == met::cut(f.days[i], met::dayLength),
                "a cell keeps its cut field or nothing");
        require(kept.size() <= met::dayLength, "a cell holds at most 2 characters");
        require(met::dayText(kept, locale) == kept, "a kept text keeps itself");
        r.days << kept;
    }
    r.cen = met::cut(f.cen.value_or(QString()), met::cenLength);
    r.ktab = met::cut(f.ktab.value_or(QString()), met::ktabLength);
    r.ku = met::cut(f.ku, met::kuLength);
    require(r.cen.size() <= met::cenLength && r.ktab.size() <= met::ktabLength &&
                r.ku.size() <= met::kuLength,
            "money texts within their boxes");
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locales[] = {QLocale("ru_RU"), QLocale("en_US")};
    const QByteArrayView bytes(reinterpret_cast<const char*>(data),
                               qsizetype(std::min<size_t>(size, met::readLimit)));
    const QString text = met::decode(bytes);
    // A byte-order mark and the UTF-8 after it are read as UTF-8; any other file is read in
    // the code page, one character a byte.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        require(text.size() <= bytes.size() - 3, "no more characters than bytes after a mark");
    else
        require(text.size() == bytes.size(), "one character a byte");

    for (const QLocale& locale : locales) {
        const Read first = read(text, locale);

        // What was read, written again, reads back the same, when nothing in it is refused.
        met::Plan plan{first.days, first.cen, first.ktab, first.ku};
        const std::optional<met::Flaw> flaw = met::findFlaw(plan, locale);
        const Result<QByteArray> file = met::encode(met::line(plan));
        require(flaw.has_value() || file.ok(), "a plan without flaws can be written");
        if (flaw && flaw->kind == met::Flaw::CodePage)
            require(!file, "a character the code page lacks is not written");
        if (!file || flaw) continue;
        const Read again = read(met::decode(*file), locale);
        for (int i = 1; i < met::dayCount; ++i)
            require(again.days[i] == first.days[i], "day texts come back");
        // The reader skips spaces at the start of the line.
        require(again.days[0] == QStringView(first.days[0]).trimmed().toString() ||
                    again.days[0] == first.days[0],
                "the first day comes back");
        if (!hasAny(first.cen + first.ktab + first.ku, u"#,\r\n"))
            require(again.cen == first.cen && again.ktab == first.ktab && again.ku == first.ku,
                    "money texts come back");

        // A start date's line after the first changes nothing the first line reads.
        const QDate monday(2027, 1, 4);
        const QByteArray dated = *file + met::startLine(monday);
        const Read datedRead = read(met::decode(dated), locale);
        require(datedRead.days == again.days && datedRead.cen == again.cen &&
                    datedRead.ktab == again.ktab && datedRead.ku == again.ku,
                "a start line leaves the first line's reading alone");
        require(met::readStart(dated) == monday, "the start date comes back");
    }

    // Whatever the bytes, as a file's name they come back from its text as they were, and a
    // message shows at most 57 characters of them.
    require(files::bytesOf(files::nameOf(bytes)) == bytes, "a name's bytes come back");
    require(files::shown(files::nameOf(bytes)).size() <= 60, "a long name is cut");
    // A file that is no scheme is told from one in a word; a start line skipped says why.
    (void)met::notScheme(bytes);
    if (const met::Start start = met::readStartLine(bytes); !start.fault.isEmpty())
        require(!start.date.isValid(), "a start line skipped gives no date");

    // Whatever the bytes, a start date read from them is a real day, and written comes back.
    const QDate start = met::readStart(bytes);
    if (start.isValid())
        require(met::readStart(QByteArray("0\r\n") + met::startLine(start)) == start,
                "a start date read is written as it was");

    // Whatever the bytes, a plan's id read from them is one, and written comes back.
    if (const QString id = met::readId(bytes); !id.isEmpty())
        require(id.size() == 36 && met::readId("0\r\n" + met::idLine(id)) == id,
                "a plan's id read is written as it was");

    // Whatever the bytes, the lines the program does not read are skipped, each with a message
    // that names its line, and what is left for the readers has nothing more to skip.
    {
        LineKeys keys;
        for (const QString& key : stock::lineKeys())
            keys.add(key);
        keys.add(QString::fromLatin1(builder::lineKey));
        keys.add(stackfile::namePrefix.toString());
        keys.add([](QStringView line) { return line.contains(u'#'); });
        keys.add(stackfile::isPartLine);
        const met::Checked checked = met::checkLines(bytes, keys);
        require(checked.bytes.size() <= bytes.size(), "skipping a line takes bytes away");
        for (const QString& message : checked.messages)
            require(met::lineOf(message) > 1, "a message names a line after the first");
        require(met::checkLines(checked.bytes, keys).messages.isEmpty(),
                "what is left has nothing to skip");
    }

    // Whatever the bytes, the stock lines read from them are written as they were read, and a
    // fault is told for a line only when its line was skipped.
    const stock::Read kept = stock::readLines(bytes);
    const stock::Read again = stock::readLines(QByteArray("0\r\n") + stock::lines(kept.kept));
    require(again.kept == kept.kept && again.faults.isEmpty(), "stock lines come back");
    require(kept.faults.size() <= bytes.count('\n') + bytes.count('\r'),
            "a fault is told for a line");

    // A recipe read from the bytes is one the builder takes, and it is written as it was read;
    // only a "recipe=" line that is there can be at fault.
    const builder::FileRecipe recipe = builder::readRecipe(bytes);
    require(!(recipe.recipe && !recipe.fault.isEmpty()), "a recipe read has no fault");
    if (!recipe.fault.isEmpty())
        require(bytes.indexOf("\nrecipe=") >= 0 || bytes.indexOf("\rrecipe=") >= 0,
                "a recipe fault comes from a recipe line after the first");
    if (recipe.recipe) {
        require(builder::refusals(*recipe.recipe).empty(), "a recipe read is not refused");
        const QByteArray line = builder::recipeLine(*recipe.recipe);
        require(builder::parseRecipe(QByteArrayView(line).chopped(2)) == recipe.recipe,
                "a recipe read is written as it was");
        const Result<builder::Course> course = builder::generate(*recipe.recipe);
        require(course.ok() && course->total() > 0, "a recipe read makes tablets");
    }

    // Whatever the bytes, the course read from them holds one to six preparations whose names
    // the name dialog would take, and written it reads back with the same names.
    const stackfile::Read course = stackfile::read(bytes, Plan{});
    const QStringList names = course.stack.names();
    require(!names.isEmpty() && names.size() <= 6, "a course holds one to six preparations");
    for (int i = 0; i < names.size(); ++i)
        require(nameFault(names[i], names, i).isEmpty(), "a preparation read has a name it may");
    if (const Result<QByteArray> written = stackfile::encode(course.stack); written.ok())
        require(stackfile::read(*written, course.stack.at(0).plan).stack.names() == names,
                "a course read is written as it was");

    // The further preparations' lines of the parts: each names a preparation without a comma,
    // is no line of a plan's fields, and written again reads back the same; a part's line taken
    // by the stock's reader is written by it as it was read.
    QStringList partMessages;
    for (const stackfile::PartLine& line : stackfile::partLines(bytes, partMessages)) {
        require(line.number > 1 && !line.name.isEmpty() && !line.name.contains(u',') &&
                    !line.line.contains(u'#'),
                "a part's line names a preparation");
        if (const Result<QByteArray> written =
                met::encode(stackfile::partLine(line.name, line.line));
            written.ok()) {
            QStringList none;
            const std::vector<stackfile::PartLine> again =
                stackfile::partLines(QByteArray("0\r\n") + *written, none);
            require(again.size() == 1 && again[0].name == line.name && again[0].line == line.line,
                    "a part's line is written as it was read");
        }
        stock::Kept kept;
        if (stock::readLine(line.line.toLatin1(), kept).isEmpty() && kept != stock::Kept{})
            require(stock::readLines(QByteArray("0\r\n") + stock::lines(kept)).kept == kept,
                    "a stock line of a preparation comes back");
    }

    // Any text put into a box is either refused with its reason or written.
    const QString any = QString::fromUtf8(bytes);
    met::Plan boxes{{}, any.left(6), {}, any.mid(6, 6)};
    if (!met::findFlaw(boxes))
        require(met::encode(met::line(boxes)).ok(), "a text without flaws is written");
    return 0;
}
