/*
 * Switches a secondary window between loaded and unloaded, setting the flag first and telling
 * observers last.
 */
#include "controls/subform.h"

namespace tablion {

void SubForm::load() {
    setLoaded(true);
    owner_.setEnabled(false);
    loading();
    owner_.notifyForm(*this, Prop::Loaded);
}

void SubForm::unload() {
    if (!loaded()) return;
    // Cleared before the hook, so a nested unload() from unloading() returns at once.
    setLoaded(false);
    unloading();
    owner_.setEnabled(true);
    notifyForm(*this, Prop::Loaded);
    owner_.notifyForm(*this, Prop::Loaded);
}

} // namespace tablion
