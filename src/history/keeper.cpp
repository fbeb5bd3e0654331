#include "history/keeper.h"

#include "files/filescheme.h"
#include "files/frmsv.h"
#include "files/metline.h"
#include "files/names.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

namespace tablion {

namespace {
constexpr int writeDelayMs = 1000;
const QString format = QStringLiteral("tablion-recovery");
} // namespace

const QString Keeper::saveQuestion = QStringLiteral("Сохранить изменения в схеме?");
const QString Keeper::recoveryQuestion =
    QStringLiteral("Программа была закрыта без сохранения. Восстановить схему?");
const QString Keeper::ok = QStringLiteral("ОК");

Keeper::Keeper(FrmMain& main, const QString& stateFolder) : main_(main), history_(main) {
    if (!stateFolder.isEmpty()) recovery_ = std::make_unique<Recovery>(stateFolder);
    unasked_ = recovery_ && recovery_->exists();
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(writeDelayMs);
    // The timer's write never holds the window up: a slow disk syncs on the writer's thread.
    connect(&writeTimer_, &QTimer::timeout, this, &Keeper::writeBehind);
    history_.onChanged.push_back([this] { changed(); });
    // An open drops the plan shown: when that is unsaved work, the recovery file keeps it (as
    // well as the step to undo) until the work is ended by a save or a clean exit.
    history_.beforeOpen.push_back([this] {
        if (!recovery_ || unasked_ || !history_.modified()) return;
        flush();
        keepDropped_ = recovery_->exists();
    });
    history_.onUserAction.push_back([this](Form& form, Control*) { userAction(form); });
    main_.mayEnd = [this] { return requestExit(); };
}

Keeper::~Keeper() {
    // A program that ends without its user's word keeps what it has not saved.
    if (writeTimer_.isActive()) flush();
    main_.mayEnd = nullptr;
}

QString Keeper::defaultStateFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void Keeper::useStateFolder(const QString& folder) {
    writeTimer_.stop();
    recovery_.reset();
    if (!folder.isEmpty()) recovery_ = std::make_unique<Recovery>(folder);
    unasked_ = recovery_ && recovery_->exists();
    changed();
}

QString Keeper::titleTemplate() const {
    const QString& path = main_.schemePath();
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    // With more than one preparation, the one shown is named, so nobody types into another.
    const Preparations* preparations = preparationsOf(main_);
    const QString shown = preparations ? preparations->shownName() : QString();
    const QString caption =
        shown.isEmpty() ? main_.caption() : shown + QStringLiteral(" — ") + main_.caption();
    return name.isEmpty() ? caption + "[*]" : name + QStringLiteral("[*] — ") + caption;
}

QString Keeper::title() const {
    QString t = titleTemplate();
    return t.replace("[*]", history_.modified() ? "*" : "");
}

// ---- Questions ----

void Keeper::ask(Question question, std::function<void(int)> then) {
    if (pending_) {
        queued_.emplace_back(std::move(question), std::move(then));
        return;
    }
    pending_ = std::move(question);
    then_ = std::move(then);
    if (onQuestion) onQuestion(*pending_);
}

bool Keeper::answer(const QString& button) {
    if (!pending_) return false;
    const int index = int(pending_->buttons.indexOf(button));
    if (index < 0) return false;
    pending_.reset();
    const auto then = std::move(then_);
    then_ = nullptr;
    if (then) then(index);
    // A program that has ended asks nothing more.
    if (!main_.loaded()) queued_.clear();
    if (!pending_ && !queued_.empty()) {
        auto [question, next] = std::move(queued_.front());
        queued_.pop_front();
        ask(std::move(question), std::move(next));
    }
    return true;
}

void Keeper::tell(const QString& text) {
    if (text.isEmpty() || told_.contains(text)) return;
    told_ << text;
    ask({text, {ok}, true}, nullptr);
}

void Keeper::tellProtection() {
    if (!checked_ || !recovery_ || !main_.loaded()) return;
    if (const QString& problem = recovery_->problem(); !problem.isEmpty())
        tell(QStringLiteral("Несохранённую работу сейчас нельзя уберечь от сбоя: %1. Сохраните "
                            "схему, чтобы не потерять её.")
                 .arg(problem));
    for (const QString& odd : recovery_->oddFiles())
        tell(QStringLiteral("«%1» — не обычный файл, и программа оставила его как есть: ничего "
                            "не потеряно.")
                 .arg(files::shown(odd)));
}

bool Keeper::requestExit() {
    if (!main_.loaded() || pending_) return false;
    if (!history_.modified()) {
        cleanExit();
        return true;
    }
    ask({saveQuestion, {"Сохранить", "Не сохранять", "Отмена"}}, [this](int choice) {
        if (choice == 0) {
            save();
        } else if (choice == 1) {
            cleanExit();
            end();
        }
    });
    return false;
}

void Keeper::save() {
    if (!main_.loaded() || !main_.enabled()) return;
    const QString path = main_.schemePath();
    QString error;
    if (!path.isEmpty()) {
        const bool saved = history_.fileStep(QStringLiteral("Сохранить схему"), [&] {
            const Result<> written = savef(main_, path);
            error = written.reason();
            return written.ok();
        });
        if (saved) {
            cleanExit();
            end();
            return;
        }
    }
    // No file yet, or it cannot be written: the scheme dialog, and the program ends once the
    // plan is saved through it.
    sv_Click(main_);
    if (FrmSv* sv = frmsvOf(main_)) sv->message.setCaption(error);
    exitAfterSave_ = true;
}

void Keeper::userAction(Form& form) {
    if (!exitAfterSave_ || !isFrmSv(main_, form) || frmsvOf(main_)) return;
    exitAfterSave_ = false; // the dialog is closed: saved, or the user changed their mind
    if (!history_.modified()) {
        cleanExit();
        end();
    }
}

void Keeper::end() {
    main_.unload();
}

void Keeper::cleanExit() {
    writeTimer_.stop();
    keepDropped_ = false;
    ++fileChanges_;
    if (recovery_ && !unasked_) recovery_->remove();
}

// ---- Recovery ----

void Keeper::changed() {
    if (recovery_ && !unasked_) {
        if (!history_.modified()) {
            writeTimer_.stop();
            if (!keepDropped_ || !history_.cleanByOpen()) {
                keepDropped_ = false;
                ++fileChanges_;
                recovery_->remove();
            }
        } else if (!writeTimer_.isActive()) {
            writeTimer_.start();
        }
    }
    for (const auto& f : onChanged)
        f();
}

void Keeper::flush() {
    writeTimer_.stop();
    if (!recovery_ || unasked_ || !history_.modified()) return;
    ++fileChanges_;
    if (recovery_->write(recoveryContent()))
        keepDropped_ = false; // the file holds the plan shown now
    else
        tellProtection();
}

void Keeper::writeBehind() {
    writeTimer_.stop();
    if (!recovery_ || unasked_ || !history_.modified()) return;
    const quint64 change = ++fileChanges_;
    recovery_->writeBehind(recoveryContent(), [this, change](bool ok) {
        if (!ok)
            tellProtection();
        else if (change == fileChanges_)
            keepDropped_ = false; // the file holds the plan shown then, and nothing came since
    });
}

QJsonObject Keeper::recoveryContent() const {
    QJsonObject o;
    o["format"] = format;
    o["version"] = 1;
    o["written"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    o["file"] = main_.schemePath();
    o["fileCaption"] = main_.txff.caption();
    const Plan plan = main_.plan();
    QJsonArray days;
    for (const QString& day : plan.days)
        days.append(day);
    o["t"] = days;
    o["cen"] = plan.price;
    o["ktab"] = plan.perPack;
    o["ku"] = plan.rate;
    QJsonObject extras;
    for (const ExtraState& extra : history_.extras())
        extras[extra.name] = extra.get();
    o["extras"] = extras;
    return o;
}

bool Keeper::checkRecovery() {
    // A program that has ended asks nothing: the file waits for the next start.
    if (!main_.loaded()) return false;
    checked_ = true;
    if (!recovery_ || !recovery_->exists() || pending_) {
        tellProtection();
        return false;
    }
    const std::optional<QJsonObject> content = recovery_->read();
    auto valid = [](const QJsonObject& o) {
        if (o.value("format").toString() != format || !o.value("t").isArray() ||
            o.value("t").toArray().size() != dayCount)
            return false;
        for (const QJsonValue& v : o.value("t").toArray())
            if (!v.isString()) return false;
        for (const char* key : {"cen", "ktab", "ku", "file"})
            if (!o.value(key).isString()) return false;
        return true;
    };
    if (!content || !valid(*content)) {
        recovery_->moveAside();
        unasked_ = false;
        changed();
        tellProtection();
        return false;
    }
    const QJsonObject plan = *content;
    ask({recoveryQuestion, {"Восстановить", "Не восстанавливать"}}, [this, plan](int choice) {
        unasked_ = false;
        if (choice == 0)
            restore(plan);
        else
            changed(); // the plan shown is what is kept: the file goes unless it is modified
    });
    tellProtection();
    return true;
}

bool Keeper::restore(const QJsonObject& content) {
    const QJsonArray days = content.value("t").toArray();
    if (days.size() != dayCount) return false;
    const QString file = content.value("file").toString();
    // The plan comes back as the user's own (or the file's) scheme, as it was typed: nothing is
    // generated or read again. Each text is taken as a scheme file's field is: cut to its box,
    // and a day kept only as a number.
    Plan plan;
    for (int i = 0; i < dayCount; ++i)
        plan.days[i] =
            met::dayText(met::cut(days[i].toString(), main_.t[i]->maxLength()), main_.locale());
    auto box = [&content](const TextBox& b) {
        return met::cut(content.value(b.name()).toString(), b.maxLength());
    };
    plan.price = box(main_.cen);
    plan.perPack = box(main_.ktab);
    plan.rate = box(main_.ku);
    // The date and the id stay unless the file's state says otherwise, below.
    plan.start = main_.startDate();
    plan.id = main_.planId();
    plan.scheme = file.isEmpty() ? SchemeKind::Own : SchemeKind::File;
    history_.step(QStringLiteral("Восстановление"), [&] {
        {
            Form::Quiet quiet(main_);
            if (!file.isEmpty()) {
                main_.setSchemePath(file);
                main_.txff.setCaption(
                    content.value("fileCaption").toString(QFileInfo(file).fileName()));
            } else {
                // A plan that had no file takes none: the file shown before is not its own.
                main_.setSchemePath(QString());
                main_.txff.deselect();
                main_.txff.setCaption(QString());
                main_.txff.setVisible(false);
            }
        }
        main_.showPlan(plan);
        Form::Quiet quiet(main_);
        const QJsonObject extras = content.value("extras").toObject();
        for (const ExtraState& extra : history_.extras())
            if (extras.contains(extra.name)) extra.set(extras.value(extra.name));
    });
    // What the file holds now is not known: the plan stays modified until it is saved.
    if (!file.isEmpty()) history_.markUnknown();
    flush();
    return true;
}

} // namespace tablion
