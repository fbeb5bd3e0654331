// A secondary window's state (splash, about, the scheme file dialog, any dialog added later) and
// the slot its owner keeps it in.
//
// While a SubForm is loaded its owner (the main window) is disabled; unloading enables the owner
// again. Loading and unloading are reported to the form's own observer and then to the owner's,
// so that the window showing the form lets go of it before the owner's window deletes it.
#pragma once

#include "controls/controls.h"

#include <memory>

namespace tablion {

class SubForm : public Form {
public:
    // The form's users' actions go to its owner's hook: one history for every window.
    SubForm(Form& owner, QString name) : Form(std::move(name)), owner_(owner) {
        setUserActionHook(owner.userActionHook());
    }

    Form& owner() const { return owner_; }

    // Loads the form: the owner is disabled, loading() runs, and the observers hear of it.
    void load();
    // Unloads a loaded form: unloading() runs, the owner is enabled, the observers hear of it.
    void unload();

protected:
    // What a form does when it loads, once the owner is disabled (fills its controls).
    virtual void loading() {}
    // What a form does when it unloads, before the owner is enabled (stops its timers).
    virtual void unloading() {}

private:
    Form& owner_;
};

// Where the owner keeps one kind of secondary window. A new form is made at each load, so every
// load starts from the form's start values; an unloaded form stays alive until the next load,
// because a form often unloads from inside its own handler. F may be incomplete where the slot is
// declared: only the functions that name F's members need it complete.
template <class F>
class FormSlot {
public:
    // The form while it is loaded, otherwise nullptr.
    F* get() const { return loaded() ? static_cast<F*>(form_.get()) : nullptr; }
    SubForm* base() const { return loaded() ? form_.get() : nullptr; }
    bool loaded() const { return form_ && form_->loaded(); }
    // Whether form is the one made at the last load, loaded or unloaded since: the form its
    // observers hear of as it unloads.
    bool holds(const Form& form) const { return form_ && form_.get() == &form; }

    // Loads a new form unless one is loaded; returns the loaded one.
    template <class... Args>
    F& load(Args&&... args) {
        if (!loaded()) {
            form_ = std::make_unique<F>(std::forward<Args>(args)...);
            form_->load();
        }
        return *get();
    }
    // Loads the form make makes unless one is loaded; returns the loaded one.
    template <class Make>
    F& loadWith(Make&& make) {
        if (!loaded()) {
            form_ = make();
            form_->load();
        }
        return *get();
    }
    void unload() {
        if (SubForm* form = base()) form->unload();
    }

private:
    std::unique_ptr<SubForm> form_;
};

} // namespace tablion
