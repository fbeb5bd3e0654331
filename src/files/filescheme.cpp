// The scheme file commands ("Открыть схему", "Сохранить схему"), the dialog's confirming button,
// the file scheme txff, and savef and opf, which write and read the ".met" line.
//
// Nothing is ever lost: a save goes through an atomic replace and a failed one changes neither the
// plan nor the file option; an open of a name that cannot be read changes nothing at all. Either
// way the dialog stays open and says why. A damaged or foreign file is read as far as its fields
// go, bounded in size; a day field that is not a number leaves its cell empty.
#include "files/frmsv.h"
#include "files/metfile.h"
#include "files/metline.h"
#include "plan/frmmain.h"

#include <QFileInfo>

namespace tablion {

namespace {

// The name of a field as the main window labels it.
QString fieldName(int field) {
    if (field < met::dayCount) return QStringLiteral("%1-й День").arg(field + 1);
    if (field == met::dayCount) return QStringLiteral("Цена упаковки");
    if (field == met::dayCount + 1) return QStringLiteral("Кол-во таб в упак.");
    return QStringLiteral("Курс у.е");
}

QString flawText(const met::Flaw& flaw) {
    const QString field = fieldName(flaw.field);
    const bool day = flaw.field < met::dayCount;
    const QString place = day ? QStringLiteral("в ячейке «%1»").arg(field)
                              : QStringLiteral("в поле «%1»").arg(field);
    // The main window waits while the dialog is open: the user cancels it to correct the plan.
    const QString fix = day ? QStringLiteral(" Нажмите «Отмена», исправьте ячейку и сохраните снова.")
                            : QStringLiteral(" Нажмите «Отмена», исправьте поле и сохраните снова.");
    switch (flaw.kind) {
    case met::Flaw::Separator:
        return QStringLiteral("Схема не сохранена: знак «%1» %2 нельзя записать в файл схемы.")
                   .arg(flaw.symbol, place) +
               fix;
    case met::Flaw::LeadingQuote:
        return QStringLiteral("Схема не сохранена: кавычку в начале ячейки «%1» нельзя записать "
                              "в файл схемы.")
                   .arg(field) +
               fix;
    case met::Flaw::LineBreak:
        return QStringLiteral("Схема не сохранена: перевод строки в поле «%1» нельзя записать в "
                              "файл схемы.")
            .arg(field);
    case met::Flaw::CodePage:
        break;
    }
    return QStringLiteral("Схема не сохранена: знака «%1» в поле «%2» нет в кодировке "
                          "Windows-1251, в которой пишутся файлы схем.")
        .arg(flaw.symbol, field);
}

QString withoutExtension(const QString& name) {
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

} // namespace

// ---- Menu commands ----

void FrmMain::op_Click() {
    FrmSv& sv = loadFrmSv();
    sv.setCaption("Открыть схему...");
    sv.Save.setCaption("Открыть");
    sv.tag = "1";
}

void FrmMain::sv_Click() {
    FrmSv& sv = loadFrmSv();
    if (!txff.tag.isEmpty()) sv.svfile.setText(withoutExtension(txff.caption()));
}

// ---- The file scheme ----

void FrmMain::txff_Click() {
    opn.tag = "0";
    epstab.setCaption("0");
    cancelAllMarks();
    hideSlidePresets();
    for (CheckBox* box : presets())
        box->setChecked(false);
    hideWaveControls();
    opf();
    calc();
    opn.tag = "1";
}

bool FrmMain::savef(const QString& path, QString* error) {
    met::Plan plan;
    plan.days.reserve(met::dayCount);
    for (const auto& cell : t)
        plan.days << cell->text();
    plan.cen = cen.text();
    plan.ktab = ktab.text();
    plan.ku = ku.text();

    QString problem;
    std::optional<QByteArray> bytes;
    if (const std::optional<met::Flaw> flaw = met::findFlaw(plan))
        problem = flawText(*flaw);
    else if (!(bytes = met::encode(met::line(plan))))
        problem = QStringLiteral("Схема не сохранена: текст нельзя записать в кодировке "
                                 "Windows-1251.");
    else
        problem = met::writeFile(path, *bytes);
    if (!problem.isEmpty()) {
        if (error) *error = problem;
        return false;
    }

    // The file is written: the window now shows the empty cells as the "0" they were written as.
    for (auto& cell : t)
        if (cell->text().isEmpty()) cell->setText("0");
    return true;
}

void FrmMain::opf() {
    opn.tag = "0";
    const met::ReadResult file = met::readFile(txff.tag);
    if (!file.ok() || file.bytes.isEmpty()) return;
    const met::Fields fields = met::split(met::firstField(met::decode(file.bytes)));

    for (size_t k = 0; k < fields.days.size(); ++k) {
        TextBox& cell = *t[k];
        const QString text = met::cut(fields.days[k], met::dayLength);
        cell.setText(text);
        // What the cell keeps of its cut text is what it keeps of the whole field.
        const QString kept = met::dayText(text, locale());
        if (kept != cell.text()) cell.setText(kept);
    }
    if (fields.cen) cen.setText(met::cut(*fields.cen, met::cenLength));
    if (fields.ktab) ktab.setText(met::cut(*fields.ktab, met::ktabLength));
    ku.setText(met::cut(fields.ku, met::kuLength));
}

bool FrmMain::openScheme(const QString& path, QString* error) {
    // Only a file that can be read becomes the file scheme.
    const met::ReadResult file = met::readFile(path);
    if (!file.ok()) {
        if (error) *error = met::openFailure(file.status, path);
        return false;
    }
    // An opened file is read even when the file scheme is the one shown: deselected, txff raises
    // its Click again. Only an open that succeeds deselects it, so a cancelled or failed open
    // leaves the scheme shown as it was.
    txff.deselect();
    txff.setCaption(QFileInfo(path).fileName());
    txff.tag = path;
    txff.select();
    txff.setVisible(true);
    if (onSchemeFile) onSchemeFile(path);
    return true;
}

// ---- The dialog's confirming button ----

void FrmSv::Save_Click() {
    if (svfile.text().isEmpty()) return;
    const QString name = svfile.text() + ".met";
    const QString path = dir.filePath(name);
    message.setCaption(QString());

    if (!openMode()) {
        QString error;
        if (!main_.savef(path, &error)) {
            message.setCaption(error);
            return;
        }
    } else {
        QString error;
        if (!main_.openScheme(path, &error)) {
            message.setCaption(error);
            return;
        }
        svfile.setText(name);
        main_.unloadFrmSv();
        return;
    }

    svfile.setText(name);
    main_.txff.setCaption(svfile.text());
    main_.txff.tag = path;
    main_.txff.select();
    main_.txff.setVisible(true);
    if (main_.onSchemeFile) main_.onSchemeFile(path);
    main_.unloadFrmSv();
}

} // namespace tablion
