#include "files/frmsv.h"

#include "plan/frmmain.h"

namespace tablion {

FrmSv::FrmSv(FrmMain& main) : Form("frmsv"), main_(main) {
    tag = "0";
    setCaption("Сохранить схему...");
}

void FrmSv::load() {
    setLoaded(true);
    main_.setEnabled(false);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

void FrmSv::unload() {
    if (!loaded())
        return;
    setLoaded(false);
    main_.setEnabled(true);
    if (main_.observer())
        main_.observer()->formChanged(*this, Prop::Loaded);
}

} // namespace tablion
