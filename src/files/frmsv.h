// The scheme file dialog frmsv, headless (placeholder until the scheme file work lands).
#pragma once

#include "plan/controls.h"

namespace tablion {

class FrmMain;

class FrmSv : public Form {
public:
    explicit FrmSv(FrmMain& main);
    void load();
    void unload();

    TextBox svfile{*this, "svfile", 0};
    Button canc{*this, "canc", "Отмена"};
    Button Save{*this, "Save", "Сохранить"};

private:
    FrmMain& main_;
};

} // namespace tablion
