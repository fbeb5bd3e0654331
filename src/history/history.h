// The history of the plan: undo and redo over the steps of the user's actions on the main window.
//
// History listens to every user's action on frmmain and its other windows (UserActionHook). After
// an action it takes a snapshot of the state (snapshot.h; one, and one before it only when
// something changed outside an action); when that differs from the state after the last step, the
// action was a step: its name and what it changed go on the undo stack. The snapshot is taken of
// what may have changed: the controls that told of a change since the last step (History
// observes the form), every tag (a tag tells no one) and the extras; the rest is as it was. Typing on in the same box,
// or moving the same scroll bar on, merges into the step before. Code that changes the plan outside
// a user's action (an open from elsewhere, a recovery) runs it through step() to be one step too.
//
// undo() writes the state before the last step back without running a handler; redo() the state
// after it. Every step of a session is kept (unless a limit is given): a step holds only what
// differs between the states on either side of it, a bar of the chart as the bar, so a step
// of one cell is a few hundred bytes (bytes() tells; 100,000 steps take about 50 MB).
//
// The plan is modified when its content (the boxes that hold the plan, FrmMain::contentBoxes, and
// the registered extra state; of a course of several preparations every one's, whichever the
// window shows: an extra's contentOf) differs from its clean content: the empty plan of start-up,
// the file last opened or saved (markClean), or unknown (markUnknown) after a recovery. The
// windows hear every change of the stacks or the flag through onChanged.
#pragma once

#include "history/snapshot.h"

#include <deque>
#include <optional>

namespace tablion {

class FrmMain;
class History;

// Registers the state of other features that belongs to the plan (history/extras.cpp).
void registerFeatureState(History& history);

class History : public UserActionHook, public Observer {
public:
    static constexpr int unlimited = 0;
    static constexpr int defaultLimit = unlimited; // every step of the session

    explicit History(FrmMain& main, int limit = defaultLimit);
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // The history a window's state is bound to, or nullptr.
    static History* of(const Form& form);

    FrmMain& main() const { return main_; }

    // Registers state outside the controls; it joins every snapshot from now on and counts as
    // plan content. Register before the first step.
    void addExtra(ExtraState extra);
    const std::vector<ExtraState>& extras() const { return extras_; }

    bool canUndo() const;
    bool canRedo() const;
    QString undoName() const; // the step undo would take back, or empty
    QString redoName() const;
    // False, changing nothing, when there is nothing to undo (or redo) or the main window takes
    // no input (another window of the program is open).
    bool undo();
    bool redo();
    // The step undo (or redo) would take, by a number no other step of this history has; 0 for
    // none. A merged step keeps its number.
    quint64 undoId() const { return undo_.empty() ? 0 : undo_.back().id; }
    quint64 redoId() const { return redo_.empty() ? 0 : redo_.back().id; }
    int undoCount() const { return int(undo_.size()); }
    int redoCount() const { return int(redo_.size()); }
    int limit() const { return limit_; } // the steps kept at most; unlimited: all

    // Runs code that changes the plan as one named step; inside a user's action it is part of
    // that action's step.
    void step(const QString& name, const std::function<void()>& change);
    // Runs an open or a save of a scheme file as one step (openScheme of files/filescheme.h comes
    // here, from the command line, a drop, a recent scheme or the dialog): when change says the
    // file was read or written, the plan is what the file holds (markClean), after the step of the
    // user's action it is part of, if any. Returns what change returned.
    // opened: the file was read (an open), not written.
    bool fileStep(const QString& name, const std::function<bool()>& change, bool opened = false);
    // Heard before an open replaces the plan with a file's: the plan as it is is dropped next
    // (and stays a step to undo).
    std::vector<std::function<void()>> beforeOpen;
    bool modified() const;
    // The plan as it is now is what its file holds; opened: because the file was just read.
    void markClean(bool opened = false);
    // The plan was last made clean by an open (not a save), and is still.
    bool cleanByOpen() const { return cleanByOpen_ && !modified(); }
    void markUnknown(); // what the file holds is not known: modified until saved
    // The snapshot after the last step (what the state must equal after an undo or a redo).
    const Snapshot& current() const { return current_; }
    Snapshot snapshot() const {
        ++snapshots_;
        return takeSnapshot(shape_, extras_);
    }
    // How many snapshots this history has taken: one per user's action, at its end.
    quint64 snapshotsTaken() const { return snapshots_; }
    // Bytes the stacks hold, texts counted whole in every snapshot.
    size_t bytes() const;

    // Heard after every change of the stacks or the modified flag.
    std::vector<std::function<void()>> onChanged;
    // Heard after every user's action on any window of the program, step or not: the action's
    // form and the control it was on (none for a click on the form itself).
    std::vector<std::function<void(Form& form, Control* control)>> onUserAction;
    // The name a user's action on a control would give its step.
    QString nameOf(Form& form, Control* control, UserAction action) const;

