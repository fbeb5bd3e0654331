// A soak of the headless windows under a long random sequence of user actions.
//
// Every action a user can take is drawn at random: typing any characters into every box, pasting,
// erasing, clicking options, check boxes, buttons, menu items, pictures and windows, moving scroll
// bars and the focus, ticking timers, and saving and opening scheme files in a temporary folder.
// The plan's history takes part: undo and redo are actions too, every question the program asks
// is answered at random, and after every undo (and redo) the state must equal the one the soak
// itself saw before (and after) the step, one it has been in, and a redo right after it must
// come back to where the undo started.
// After each action the state must still hold together: the week sums, the total, the chart, the
// cost and the packs agree with the cells (tests/support/plancheck.h). Keys go either to any box,
// as a script sends them, or, as in the window, only to the box with the focus, entered first;
// keys sent past the focus into a generated plan are not followed by its sums (the window never
// sends them), so the sums are checked against the cells only on the keys of the window.
// The seed is fixed unless TABLION_SOAK_SEED gives one (.ci/run passes a random one and prints
// it); a failure prints the seed, and the same run comes again with
//   TABLION_SOAK_SEED=<seed> [TABLION_SOAK_ACTIONS=<n>] soak_test
// The scheme builder takes part like every other window. Random recipes go through its generator and its file line, on the same
// seed: each is refused with a reason, or makes a course within 0 and its peak in the 56 days.
#include "builder/builder.h"
#include "builder/frmkon.h"
#include "builder/recipe.h"
#include "builder/recipeline.h"
#include "course/course.h"
#include "course/frmdate.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"
#include "windows/forms.h"

#include "support/plancheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <map>
#include <memory>

using namespace tablion;

namespace {

// The states before and after the latest steps the soak keeps to check undo and redo against.
constexpr size_t keptStates = 400;

const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789"
                                        ".,+-eEdD  \t#\"xyzЖжёЁщ%&H;:/\\");

class Soak {
public:
    // windowKeys: keys reach only the box with the focus, as in the window.
    Soak(quint64 seed, const QString& folder, const QLocale& locale, bool windowKeys = false)
        : random_(seed), folder_(folder), locale_(locale), windowKeys_(windowKeys) {
        restart();
    }

