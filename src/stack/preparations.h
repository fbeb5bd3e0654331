// The course's preparations in the main window's state: which one the window shows, and what the
// menu «Препараты», the scheme file, the history and the dump do with them.
//   attachPreparations(main)   made with the window (parts/parts.h); preparationsOf finds it
//   Preparations::stack        the course, the shown preparation's plan as the window shows it
//   show, showNext             the window swaps to another preparation in one showPlan: no
//                              handler runs as if typed, the focus stays where it is
//   add, rename, remove, move  the menu's commands; each shows the preparation it leaves shown
//   saved, restore             the course beside the window's controls, for the plan's history
//                              and the recovery file (the plan data it adds to the window)
//   keep                       a value a part holds for each preparation (the stock and log, the
//                              builder's recipe): the part shows the shown one's, the course
//                              keeps the others' and the file's lines of every one
// A scheme file holds the whole course (stack/stackfile.h): a save writes it, an open reads it.
#pragma once

#include "stack/stack.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tablion {

class FrmMain;

class Preparations {
public:
    explicit Preparations(FrmMain& main);
    Preparations(const Preparations&) = delete;
    Preparations& operator=(const Preparations&) = delete;

    // The course as it stands: the preparation shown holds the plan the window shows.
    const Stack& stack() const;
    int shown() const { return stack_.shown(); }
    int count() const { return stack_.count(); }
    // The name of the preparation shown, as the window's title and its cells say it while the
    // course has more than one; empty for a course of one.
    QString shownName() const { return count() > 1 ? stack_.shownPreparation().name : QString(); }

    // Shows preparation i; false when there is none such or it is shown.
    bool show(int i);
    // Shows the next (by = 1) or the previous (by = -1) preparation; false at the end.
    bool showNext(int by) { return show(shown() + by); }
    // A new preparation with an empty plan of the own scheme, after the others, shown.
    Result<> add(const QString& name);
    Result<> rename(int i, const QString& name);
    bool remove(int i);
    bool move(int i, int by);

    // The messages of the last scheme file read: further lines skipped.
    const QStringList& messages() const { return messages_; }

    // What the scheme file holds: the whole course, or why it cannot be written. shownChecked:
    // the shown one's plan has been found writable already (a save looks at it first).
    Result<QByteArray> fileBytes(bool shownChecked = false) const;
    // Reads the course of a scheme file whose first preparation the window shows. The file just
    // saved, read again (the save makes it the file scheme), shows again the one shown when it
    // was saved.
    void read(QByteArrayView bytes);

    // The course beside the window's controls: the names, the one shown and the others' plans;
    // restore writes it back without a handler running (the window's controls are the shown
    // one's).
    QJsonValue saved() const;
    void restore(const QJsonValue& value);
    QJsonObject dump() const;

    // Runs a change of the course (an add, a rename, a move, a removal) as one named step of the
    // plan's history, through stepper, which the history sets (history/extras.cpp); unset, the
    // change just runs.
    void step(const QString& name, const std::function<void()>& change);
    std::function<void(const QString& name, const std::function<void()>& change)> stepper;

    // Heard after every change of the course: the names, their order, the one shown.
    std::vector<std::function<void()>> onChanged;

    // ---- What the parts keep per preparation ----
    // A part's value for each preparation. The part holds the shown one's (get, and set when
    // another is shown: a null value for one that has none yet); the course keeps the others'
    // for the history, the recovery file and the scheme file. In the file the first
    // preparation's lines are the part's own, as a plan alone has them; a further one's are
    // each "prep=", its name, "," and the part's line (stack/stackfile.h).
    struct PartValue {
        QString name;     // the value's name in the history's state and the recovery file
        QStringList keys; // the keys its lines begin with ("stock=")
        QJsonValue none;  // the value of a preparation that has none, which writes no lines
        std::function<QJsonValue()> get; // the shown one's; undefined when the part is gone
        std::function<void(const QJsonValue&)> set;
        // The lines of a value, each ended by CR LF; nothing for a value that is the default.
        std::function<QByteArray(const QJsonValue&)> lines;
        // Takes one of its lines (without its end) into value, or says why it cannot.
        std::function<QString(QByteArrayView line, QJsonValue& value)> readLine;
    };
    void keep(PartValue part);
    // The value of part name that preparation i has (the shown one's from its part).
    QJsonValue valueOf(int i, const QString& name) const;
    // Gives preparation i the value of part name: the part shows it when i is shown. A part
    // reads the first preparation's lines of a scheme file itself and gives them so.
    void setValueOf(int i, const QString& name, const QJsonValue& value);

private:
    void showShown();
    void changed();
    // The parts' values of the shown preparation, taken into kept_ before it changes.
    void keepShown() const;
    QJsonObject shownValues() const; // the shown one's values, its parts' where they are
    void showKept();                 // the parts show the shown preparation's values
    void readPartLines(QByteArrayView bytes);
    Result<QByteArray> partLines() const;

    FrmMain& main_;
    mutable Stack stack_;
    QStringList messages_;
    std::vector<PartValue> parts_;
    // Each preparation's values of the parts, by part name, in the course's order.
    mutable std::vector<QJsonObject> kept_{1};
    // What saved gives, made again only after the course changed: every snapshot asks for it.
    mutable std::optional<QJsonValue> saved_;
    // What fileBytes last gave, and the one shown then, until the next read or change.
    struct Written {
        QByteArray bytes;
        int shown = 0;
    };
    mutable std::optional<Written> written_;
};

void attachPreparations(FrmMain& main);
// The course of a main window; nullptr for a window made without it.
Preparations* preparationsOf(const FrmMain& main);

} // namespace tablion