    void userActionStarts(Form& form, Control* control, UserAction action) override;
    void userActionEnded(Form& form, Control* control, UserAction action) override;
    // Hears the changes made outside a user's action, which the next step starts from.
    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

private:
    // What turns one whole state into another: the controls and extras that differ, each as it
    // is in the other state; a chart as the bars that differ.
    struct Delta {
        struct Entry {
            int index;
            ControlState state; // its drawing empty: the bars are in bars
            std::vector<std::pair<int, Picture::LineStack>> bars;
            int barCount = 0;
        };
        std::vector<Entry> controls;
        std::vector<std::pair<int, QJsonValue>> extras;
        size_t bytes() const;
    };
    // Where the form's state now differs from current_: each control (ascending) and extra as it
    // is now. A control that told of no change since the last step is as current_ holds it, but
    // for its tag, which tells no one.
    struct Changes {
        std::vector<std::pair<int, ControlState>> controls;
        std::vector<std::pair<int, QJsonValue>> extras;
        bool empty() const { return controls.empty() && extras.empty(); }
    };
    // Takes a snapshot of what changed (one per user's action, counted as a whole one).
    Changes changes() const;
    // The state after the last step becomes the form's (changes made outside a user's action, or a
    // merge of an action into the step before), and the steps on either side of it are told.
    void moveCurrent(Changes changes);
    // Writes the changes into current_.
    void adopt(Changes& changes);
    // current_ is the form's state now: no control differs from it.
    void forgetChanges();
    // The delta that turns from into to, and the state it makes of base.
    static Delta diff(const Snapshot& from, const Snapshot& to);
    // diff(from, apply(delta, base)), without making the state apply would make: the controls
    // the delta leaves alone are compared where they are in base.
    static Delta rebase(const Delta& delta, const Snapshot& base, const Snapshot& from);
    // The same where from is base with changes made: only the controls of the delta and of the
    // changes can differ.
    static Delta rebase(const Delta& delta, const Snapshot& base, const Changes& from);
    // Adds the entry that turns control k from a into b, unless they are equal.
    static void addEntry(Delta& d, int k, const ControlState& a, const ControlState& b);
    static Snapshot apply(const Delta& delta, Snapshot base);

    struct Step {
        QString name;
        Delta other;      // on the undo stack: the state before the step, from the one after it;
                          // on the redo stack: the state after it, from the one before
        QString mergeKey; // empty: never merges
        quint64 id = 0;
    };
    // What of a snapshot is the plan's content: the texts of the plan's boxes (or, where an extra
    // gives the whole course's, what each such extra gives), and the values of the other extras
    // that are content.
    struct Content {
        QStringList shown;
        std::vector<QStringList> courses;
        std::vector<QJsonValue> extras;
        bool operator==(const Content& other) const = default;
    };
    // The content of current_.
    const Content& content() const;
    // The content of current_ as content() last made it, and what it was made from: a step
    // changes a few of the plan's boxes, and only an extra's content that reads them, or whose
    // value moved, is made again. Unset when current_ is replaced whole.
    struct MadeContent {
        Content content;
        QStringList shown; // the plan's boxes' texts in current_
        bool shownMoved = false;
        std::vector<char> extraMoved; // by extra, since content was made
    };
    mutable std::optional<MadeContent> made_;
    // The state after the last step or the clean content changed: modified() compares again.
    void contentMoved() { modified_.reset(); }
    // Whether the state may differ from the snapshot after the last step.
    bool changedSinceStep() const;
    void record(const QString& name, const QString& mergeKey, bool notify = true);
    // Writes back the state the top step of from holds and moves the step onto to, holding the
    // state it leaves: an undo goes from undo_ to redo_, a redo the other way.
    void travel(std::deque<Step>& from, std::deque<Step>& to);
    // Before a user's action on the control that kept the focus through an undo or a redo: its
    // focus-in, which that state never saw, runs first, in the same step.
    void enterUnentered(Form& form, Control* control);
    void changed();

    FrmMain& main_;
    FormShape shape_;
    int limit_;
    std::vector<ExtraState> extras_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    Snapshot current_;
    std::optional<Content> clean_;
    // Whether current_ differs from clean_, once compared; unknown again when either changes.
    mutable std::optional<bool> modified_;
    bool mergeable_ = false; // the top step may take the next action of its merge key
    QString startName_;      // the step name fixed when the action started
    QString startKey_;       // and its merge key
    quint64 nextId_ = 1;
    int acting_ = 0;                // users' actions running, on any window, nested
    bool cleanAfterAction_ = false; // a file was read or written inside the running action
    bool openedInAction_ = false;   // and it was read
    bool cleanByOpen_ = false;
    std::vector<int> content_;    // where each of the plan's boxes is in a snapshot
    std::vector<int> contentPlace_; // and each control of a snapshot among the boxes, or -1
    bool changedOutside_ = false; // a control changed outside a user's action since the last step
    // The controls (by their place in a snapshot) that told of a change since current_ was last
    // taken from the form, and each one's mark: all that may differ from current_ but their tags.
    std::vector<int> touched_;
    std::vector<char> touchedMark_;
    mutable quint64 snapshots_ = 0;
    // The control the focus stayed in when the last undo or redo wrote a state back; null once
    // the next user's action has begun.
    Control* unentered_ = nullptr;
};

} // namespace tablion