    // One random action; returns a short description for the failure report.
    QString step() {
        if (!main_->loaded())
            restart(); // "Выход" ended the program: start it again

        std::vector<Form*> forms{main_.get()};
        for (Form* f : std::initializer_list<Form*>{frmsvOf(*main_), frmstartOf(*main_),
                                                    frmaboutOf(*main_), courseOf(*main_).frmdate(),
                                                    main_->window(QStringLiteral("frmzap")),
                                                    builder_->frmkon()})
            if (f)
                forms.push_back(f);
        // The window that takes input: a loaded dialog or splash, else the main window.
        Form* form = forms.back();
        if (FrmSv* sv = frmsvOf(*main_)) keepInFolder(*sv);

        // A question is answered before anything else, as its box takes every input.
        if (const auto& question = keeper_->pending()) {
            const QString button = question->buttons[random_.bounded(int(question->buttons.size()))];
            const QString path = main_->schemePath();
            QStringList days;
            for (auto& cell : main_->t)
                days << (cell->text().isEmpty() ? QStringLiteral("0") : cell->text());
            const QString text = question->text;
            // A plan saved straight to its file on the way out: the file holds it now.
            const bool direct = button == u"Сохранить" && !path.isEmpty();
            follow([&] { keeper_->answer(button); });
            if (direct && !main_->loaded()) record(path, days);
            return "answer " + button + " to " + text;
        }
        if (const int h = random_.bounded(100); h < 6) {
            History& history = keeper_->history();
            if (h < 4) {
                const quint64 id = history.undoId();
                Snapshot now = history.snapshot();
                if (!history.undo()) return "undo (nothing)";
                ++undos;
                const Snapshot undone = history.snapshot();
                if (const auto it = before_.find(id); it != before_.end() &&
                                                      !(undone == it->second))
                    problem_ = "the state after undo is not the one before the step";
                if (!seen_.contains(undone))
                    problem_ = "the state after undo is none the plan has been in";
                // Undo then redo comes back, and the undo again goes where it went.
                if (!history.redo() || !(history.snapshot() == now))
                    problem_ = "a redo right after the undo does not come back";
                else if (!history.undo() || !(history.snapshot() == undone))
                    problem_ = "the undo again does not go where it went";
                after_[id] = std::move(now);
                return "undo";
            }
            const quint64 id = history.redoId();
            if (!history.redo()) return "redo (nothing)";
            if (const auto it = after_.find(id); it != after_.end() &&
                                                 !(history.snapshot() == it->second))
                problem_ = "the state after redo is not the one after the step";
            return "redo";
        }

        const auto& controls = form->controls();
        Control* c = controls[random_.bounded(int(controls.size()))];
        const int kind = random_.bounded(100);

        if (kind < 3) {
            // Time passes.
            if (FrmStart* start = frmstartOf(*main_)) {
                start->tm.tick();
                return "tick tm";
            }
            main_->tim.tick();
            return "tick tim";
        }
        if (kind < 4) {
            follow([&] { form->userClick(); });
            return "click " + form->name();
        }
        if (kind < 12) {
            follow([&] { c->userFocus(); });
            return "focus " + c->name();
        }
        if (auto* box = dynamic_cast<TextBox*>(c)) {
            if (windowKeys_ && form->focus() != box) {
                follow([&] { box->userFocus(); });
                // Entering the box passed the focus on: the keys go elsewhere.
                if (form->focus() != box) return "focus " + box->name() + " (passed on)";
            }
            if (kind < 60) {
                QString text = box->text();
                const int n = 1 + random_.bounded(4);
                for (int k = 0; k < n; ++k) {
                    if (box->maxLength() > 0 && text.size() >= box->maxLength())
                        break;
                    text += alphabet[random_.bounded(int(alphabet.size()))];
                    follow([&] { box->userEdit(text, int(text.size())); });
                    text = box->text();
                }
                return "type " + box->name();
            }
            if (kind < 80) {
                QString text;
                const int n = random_.bounded(8);
                for (int k = 0; k < n; ++k)
                    text += alphabet[random_.bounded(int(alphabet.size()))];
                follow([&] { box->userEdit(text, int(text.size())); });
                return "paste " + box->name() + " " + text;
            }
            follow([&] { box->userEdit(QString(), 0); });
            return "erase " + box->name();
        }
        if (auto* bar = dynamic_cast<ScrollBar*>(c)) {
            const int value = bar->min() - 1 + random_.bounded(bar->max() - bar->min() + 3);
            follow([&] { bar->userScroll(value); });
            return "scroll " + bar->name();
        }
        if (auto* list = dynamic_cast<ListControl*>(c)) {
            // Stay in the soak's folder: pick only file names shown there.
            // The start date's calendar takes any day of four decades.
            if (list->name() == u"kal")
                list->userPick(
                    QDate(2000, 1, 1).addDays(random_.bounded(15000)).toString(Qt::ISODate));
            if (list->name() == u"File") {
                const QStringList items = list->items();
                if (!items.isEmpty())
                    follow([&] { list->userPick(items[random_.bounded(int(items.size()))]); });
            }
            return "pick " + list->name();
        }
        if (c->name() == u"Save") {
            // A name worth saving under: spaces, Cyrillic and dots included.
            static const QStringList names = {"plan", "мой план", "a.b", "x y.z", "курс 2"};
            if (FrmSv* sv = frmsvOf(*main_))
                if (sv->svfile.text().isEmpty() || random_.bounded(2) == 0)
                    follow([&] { sv->svfile.userEdit(names[random_.bounded(int(names.size()))], 0); });
        }
        const bool saving = c->name() == u"Save" && frmsvOf(*main_) && frmsvOf(*main_)->tag != u"1";
        QStringList before;
        if (saving)
            for (auto& cell : main_->t)
                before << (cell->text().isEmpty() ? QStringLiteral("0") : cell->text());
        follow([&] { c->userClick(); });
        if (saving && !frmsvOf(*main_) && main_->txff.selected()) record(main_->txff.tag, before);
        return "click " + c->name();
    }

    // What must hold after every action; an empty text when it does.
    QString check() {
        if (!problem_.isEmpty()) return problem_;
        const FrmMain& m = *main_;
        if (!m.loaded())
            return {};
        if (windowKeys_)
            if (const QString wrong = test::derivedFromCells(m, locale_); !wrong.isEmpty())
                return wrong;
        // The week sums and the total are written together by every recalculation.
        double weeks = 0;
        for (const auto& label : m.e)
            weeks += numberOf(label->caption(), locale_);
        const double total = numberOf(m.tabe.caption(), locale_);
        if (std::fabs(weeks - total) > 1e-9 * std::max(1.0, std::fabs(total)))
            return QStringLiteral("week sums %1 do not add up to the total %2")
                .arg(weeks)
                .arg(total);
        // What the user typed never exceeds a box's limit.
        for (const Control* c : m.controls())
            if (auto* box = dynamic_cast<const TextBox*>(c))
                if (box->maxLength() > 0 && box->text().size() > box->maxLength())
                    return box->name() + " holds more than its limit: " + box->text();
        int selected = 0;
        for (const OptionButton* o : {&m.opn, &m.opv, &m.opg, &m.txff})
            selected += o->selected();
        if (selected > 1)
            return "more than one scheme is selected";
        const bool dialogs = frmsvOf(m) || frmstartOf(m) || frmaboutOf(m) ||
                             courseOf(m).frmdate() || m.window(QStringLiteral("frmzap")) ||
                             builder_->frmkon();
        if (dialogs == m.enabled())
            return "the main window is enabled while another window is open, or the reverse";
        return {};
    }

