// What a screen reader calls each control of the main window, in Russian. A control whose
// caption says what it is (a scheme option's file name, a menu item) keeps its caption.
#include "plan/frmmain.h"

namespace tablion {

void FrmMain::nameControls() {
    static const char* const weekdays[7] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                                            "Пятница",     "Суббота", "Воскресенье"};
    for (int i = 0; i < dayCount; ++i)
        t[i]->accessibleName = QStringLiteral("%1, %2-я неделя")
                                   .arg(QString::fromUtf8(weekdays[i % 7]))
                                   .arg(i / 7 + 1);
    for (int k = 0; k < 8; ++k)
        e[k]->accessibleName = QStringLiteral("Сумма за %1-ю неделю").arg(k + 1);
    tabe.accessibleName = QStringLiteral("Всего таблеток");
    epstab.accessibleName = QStringLiteral("Стоимость курса");
    cen.accessibleName = moneyCaption::priceName.toString();
    ktab.accessibleName = QStringLiteral("Таблеток в упаковке");
    ku.accessibleName = QStringLiteral("Курс валюты");
    cen.accessibleDescription =
        QStringLiteral("Цена одной упаковки в у.е.; стоимость курса считается по ней");
    ktab.accessibleDescription =
        QStringLiteral("Сколько таблеток в одной упаковке; по нему считаются упаковки на курс");

    opn.accessibleName = QStringLiteral("Схема «Собственная»");
    opv.accessibleName = QStringLiteral("Схема «Волна»");
    opg.accessibleName = QStringLiteral("Схема «Горка»");
    // txff is called by its caption, the name of the scheme file.

    txtmax.accessibleName = QStringLiteral("Максимум таблеток на пике");
    vsc1.accessibleName = QStringLiteral("Регулятор максимума таблеток на пике");
    dlmax.accessibleName = QStringLiteral("Длительность курса в неделях");
    vs.accessibleName = QStringLiteral("Регулятор длительности курса");
    for (CheckBox* box : presets())
        box->accessibleName = box->caption();

    Pic.accessibleName = QStringLiteral("График по дням");
}

} // namespace tablion
