#include "controls/subform.h"

namespace tablion {

void SubForm::load() {
    setLoaded(true);
    owner_.setEnabled(false);
    loading();
    if (owner_.observer()) owner_.observer()->formChanged(*this, Prop::Loaded);
}

void SubForm::unload() {
    if (!loaded()) return;
    setLoaded(false);
    unloading();
    owner_.setEnabled(true);
    if (observer()) observer()->formChanged(*this, Prop::Loaded);
    if (owner_.observer()) owner_.observer()->formChanged(*this, Prop::Loaded);
}

} // namespace tablion
