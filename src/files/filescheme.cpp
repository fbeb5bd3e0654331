// The scheme file commands ("Открыть схему", "Сохранить схему"), the dialog's confirming button,
// the file scheme txff, and savef and opf, which write and read the ".met" line.
//
// Nothing is ever lost: a save goes through an atomic replace and a failed one changes neither the
// plan nor the file option; an open of a name that cannot be read changes nothing at all. Either
// way the dialog stays open and says why. A damaged or foreign file is read as far as its fields
// go, bounded in size; a day field that is not a number leaves its cell empty.
#include "files/filescheme.h"
#include "files/filelines.h"
#include "files/frmsv.h"
#include "files/metfile.h"
#include "files/metline.h"
#include "files/names.h"
#include "plan/frmmain.h"

#include <QUuid>

#include <algorithm>

namespace tablion {

namespace {

// The name of a field as the main window labels it.
QString fieldName(int field) {
    if (field < met::dayCount) return QStringLiteral("%1-й День").arg(field + 1);
    if (field == met::dayCount) return moneyCaption::priceName.toString();
    if (field == met::dayCount + 1) return moneyCaption::perPack.toString();
    return moneyCaption::rate.toString();
}

// The id of the plan of a dated scheme file that holds none (an older or a hand-made file): made
// from the file's path, so that its calendar's events keep their names from one opening of the
// file to the next, and two files are two plans.
QString idOfFile(const QString& path) {
    if (path.isEmpty()) return {};
    static const QUuid names = QUuid::fromString(u"746d3bbd-0363-49e7-bec5-8aba1b77610d");
    return QUuid::createUuidV5(names, files::bytesOf(files::absolute(path)))
        .toString(QUuid::WithoutBraces);
}

QString flawText(const met::Flaw& flaw) {
    const QString field = fieldName(flaw.field);
    const bool day = flaw.field < met::dayCount;
    const QString place = day ? QStringLiteral("в ячейке «%1»").arg(field)
                              : QStringLiteral("в поле «%1»").arg(field);
    // The main window waits while the dialog is open: the user cancels it to correct the plan.
    const QString fix =
        day ? QStringLiteral(" Нажмите «Отмена», исправьте ячейку и сохраните снова.")
            : QStringLiteral(" Нажмите «Отмена», исправьте поле и сохраните снова.");
    switch (flaw.kind) {
    case met::Flaw::Separator:
        return QStringLiteral("Схема не сохранена: знак «%1» %2 нельзя записать в файл схемы.")
                   .arg(flaw.symbol, place) +
               fix;
    case met::Flaw::LeadingQuote:
        return QStringLiteral("Схема не сохранена: кавычку в начале ячейки «%1» нельзя записать "
                              "в файл схемы.")
                   .arg(field) +
               fix;
    case met::Flaw::LineBreak:
        return QStringLiteral("Схема не сохранена: перевод строки в поле «%1» нельзя записать в "
                              "файл схемы.")
            .arg(field);
    case met::Flaw::Misread:
        return QStringLiteral("Схема не сохранена: «%1» в ячейке «%2» прочиталось бы из файла "
                              "другим числом.")
                   .arg(flaw.symbol, field) +
               fix;
    case met::Flaw::CodePage:
        break;
    }
    return QStringLiteral("Схема не сохранена: знака «%1» в поле «%2» нет в кодировке "
                          "Windows-1251, в которой пишутся файлы схем.")
        .arg(flaw.symbol, field);
}

QString withoutExtension(const QString& name) {
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

bool hasExtension(const QString& name) {
    return name.endsWith(QLatin1String(".met"), Qt::CaseInsensitive);
}

// The file name of what the user typed: a name typed with its extension keeps it, in any case;
// a name without one names the file listed with it (a scheme from Windows may be "plan.MET"),
// or else takes ".met". A listed name whose bytes are not UTF-8 shows as its letters
// (files/names.h): typed as they show, they name that file.
QString fileName(const QString& typed, const QStringList& listed) {
    const QString own = hasExtension(typed) ? typed : typed + QStringLiteral(".met");
    if (listed.contains(own)) return own;
    if (!hasExtension(typed))
        for (const QString& file : listed)
            if (withoutExtension(file) == typed && hasExtension(file)) return file;
    for (const QString& file : listed)
        if (files::letters(file) == own ||
            (files::letters(withoutExtension(file)) == typed && hasExtension(file)))
            return file;
    return own;
}

// Whether the last part of the name, without its extension, names a file: not nothing, and not
// dots and blanks alone ("/", "..", " ").
bool isName(const QString& name) {
    const QString last = withoutExtension(name.section(u'/', -1));
    return std::any_of(last.begin(), last.end(),
                       [](QChar c) { return c != u'.' && !c.isSpace(); });
}

} // namespace

// ---- Menu commands ----

void op_Click(FrmMain& main) {
    FrmSv& sv = loadFrmSv(main);
    sv.setCaption("Открыть схему...");
    sv.Save.setCaption("Открыть");
    sv.setOpenMode();
}

void sv_Click(FrmMain& main) {
    FrmSv& sv = loadFrmSv(main);
    const QString& path = main.schemePath();
    if (!path.isEmpty()) sv.svfile.setText(files::letters(withoutExtension(files::lastPart(path))));
}

// ---- The file scheme ----

void txff_Click(FrmMain& main) {
    FrmMain::RecalcPause pause(main);
    main.epstab.setCaption("0");
    main.cancelAllMarks();
    main.leaveOtherSchemes(SchemeKind::File);
    opf(main);
    main.calc();
}

Result<> savef(FrmMain& main, const QString& path) {
    const Plan shown = main.plan();
    const met::Plan plan = met::fieldsOf(shown);

    if (const std::optional<met::Flaw> flaw = met::findFlaw(plan, main.locale()))
        return Result<>::failure(flawText(*flaw));
    Result<QByteArray> encoded = met::encode(met::line(plan));
    if (!encoded) return Result<>::from(encoded);
    QByteArray bytes = encoded.take();
    const SchemeFiles& hooks = schemeFiles(main);
    if (hooks.schemeFileBytes) {
        // The layer above writes the plan's lines itself.
        Result<QByteArray> given = hooks.schemeFileBytes(shown);
        if (!given) return Result<>::from(given);
        bytes = given.take();
    } else if (shown.start.isValid()) {
        // A dated plan keeps its Monday of week 1 in a second line and its id in a third; the
        // first stays as it is.
        bytes += met::startLine(shown.start) + met::idLine(shown.id);
    }
    // The parts' own lines follow; a plan without their data is written as it always was.
    for (const FrmMain::PlanData& data : main.planData())
        bytes += data.write();
    for (const SchemeFiles::FileLines& lines : hooks.fileLines)
        if (lines.write) bytes += lines.write();
    if (Result<> written = met::writeFile(path, bytes); !written) return written;

    // The file is written: the window now shows the empty cells as the "0" they were written as.
    for (auto& cell : main.t)
        if (cell->text().isEmpty()) cell->setText("0");
    return {};
}

void opf(FrmMain& main) {
    main.setLiveRecalc(false);
    SchemeFiles& hooks = schemeFiles(main);
    hooks.skippedLines.clear();
    QByteArray bytes;
    if (hooks.openedFile) {
        bytes = *std::exchange(hooks.openedFile, std::nullopt);
    } else {
        Result<QByteArray> file = met::readFile(main.schemePath());
        if (!file) return;
        bytes = file.take();
    }
    if (bytes.isEmpty()) return;
    // The lines no part reads are skipped here, each with its message, before anything is read.
    met::Checked checked = met::checkLines(bytes, hooks.lineKeys);
    bytes = std::move(checked.bytes);
    hooks.skippedLines = std::move(checked.messages);
    const met::Fields fields = met::split(met::firstField(met::decode(bytes)));

    // The file's fields over the plan shown: a short line leaves the days after it as they are.
    Plan read = main.plan();
    for (size_t k = 0; k < fields.days.size(); ++k) {
        // What the cell keeps of its cut text is what it keeps of the whole field.
        read.days[k] =
            met::dayText(met::cut(fields.days[k], main.t[k]->maxLength()), main.locale());
    }
    if (fields.cen) read.price = met::cut(*fields.cen, main.cen.maxLength());
    if (fields.ktab) read.perPack = met::cut(*fields.ktab, main.ktab.maxLength());
    read.rate = met::cut(fields.ku, main.ku.maxLength());
    // The start date of the second line; a file without one (or with a damaged one) is undated.
    read.start = met::readStart(bytes);
    // An undated file holds no id: its plan is one of its own, made anew at each opening. A dated
    // file without one (an older file) is the same plan each time it is opened.
    const QString id = met::readId(bytes);
    read.id = id.isEmpty() && read.start.isValid() ? idOfFile(main.schemePath()) : id;
    // Written as the window stands, its handlers running: the money boxes take a comma for a
    // point as when it is typed.
    main.writePlan(read);
    for (const FrmMain::PlanData& data : main.planData())
        hooks.skippedLines += data.read(bytes);
    for (const SchemeFiles::FileLines& lines : hooks.fileLines)
        if (lines.read) lines.read(bytes);
    met::sortByLine(hooks.skippedLines);
}

Result<> openScheme(FrmMain& main, const QString& path) {
    // Only a file that can be read becomes the file scheme; what was read is what opens.
    Result<QByteArray> file = met::readFile(path);
    if (!file) return Result<>::from(file);
    SchemeFiles& hooks = schemeFiles(main);
    // An opened file is read even when the file scheme is the one shown: deselected, txff raises
    // its Click again. Only an open that succeeds deselects it, so a cancelled or failed open
    // leaves the scheme shown as it was.
    const auto change = [&] {
        main.txff.deselect();
        // The name as it reads; the path keeps its bytes.
        main.txff.setCaption(files::letters(files::lastPart(path)));
        main.setSchemePath(path);
        hooks.openedFile = file.take();
        main.txff.select();
        hooks.openedFile.reset();
        main.txff.setVisible(true);
    };
    const QString skipped = met::readStartLine(*file).fault;
    if (hooks.fileOpened)
        hooks.fileOpened(QStringLiteral("Открыть схему"), change);
    else
        change();
    if (hooks.onSchemeFile) hooks.onSchemeFile(path);
    if (!skipped.isEmpty() && hooks.onStartSkipped) hooks.onStartSkipped(skipped);
    hooks.lastSkipped = std::exchange(hooks.skippedLines, {});
    if (hooks.onLineSkipped)
        for (const QString& message : hooks.lastSkipped)
            hooks.onLineSkipped(message);
    return {};
}

// ---- The dialog's confirming button ----

void FrmSv::Save_Click() {
    if (svfile.text().isEmpty()) return;
    const QString name = fileName(svfile.text(), File.items());
    if (!isName(name)) {
        message.setCaption((openMode() ? QStringLiteral("Схема не открыта: ")
                                       : QStringLiteral("Схема не сохранена: ")) +
                           QStringLiteral("«%1» — не имя файла.").arg(files::shown(svfile.text())));
        return;
    }
    const QString path = dir.filePath(name);
    message.setCaption(QString());

    if (openMode()) {
        if (const Result<> opened = openScheme(main_, path); !opened) {
            message.setCaption(opened.reason());
            return;
        }
        svfile.setText(files::letters(name));
        unloadFrmSv(main_);
        return;
    }

    if (const Result<> saved = savef(main_, path); !saved) {
        message.setCaption(saved.reason());
        return;
    }
    svfile.setText(files::letters(name));
    main_.txff.setCaption(files::letters(name));
    main_.setSchemePath(path);
    main_.txff.select();
    main_.txff.setVisible(true);
    if (const SchemeFiles& hooks = schemeFiles(main_); hooks.onSchemeFile) hooks.onSchemeFile(path);
    unloadFrmSv(main_);
}

} // namespace tablion