    // Every file saved opens again with the day texts it was saved with.
    QString checkSavedFiles() {
        for (const auto& [path, days] : saved_) {
            FrmMain reader(locale_);
            reader.open();
            reader.txff.tag = path;
            opf(reader);
            for (int i = 0; i < 56; ++i) {
                QString expected = days[i];
                // Reading a line skips the spaces it starts with.
                if (i == 0)
                    while (expected.startsWith(u' '))
                        expected.remove(0, 1);
                if (numberOf(expected, locale_) == 0 && expected == u"0")
                    expected.clear();
                const QString got = reader.t[i]->text();
                if (got != expected && !(got.isEmpty() && numberOf(expected, locale_) == 0))
                    return QStringLiteral("%1: day %2 reads back '%3', saved '%4'")
                        .arg(path)
                        .arg(i + 1)
                        .arg(got, days[i]);
            }
        }
        saved_.clear();
        return {};
    }

    // Notes that the file at path was saved with these day texts. A later save of the same file
    // replaces the record, whatever name led there ("/2" and "2" both name schemes/2.met): it is
    // kept by the file's canonical path.
    void record(const QString& path, const QStringList& days) {
        const QString file = QFileInfo(path).canonicalFilePath();
        std::erase_if(saved_, [&](const auto& s) { return s.first == file; });
        saved_.push_back({file, days});
        ++saves;
    }

    int saves = 0; // files saved so far
    int undos = 0; // steps undone so far

    // Runs a user's action, keeping the state before it for the step it makes.
    template <class F> void follow(F action) {
        History& history = keeper_->history();
        const quint64 id = history.undoId();
        Snapshot before = history.snapshot();
        // The state before every action is one the plan has been in.
        seen_.add(before);
        action();
        if (keeper_ && history.undoId() != id && history.undoId() != 0 &&
            !before_.count(history.undoId()))
            before_[history.undoId()] = std::move(before);
        while (before_.size() > keptStates) before_.erase(before_.begin());
        while (after_.size() > keptStates) after_.erase(after_.begin());
    }

private:
    void restart() {
        builder_.reset();
        keeper_.reset();
        before_.clear();
        after_.clear();
        main_ = std::make_unique<FrmMain>(locale_);
        keeper_ = std::make_unique<Keeper>(*main_);
        builder_ = std::make_unique<builder::Builder>(*main_);
        main_->open();
        // The first tick of the main window's timer comes 10 ms after start, before any user
        // can reach a menu: the splash is always the first window over the main one.
        main_->tim.tick();
        seen_.clear();
        seen_.add(keeper_->history().snapshot());
    }

    // The dialog always works in the soak's own folder.
    void keepInFolder(FrmSv& sv) {
        if (auto* dir = dynamic_cast<ListControl*>(sv.control("dir")))
            if (sv.dump().value("dir").toString() != folder_)
                dir->userPick(folder_);
    }

    QRandomGenerator random_;
    QString folder_;
    QLocale locale_;
    bool windowKeys_;
    test::StatesSeen seen_;
    std::unique_ptr<FrmMain> main_;
    std::unique_ptr<Keeper> keeper_; // made after the state, gone before it
    std::unique_ptr<builder::Builder> builder_; // made after the keeper, gone before it
    std::map<quint64, Snapshot> before_, after_; // by step: the state before it, after it
    QString problem_;
    std::vector<std::pair<QString, QStringList>> saved_;
};

} // namespace

