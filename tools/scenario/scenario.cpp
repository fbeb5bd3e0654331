/*
 * Runs a script line by line against the main window's state and stops at the first problem. run()
 * hands each line to runLine(), which deals with the runner's own commands first, then with the
 * registered extra ones, and last with those that name a control or window. User actions go
 * through the controls' own user methods, and undo and redo through the keeper's history. dump()
 * gathers the state as JSON, and "expect" compares one place in a fresh dump, found by at(), with
 * a value from the script.
 */
#include "scenario.h"

#include "course/course.h"
#include "course/frmdate.h"
#include "files/frmsv.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"
#include "windows/forms.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <array>

namespace tablion {

namespace {

// The secondary windows, null where one is not loaded.
std::array<Form*, 5> secondaryForms(FrmMain& main) {
    // The order matters to findControl(): when two windows have a control of the same name, the
    // earlier window wins. The list is built anew for each search because windows load and unload
    // during a run.
    return {frmsvOf(main), frmstartOf(main), frmaboutOf(main), courseOf(main).frmdate(),
            main.window(QStringLiteral("frmzap"))};
}

// Looks NAME up in the main window, then in the other windows that are loaded.
Control* findControl(FrmMain& main, const QString& name) {
    if (Control* c = main.control(name))
        return c;
    for (Form* form : secondaryForms(main))
        if (form)
            if (Control* c = form->control(name))
                return c;
    return nullptr;
}

// A JSON document holds an object or an array at its top, so a plain value is wrapped in an array
// and the brackets are cut off again: 5 is written as [5] and returned as 5.
QString compact(const QJsonValue& v) {
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    QString s = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    return s.mid(1, s.size() - 2);
}

} // namespace

Form* findForm(FrmMain& main, const QString& name) {
    if (name == u"frmmain")
        return &main;
    for (Form* form : secondaryForms(main))
        if (form && form->name() == name)
            return form;
    return nullptr;
}

// Lets the runner tell a window that is not loaded from a name that does not exist. The names have
// to keep in step with secondaryForms().
bool knownFormName(const QString& name) {
    return name == u"frmsv" || name == u"frmstart" || name == u"frmabout" || name == u"frmdate" ||
           name == u"frmzap";
}

// A keeper passed in stays the caller's and has to outlive the runner. Without one the runner
// makes and owns its own, with the state folder inside tmpDir, or an empty folder name when tmpDir
// is empty.
ScenarioRunner::ScenarioRunner(FrmMain& main, QString tmpDir, Keeper* keeper)
    : main_(main), tmpDir_(std::move(tmpDir)), keeper_(keeper) {
    if (!keeper_) {
        const QString state = tmpDir_.isEmpty() ? QString() : QDir(tmpDir_).filePath("state");
        ownKeeper_ = std::make_unique<Keeper>(main_, state);
        keeper_ = ownKeeper_.get();
    }
}

ScenarioRunner::~ScenarioRunner() = default;

QJsonObject ScenarioRunner::dump() const {
    QJsonObject o = main_.dump();
    History& history = keeper_->history();
    o["modified"] = history.modified();
    o["undo"] = history.undoName();
    o["redo"] = history.redoName();
    o["title"] = keeper_->title();
    o["question"] = keeper_->pending() ? keeper_->pending()->text : QString();
    o["recovery"] = keeper_->recovery() && keeper_->recovery()->exists();
    // toObject() returns a copy, so the changed object has to be put back.
    if (o.contains("preparations")) {
        QJsonObject preparations = o["preparations"].toObject();
        preparations["refused"] = lastRefusal_;
        o["preparations"] = preparations;
    }
    // Runs last, so an extension sees the finished dump and can add to it or overwrite it.
    if (extendDump) extendDump(o);
    return o;
}

// Walks a path such as "preparations.refused" or "a[2].b" one key or index at a time. A missing
// key, an index outside the array or a step into the wrong kind of value ends the walk with found
// still false, which sets "not there" apart from a stored null. An empty path gives the root
// itself.
QJsonValue ScenarioRunner::at(const QJsonValue& root, const QString& path, bool* found) {
    QJsonValue v = root;
    qsizetype i = 0;
    *found = false;
    while (i < path.size()) {
        if (path[i] == u'.') {
            ++i;
            continue;
        }
        if (path[i] == u'[') {
            const qsizetype close = path.indexOf(u']', i);
            if (close < 0 || !v.isArray())
                return {};
            bool ok = false;
            const int index = path.mid(i + 1, close - i - 1).toInt(&ok);
            if (!ok || index < 0 || index >= v.toArray().size())
                return {};
            v = v.toArray().at(index);
            // Continues after the bracket, so "[1][0]" works without a dot between the two.
            i = close + 1;
            continue;
        }
        qsizetype end = i;
        while (end < path.size() && path[end] != u'.' && path[end] != u'[')
            ++end;
        const QString key = path.mid(i, end - i);
        if (!v.isObject() || !v.toObject().contains(key))
            return {};
        v = v.toObject().value(key);
        i = end;
    }
    *found = true;
    return v;
}

// Returns a problem only when the script itself is wrong. A change that the program refuses is no
// script error: its reason goes into lastRefusal_ and shows up in the next dump.
QString ScenarioRunner::runPrep(const QString& line) {
    Preparations* preparations = preparationsOf(main_);
    if (!preparations) return QStringLiteral("the window has no preparations");
    const QString verb = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1);
    // A preparation by its place in the menu, from 1.
    bool ok = false;
    // A word that is not a number gives 0 and so place -1. That does no harm for "add", "next" and
    // "previous", which do not use the place; the verbs that do are checked below.
    const int place = rest.section(u' ', 0, 0).toInt(&ok) - 1;
    const QString after = rest.section(u' ', 1);
    if ((verb == u"show" || verb == u"rename" || verb == u"move" || verb == u"delete") &&
        (!ok || place < 0 || place >= preparations->stack().count()))
        return QStringLiteral("'%1' is not a preparation's place").arg(rest.section(u' ', 0, 0));
    History& history = keeper_->history();
    QString refused;
    // Makes the change inside a named history step. The refusal is caught by reference and read
    // further down, so the change has to have run by the time step() returns.
    const auto step = [&](const QString& name, const std::function<Result<>()>& change) {
        history.step(name, [&] {
            if (Result<> done = change(); !done) refused = done.reason();
        });
    };
    // Turns the plain result of remove() and move() into the type that step() expects; the value
    // itself is ignored, so these two never record a refusal.
    const auto always = [](bool) { return Result<>(); };
    if (verb == u"show")
        preparations->show(place);
    else if (verb == u"next" || verb == u"previous")
        preparations->showNext(verb == u"next" ? 1 : -1);
    else if (verb == u"add")
        step(QStringLiteral("Добавить препарат"), [&] { return preparations->add(rest); });
    else if (verb == u"rename")
        step(QStringLiteral("Переименовать"), [&] { return preparations->rename(place, after); });
    else if (verb == u"delete")
        step(QStringLiteral("Удалить препарат"),
             [&] { return always(preparations->remove(place)); });
    else if (verb == u"move" && (after == u"up" || after == u"down"))
        step(after == u"up" ? QStringLiteral("Переместить выше")
                            : QStringLiteral("Переместить ниже"),
             [&] { return always(preparations->move(place, after == u"up" ? -1 : 1)); });
    else
        return QStringLiteral("'prep %1' is not a preparation's command").arg(line);
    // Overwritten by each recognised command, so a success clears the earlier refusal. An unknown
    // verb or a bad place returns before this and leaves it alone.
    lastRefusal_ = refused;
    return {};
}

