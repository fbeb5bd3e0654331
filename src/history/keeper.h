// Keeper: nothing of a plan is lost. It owns the History of a main window's state and its
// Recovery file, asks before unsaved work is dropped, and brings a plan back after a crash.
//
//   - "Выход", the window's close box and the system's close (FrmMain::mayEnd, which is
//     requestExit) over a modified plan ask
//     "Сохранить изменения в схеме?". "Сохранить" saves to the scheme's file, or through the
//     scheme dialog when there is none or the file cannot be written; the program ends only
//     once the plan is saved. "Не сохранять" ends it; "Отмена" keeps it.
//   - While the plan is modified it is written to the recovery file, at most once a second, on
//     a timer, never on the keystroke's own path, and synced to the disk on the recovery's own
//     thread (writeBehind), so a slow disk never holds the window up; an unmodified plan has no
//     recovery file, but for unsaved work an open dropped, which the file keeps until a save or
//     a clean exit.
//   - checkRecovery, at start after the splash, asks about a file a program that died left;
//     until it has asked, that file is neither written over nor removed. The cells of the file
//     are taken as a scheme file's are: cut to their boxes, a day kept only as a number.
//   - When unsaved work cannot be kept (the state folder is a file, cannot be written, or the
//     disk is full), a notice says so and why, once; one more says that a file in the folder
//     that is not a plain one was left as it is. Both come after the recovery question.
//
// Questions are asked through onQuestion (the window shows a message box later, the scenario
// runner waits for an "answer" command) and stay pending until answer() is called; one asked
// while another waits comes after it.
#pragma once

#include "history/history.h"
#include "history/recovery.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

namespace tablion {

struct Question {
    QString text;
    QStringList buttons; // the first is the default, the last the answer Escape gives
    bool notice = false; // a message to read, with "ОК" alone
};

class Keeper : public QObject {
public:
    static const QString saveQuestion; // "Сохранить изменения в схеме?"
    static const QString recoveryQuestion; // "Программа была закрыта без сохранения. ..."
    static const QString ok; // "ОК", the button of a notice

    // Without a state folder there is no recovery file.
    explicit Keeper(FrmMain& main, const QString& stateFolder = {});
    ~Keeper() override;

    // The program's own state folder: the application's local data folder.
    static QString defaultStateFolder();

    FrmMain& main() const { return main_; }
    History& history() { return history_; }
    Recovery* recovery() const { return recovery_.get(); }
    // Takes a slot in another folder, leaving the one held so far (for scripted runs).
    void useStateFolder(const QString& folder);

    // The window's title: "plan.met[*] — caption" with a scheme file, else "caption[*]"; the
    // window shows "[*]" as the modified mark.
    QString titleTemplate() const;
    // The title as it shows: the mark as "*" while modified, else nothing.
    QString title() const;

    // ---- Questions ----
    std::function<void(const Question&)> onQuestion;
    const std::optional<Question>& pending() const { return pending_; }
    // Answers the pending question with one of its buttons; false when there is none or the
    // button is not one of its.
    bool answer(const QString& button);

    // "Выход" or the close box: true when the program may end at once (nothing would be lost),
    // false when a question was asked instead (or one is waiting for its answer).
    bool requestExit();
    // At start: asks about a recovery file a program that died left; a damaged one is renamed
    // aside without a word. False when there was nothing to ask.
    bool checkRecovery();
    // The plan recovered from a file's content; false, changing nothing, when it is not one.
    bool restore(const QJsonObject& content);
    // What the recovery file holds for the plan as it is now.
    QJsonObject recoveryContent() const;
    // Writes a pending recovery file now.
    void flush();
    // Hands a pending recovery file to the writer's thread and returns at once, as the timer
    // does; a failure is said when the write is over.
    void writeBehind();
    // The program ends cleanly: no recovery file is left behind.
    void cleanExit();

    // Says text in a notice, unless it was said before.
    void tell(const QString& text);

    // Heard after every change of what the window shows of this: the title and the stacks.
    std::vector<std::function<void()>> onChanged;

private:
    void ask(Question question, std::function<void(int)> then);
    // The notices about the recovery file that are due.
    void tellProtection();
    void changed();
    void save();
    void end();
    void userAction(Form& form);

    FrmMain& main_;
    History history_;
    std::unique_ptr<Recovery> recovery_;
    QTimer writeTimer_;
    std::optional<Question> pending_;
    std::function<void(int)> then_;
    std::deque<std::pair<Question, std::function<void(int)>>> queued_; // after the pending one
    QStringList told_;                                                 // the notices given
    bool checked_ = false; // checkRecovery has run: notices may come
    bool exitAfterSave_ = false;
    // The recovery file holds unsaved work an open dropped (the plan shown is the file's).
    bool keepDropped_ = false;
    // Counts the writes and removals of the file: a write behind that is over says the file
    // holds the plan only when nothing has been done to it since.
    quint64 fileChanges_ = 0;
    // A recovery file a program that died left, not yet asked about: it is neither written over
    // nor removed until it has been.
    bool unasked_ = false;
};

} // namespace tablion