// The seed of a run that sets none: the same actions every time.
constexpr quint64 defaultSeed = 20261222;

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void oneFileSavedUnderTwoNamesIsCheckedAgainstTheLastSave() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = QDir(home.path()).filePath("schemes");
        QVERIFY(QDir().mkpath(folder));
        Soak soak(1, folder, QLocale("ru_RU"));
        FrmMain m(QLocale("ru_RU"));
        m.open();
        QStringList days(56, QStringLiteral("0"));
        for (const char* name : {"/2", "2"}) {
            days[0] = name[0] == '/' ? QStringLiteral("3") : QStringLiteral("5");
            m.t[0]->setText(days[0]);
            const QString path = folder + u'/' + QString::fromLatin1(name) + ".met";
            const Result<> saved = savef(m, path);
            QVERIFY2(saved, qPrintable(saved.reason()));
            soak.record(path, days);
        }
        QCOMPARE(soak.checkSavedFiles(), QString());
    }

    void randomUse_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("windowKeys");
        QTest::newRow("ru_RU") << "ru_RU" << false;
        QTest::newRow("en_US") << "en_US" << false;
        QTest::newRow("ru_RU, keys as in the window") << "ru_RU" << true;
    }

    void randomUse() {
        QFETCH(QString, locale);
        QFETCH(bool, windowKeys);
        bool ok = false;
        quint64 seed = qEnvironmentVariable("TABLION_SOAK_SEED").toULongLong(&ok);
        if (!ok)
            seed = defaultSeed;
        int actions = qEnvironmentVariableIntValue("TABLION_SOAK_ACTIONS", &ok);
        if (!ok || actions <= 0)
            actions = 100000;

        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The dialog starts in the home folder: keep every file the soak writes in a folder of
        // its own.
        qputenv("HOME", home.path().toLocal8Bit());
        const QString folder = QDir(home.path()).filePath("schemes");
        QVERIFY(QDir().mkpath(folder));

        Soak soak(seed, folder, QLocale(locale), windowKeys);
        QString last;
        for (int n = 0; n < actions; ++n) {
            last = soak.step();
            const QString problem = soak.check();
            if (!problem.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                     .arg(seed)
                                     .arg(n)
                                     .arg(last, problem)));
            if (n % 1000 == 999) {
                const QString files = soak.checkSavedFiles();
                if (!files.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("seed %1, by action %2: %3")
                                         .arg(seed)
                                         .arg(n)
                                         .arg(files)));
            }
        }
        const QString files = soak.checkSavedFiles();
        if (!files.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(files)));
        qInfo("seed %llu, %d actions, %d files saved, %d steps undone", seed, actions, soak.saves,
              soak.undos);
        // A soak that never reaches the file dialog proves nothing about files.
        QVERIFY(actions < 20000 || soak.saves > 0);
        QVERIFY(actions < 20000 || soak.undos > 0);
    }

    void randomRecipes() {
        bool ok = false;
        quint64 seed = qEnvironmentVariable("TABLION_SOAK_SEED").toULongLong(&ok);
        if (!ok) seed = defaultSeed;
        QRandomGenerator random(seed);
        // Mostly in range, now and then just outside it.
        auto number = [&random](int max) { return random.bounded(-2, max + 3); };
        int made = 0;
        for (int n = 0; n < 100000; ++n) {
            builder::Recipe r;
            r.start = number(20);
            r.up = number(10);
            r.upEvery = number(12);
            r.peak = number(30);
            r.hold = number(56);
            r.stepDown = random.bounded(4) != 0;
            r.down = number(10);
            r.downEvery = number(12);
            r.end = number(10);
            r.firstDay = number(56);
            for (bool& day : r.weekdays)
                day = random.bounded(5) != 0;
            if (random.bounded(10) == 0) r.peak = 99, r.hold = 56, r.upEvery = 56;
            const auto where = [&] {
                return QStringLiteral("seed %1, recipe %2: %3")
                    .arg(seed)
                    .arg(n)
                    .arg(QString::fromLatin1(builder::recipeLine(r)).trimmed());
            };
            const std::vector<builder::Refusal> why = builder::refusals(r);
            const Result<builder::Course> course = builder::generate(r);
            if (!why.empty()) {
                if (course || course.reason() != why.front().reason ||
                    builder::parseRecipe(QByteArray(builder::recipeLine(r)).chopped(2)))
                    QFAIL(qPrintable(where()));
                continue;
            }
            if (!course) QFAIL(qPrintable(where()));
            ++made;
            for (int i = 0; i < builder::dayCount; ++i) {
                const int a = course->amounts[size_t(i)];
                if (a < 0 || a > r.peak ||
                    (a > 0 && (i < r.firstDay - 1 || !r.weekdays[size_t(i % 7)])))
                    QFAIL(qPrintable(where()));
            }
            if (course->total() <= 0) QFAIL(qPrintable(where()));
            const std::optional<builder::Recipe> back =
                builder::parseRecipe(QByteArray(builder::recipeLine(r)).chopped(2));
            if (!back || builder::generate(*back)->amounts != course->amounts)
                QFAIL(qPrintable(where()));
        }
        QVERIFY(made > 1000);
    }
};

QTEST_GUILESS_MAIN(SoakTest)
#include "soak_test.moc"