// Returns an empty text on success and otherwise the problem. failed is set only when an "expect"
// finds a different value, so that run() can tell a failed check from a faulty script.
QString ScenarioRunner::runLine(const QString& rawLine, QTextStream& out, bool* failed) {
    *failed = false;
    QString line = rawLine;
    // Scripts with Windows line ends would otherwise carry the carriage return into the last word.
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(u'#'))
        return {};
    // Done before the line is split, so the folder can stand in any argument.
    if (!tmpDir_.isEmpty())
        line.replace(QLatin1String("${TMPDIR}"), tmpDir_);

    const qsizetype sp1 = line.indexOf(u' ');
    const QString command = sp1 < 0 ? line : line.left(sp1);
    const QString rest = sp1 < 0 ? QString() : line.mid(sp1 + 1);

    if (command == u"dump") {
        out << QJsonDocument(dump()).toJson(QJsonDocument::Compact) << '\n';
        out.flush();
        return {};
    }
    if (command == u"undo" || command == u"redo") {
        if (!rest.trimmed().isEmpty()) return QStringLiteral("'%1' takes nothing more").arg(command);
        if (command == u"undo")
            keeper_->history().undo();
        else
            keeper_->history().redo();
        if (afterCommand) afterCommand();
        return {};
    }
    if (command == u"prep") {
        const QString problem = runPrep(rest.trimmed());
        if (problem.isEmpty() && afterCommand) afterCommand();
        return problem;
    }
    if (command == u"answer") {
        if (!keeper_->pending()) return QStringLiteral("no question is asked");
        if (!keeper_->answer(rest.trimmed()))
            return QStringLiteral("the question has no button '%1'").arg(rest.trimmed());
        if (afterCommand) afterCommand();
        return {};
    }
    if (command == u"state") {
        if (rest.trimmed().isEmpty()) return QStringLiteral("'state' needs a folder");
        keeper_->useStateFolder(rest.trimmed());
        // Has to follow the change of folder, so that the check is made with the new one in use.
        keeper_->checkRecovery();
        return {};
    }
    if (command == u"wait") {
        bool ok = false;
        const int ms = rest.trimmed().toInt(&ok);
        if (!ok || ms < 0) return QStringLiteral("'%1' is not a number of milliseconds").arg(rest);
        // A real event loop, not a sleep, so that timers and other events of the program are
        // handled during the wait.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return {};
    }

    // An extra command gets the rest of the line unsplit. It is looked up after the commands above
    // and before those below, so a registered name can take over "today" but not "dump".
    if (const auto extra = extraCommands.find(command); extra != extraCommands.end()) {
        const QString problem = extra->second(rest);
        if (problem.isEmpty() && afterCommand) afterCommand();
        return problem;
    }

    if (command == u"today") {
        // The clock of the course: a date, or "system" for the system's date again.
        const QString value = rest.trimmed();
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (!date.isValid() && value != u"system")
            return QStringLiteral("'%1' is not a date (YYYY-MM-DD) or 'system'").arg(value);
        // For "system" the parsed date is invalid, and that invalid date is what is passed on.
        courseOf(main_).setToday(date);
        if (afterCommand)
            afterCommand();
        return {};
    }

    if (command == u"mark" || command == u"shift") {
        // A day cell's context menu: its cell is set, then its item clicked.
        const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
        int day = -1;
        // The test for an empty list comes first in each round, so words[0] is not read when no
        // cell was named; day then stays -1.
        for (int i = 0; i < dayCount && !words.isEmpty(); ++i)
            if (main_.t[i]->name() == words[0]) day = i;
        if (day < 0) return QStringLiteral("'%1' needs a day cell, t(0)..t(55)").arg(command);
        StockPart& stock = StockPart::of(main_);
        // The item for "shift"; "mark" replaces it with one of two others.
        MenuItem* item = &stock.sdv;
        if (command == u"mark") {
            const QString mark = words.value(1);
            if (mark != u"taken" && mark != u"missed")
                return QStringLiteral("'mark' needs 'taken' or 'missed'");
            item = mark == u"taken" ? &stock.prn : &stock.prp;
        }
        // The cell has to be set before the click, as userClick() itself is not told which day is
        // meant.
        stock.setCell(day);
        item->userClick();
        if (afterCommand) afterCommand();
        return {};
    }

    // Only the first space separates the name from the text, so spaces within the text are kept,
    // as "type" needs.
    const qsizetype sp2 = rest.indexOf(u' ');
    const QString name = sp2 < 0 ? rest : rest.left(sp2);
    const QString text = sp2 < 0 ? QString() : rest.mid(sp2 + 1);
    if (name.isEmpty())
        return QStringLiteral("'%1' needs a name").arg(command);

    if (command == u"expect") {
        bool found = false;
        const QJsonValue actual = at(dump(), name, &found);
        if (!found)
            return QStringLiteral("no state at '%1'").arg(name);
        QJsonParseError error{};
        // The brackets allow a plain value such as 5 or "abc" to be parsed. The size test then
        // turns away an empty text, which gives no element, and "1, 2", which gives two.
        const QJsonDocument doc = QJsonDocument::fromJson(("[" + text + "]").toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
            return QStringLiteral("'%1' is not a JSON value").arg(text);
        const QJsonValue expected = doc.array().at(0);
        // The comparison is by JSON type as well as value: the number 5 does not equal the text
        // "5".
        if (actual != expected) {
            *failed = true;
            return QStringLiteral("expected %1 = %2, got %3")
                .arg(name, compact(expected), compact(actual));
        }
        return {};
    }

    static const QStringList commands = {"type",   "paste", "erase", "click", "focus",
                                         "scroll", "tick",  "pick",  "close"};
    if (!commands.contains(command))
        return QStringLiteral("unknown command '%1'").arg(command);

    // A control takes precedence over a window of the same name, and from here on at most one of
    // the two pointers is set.
    Control* control = findControl(main_, name);
    Form* form = control ? nullptr : findForm(main_, name);
    // Extra windows are asked only when the usual search found nothing. Each entry is a function
    // because its window may be loaded or gone by now; null means it is not loaded.
    for (const auto& [formName, loadedForm] : extraForms) {
        if (control || form) break;
        if (Form* extra = loadedForm()) {
            if (extra->name() == name)
                form = extra;
            else
                control = extra->control(name);
        }
    }
    if (!control && !form) {
        if (knownFormName(name) || extraForms.count(name))
            return QStringLiteral("window '%1' is not loaded").arg(name);
        return QStringLiteral("unknown control '%1'").arg(name);
    }

    auto wrongKind = [&] {
        return QStringLiteral("'%1' cannot be used with '%2'").arg(command, name);
    };

    if (command == u"type" || command == u"paste" || command == u"erase") {
        // When the name belongs to a window, control is null and the cast gives null too, so that
        // case also ends in wrongKind(). The other casts below rely on the same.
        auto* box = dynamic_cast<TextBox*>(control);
        if (!box)
            return wrongKind();
        if (command == u"type") {
            // One edit for each character, as a user would type. The text is read from the box
            // again each time, so whatever the program changed in response to the last character
            // is kept. With maxLength 3 and "ab" in the box, typing "cde" adds only "c"; a limit
            // of 0 means none.
            for (QChar ch : text) {
                if (box->maxLength() > 0 && box->text().size() >= box->maxLength())
                    break;
                box->userEdit(box->text() + ch, int(box->text().size()) + 1);
            }
        } else if (command == u"paste") {
            // Replaces the whole content in a single edit, and maxLength is not applied here.
            box->userEdit(text, int(text.size()));
        } else {
            box->userEdit(QString(), 0);
        }
    } else if (command == u"click") {
        if (form)
            form->userClick();
        else if (dynamic_cast<TextBox*>(control) || dynamic_cast<Label*>(control) ||
                 dynamic_cast<ScrollBar*>(control) || dynamic_cast<Timer*>(control))
            return wrongKind();
        else
            control->userClick();
    } else if (command == u"focus") {
        if (!control)
            return wrongKind();
        control->userFocus();
    } else if (command == u"scroll") {
        auto* bar = dynamic_cast<ScrollBar*>(control);
        if (!bar)
            return wrongKind();
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral("'%1' is not a whole number").arg(text);
        bar->userScroll(value);
    } else if (command == u"tick") {
        auto* timer = dynamic_cast<Timer*>(control);
        if (!timer)
            return wrongKind();
        timer->tick();
    } else if (command == u"close") {
        if (!form)
            return wrongKind();
        // The main window closes by its own route. The cast below relies on every other window
        // that can be found being a SubForm.
        if (form == &main_)
            userClose(main_);
        else
            static_cast<SubForm*>(form)->unload();
    } else if (command == u"pick") {
        auto* list = dynamic_cast<ListControl*>(control);
        if (!list)
            return wrongKind();
        if (!list->userPick(text))
            return QStringLiteral("'%1' cannot be picked in '%2'").arg(text, name);
    }
    // Reached only when the action was carried out, since each problem above has already returned.
    if (afterCommand)
        afterCommand();
    return {};
}

// Returns 0 when the script ran through or the program ended on the way, 1 when an expectation
// failed and 2 when a line could not be carried out.
int ScenarioRunner::run(QTextStream& script, QTextStream& out, QTextStream& err) {
    int number = 0;
    while (!script.atEnd()) {
        const QString line = script.readLine();
        // Blank lines and comments count too, so the number in a message matches the line in the
        // script.
        ++number;
        bool failed = false;
        const QString problem = runLine(line, out, &failed);
        if (!problem.isEmpty()) {
            // The dumps so far are pushed out first, so that they come before the message when
            // both streams go to the same place.
            out.flush();
            err << "line " << number << ": " << problem << '\n';
            err.flush();
            return failed ? 1 : 2;
        }
        // The program has ended: nothing after "Выход" can reach it.
        if (!main_.loaded())
            break;
    }
    out.flush();
    return 0;
}

} // namespace tablion
